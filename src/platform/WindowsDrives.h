#pragma once

#include <string>
#include <string_view>
#include <vector>

// Drive roots as Windows lists them ("E:\"), kept free of Qt so that the two system
// calls build on their own.
namespace mivora {

// The values of GetDriveTypeA.
enum class DriveType : unsigned {
    Unknown = 0,
    NoRootFolder = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

struct DriveRoot {
    std::string root;
    DriveType type = DriveType::Unknown;
};

// A list of NUL-terminated roots that ends with an empty one, as GetLogicalDriveStringsA
// fills it; a list cut short ends at the last complete root.
std::vector<std::string> splitDriveStrings(std::string_view buffer);

// The roots offered for writing a copy: removable drives other than drive A.
std::vector<std::string> removableDriveRoots(const std::vector<DriveRoot>& drives);

#ifdef _WIN32
std::vector<DriveRoot> queryLogicalDrives();
#endif

}  // namespace mivora
