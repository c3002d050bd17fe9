#pragma once

#include "fdu/CodeMap.h"
#include "fdu/FduFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mivora {

struct SatelliteMapEntry {
    std::uint16_t NewIndex = 0;  // position in the satellite section being written
    bool written = false;        // NewIndex belongs to the save running now
};

struct TransponderMapEntry {
    std::uint16_t SatIndex = 0;  // satellite position read from the transponder record
    bool satIndexRead = false;   // SatIndex belongs to the load running now
    std::uint16_t NewIndex = 0;  // position in the transponder section being written
    bool written = false;        // NewIndex belongs to the save running now
};

struct OpaqueRecordList {
    std::array<std::array<std::uint8_t, FduLayout::OpaqueRecord>, FduLayout::OpaqueRecordLimit>
        records{};
    std::size_t count = 0;
};

// Everything of an open file that its tables do not hold, from its load to the next save:
// with the same rows, the same state saves to the same bytes. It travels whole: a copy of
// the database is one assignment, switching a freshly read file in is one swap.
struct FduFileState {
    std::uint32_t FileLength = 0;  // length of the file last read; a save writes at least this
    std::string FileName;          // file last read successfully; the target of Save
    std::string VersionText;       // at most 127 characters
    std::array<std::uint8_t, FduLayout::GroupNameBlockSize> GroupNameBlock{};
    std::array<std::uint8_t, FduLayout::OpaqueBlockSize> OpaqueBlock{};
    OpaqueRecordList OpaqueRecords;
    CodeMap<SatelliteMapEntry> SatelliteMap;
    CodeMap<TransponderMapEntry> TransponderMap;
    // Services read by type; zeroed by CFdu::Reset.
    std::int32_t TvCount = 0;
    std::int32_t RadioCount = 0;
    // The number the next favourite of each group gets (the editor counts on); zeroed by
    // CFdu::Reset.
    std::array<std::int32_t, FduLayout::GroupSlots> FavCount{};
};

}  // namespace mivora
