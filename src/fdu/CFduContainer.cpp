// The chunk container: checking, unpacking and dispatching chunks, the
// directory and the version chunk.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/ChunkCrc.h"
#include "fdu/FduBytes.h"
#include "fdu/FduCompression.h"
#include "fdu/FduTextCoding.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mivora {

std::uint32_t CFdu::ChunkCrc(const std::uint8_t* data, std::size_t length) {
    return chunkCrc(data, length);
}

std::string CFdu::DecodeText(const std::uint8_t* stored, std::size_t maxLength) {
    return decodeStoredText(stored, maxLength);
}

std::string CFdu::EncodeText(std::string_view text) {
    return encodeStoredText(text);
}

bool CFdu::chunkFails(const ChunkOrigin& origin, std::uint32_t tag, const std::string& reason) {
    std::string line = origin.label;
    if (hasChunkMarker(tag))
        line += " (" + sectionName(tag) + ")";
    note(line + ": " + reason + ".");
    if (origin.label == kTopChunk && stopReason_.empty())
        stopReason_ = "the file's first chunk" +
                      (hasChunkMarker(tag) ? " (" + sectionName(tag) + ")" : std::string()) +
                      " cannot be read: " + reason + "; nothing was loaded";
    return false;
}

bool CFdu::ProcessChunk(std::span<const std::uint8_t> available, const ChunkOrigin& origin) {
    if (available.size() < FduLayout::ChunkHeaderSize)
        return chunkFails(origin, 0, "its header lies beyond the end of the data");
    FduChunk chunk;
    const std::uint8_t* header = available.data();
    chunk.header.Tag = get32(header);
    chunk.header.DataSize = get32(header + 4);
    chunk.header.Check = get32(header + 8);
    chunk.header.Method = header[12];
    const std::uint32_t tag = chunk.header.Tag;
    if (!hasChunkMarker(tag))
        return chunkFails(origin, 0, "no chunk starts there");
    if (chunk.header.DataSize == 0)
        return chunkFails(origin, tag, "the chunk is empty");
    const std::span<const std::uint8_t> afterHeader = available.subspan(FduLayout::ChunkHeaderSize);
    if (chunk.header.DataSize > afterHeader.size()) {
        if (origin.label == kTopChunk && origin.buffer == 0)
            stopReason_ = "the file is cut short: its data needs " +
                          groupedNumber(origin.offset + FduLayout::ChunkHeaderSize +
                                        std::size_t{chunk.header.DataSize}) +
                          " bytes, the file has " +
                          groupedNumber(origin.offset + available.size()) + "; nothing was loaded";
        return chunkFails(origin, tag,
                          "its size (" + std::to_string(chunk.header.DataSize) +
                              " bytes) runs past the end of the data");
    }
    chunk.payload = afterHeader.first(chunk.header.DataSize);

    // However many slots point at a chunk, it is read once.
    const std::uint64_t key = (static_cast<std::uint64_t>(origin.buffer) << 32) | origin.offset;
    if (!processedChunks_.insert(key).second)
        return chunkFails(origin, tag,
                          "an earlier slot already points at this chunk; not read again");

    // Every byte handled counts against one budget per load, so that chunks
    // overlapping each other cannot multiply the work.
    if (chunk.header.DataSize > FduLimit::UnpackedPerLoad)
        return chunkFails(origin, tag,
                          "its size (" + std::to_string(chunk.header.DataSize) +
                              " bytes) is more than any FDU file holds");
    if (chunk.header.DataSize > unpackBudget_)
        return chunkFails(origin, tag,
                          "the file repeats its data beyond any real database; not read");
    unpackBudget_ -= chunk.header.DataSize;

    if (chunk.header.Method != 0) {
        if (chunk.header.Method != 1)
            return chunkFails(origin, tag,
                              "unknown packing method " + std::to_string(chunk.header.Method));
        std::optional<std::vector<std::uint8_t>> unpacked = UnpackChunk(chunk, origin);
        if (!unpacked)
            return false;
        ChunkOrigin inner{nextBuffer_++, 0, origin.label};
        return ProcessChunk(*unpacked, inner);
    }

    if (chunk.header.Check != 0 &&
        ChunkCrc(chunk.payload.data(), chunk.payload.size()) != chunk.header.Check)
        return chunkFails(origin, tag, "bad checksum");
    return dispatch(chunk, afterHeader, origin);
}

