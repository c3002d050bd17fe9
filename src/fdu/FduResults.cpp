#include "fdu/FduResults.h"

namespace mivora {

std::string openFailureMessage(const FduLoadResult& result, const std::string& fileName) {
    std::string message = result.error.empty() ? "The file could not be read." : result.error;
    if (result.error.find(fileName) == std::string::npos)
        message += "\nFile: " + fileName;
    if (!result.errorDetail.empty()) {
        std::string detail = result.errorDetail;
        if (detail.front() >= 'a' && detail.front() <= 'z')
            detail.front() = static_cast<char>(detail.front() - 'a' + 'A');
        if (detail.back() != '.')
            detail += '.';
        message += "\n" + detail;
    }
    return message;
}

}  // namespace mivora
