#pragma once

#include "settings/TextStore.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace mivora {

class IniFile;

struct LanguageMenuEntry {
    QString fileName;  // the item's caption and the name stored as the current language
    QString filePath;
    bool current = false;  // the name equals the current language exactly, letter case too
    friend bool operator==(const LanguageMenuEntry&, const LanguageMenuEntry&) = default;
};

// The items of the "Language" submenu: the files of the language folders whose names
// end in ".lng" in any letter case, in the order each folder lists them. A name found in
// an earlier folder hides the same name in a later one.
std::vector<LanguageMenuEntry> languageMenuEntries(const QStringList& folders,
                                                   const QString& currentLanguage);

// The file a language name stands for: the first folder that has it, else the first
// folder joined with the name (a file that may not exist, which reads as no keys). A
// name that is not a plain file name, such as one with a folder part, gives no path.
QString languageFilePath(const QStringList& folders, const QString& languageName);

// The texts a language file replaces.
struct LanguageTexts {
    TextStore captions = makeCaptionStore();
    TextStore labels = makeLabelStore();
    TextStore constants = makeConstantStore();
    TextStore recovery = makeRecoveryTextStore();

    // Captions, then labels, then timer names; texts the file does not give stay. A file
    // that cannot be read changes nothing and returns false.
    bool applyFile(const QString& path);
    void apply(const IniFile& file);
};

// The timer names in the order the timer lists take them: "AlarmMode1".."AlarmMode3"
// for the modes 1 to 3, "AlarmType1" and "AlarmType2" for the types 0 and 1.
std::array<std::string, 5> timerNames(const TextStore& constants);

}  // namespace mivora
