/*
 * Splits the system's list of drive roots into strings and picks the removable ones, without any
 * system call.
 */
#include "platform/WindowsDrives.h"

namespace mivora {

std::vector<std::string> splitDriveStrings(std::string_view buffer) {
    std::vector<std::string> roots;
    while (!buffer.empty()) {
        const std::size_t end = buffer.find('\0');
        // Position 0 is the empty root that ends the list; no NUL at all means a root that was cut
        // off, which is dropped. "C:\", NUL, "E:" therefore gives only "C:\".
        if (end == 0 || end == std::string_view::npos) {
            break;
        }
        roots.emplace_back(buffer.substr(0, end));
        buffer.remove_prefix(end + 1);
    }
    return roots;
}

std::vector<std::string> removableDriveRoots(const std::vector<DriveRoot>& drives) {
    std::vector<std::string> roots;
    for (const DriveRoot& drive : drives) {
        // Drive A is the floppy drive, slow to answer and never the receiver's medium.
        const bool isDriveA = !drive.root.empty() && (drive.root[0] == 'A' || drive.root[0] == 'a');
        if (drive.type == DriveType::Removable && !drive.root.empty() && !isDriveA) {
            roots.push_back(drive.root);
        }
    }
    return roots;
}

}  // namespace mivora
