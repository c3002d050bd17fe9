#pragma once

#include "fdu/FduMessage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mivora {

struct ReplaceResult {
    bool written = false;
    // The target is read-only: error is the whole message. Otherwise error is the reason
    // the file could not be written (a target that is not a regular file among them).
    bool refused = false;
    std::string error;
    FduMessage reason;  // error as a key and its arguments
};

// Writes data, then zero bytes up to totalLength, to a temporary file in the target's
// folder and renames it over the target, so that a failed write leaves the previous
// file as it was. A symbolic link is followed; a replaced file keeps its mode and,
// where the process may, its owner. A file with more than one hard link is written in
// place from the finished temporary file, so that every link sees the new contents.
// Temporary files that an earlier run left behind in the folder are removed.
ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> data,
                          std::size_t totalLength);

// The name pattern of the temporary files: short, so that a target name of 255 bytes
// still fits beside it.
bool isReplaceTemporaryName(const std::string& fileName);

}  // namespace mivora
