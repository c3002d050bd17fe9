/*
 * Turns the outcome of a load into text for the user. openFailureMessage picks the first line,
 * which says what stopped the load, and appends what openFailureDetails returns: the file's name
 * and the reason. Both render through the templates when these are given and fall back to English.
 */
#include "fdu/FduResults.h"

namespace mivora {

std::string openFailureDetails(const FduLoadResult& result, const std::string& fileName,
                               const FduTemplates& templates) {
    auto render = [&](const FduMessage& message) {
        return templates ? renderMessage(message, templates) : englishText(message);
    };
    std::string details;
    // The name gets its own line only when the error does not already hold it: an error "Cannot
    // open file a.fdu" with the name a.fdu adds none.
    if (result.error.find(fileName) == std::string::npos)
        details = render(fduMessage(FduText::FileLine, fileName));
    // A detail set as plain English text only is shown as it stands.
    const FduMessage detailMessage =
        result.detail.empty() ? plainMessage(result.errorDetail) : result.detail;
    if (!detailMessage.empty()) {
        std::string detail = render(detailMessage);
        if (detail.front() >= 'a' && detail.front() <= 'z')
            detail.front() = static_cast<char>(detail.front() - 'a' + 'A');
        if (detail.back() != '.')
            detail += '.';
        details += (details.empty() ? "" : "\n") + detail;
    }
    return details;
}

std::vector<std::string> FduLoadResult::findings() const {
    std::vector<std::string> lines;
    lines.reserve(findingMessages.size());
    for (const FduMessage& message : findingMessages)
        lines.push_back(englishText(message));
    return lines;
}

std::string openFailureMessage(const FduLoadResult& result, const std::string& fileName,
                               const FduTemplates& templates, const FduStatusTexts& statusTexts) {
    auto render = [&](const FduMessage& message) {
        return templates ? renderMessage(message, templates) : englishText(message);
    };
    // A keyed message wins over plain text. Plain text goes through statusTexts only when it
    // equals the English text of result.status; any other text is shown as it stands.
    std::string first;
    if (!result.errorMessage.empty())
        first = render(result.errorMessage);
    else if (!result.error.empty())
        first = statusTexts && result.error == fduStatusText(result.status)
                    ? statusTexts(result.status)
                    : result.error;
    else
        first = render(fduMessage(FduText::LoadStopped));
    const std::string details = openFailureDetails(result, fileName, templates);
    return details.empty() ? first : first + "\n" + details;
}

}  // namespace mivora
