/*
 * Works out the per-user folders for backups and recovery files from an environment variable or
 * the home folder.
 */
#include "recovery/UserFolders.h"

#include <QDir>

namespace mivora {

namespace {

QString baseFolder(const char* variable, const char* underHome) {
    const QString set = qEnvironmentVariable(variable);
    // cleanPath() drops a trailing slash, so /data/ gives /data/mivora/backups without a double
    // slash.
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome));
}

}  // namespace

QString backupFolder() {
    return baseFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/mivora/backups");
}

QString recoveryFolder() {
    return baseFolder("XDG_STATE_HOME", ".local/state") + QStringLiteral("/mivora");
}

}  // namespace mivora
