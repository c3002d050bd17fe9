/*
 * Makes the executable path absolute and passes it to the platform's own registration, the
 * registry on Windows or the XDG data folder elsewhere.
 */
#include "settings/FileAssociation.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include "settings/FileAssociationRegistry.h"
#else
#include "settings/DesktopIntegration.h"
#include "settings/ProcessRunner.h"

#include <QStandardPaths>
#endif

namespace mivora {

QString registerFileAssociation(const QString& executablePath) {
    // A relative path is resolved against the current folder now, because the registered command
    // is later started from other folders.
    const QString absolutePath = QFileInfo(executablePath).absoluteFilePath();
#ifdef _WIN32
    return QString::fromStdWString(
        writeFileAssociationToRegistry(QDir::toNativeSeparators(absolutePath).toStdWString()));
#else
    SystemProcessRunner runner;
    installDesktopIntegration(absolutePath,
                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                              runner);
    return {};
#endif
}

}  // namespace mivora
