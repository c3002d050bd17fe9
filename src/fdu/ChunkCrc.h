#pragma once

#include <cstddef>
#include <cstdint>

namespace mivora {

// CRC-32/MPEG-2 (polynomial 04C11DB7h, most significant bit first, initial
// value FFFFFFFFh, no final exclusive-or): the checksum of a stored chunk.
std::uint32_t chunkCrc(const std::uint8_t* data, std::size_t length);

}  // namespace mivora
