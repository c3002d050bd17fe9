// The favourite-group section.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduRowReader.h"

#include <algorithm>
#include <cstring>

namespace mivora {

bool CFdu::ReadFavGroups(const FduChunk& chunk) {
    if (groupsRead_) {
        note("Section favourite groups: the file has a second one; skipped.");
        return true;
    }
    groupsRead_ = true;
    std::uint16_t stated = 0;
    read16(chunk.payload, 0, stated);
    std::size_t size = stated;
    if (size > FduLayout::GroupNameBlockSize) {
        note("Section favourite groups: the name block is said to hold " + std::to_string(size) +
             " bytes; read as " + std::to_string(FduLayout::GroupNameBlockSize) + ".");
        size = FduLayout::GroupNameBlockSize;
    }
    const std::size_t present = chunk.payload.size() > FduLayout::SectionHeaderSize
                                    ? chunk.payload.size() - FduLayout::SectionHeaderSize
                                    : 0;
    if (present < size) {
        note("Section favourite groups: the name block is cut short at " + std::to_string(present) +
             " of " + std::to_string(size) + " bytes.");
        size = present;
    }
    std::memcpy(GroupNameBlock.data(), chunk.payload.data() + FduLayout::SectionHeaderSize, size);

    Table& groups = dm_->GroupFavTable;
    for (std::size_t g = 0; g < size / FduLayout::GroupSlotSize; ++g) {
        if (groups.containsCode(static_cast<std::int64_t>(g)))
            continue;
        groups.append();
        dm_->GroupFavTableCode->setValue(static_cast<std::int64_t>(g));
        dm_->GroupFavTableN->setValue(static_cast<std::int64_t>(g) + 1);
        dm_->GroupFavTableName->setValue(DecodeText(
            GroupNameBlock.data() + g * FduLayout::GroupSlotSize, FduLayout::GroupNameSize));
        groups.post();
    }
    groups.first();
    return true;
}

bool CFdu::WriteFavGroups(std::size_t position) {
    std::uint8_t* payload = beginSection(position, FduTag::FavGroups, FduLayout::FavGroupsPayload);
    if (!payload)
        return false;
    RowReader row(dm_->GroupFavTable);
    for (int place = 1; place <= row.rows(); ++place) {
        row.moveTo(place);
        const Value groupN = row[*dm_->GroupFavTableN];
        const std::int64_t n = groupN.asInteger();
        if (groupN.isNull() || n < 1 || n > static_cast<std::int64_t>(FduLayout::GroupSlots))
            continue;  // no slot for it
        const std::string stored = EncodeText(row[*dm_->GroupFavTableName].asText());
        const std::size_t length = std::min(stored.size(), FduLayout::GroupSlotSize - 1);
        std::uint8_t* slot = GroupNameBlock.data() + (n - 1) * FduLayout::GroupSlotSize;
        std::memcpy(slot, stored.data(), length);
        slot[length] = 0;
    }
    put16(payload, static_cast<std::uint16_t>(FduLayout::GroupNameBlockSize));
    std::memcpy(payload + FduLayout::SectionHeaderSize, GroupNameBlock.data(),
                GroupNameBlock.size());
    return true;
}

}  // namespace mivora
