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

// Returns false on each path, so a caller can note the failure and leave with one return
// statement. The reason always becomes a finding; it becomes the stop reason only for the top
// chunk and only while none is set, so a more exact reason stored beforehand survives this call.
bool CFdu::chunkFails(const ChunkOrigin& origin, std::uint32_t tag, const FduMessage& reason) {
    const FduMessage where =
        hasChunkMarker(tag) ? fduMessage(FduText::ChunkWithSection, origin.label, sectionWord(tag))
                            : origin.label;
    note(fduMessage(FduText::ChunkFails, where, reason));
    if (origin.label == topChunk() && stopReason_.empty())
        stopReason_ = hasChunkMarker(tag)
                          ? fduMessage(FduText::FirstChunkUnreadIn, sectionWord(tag), reason)
                          : fduMessage(FduText::FirstChunkUnread, reason);
    return false;
}

// Checks one chunk, then hands it to its reader. available starts at the chunk's header and runs
// to the end of the surrounding data, not to the end of the chunk. A packed chunk is unpacked and
// passed through this same method again. False means the chunk was refused or its reader failed; a
// finding about a refusal is noted before returning.
bool CFdu::ProcessChunk(std::span<const std::uint8_t> available, const ChunkOrigin& origin) {
    // The tag cannot be read yet, so 0 is passed and the message carries the label alone.
    if (available.size() < FduLayout::ChunkHeaderSize)
        return chunkFails(origin, 0, fduMessage(FduText::HeaderBeyondData));
    FduChunk chunk;
    const std::uint8_t* header = available.data();
    chunk.header.Tag = get32(header);
    chunk.header.DataSize = get32(header + 4);
    chunk.header.Check = get32(header + 8);
    chunk.header.Method = header[12];
    const std::uint32_t tag = chunk.header.Tag;
    if (!hasChunkMarker(tag))
        return chunkFails(origin, 0, fduMessage(FduText::NoChunkThere));
    if (chunk.header.DataSize == 0)
        return chunkFails(origin, tag, fduMessage(FduText::ChunkEmpty));
    // Kept apart from the payload because directory offsets count from here and may point far past
    // the directory's own DataSize.
    const std::span<const std::uint8_t> afterHeader = available.subspan(FduLayout::ChunkHeaderSize);
    // Must come before first(), which has no defined result when asked for more bytes than the
    // span holds.
    if (chunk.header.DataSize > afterHeader.size()) {
        // Stored before chunkFails, which leaves a filled stop reason alone. Only buffer 0 is the
        // file itself; in an unpacked buffer these sums would not be file positions. With the
        // header ending at byte 1000, a DataSize of 500 and a file of 1200 bytes, the message
        // gives 1500 needed against 1200 present.
        if (origin.label == topChunk() && origin.buffer == 0)
            stopReason_ = fduMessage(FduText::FileCutShort,
                                     groupedNumber(origin.offset + FduLayout::ChunkHeaderSize +
                                                   std::size_t{chunk.header.DataSize}),
                                     groupedNumber(origin.offset + available.size()));
        return chunkFails(origin, tag, fduMessage(FduText::SizePastData, chunk.header.DataSize));
    }
    chunk.payload = afterHeader.first(chunk.header.DataSize);

    // However many slots point at a chunk, it is read once.
    const std::uint64_t key = (static_cast<std::uint64_t>(origin.buffer) << 32) | origin.offset;
    // The buffer number fills the upper half of the key, so equal offsets in different buffers
    // stay apart: offset 0 of buffer 1 gives 0x100000000, offset 0 of the file gives 0. insert
    // reports false when the key was already there, which also stops a directory whose slot leads
    // back to itself.
    if (!processedChunks_.insert(key).second)
        return chunkFails(origin, tag, fduMessage(FduText::ChunkReadBefore));

    // Every byte handled counts against one budget per load, so that chunks
    // overlapping each other cannot multiply the work.
    if (chunk.header.DataSize > FduLimit::UnpackedPerLoad)
        return chunkFails(origin, tag, fduMessage(FduText::SizeTooLarge, chunk.header.DataSize));
    // Compared before the subtraction, so the budget cannot drop below zero.
    if (chunk.header.DataSize > unpackBudget_)
        return chunkFails(origin, tag, fduMessage(FduText::BudgetSpent));
    // A packed chunk is charged three times: here for its packed size, in UnpackChunk for the
    // unpacked size, and here again when the unpacked bytes come back. 1000 bytes that unpack to
    // 5000 cost 1000 + 5000 + 5000 = 11000.
    unpackBudget_ -= chunk.header.DataSize;

    // No record of a further timer section could be kept: it is not unpacked.
    if (tag == FduTag::Timers && timersRead_ == FduLimit::Timers) {
        // Counted rather than noted one by one; loadImage reports the total. The result is true
        // because leaving the section out is no failure of the chunk.
        ++timerSectionsLeftOut_;
        return true;
    }

    if (chunk.header.Method != 0) {
        if (chunk.header.Method != 1)
            return chunkFails(origin, tag,
                              fduMessage(FduText::UnknownMethod, int{chunk.header.Method}));
        std::optional<UnpackedBytes> unpacked = UnpackChunk(chunk, origin);
        if (!unpacked)
            return false;
        // A fresh buffer number gives the unpacked bytes their own key space in processedChunks_.
        // The label is passed on, so a failure inside is reported under the same slot, and one
        // inside the top chunk can still become the stop reason.
        ChunkOrigin inner{nextBuffer_++, 0, origin.label};
        // UnpackChunk writes a header with method 0 and no checksum, so this goes only one level
        // deep per packed chunk. The bytes belong to this call: a reader must copy what it wants
        // to keep, since its payload span ends with the return.
        return ProcessChunk(*unpacked, inner);
    }

    // A Check of 0 means no checksum was stored. Only stored chunks get here; for method 1 the
    // same field holds the unpacked length instead.
    if (chunk.header.Check != 0 &&
        ChunkCrc(chunk.payload.data(), chunk.payload.size()) != chunk.header.Check)
        return chunkFails(origin, tag, fduMessage(FduText::BadChecksum));
    return dispatch(chunk, afterHeader, origin);
}

