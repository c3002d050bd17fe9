#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mivora {

// Tags of the chunks of an FDU file; the top byte FDh marks a chunk.
namespace FduTag {
constexpr std::uint32_t Directory = 0xFD010000;
constexpr std::uint32_t Version = 0xFD020100;
constexpr std::uint32_t TvServices = 0xFD030100;
constexpr std::uint32_t RadioServices = 0xFD030101;
constexpr std::uint32_t Satellites = 0xFD030200;
constexpr std::uint32_t Transponders = 0xFD030300;
constexpr std::uint32_t Transponders1 = 0xFD030301;
constexpr std::uint32_t Transponders2 = 0xFD030302;
constexpr std::uint32_t Lnbs = 0xFD030400;
constexpr std::uint32_t FavGroups = 0xFD030500;
constexpr std::uint32_t ServiceNames = 0xFD040000;
constexpr std::uint32_t NetworkNames = 0xFD040001;
constexpr std::uint32_t OpaqueBlock = 0xFD050100;
constexpr std::uint32_t Timers = 0xFD050200;
constexpr std::uint32_t OpaqueRecords = 0xFD050300;
constexpr std::uint32_t MarkerByte = 0xFD;
}  // namespace FduTag

constexpr bool hasChunkMarker(std::uint32_t tag) {
    return (tag >> 24) == FduTag::MarkerByte;
}

namespace FduLayout {
constexpr std::size_t LeadIn = 1024;                 // the top chunk starts here
constexpr std::size_t MinimumFileSize = LeadIn + 4;  // room for the top chunk's tag
constexpr std::size_t ChunkHeaderSize = 16;
constexpr std::size_t SectionHeaderSize = 16;
constexpr std::size_t DirectorySlots = 64;
constexpr std::size_t DirectorySlotSize = 92;
constexpr std::size_t DirectorySlotTable = 8;  // payload offset of slot 0
constexpr std::size_t FirstSubChunk = DirectorySlotTable + DirectorySlots * DirectorySlotSize;
constexpr std::uint32_t UnusedSlot = 0xFFFFFFFF;
constexpr std::size_t SavedSections = 12;
constexpr std::size_t ImageSize = 1048576;
constexpr std::size_t DirectoryPayload = LeadIn + ChunkHeaderSize;  // image offset 1040

constexpr std::size_t VersionField = 16;
constexpr std::size_t VersionPayload = VersionField + 3;
constexpr std::size_t VersionTextLimit = 127;

constexpr std::size_t SatelliteRecord = 48;
constexpr std::size_t LnbRecord = 28;
constexpr std::size_t TransponderRecord = 16;
constexpr std::size_t ServiceRecord = 40;
constexpr std::size_t TimerRecord = 20;
constexpr std::size_t OpaqueRecord = 124;

constexpr std::size_t GroupSlots = 16;
constexpr std::size_t GroupSlotSize = 128;
constexpr std::size_t GroupNameBlockSize = GroupSlots * GroupSlotSize;                // 2048
constexpr std::size_t FavGroupsPayload = SectionHeaderSize + GroupNameBlockSize + 3;  // 2067
constexpr std::size_t OpaqueBlockSize = 1836;
constexpr std::size_t OpaqueBlockPayload = SectionHeaderSize + OpaqueBlockSize + 3;  // 1855
constexpr std::size_t OpaqueRecordLimit = 20;

constexpr std::size_t SatelliteNameSize = 32;
constexpr std::size_t StoredNameSize = 32;  // service and network names
constexpr std::size_t GroupNameSize = 128;
}  // namespace FduLayout

// What an FDU file can hold, as the readers keep it.
namespace FduLimit {
constexpr std::size_t Satellites = 250;
constexpr std::size_t Lnbs = 67;
constexpr std::size_t TransponderSlots = 8000;
constexpr std::size_t ServicesOfOneType = 65535;
// One service-name section names every service of a save, so no save holds more.
constexpr std::size_t ServicesInAll = 65535;
constexpr std::size_t Timers = 65535;               // the timer section's count
constexpr std::size_t UnpackedChunk = 16u << 20;    // larger chunks are refused unread
constexpr std::size_t UnpackedPerLoad = 64u << 20;  // all unpacking and checking of one load
constexpr int DirectoryDepth = 4;                   // directories inside directories
// Files beyond this are refused unread: the format holds 1 MiB.
constexpr std::size_t FileSize = 16u << 20;
}  // namespace FduLimit

// The 16-byte header that starts every chunk.
struct FduChunkHeader {
    std::uint32_t Tag = 0;
    std::uint32_t DataSize = 0;
    std::uint32_t Check = 0;
    std::uint8_t Method = 0;
};

// A chunk found in memory, header and payload checked to be present.
struct FduChunk {
    FduChunkHeader header;
    std::span<const std::uint8_t> payload;  // DataSize bytes
};

// How the writer stores its sections: compressed as the receiver writes them,
// or stored (with or without a checksum) for tests and fuzzing seeds.
enum class FduPacking { Compressed, Stored, StoredWithChecksum };

// "FD030200h", and the section's name for messages.
std::string tagText(std::uint32_t tag);
std::string sectionName(std::uint32_t tag);
// What the records of a section are called ("services"), or empty for a section
// without a record count.
std::string recordNoun(std::uint32_t tag);
// 16000 as "16,000".
std::string groupedNumber(std::uint64_t n);

}  // namespace mivora
