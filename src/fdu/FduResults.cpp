#include "fdu/FduResults.h"

namespace mivora {

std::string openFailureDetails(const FduLoadResult& result, const std::string& fileName) {
    std::string details;
    if (result.error.find(fileName) == std::string::npos)
        details = "File: " + fileName;
    if (!result.errorDetail.empty()) {
        std::string detail = result.errorDetail;
        if (detail.front() >= 'a' && detail.front() <= 'z')
            detail.front() = static_cast<char>(detail.front() - 'a' + 'A');
        if (detail.back() != '.')
            detail += '.';
        details += (details.empty() ? "" : "\n") + detail;
    }
    return details;
}

std::string openFailureMessage(const FduLoadResult& result, const std::string& fileName) {
    const std::string first = result.error.empty() ? "The file could not be read." : result.error;
    const std::string details = openFailureDetails(result, fileName);
    return details.empty() ? first : first + "\n" + details;
}

}  // namespace mivora