// Builds a complete stored chunk, header included, so that ProcessChunk can treat the result like
// one read straight from the file. An empty result means the failure is already noted, and for a
// corrupt stream that the load is aborted.
std::optional<CFdu::UnpackedBytes> CFdu::UnpackChunk(const FduChunk& chunk,
                                                     const ChunkOrigin& origin) {
    const std::uint32_t tag = chunk.header.Tag;
    if (chunk.header.Method != 1)
        return std::nullopt;
    // For a packed chunk the Check field is the length after unpacking. It comes from the file, so
    // it is held against the limits below before memory is requested for it.
    const std::size_t length = chunk.header.Check;
    if (length == 0) {
        chunkFails(origin, tag, fduMessage(FduText::ChunkEmpty));
        return std::nullopt;
    }
    if (length > FduLimit::UnpackedChunk) {
        chunkFails(origin, tag, fduMessage(FduText::UnpacksTooLarge, length));
        return std::nullopt;
    }
    if (length > unpackBudget_) {
        chunkFails(origin, tag, fduMessage(FduText::BudgetSpent));
        return std::nullopt;
    }
    // Charged before the work is done, so a chunk that then fails to unpack has still used up its
    // share.
    unpackBudget_ -= length;
    UnpackedBytes unpacked;
    try {
        unpacked.resize(FduLayout::ChunkHeaderSize + length);
    } catch (const std::bad_alloc&) {
        chunkFails(origin, tag, fduMessage(FduText::NoMemoryToUnpack));
        return std::nullopt;
    }
    // The unpacked chunk's header: stored as it is, without a checksum.
    std::fill_n(unpacked.data(), FduLayout::ChunkHeaderSize, std::uint8_t{0});
    put32(unpacked.data(), tag);
    put32(unpacked.data() + 4, static_cast<std::uint32_t>(length));
    const InflateResult inflated =
        inflateKnownLength(chunk.payload, unpacked.data() + FduLayout::ChunkHeaderSize, length);
    switch (inflated.outcome) {
        case InflateOutcome::Complete:
            return unpacked;
        // The stream holds more than the stated length. The first length bytes are used and the
        // difference is only noted.
        case InflateOutcome::Cut:
            note(fduMessage(FduText::UnpacksLong,
                            fduMessage(FduText::ChunkWithSection, origin.label, sectionWord(tag)),
                            length));
            return unpacked;
        // Too few bytes refuse this chunk alone; the other slots of the directory are still read,
        // unlike after a corrupt stream.
        case InflateOutcome::Short:
            chunkFails(origin, tag, fduMessage(FduText::UnpacksShort, inflated.produced, length));
            return std::nullopt;
        case InflateOutcome::NoMemory:
            chunkFails(origin, tag, fduMessage(FduText::NoMemoryToUnpack));
            return std::nullopt;
        case InflateOutcome::Corrupt:
            break;
    }
    // A corrupt stream ends the whole load.
    aborted_ = true;
    // Assigned without a test, so it replaces an earlier reason, and chunkFails below then leaves
    // it in place.
    stopReason_ = fduMessage(
        inflated.endsEarly ? FduText::SectionEndsEarly : FduText::SectionCorrupt, sectionWord(tag));
    // If the stream broke only after its first two bytes, the record count is already known and
    // the message can say how many records were lost: a count of 300 is reported as 300 of that
    // section's noun. A directory counts slots, not records, so it is left out.
    if (const std::optional<FduMessage> noun = recordNounWord(tag);
        noun && inflated.produced >= 2 && tag != FduTag::Directory)
        stopReason_ =
            fduMessage(FduText::NoneRead, stopReason_,
                       groupedNumber(get16(unpacked.data() + FduLayout::ChunkHeaderSize)), *noun);
    chunkFails(origin, tag, fduMessage(FduText::ZlibCorrupt, inflated.message));
    return std::nullopt;
}

