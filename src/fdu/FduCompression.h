#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mivora {

// zlib stream format, whole buffers in one call.

// Compresses at level 9 into out (replacing its contents). False only when
// zlib itself fails (out of memory).
bool compressLevel9(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out);

enum class InflateOutcome {
    Complete,  // the stream ended and filled the output exactly
    Cut,       // the output filled up before the stream ended: the rest is dropped
    Short,     // the stream ended before the output was full
    Corrupt,   // not a valid zlib stream (or one cut off before its end)
    NoMemory,
};

struct InflateResult {
    InflateOutcome outcome = InflateOutcome::Corrupt;
    std::size_t produced = 0;
    std::string message;     // zlib's own text when it has one
    bool endsEarly = false;  // Corrupt: the input ended before the stream did
};

// Inflates a zlib stream whose unpacked length is known into out[0, capacity).
InflateResult inflateKnownLength(std::span<const std::uint8_t> input, std::uint8_t* out,
                                 std::size_t capacity);

}  // namespace mivora