std::optional<std::vector<std::uint8_t>> CFdu::UnpackChunk(const FduChunk& chunk,
                                                           const ChunkOrigin& origin) {
    const std::uint32_t tag = chunk.header.Tag;
    if (chunk.header.Method != 1)
        return std::nullopt;
    const std::size_t length = chunk.header.Check;
    if (length == 0) {
        chunkFails(origin, tag, "the chunk is empty");
        return std::nullopt;
    }
    if (length > FduLimit::UnpackedChunk) {
        chunkFails(origin, tag,
                   "it would unpack to " + std::to_string(length) +
                       " bytes, more than any FDU file holds");
        return std::nullopt;
    }
    if (length > unpackBudget_) {
        chunkFails(origin, tag, "the file repeats its data beyond any real database; not read");
        return std::nullopt;
    }
    unpackBudget_ -= length;
    std::vector<std::uint8_t> unpacked;
    try {
        unpacked.assign(FduLayout::ChunkHeaderSize + length, 0);
    } catch (const std::bad_alloc&) {
        chunkFails(origin, tag, "not enough memory to unpack it");
        return std::nullopt;
    }
    put32(unpacked.data(), tag);
    put32(unpacked.data() + 4, static_cast<std::uint32_t>(length));
    const InflateResult inflated =
        inflateKnownLength(chunk.payload, unpacked.data() + FduLayout::ChunkHeaderSize, length);
    switch (inflated.outcome) {
        case InflateOutcome::Complete:
            return unpacked;
        case InflateOutcome::Cut:
            note(origin.label + " (" + sectionName(tag) + "): unpacks to more than the " +
                 std::to_string(length) + " bytes its header gives; the rest was dropped.");
            return unpacked;
        case InflateOutcome::Short:
            chunkFails(origin, tag,
                       "unpacks to " + std::to_string(inflated.produced) +
                           " bytes, fewer than the " + std::to_string(length) +
                           " its header gives");
            return std::nullopt;
        case InflateOutcome::NoMemory:
            chunkFails(origin, tag, "not enough memory to unpack it");
            return std::nullopt;
        case InflateOutcome::Corrupt:
            break;
    }
    // A corrupt stream ends the whole load.
    aborted_ = true;
    stopReason_ =
        "the " + sectionName(tag) + " section is damaged (" +
        (inflated.endsEarly ? "the compressed data ends early" : "the compressed data is corrupt") +
        ")";
    if (const std::string noun = recordNoun(tag);
        !noun.empty() && inflated.produced >= 2 && tag != FduTag::Directory)
        stopReason_ += "; 0 of " +
                       groupedNumber(get16(unpacked.data() + FduLayout::ChunkHeaderSize)) + " " +
                       noun + " were read";
    chunkFails(
        origin, tag,
        "the compressed data is corrupt (zlib: " + inflated.message + "); the load stopped here");
    return std::nullopt;
}

bool CFdu::dispatch(const FduChunk& chunk, std::span<const std::uint8_t> afterHeader,
                    const ChunkOrigin& origin) {
    switch (chunk.header.Tag) {
        case FduTag::Directory:
            return ReadDirectory(chunk, afterHeader, origin);
        case FduTag::Version:
            return ReadVersion(chunk);
        case FduTag::TvServices:
        case FduTag::RadioServices:
            return ReadServices(chunk);
        case FduTag::Satellites:
            return ReadSatellites(chunk);
        case FduTag::Transponders:
        case FduTag::Transponders1:
        case FduTag::Transponders2:
            return ReadTransponders(chunk);
        case FduTag::Lnbs:
            return ReadLnbs(chunk);
        case FduTag::FavGroups:
            return ReadFavGroups(chunk);
        case FduTag::ServiceNames:
        case FduTag::NetworkNames:
            return ReadNames(chunk);
        case FduTag::OpaqueBlock:
            return ReadOpaqueBlock(chunk);
        case FduTag::Timers:
            return ReadTimers(chunk);
        case FduTag::OpaqueRecords:
            return ReadOpaqueRecords(chunk);
    }
    return chunkFails(origin, chunk.header.Tag, "no reader for this kind of chunk; left out");
}

bool CFdu::ReadDirectory(const FduChunk& chunk, std::span<const std::uint8_t> afterHeader,
                         const ChunkOrigin& origin) {
    if (directoryDepth_ >= FduLimit::DirectoryDepth)
        return chunkFails(origin, chunk.header.Tag, "directories nested too deeply; left out");
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    if (count > FduLayout::DirectorySlots) {
        note(origin.label + " (directory): Count " + std::to_string(count) + " read as " +
             std::to_string(FduLayout::DirectorySlots) + ".");
        count = FduLayout::DirectorySlots;
    }
    ++directoryDepth_;
    const std::string prefix =
        directoryDepth_ == 1 ? std::string("Directory slot ") : origin.label + ", slot ";
    for (std::size_t slot = 0; slot < count && !aborted_; ++slot) {
        const std::size_t at = FduLayout::DirectorySlotTable + slot * FduLayout::DirectorySlotSize;
        std::uint32_t offset = 0;
        if (!read32(chunk.payload, at + 4, offset)) {
            note(origin.label + " (directory): slots " + std::to_string(slot) + " to " +
                 std::to_string(count - 1) + " lie beyond its data; not read.");
            break;
        }
        if (offset == FduLayout::UnusedSlot)
            continue;
        ChunkOrigin sub{origin.buffer, origin.offset + FduLayout::ChunkHeaderSize + offset,
                        prefix + std::to_string(slot)};
        if (offset >= afterHeader.size()) {
            chunkFails(
                sub, 0,
                "its offset (" + std::to_string(offset) + ") points beyond the end of the data");
            continue;
        }
        ProcessChunk(afterHeader.subspan(offset), sub);
    }
    --directoryDepth_;
    directoryRead_ = true;
    return true;
}

