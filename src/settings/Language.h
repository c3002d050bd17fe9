#pragma once

#include "settings/UiTexts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class IniFile;

struct LanguageMenuEntry {
    QString fileName;  // the name stored as the current language
    QString caption;   // the file's LanguageName, else its name without ".lng"
    QString filePath;
    bool current = false;  // the name equals the current language exactly, letter case too
    friend bool operator==(const LanguageMenuEntry&, const LanguageMenuEntry&) = default;
};

// The items of the "Language" submenu: the files of the language folders whose names
// end in ".lng" in any letter case, in the order each folder lists them. A name found in
// an earlier folder hides the same name in a later one. Each file is read for its name.
std::vector<LanguageMenuEntry> languageMenuEntries(const QStringList& folders,
                                                   const QString& currentLanguage);

// The file a language name stands for: the first folder that has it, else the first
// folder joined with the name (a file that may not exist, which reads as no keys). A
// name that is not a plain file name, such as one with a folder part, gives no path.
QString languageFilePath(const QStringList& folders, const QString& languageName);

// The texts of one language: the built-in English ones, replaced key by key by the
// language files applied in turn. A key a file does not give keeps the text it had.
class LanguageTexts {
public:
    // Texts read from a file are cut to this many characters (single-byte text).
    static constexpr std::size_t kLongestText = 256;

    LanguageTexts();

    // Windows-1251, as the language files hold it.
    const std::string& text(UiText id) const { return texts_[static_cast<std::size_t>(id)]; }
    QString unicode(UiText id) const;

    // A counted text (declared with MIVORA_COUNTED_TEXT, named by its first form) in the
    // form count takes in this language, its %n replaced by the count as number() writes
    // it. Windows-1251; further placeholders (%1, %2) stay for the caller.
    std::string counted(UiText id, std::int64_t count) const;
    // n with this language's digit grouping, Windows-1251.
    std::string number(std::int64_t n) const;

    // Texts the file does not give stay. A file that cannot be read changes nothing and
    // returns false.
    bool applyFile(const QString& path);
    void apply(const IniFile& file);

private:
    std::array<std::string, kUiTextCount> texts_;
};

// The texts of the language the user chose, for every layer that shows text. The window
// resets it to the built-in texts when it is created.
LanguageTexts& currentLanguageTexts();

// The current language's text of id.
QString uiText(UiText id);
// The text with %1 replaced by argument; a text without %1 (a hand-edited file) is followed
// by the argument, so that the message still names what it is about.
QString uiText(UiText id, const QString& argument);
QString withArgument(const QString& text, const QString& argument);

// Counts and numbers shown to the user, in the current language: formattedNumber(12000) is
// "12,000" in English, "12 000" in Russian; countedText(UiText::MovedChannels, 1) is "Moved
// 1 channel". Further placeholders are filled with arg(): countedText(UiText::AddedToGroup,
// n).arg(groupName).
QString formattedNumber(std::int64_t n);
QString countedText(UiText id, std::int64_t count);

// The timer names in the order the timer lists take them: "AlarmMode1".."AlarmMode3"
// for the modes 1 to 3, "AlarmType1" and "AlarmType2" for the types 0 and 1.
std::array<std::string, 5> timerNames(const LanguageTexts& texts);

}  // namespace mivora
