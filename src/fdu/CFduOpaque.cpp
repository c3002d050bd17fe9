// The two sections kept without interpretation.
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"

#include <algorithm>
#include <cstring>

namespace mivora {

bool CFdu::ReadOpaqueBlock(const FduChunk& chunk) {
    const std::size_t present = chunk.payload.size() > FduLayout::SectionHeaderSize
                                    ? chunk.payload.size() - FduLayout::SectionHeaderSize
                                    : 0;
    // A long payload is cut at the fixed block size, and a short one copies just the bytes it has
    // after its section header.
    const std::size_t length = std::min(present, FduLayout::OpaqueBlockSize);
    // Clearing first leaves zeros behind a short copy instead of bytes the array held before.
    OpaqueBlock.fill(0);
    std::memcpy(OpaqueBlock.data(), chunk.payload.data() + FduLayout::SectionHeaderSize, length);
    if (length < FduLayout::OpaqueBlockSize)
        note(fduMessage(FduText::OpaqueShort, length, FduLayout::OpaqueBlockSize));
    // A short block still counts as read: it adds a note and the read goes on.
    return true;
}

bool CFdu::WriteOpaqueBlock(std::size_t position) {
    std::uint8_t* payload =
        beginSection(position, FduTag::OpaqueBlock, FduLayout::OpaqueBlockPayload);
    if (!payload)
        return false;
    // The leading 16-bit field holds the size of the block in bytes here, where the record
    // sections hold a record count.
    put16(payload, static_cast<std::uint16_t>(FduLayout::OpaqueBlockSize));
    std::memcpy(payload + FduLayout::SectionHeaderSize, OpaqueBlock.data(), OpaqueBlock.size());
    return true;
}

bool CFdu::ReadOpaqueRecords(const FduChunk& chunk) {
    const std::size_t n = keptRecords(chunk, FduLayout::OpaqueRecord, FduLayout::OpaqueRecordLimit);
    // Replacing the whole list resets the slots from n on, so a shorter section leaves no records
    // of a longer one behind.
    OpaqueRecords = OpaqueRecordList{};
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(
            OpaqueRecords.records[i].data(),
            chunk.payload.data() + FduLayout::SectionHeaderSize + FduLayout::OpaqueRecord * i,
            FduLayout::OpaqueRecord);
    OpaqueRecords.count = n;
    return true;
}

bool CFdu::WriteOpaqueRecords(std::size_t position) {
    // Cut once, before the section is sized, so that the size, the stored count and the loop agree
    // on the same n.
    const std::size_t n = std::min(OpaqueRecords.count, FduLayout::OpaqueRecordLimit);
    std::uint8_t* payload =
        beginSection(position, FduTag::OpaqueRecords,
                     FduLayout::SectionHeaderSize + FduLayout::OpaqueRecord * n);
    if (!payload)
        return false;
    put16(payload, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(payload + FduLayout::SectionHeaderSize + FduLayout::OpaqueRecord * i,
                    OpaqueRecords.records[i].data(), FduLayout::OpaqueRecord);
    return true;
}

}  // namespace mivora
