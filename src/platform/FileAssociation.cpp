/*
 * Makes the executable's path absolute, since the stored command has to work from whatever folder
 * it is started in, and passes it to the registry writer on Windows or to the desktop installer
 * elsewhere.
 */
#include "platform/FileAssociation.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include "platform/FileAssociationRegistry.h"
#else
#include "platform/DesktopIntegration.h"
#include "platform/ProcessRunner.h"

#include <QStandardPaths>
#endif

namespace mivora {

QString registerFileAssociation(const QString& executablePath) {
    const QString absolutePath = QFileInfo(executablePath).absoluteFilePath();
#ifdef _WIN32
    // Qt's paths use forward slashes; the registry gets backslashes.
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
