#include "exchange/EnglishTexts.h"

#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <memory>

namespace mivora {

EnglishTexts englishTexts() {
    auto english = std::make_shared<const LanguageTexts>();  // the built-in texts
    const std::array<std::string, 5> names = timerNames(*english);
    EnglishTexts texts;
    texts.timerNames = {names[0], names[1], names[2], names[3], names[4]};
    // A column's title is keyed by its table and field, as the language files key them.
    texts.titleOf = [english](const Field& field) {
        const std::string key = field.table().name() + field.name() + "_DisplayLabel";
        for (const UiTextEntry& entry : kUiTexts)
            if (entry.section == UiTextSection::DM_V2x && entry.key == key)
                return utf8FromCp1251(english->text(entry.id));
        return utf8FromCp1251(field.label());
    };
    return texts;
}

}  // namespace mivora