bool CFdu::ReadVersion(const FduChunk& chunk) {
    const std::span<const std::uint8_t> text = chunk.payload;
    const std::size_t end =
        static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin());
    std::size_t length = end;
    if (length > FduLayout::VersionTextLimit) {
        note("Version: the text has " + std::to_string(length) + " characters; cut to " +
             std::to_string(FduLayout::VersionTextLimit) + ".");
        length = FduLayout::VersionTextLimit;
    }
    if (length > FduLayout::VersionField)
        note("Version: the text \"" +
             std::string(reinterpret_cast<const char*>(text.data()), length) + "\" has " +
             std::to_string(length) + " characters; a save writes only the first " +
             std::to_string(FduLayout::VersionField) + ".");
    VersionText.assign(reinterpret_cast<const char*>(text.data()), length);
    return true;
}

std::uint8_t* CFdu::beginSection(std::size_t position, std::uint32_t tag, std::size_t payloadSize) {
    const std::size_t chunkSize = FduLayout::ChunkHeaderSize + payloadSize;
    const bool fits = position <= image_.size() && image_.size() - position >= chunkSize;
    if (!fits && (packing != FduPacking::Compressed ||
                  position + FduLayout::ChunkHeaderSize > image_.size())) {
        saveError_ = doesNotFit(tag, position + chunkSize);
        return nullptr;
    }
    std::uint8_t* header = image_.data() + position;
    if (!fits) {
        // Packed, the section may well fit: it is built aside and packed into place.
        try {
            scratch_.assign(chunkSize, 0);
        } catch (const std::bad_alloc&) {
            saveError_ =
                "Cannot save: not enough memory to build the " + sectionName(tag) + " section.";
            return nullptr;
        }
        header = scratch_.data();
    }
    sectionAside_ = !fits;
    put32(header, tag);
    put32(header + 4, static_cast<std::uint32_t>(payloadSize));
    put32(header + 8, 0);
    header[12] = 0;
    return header + FduLayout::ChunkHeaderSize;
}

std::string CFdu::doesNotFit(std::uint32_t tag, std::size_t end) const {
    return "Cannot save: the database does not fit into an FDU file (" +
           groupedNumber(image_.size()) + " bytes); the " + sectionName(tag) +
           " section would end at byte " + groupedNumber(end) + ".";
}

bool CFdu::WriteVersion(std::size_t position) {
    std::uint8_t* payload = beginSection(position, FduTag::Version, FduLayout::VersionPayload);
    if (!payload)
        return false;
    const std::size_t length = std::min(VersionText.size(), FduLayout::VersionField);
    std::memcpy(payload, VersionText.data(), length);
    return true;
}

bool CFdu::PackChunk(std::size_t position) {
    std::uint8_t* target = image_.data() + position;
    // The section as its writer built it: in place, or aside when it did not fit.
    std::uint8_t* header = sectionAside_ ? scratch_.data() : target;
    std::uint8_t* payload = header + FduLayout::ChunkHeaderSize;
    const std::uint32_t tag = get32(header);
    const std::uint32_t length = get32(header + 4);
    if (packing == FduPacking::Stored)
        return true;
    if (packing == FduPacking::StoredWithChecksum) {
        put32(header + 8, ChunkCrc(payload, length));
        return true;
    }
    if (!compressLevel9({payload, length}, packed_)) {
        saveError_ =
            "Cannot save: not enough memory to compress the " + sectionName(tag) + " section.";
        return false;
    }
    const std::size_t room = image_.size() - position - FduLayout::ChunkHeaderSize;
    if (packed_.size() > room) {
        saveError_ = doesNotFit(tag, position + FduLayout::ChunkHeaderSize + packed_.size());
        return false;
    }
    if (sectionAside_) {
        std::memcpy(target, header, FduLayout::ChunkHeaderSize);
        sectionAside_ = false;
        scratch_ = {};
    }
    put32(target + 8, length);
    target[12] = 1;
    std::memcpy(target + FduLayout::ChunkHeaderSize, packed_.data(), packed_.size());
    put32(target + 4, static_cast<std::uint32_t>(packed_.size()));
    // The next writer starts in zero-filled space.
    const std::size_t unpackedEnd = std::min<std::size_t>(length, room);
    if (packed_.size() < unpackedEnd)
        std::memset(target + FduLayout::ChunkHeaderSize + packed_.size(), 0,
                    unpackedEnd - packed_.size());
    return true;
}

}  // namespace mivora
