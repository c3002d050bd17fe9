#pragma once

#include <QString>
#include <QStringList>

namespace mivora {

inline constexpr char kSettingsFileName[] = "Mivora.ini";
inline constexpr char kLanguageFolderName[] = "Language";

// Where the settings file and the language files are, found from the executable's
// folder. A copy in a folder of its own (unpacked or built) keeps its settings beside
// itself; an installed one (a ../share/mivora folder beside its bin folder) or one in
// a folder it cannot write keeps them in the user's configuration folder.
class SettingsPaths {
public:
    static SettingsPaths forExecutable(const QString& executablePath);

    // The executable's folder, ending in a separator.
    const QString& exeDir() const { return exeDir_; }
    const QString& settingsFile() const { return settingsFile_; }
    bool isPortable() const { return portable_; }

    // Existing language folders in the order they are searched: beside the executable,
    // the installed data folder, then the data folders of the user and the system.
    QStringList languageFolders() const;

private:
    QString exeDir_;
    QString settingsFile_;
    bool portable_ = false;
};

// The folder part of the path, ending in "/".
QString exeDirFromExecutablePath(const QString& executablePath);

// Tries to create a file there; permission bits alone miss read-only mounts.
bool isFolderWritable(const QString& folder);

// GenericConfigLocation + "/mivora/"
QString userSettingsFolder();

}  // namespace mivora
