/*
 * Decides where settings are stored and which folders may hold language files. forExecutable fixes
 * the paths once from the executable's place, while languageFolders looks at the disk again on
 * each call.
 */
#include "settings/SettingsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace mivora {

namespace {

constexpr char kDataFolderName[] = "mivora";

QString installedDataFolder(const QString& exeDir) {
    // exeDir must end in "/": "/usr/bin/" gives "/usr/bin/../share/mivora", cleaned to
    // "/usr/share/mivora".
    return QDir::cleanPath(exeDir + QStringLiteral("../share/") + QLatin1String(kDataFolderName));
}

}  // namespace

QString exeDirFromExecutablePath(const QString& executablePath) {
    QString folder = QFileInfo(QDir::fromNativeSeparators(executablePath)).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

bool isFolderWritable(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    // The name's X characters become a unique suffix, and the file is removed when probe goes out
    // of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mivora-write-test-XXXXXX")));
    return probe.open();
}

QString userSettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(kDataFolderName) + QLatin1Char('/');
}

SettingsPaths SettingsPaths::forExecutable(const QString& executablePath) {
    SettingsPaths paths;
    paths.exeDir_ = exeDirFromExecutablePath(executablePath);
    const bool installed = QFileInfo(installedDataFolder(paths.exeDir_)).isDir();
    // The test for an installed copy comes first, so a writable bin folder does not make it
    // portable and gets no probe file.
    paths.portable_ = !installed && isFolderWritable(paths.exeDir_);
    paths.settingsFile_ =
        (paths.portable_ ? paths.exeDir_ : userSettingsFolder()) + QLatin1String(kSettingsFileName);
    return paths;
}

QStringList SettingsPaths::languageFolders() const {
    QStringList candidates{
        exeDir_ + QLatin1String(kLanguageFolderName),
        installedDataFolder(exeDir_) + QLatin1Char('/') + QLatin1String(kLanguageFolderName)};
    for (const QString& dataFolder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        candidates << dataFolder + QLatin1Char('/') + QLatin1String(kDataFolderName) +
                          QLatin1Char('/') + QLatin1String(kLanguageFolderName);
    }
    QStringList folders;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.isDir()) {
            continue;
        }
        const QString folder = QDir::cleanPath(info.absoluteFilePath());
        // For an executable in /usr/bin, the installed folder and the system's data folder can
        // both be /usr/share/mivora/Language, which is then searched once.
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders;
}

}  // namespace mivora
