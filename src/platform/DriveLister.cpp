/*
 * Chooses the drive lister at compile time: on Windows an adapter that turns the drive roots into
 * Qt strings, elsewhere the lister that reads the mount table.
 */
#include "platform/DriveLister.h"

#ifdef _WIN32
#include "platform/WindowsDrives.h"
#else
#include "platform/MountTableDriveLister.h"
#endif

namespace mivora {

#ifdef _WIN32

namespace {

class WindowsDriveLister : public DriveLister {
public:
    QStringList removableDriveRoots() const override {
        QStringList roots;
        // The namespace must be spelled out: inside the class the method of the same name hides
        // the free function.
        for (const std::string& root : mivora::removableDriveRoots(queryLogicalDrives())) {
            roots << QString::fromStdString(root);
        }
        return roots;
    }
};

}  // namespace

std::unique_ptr<DriveLister> makeSystemDriveLister() {
    return std::make_unique<WindowsDriveLister>();
}

#else

std::unique_ptr<DriveLister> makeSystemDriveLister() {
    return std::make_unique<MountTableDriveLister>();
}

#endif

}  // namespace mivora