// Picks the reader by tag. Only the directory gets afterHeader and origin, since it alone has to
// find further chunks from its own position. A tag without a case is refused, which in a directory
// costs just that slot.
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
    return chunkFails(origin, chunk.header.Tag, fduMessage(FduText::NoReader));
}

// Walks the slots and sends each used one through ProcessChunk, which may come back here for a
// nested directory. Offsets count from the end of this directory's header. Problems in single
// slots become findings, while the directory itself still returns true.
bool CFdu::ReadDirectory(const FduChunk& chunk, std::span<const std::uint8_t> afterHeader,
                         const ChunkOrigin& origin) {
    // Tested before the counter is raised, so this return needs no matching decrement.
    if (directoryDepth_ >= FduLimit::DirectoryDepth)
        return chunkFails(origin, chunk.header.Tag, fduMessage(FduText::NestedTooDeeply));
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    if (count > FduLayout::DirectorySlots) {
        note(fduMessage(FduText::DirectoryCount, origin.label, count, FduLayout::DirectorySlots));
        count = FduLayout::DirectorySlots;
    }
    // Raised and lowered around the loop with no return in between; an early return added there
    // would leave later directories one level too deep.
    ++directoryDepth_;
    const bool topDirectory = directoryDepth_ == 1;
    for (std::size_t slot = 0; slot < count && !aborted_; ++slot) {
        const std::size_t at = FduLayout::DirectorySlotTable + slot * FduLayout::DirectorySlotSize;
        std::uint32_t offset = 0;
        // The offset is the second word of a slot; the first is not read. Once a slot lies past
        // the payload, so do those after it, hence the break: with a count of 5 and slot 3
        // missing, the note names slots 3 to 4.
        if (!read32(chunk.payload, at + 4, offset)) {
            note(fduMessage(FduText::SlotsBeyondData, origin.label, slot, count - 1));
            break;
        }
        if (offset == FduLayout::UnusedSlot)
            continue;
        // The position is absolute within the same buffer, so two directories pointing at one
        // chunk yield the same key in processedChunks_. For a directory at 100 and an offset of
        // 40, it is 100 plus the header size plus 40.
        ChunkOrigin sub{origin.buffer, origin.offset + FduLayout::ChunkHeaderSize + offset,
                        topDirectory ? fduMessage(FduText::DirectorySlot, slot)
                                     : fduMessage(FduText::InnerSlot, origin.label, slot)};
        // subspan must not start past the end, so the offset is tested first. No tag is known at
        // such a place, hence the 0.
        if (offset >= afterHeader.size()) {
            chunkFails(sub, 0, fduMessage(FduText::OffsetBeyondData, offset));
            continue;
        }
        // The result is dropped on purpose: the failure is already noted and the remaining slots
        // can still be read. Only an abort ends the loop early.
        ProcessChunk(afterHeader.subspan(offset), sub);
    }
    --directoryDepth_;
    // Lets loadImage assign service names, which it does once, after the whole tree has been
    // walked.
    directoryRead_ = true;
    return true;
}

