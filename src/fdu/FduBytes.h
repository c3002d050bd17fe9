#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace mivora {

// Little-endian numbers of the FDU file. Callers have checked that the bytes
// are there; these only assemble and split them.
inline std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Reads that refuse to go past the end of a span: a missing value reads as 0
// and reports false.
inline bool read16(std::span<const std::uint8_t> bytes, std::size_t offset, std::uint16_t& out) {
    if (offset > bytes.size() || bytes.size() - offset < 2) {
        out = 0;
        return false;
    }
    out = get16(bytes.data() + offset);
    return true;
}

inline bool read32(std::span<const std::uint8_t> bytes, std::size_t offset, std::uint32_t& out) {
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        out = 0;
        return false;
    }
    out = get32(bytes.data() + offset);
    return true;
}

// How many whole records of recordSize bytes lie in the payload after its
// section header, at most count.
inline std::size_t wholeRecords(std::span<const std::uint8_t> payload, std::size_t headerSize,
                                std::size_t recordSize, std::size_t count) {
    if (payload.size() <= headerSize)
        return 0;
    const std::size_t room = (payload.size() - headerSize) / recordSize;
    return count < room ? count : room;
}

}  // namespace mivora
