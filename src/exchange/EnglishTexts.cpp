#include "exchange/EnglishTexts.h"

#include "database/Cp1251.h"
#include "settings/Language.h"

#include <memory>

namespace mivora {

std::optional<EnglishTexts> englishTexts(const QStringList& languageFolders) {
    const QString path = languageFilePath(languageFolders, QStringLiteral("English.lng"));
    auto language = std::make_shared<LanguageTexts>();
    if (path.isEmpty() || !language->applyFile(path))
        return std::nullopt;
    EnglishTexts texts;
    const std::array<std::string, 5> names = timerNames(language->constants);
    texts.timerNames = {names[0], names[1], names[2], names[3], names[4]};
    // The language file names the timer columns by their field objects.
    texts.titleOf = [language](const Field& field) {
        const std::string& title = language->labels.text(field.table().name() + field.name());
        return utf8FromCp1251(title.empty() ? field.label() : title);
    };
    return texts;
}

}  // namespace mivora