// The text ends at the first zero byte, or with the payload if there is none. Two limits apply:
// past VersionTextLimit it is cut, while a text merely longer than VersionField is kept whole and
// noted, because WriteVersion stores no more than VersionField bytes.
bool CFdu::ReadVersion(const FduChunk& chunk) {
    const std::span<const std::uint8_t> text = chunk.payload;
    const std::size_t end =
        static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin());
    std::size_t length = end;
    if (length > FduLayout::VersionTextLimit) {
        note(fduMessage(FduText::VersionCut, length, FduLayout::VersionTextLimit));
        length = FduLayout::VersionTextLimit;
    }
    if (length > FduLayout::VersionField)
        note(fduMessage(FduText::VersionLong,
                        std::string(reinterpret_cast<const char*>(text.data()), length), length,
                        FduLayout::VersionField));
    VersionText.assign(reinterpret_cast<const char*>(text.data()), length);
    return true;
}

// Writes a plain stored header and returns the place for the payload, or null with saveError_ set.
// The writer fills the payload, then PackChunk finishes the header. The pointer holds only until
// the image or scratch_ is next resized.
std::uint8_t* CFdu::beginSection(std::size_t position, std::uint32_t tag, std::size_t payloadSize) {
    const std::size_t chunkSize = FduLayout::ChunkHeaderSize + payloadSize;
    // Written as a subtraction so that a large size cannot overflow a sum; the test before it
    // keeps the subtraction from wrapping. With an image of 1000 bytes and position 900, a chunk
    // of 100 fits and one of 101 does not.
    const bool fits = position <= imageSize_ && imageSize_ - position >= chunkSize;
    // A section too large as it stands is given up at once unless it will be compressed and at
    // least its header has room. Whether the packed form fits is decided in PackChunk.
    if (!fits &&
        (packing != FduPacking::Compressed || position + FduLayout::ChunkHeaderSize > imageSize_)) {
        saveError_ = doesNotFit(tag, position + chunkSize);
        return nullptr;
    }
    std::uint8_t* header = nullptr;
    if (fits) {
        header = imageBytes(position, chunkSize);
        if (!header) {
            saveError_ = fduMessage(FduText::NoMemoryToBuild, sectionWord(tag));
            return nullptr;
        }
    } else {
        // Packed, the section may well fit: it is built aside and packed into place.
        try {
            scratch_.assign(chunkSize, 0);
        } catch (const std::bad_alloc&) {
            saveError_ = fduMessage(FduText::NoMemoryToBuild, sectionWord(tag));
            return nullptr;
        }
        header = scratch_.data();
    }
    // Tells PackChunk where the section was built. It has to be set for each section, or PackChunk
    // would read the wrong buffer.
    sectionAside_ = !fits;
    put32(header, tag);
    put32(header + 4, static_cast<std::uint32_t>(payloadSize));
    put32(header + 8, 0);
    header[12] = 0;
    return header + FduLayout::ChunkHeaderSize;
}

