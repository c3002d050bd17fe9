/*
 * Finds the language files, and holds and formats the texts shown to the user. A LanguageTexts
 * starts with the built-in English table, and apply() overwrites the entries a file gives. Texts
 * stay in Windows-1251 inside the class; the free functions at the end turn them into QString and
 * work on the one shared object from currentLanguageTexts(). Strings already fetched therefore do
 * not change when another language is applied later.
 */
#include "settings/Language.h"

#include "settings/CountedTexts.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "textcoding/Cp1251.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace mivora {

namespace {

// Refusing separators, colons and the dot names keeps a joined path directly inside the language
// folder.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

QString languageCaption(const QFileInfo& file) {
    IniFile ini;
    if (ini.load(file.filePath())) {
        const UiTextEntry& entry = kUiTexts[static_cast<std::size_t>(UiText::LanguageName)];
        if (const auto name = ini.value(sectionName(entry.section), entry.key)) {
            // The cut comes before the conversion, while one byte is still one character. A name
            // that is empty after trimming falls through to the file name.
            const QString caption =
                fromCp1251(ini::trimmed(*name).substr(0, LanguageTexts::kLongestText));
            if (!caption.isEmpty())
                return caption;
        }
    }
    // The caller passes only names ending in ".lng", so the last 4 characters are the extension:
    // "Russian.lng" gives "Russian".
    return file.fileName().left(file.fileName().size() - 4);
}

}  // namespace

std::vector<LanguageMenuEntry> languageMenuEntries(const QStringList& folders,
                                                   const QString& currentLanguage) {
    std::vector<LanguageMenuEntry> entries;
    QStringList namesSeen;
    for (const QString& folder : folders) {
        // The iterator keeps the file system's own order.
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString name = info.fileName();
            // The extension is matched in any letter case, but repeated names are compared
            // exactly, so "a.lng" and "A.lng" are both listed.
            if (!name.toLower().endsWith(QLatin1String(".lng")) || namesSeen.contains(name)) {
                continue;
            }
            namesSeen << name;
            entries.push_back(
                {name, languageCaption(info), info.filePath(), name == currentLanguage});
        }
    }
    return entries;
}

QString languageFilePath(const QStringList& folders, const QString& languageName) {
    if (!isPlainFileName(languageName) || folders.isEmpty()) {
        return {};
    }
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(languageName);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return QDir(folders.front()).filePath(languageName);
}

LanguageTexts::LanguageTexts() {
    for (const UiTextEntry& entry : kUiTexts)
        texts_[static_cast<std::size_t>(entry.id)] = std::string(entry.english);
}

QString LanguageTexts::unicode(UiText id) const {
    return fromCp1251(text(id));
}

std::string LanguageTexts::number(std::int64_t n) const {
    // The grouped number comes back in UTF-8 and is converted to match the other texts of this
    // class.
    return toCp1251(QString::fromStdString(groupedNumberIn(text(UiText::LanguageCode), n)));
}

std::string LanguageTexts::counted(UiText id, std::int64_t count) const {
    auto index = static_cast<std::size_t>(id);
    if (isCountedText(id)) {
        // Negating after the cast to unsigned also works for the lowest int64 value, whose
        // positive counterpart does not fit in int64.
        const auto magnitude =
            count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
        // The forms of a counted text lie one after another from id, in PluralForm's order.
        // Russian 2 takes Few and reads id + 1; 5 takes Many and reads id + 2. Reordering either
        // enum would pick wrong texts.
        index += static_cast<std::size_t>(pluralForm(text(UiText::LanguageCode), magnitude));
    }
    std::string result = texts_[index];
    const std::string digits = number(count);
    // Each search resumes behind the digits just inserted, so every %n is replaced once.
    for (std::size_t at = result.find("%n"); at != std::string::npos;
         at = result.find("%n", at + digits.size()))
        result.replace(at, 2, digits);
    return result;
}

bool LanguageTexts::applyFile(const QString& path) {
    IniFile file;
    if (!file.load(path)) {
        return false;
    }
    apply(file);
    return true;
}

void LanguageTexts::apply(const IniFile& file) {
    for (const UiTextEntry& entry : kUiTexts) {
        if (const auto value = file.value(sectionName(entry.section), entry.key)) {
            // A key that is present but empty replaces the text with an empty one; only a missing
            // key keeps the former text.
            std::string& text = texts_[static_cast<std::size_t>(entry.id)] = ini::trimmed(*value);
            // A caption of a hundred kilobytes takes gigabytes to lay out.
            if (text.size() > kLongestText)
                text.resize(kLongestText);
        }
    }
}

LanguageTexts& currentLanguageTexts() {
    // Built on first use and shared by all callers, so a file applied through this reference
    // changes what uiText() and countedText() return from then on.
    static LanguageTexts texts;
    return texts;
}

QString uiText(UiText id) {
    return currentLanguageTexts().unicode(id);
}

QString withArgument(const QString& text, const QString& argument) {
    // Without a %1, arg() would drop the argument or fill a higher-numbered placeholder with it,
    // so the argument is appended instead.
    if (text.contains(QLatin1String("%1")))
        return text.arg(argument);
    return text + QLatin1Char(' ') + argument;
}

QString uiText(UiText id, const QString& argument) {
    return withArgument(uiText(id), argument);
}

QString formattedNumber(std::int64_t n) {
    return fromCp1251(currentLanguageTexts().number(n));
}

QString countedText(UiText id, std::int64_t count) {
    return fromCp1251(currentLanguageTexts().counted(id, count));
}

std::array<std::string, 5> timerNames(const LanguageTexts& texts) {
    return {texts.text(UiText::AlarmModeOnce), texts.text(UiText::AlarmModeDaily),
            texts.text(UiText::AlarmModeWeekly), texts.text(UiText::AlarmTypeView),
            texts.text(UiText::AlarmTypeRecord)};
}

}  // namespace mivora
