/*
 * Renders messages kept as an id and arguments into text, with the templates supplied by the
 * caller. Arguments are messages themselves, so rendering recurses through the same templates.
 */
#include "fdu/FduMessage.h"

#include <cerrno>
#include <cstring>

namespace mivora {

std::string_view englishTemplate(FduText id) {
    const auto index = static_cast<std::size_t>(id);
    // An id beyond the table renders as its first argument alone.
    return index < kFduTexts.size() ? kFduTexts[index].english : std::string_view("%1");
}

std::string renderMessage(const FduMessage& message, const FduTemplates& templates) {
    // Plain text is returned unscanned, so a "%1" inside it stays as it is.
    if (message.id == FduText::Plain)
        return message.plain;
    const std::string pattern = templates(message.id);
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            const auto n = static_cast<std::size_t>(next - '1');
            // "%1" is args[0]. A placeholder without an argument vanishes, and only one digit is
            // read: "%12" is "%1" followed by a 2.
            if (n < message.args.size())
                text += renderMessage(message.args[n], templates);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string englishText(const FduMessage& message) {
    return renderMessage(message, [](FduText id) { return std::string(englishTemplate(id)); });
}

FduMessage systemReason(int error) {
    const FduMessage words = plainMessage(std::strerror(error));
    switch (error) {
        case ENOENT:
            return fduMessage(FduText::NoSuchFile, words);
        case EACCES:
            return fduMessage(FduText::AccessDenied, words);
        case EISDIR:
            return fduMessage(FduText::IsAFolder, words);
    }
    // Other errors keep just the system's own words.
    return words;
}

}  // namespace mivora
