#pragma once

#include <QByteArray>
#include <QString>

namespace mivora {

class ProcessRunner;

inline constexpr char kFduMimeType[] = "application/x-mivora-fdu";
inline constexpr char kDesktopEntryName[] = "mivora.desktop";
inline constexpr char kMimePackageName[] = "mivora.xml";

// The Exec value that starts the executable with the opened file as its one argument,
// quoted and escaped as desktop entries require (blanks, quotes, "$", "%", backslashes).
QString desktopEntryExec(const QString& executablePath);

QByteArray desktopEntryContents(const QString& executablePath);
QByteArray mimePackageContents();

struct DesktopIntegrationResult {
    bool ok = false;  // both files are in place
    bool desktopEntryWritten = false;
    bool mimePackageWritten = false;
};

// Makes `dataFolder` (the user's XDG data folder) name Mivora as the handler of .fdu
// files: applications/mivora.desktop and mime/packages/mivora.xml, each written only
// when missing or different, then refreshes the desktop's caches with whichever of
// update-mime-database, update-desktop-database and xdg-mime are installed (xdg-mime
// only when no default application is set). Failures of those programs are ignored.
DesktopIntegrationResult installDesktopIntegration(const QString& executablePath,
                                                   const QString& dataFolder,
                                                   ProcessRunner& runner);

}  // namespace mivora