FduMessage CFdu::doesNotFit(std::uint32_t tag, std::size_t end) const {
    return fduMessage(FduText::DoesNotFit, groupedNumber(imageSize_), sectionWord(tag),
                      groupedNumber(end));
}

// Copies at most VersionField bytes; the rest of the payload keeps the zeros of the newly grown
// image, so a short text needs no terminator written here.
bool CFdu::WriteVersion(std::size_t position) {
    std::uint8_t* payload = beginSection(position, FduTag::Version, FduLayout::VersionPayload);
    if (!payload)
        return false;
    const std::size_t length = std::min(VersionText.size(), FduLayout::VersionField);
    std::memcpy(payload, VersionText.data(), length);
    return true;
}

// Returns a pointer into the image after growing it to cover the range, or null when memory runs
// out. New bytes are zero, bytes already inside the image keep their content. Capacity at least
// doubles up to the image size: from 100 with an end of 130 it becomes 200. Growing can move the
// buffer, so older pointers into it become invalid. Callers check the range against imageSize_
// first.
std::uint8_t* CFdu::imageBytes(std::size_t position, std::size_t length) {
    const std::size_t end = position + length;
    if (end > image_.size()) {
        try {
            // Grown as the sections need it, never beyond the image.
            if (end > image_.capacity())
                image_.reserve(std::min(imageSize_, std::max(end, 2 * image_.capacity())));
            image_.resize(end);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return image_.data() + position;
}

// Finishes the section that beginSection started at the same position, and must run before the
// next section is begun. Depending on packing it leaves the section alone, adds a checksum, or
// replaces the payload with its compressed form.
bool CFdu::PackChunk(std::size_t position) {
    // The section as its writer built it: in place, or aside when it did not fit.
    std::uint8_t* header = sectionAside_ ? scratch_.data() : image_.data() + position;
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
        saveError_ = fduMessage(FduText::NoMemoryToCompress, sectionWord(tag));
        return false;
    }
    // Cannot wrap, because beginSection accepts a position only if the header fits behind it.
    const std::size_t room = imageSize_ - position - FduLayout::ChunkHeaderSize;
    if (packed_.size() > room) {
        saveError_ = doesNotFit(tag, position + FduLayout::ChunkHeaderSize + packed_.size());
        return false;
    }
    // May move the image, so for a section built in place header and payload are not used after
    // this; tag and length were copied out earlier for that reason.
    std::uint8_t* target = imageBytes(position, FduLayout::ChunkHeaderSize + packed_.size());
    if (!target) {
        saveError_ = fduMessage(FduText::NoMemoryToCompress, sectionWord(tag));
        return false;
    }
    // The header built aside has to be brought over before its fields are changed below. scratch_
    // is emptied afterwards, so header ends here too.
    if (sectionAside_) {
        std::memcpy(target, header, FduLayout::ChunkHeaderSize);
        sectionAside_ = false;
        scratch_ = {};
    }
    // Check now carries the unpacked length, which UnpackChunk needs to size its buffer. A section
    // of 5000 bytes packed to 1200 ends up with Check 5000, method 1 and DataSize 1200.
    put32(target + 8, length);
    target[12] = 1;
    std::memcpy(target + FduLayout::ChunkHeaderSize, packed_.data(), packed_.size());
    put32(target + 4, static_cast<std::uint32_t>(packed_.size()));
    // What the unpacked section took beyond the packed one is zero again for the next
    // writer, and the image ends with what was written.
    image_.resize(position + FduLayout::ChunkHeaderSize + packed_.size());
    return true;
}

}  // namespace mivora
