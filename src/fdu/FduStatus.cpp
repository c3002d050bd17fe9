/*
 * Maps status codes to fixed English texts, taking a plain int so that numbers outside FduStatus
 * get an answer too.
 */
#include "fdu/FduStatus.h"

namespace mivora {

std::string fduStatusText(int status) {
    // Casting any int is valid, as the enum's underlying type is int; 1, for instance, matches no
    // case and reaches "Unknown error".
    switch (static_cast<FduStatus>(status)) {
        case FduStatus::Ok:
            return "OK";
        case FduStatus::Canceled:
            return "Canceled";
        case FduStatus::InsufficientMemory:
            return "Insufficient memory";
        case FduStatus::NoFileFound:
            return "No file found";
        case FduStatus::FileCrashed:
            return "File crashed";
        case FduStatus::CreatingFileFailed:
            return "Creating file failed";
        case FduStatus::InvalidFormat:
            return "Invalid FDU format";
        case FduStatus::BadChecksum:
            return "Bad checksum";
        case FduStatus::VersionNotSupported:
            return "FDU Version not supported";
    }
    return "Unknown error";
}

}  // namespace mivora
