/*
 * Builds import messages from the current language's texts. Texts are converted to UTF-8 before
 * the values are filled in, so the values must already be UTF-8.
 */
#include "exchange/ImportTexts.h"

#include "exchange/TransponderList.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"

namespace mivora {

std::string importText(UiText id, const std::vector<std::string>& values) {
    return filledText(utf8FromCp1251(currentLanguageTexts().text(id)), values);
}

// The count only selects the text; to be shown it must also be in values.
std::string importCountedText(UiText id, std::int64_t count,
                              const std::vector<std::string>& values) {
    return filledText(utf8FromCp1251(currentLanguageTexts().counted(id, count)), values);
}

std::string atLine(int line, const std::string& message) {
    return importText(UiText::ImportLine, {std::to_string(line)}) + ": " + message;
}

}  // namespace mivora
