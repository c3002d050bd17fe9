#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace mivora {

// The removable drives a dated copy can be written to. Each root names the drive in the
// "Записать на флешку" submenu and is the folder the copy goes into.
class DriveLister {
public:
    virtual ~DriveLister() = default;
    virtual QStringList removableDriveRoots() const = 0;
};

// Drive letters on Windows, mounted removable or USB file systems elsewhere.
std::unique_ptr<DriveLister> makeSystemDriveLister();

}  // namespace mivora
