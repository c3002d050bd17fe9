#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mivora {

// Writes data, then zero bytes up to totalLength, to a temporary file in the
// target's folder and renames it over the target, so that a failed write
// leaves the previous file as it was. A replaced file keeps its permissions.
// False with the system's reason in error.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> data,
                 std::size_t totalLength, std::string& error);

}  // namespace mivora
