/*
 * Asks Windows for the drive roots and the type of each; when the list cannot be had, the result
 * is empty.
 */
#include "platform/WindowsDrives.h"

#include <windows.h>

namespace mivora {

std::vector<DriveRoot> queryLogicalDrives() {
    // 100 characters hold 24 roots; with more, the call tells the size it needs.
    std::string buffer(100, '\0');
    DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length > buffer.size()) {
        buffer.assign(std::size_t(length) + 1, '\0');
        length = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // Checked after either call: 0 is a failure, and the list may have grown between the two.
    if (length == 0 || length > buffer.size()) {
        return {};
    }
    // The length leaves out the final NUL but counts the one after each root, so the split still
    // finds them all.
    buffer.resize(length);
    std::vector<DriveRoot> drives;
    for (std::string& root : splitDriveStrings(buffer)) {
        const auto type = static_cast<DriveType>(GetDriveTypeA(root.c_str()));
        drives.push_back({std::move(root), type});
    }
    return drives;
}

}  // namespace mivora
