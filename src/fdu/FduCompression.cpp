/*
 * Packs and unpacks whole zlib buffers, one call each, keeping no state between calls. Compression
 * sizes the output vector itself, while inflation writes into memory the caller has sized and
 * turns zlib's return code and the space left over into an outcome.
 */
#include "fdu/FduCompression.h"

#include <zlib.h>

#include <limits>

namespace mivora {

bool compressLevel9(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
    uLongf length = compressBound(static_cast<uLong>(input.size()));
    out.resize(length);
    const int rc = compress2(out.data(), &length, input.data(), static_cast<uLong>(input.size()),
                             Z_BEST_COMPRESSION);
    if (rc != Z_OK) {
        out.clear();
        return false;
    }
    // compressBound gave the worst case; compress2 has since put the real size in length, so the
    // surplus is cut off.
    out.resize(length);
    return true;
}

InflateResult inflateKnownLength(std::span<const std::uint8_t> input, std::uint8_t* out,
                                 std::size_t capacity) {
    InflateResult result;
    // avail_in and avail_out are uInt, so a larger size would be truncated by the casts below.
    if (input.size() > std::numeric_limits<uInt>::max() ||
        capacity > std::numeric_limits<uInt>::max()) {
        result.outcome = InflateOutcome::Corrupt;
        return result;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.outcome = InflateOutcome::NoMemory;
        return result;
    }
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(capacity);
    const int rc = inflate(&stream, Z_FINISH);
    result.produced = capacity - stream.avail_out;
    if (rc == Z_STREAM_END) {
        // With a capacity of 100 and 40 bytes left, produced is 60 and the outcome is Short.
        result.outcome = stream.avail_out == 0 ? InflateOutcome::Complete : InflateOutcome::Short;
    } else if ((rc == Z_BUF_ERROR || rc == Z_OK) && stream.avail_out == 0) {
        // More data follows than the header announced: the output is cut there.
        result.outcome = InflateOutcome::Cut;
    } else if (rc == Z_MEM_ERROR) {
        result.outcome = InflateOutcome::NoMemory;
    } else {
        result.outcome = InflateOutcome::Corrupt;
        // Z_BUF_ERROR with all input used and room still left in the output means zlib was waiting
        // for more bytes.
        result.endsEarly = rc == Z_BUF_ERROR && stream.avail_in == 0;
        result.message = stream.msg ? stream.msg : "incomplete stream";
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace mivora
