#pragma once

#include "fdu/FduMessage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mivora {

// The one way Mivora writes a file: saves, exports, settings, backups, recovery files.
struct ReplaceResult {
    bool written = false;
    // The target was refused before anything was written (read-only, not a regular file,
    // a dangling link or a loop of links): error is the whole message. Otherwise error is
    // the system's reason the file could not be written.
    bool refused = false;
    std::string error;
    FduMessage reason;  // error as a key and its arguments
};

struct ReplaceOptions {
    // A FIFO, a character device or an open descriptor (/dev/stdout, /dev/fd/N) named as the
    // target is written in place instead of refused: on the command line that is the user's
    // clear intent. Block devices and folders are refused all the same.
    bool streamsInPlace = false;
};

// Writes data, then zero bytes up to totalLength, to a temporary file in the target's
// folder, syncs it and renames it over the target, then syncs the folder, so that a failed
// write leaves the previous file as it was. A symbolic link is followed (the link stays);
// a dangling link or a loop of links is refused. A target that is not a regular file is
// refused unless options say otherwise; a read-only one is refused. A replaced file keeps
// its mode and, where the process may, its owner. A file with more than one hard link is
// written in place from memory once the complete temporary file is on disk, so that every
// link sees the new contents; the temporary file has no name until then, so a kill before
// leaves nothing behind. Temporary files that an earlier run left in the folder are removed.
ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> data,
                          std::size_t totalLength, const ReplaceOptions& options = {});
ReplaceResult replaceFile(const std::string& path, std::string_view text,
                          const ReplaceOptions& options = {});

// The message for a write that failed: the refusal as it stands, else
// "Cannot create file PATH: reason".
FduMessage replaceFailure(const std::string& path, const ReplaceResult& result);

// Whether two names reach one file (same device and inode, through symbolic and hard
// links). False when either does not exist. Every writer refuses an output that is one of
// its inputs with outputIsInputMessage.
bool isSameFile(const std::string& first, const std::string& second);
FduMessage outputIsInputMessage(const std::string& output, const std::string& input);

// The name pattern of the temporary files: short, so that a target name of 255 bytes
// still fits beside it.
bool isReplaceTemporaryName(const std::string& fileName);

}  // namespace mivora
