#pragma once

#include "database/Value.h"

#include <cstdint>

namespace mivora {

// Bit k of a service's FavIdx is membership of the favourite group at place k + 1
// (N = k + 1). Bits 16 to 31 are receiver data that no group owns.
inline constexpr int kGroupBits = 16;
inline constexpr std::uint32_t kGroupMask = 0xFFFFu;

// The bit of the group with number n, or 0 when n names no slot.
inline std::uint32_t groupBit(const Value& n) {
    if (n.isNull() || n.asInteger() < 1 || n.asInteger() > kGroupBits)
        return 0;
    return 1u << (n.asInteger() - 1);
}

}  // namespace mivora
