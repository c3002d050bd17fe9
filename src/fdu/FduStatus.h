#pragma once

#include <string>

namespace mivora {

// Result of the file operations of CFdu; 0 is success.
enum class FduStatus : int {
    Ok = 0,
    Canceled = 2,
    InsufficientMemory = 5,
    NoFileFound = 6,
    FileCrashed = 7,
    CreatingFileFailed = 8,
    InvalidFormat = 9,
    BadChecksum = 10,
    VersionNotSupported = 11,
};

// The message of a status code; codes without one read "Unknown error".
std::string fduStatusText(int status);
inline std::string fduStatusText(FduStatus status) {
    return fduStatusText(static_cast<int>(status));
}

}  // namespace mivora
