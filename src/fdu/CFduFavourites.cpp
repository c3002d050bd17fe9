// The favourite-group section.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduLoadedRow.h"
#include "fdu/FduRowReader.h"

#include <algorithm>
#include <cstring>

namespace mivora {

// Copies the name block and makes a group row for each whole slot in it. Only the first such
// section counts; a second is noted and still returns true. Groups that get no row here are added
// by completeFavGroups at the end of the load.
bool CFdu::ReadFavGroups(const FduChunk& chunk) {
    if (groupsRead_) {
        note(fduMessage(FduText::SecondSection, fduMessage(FduText::SectionFavGroups)));
        return true;
    }
    groupsRead_ = true;
    std::uint16_t stated = 0;
    read16(chunk.payload, 0, stated);
    // The leading word is the size of the name block in bytes, not a number of groups.
    std::size_t size = stated;
    if (size > FduLayout::GroupNameBlockSize) {
        note(fduMessage(FduText::GroupNamesLong, size, FduLayout::GroupNameBlockSize));
        size = FduLayout::GroupNameBlockSize;
    }
    // The comparison keeps the unsigned subtraction from wrapping when the payload is shorter than
    // its header.
    const std::size_t present = chunk.payload.size() > FduLayout::SectionHeaderSize
                                    ? chunk.payload.size() - FduLayout::SectionHeaderSize
                                    : 0;
    if (present < size) {
        note(fduMessage(FduText::GroupNamesShort, present, size));
        size = present;
    }
    // The raw bytes are kept because WriteFavGroups writes this block back. What a short section
    // does not cover stays zero from clearKeptData.
    std::memcpy(GroupNameBlock.data(), chunk.payload.data() + FduLayout::SectionHeaderSize, size);

    Table& groups = dm_->GroupFavTable;
    // The division drops a slot that is only partly there: two and a half slots give groups 0 and
    // 1.
    for (std::size_t g = 0; g < size / FduLayout::GroupSlotSize; ++g) {
        if (groups.containsCode(static_cast<std::int64_t>(g)))
            continue;
        appendGroup(static_cast<std::int64_t>(g),
                    DecodeText(GroupNameBlock.data() + g * FduLayout::GroupSlotSize,
                               FduLayout::GroupNameSize));
    }
    groups.first();
    return true;
}

// Codes count from 0 and the N column from 1, so code 0 is stored with N 1. In bulk mode a
// finished row is handed over in one step instead of going through append, setValue and post.
void CFdu::appendGroup(std::int64_t code, std::string name) {
    Table& groups = dm_->GroupFavTable;
    if (loadInBulk) {
        LoadedRow row(groups);
        row.set(*dm_->GroupFavTableCode, code)
            .set(*dm_->GroupFavTableN, code + 1)
            .set(*dm_->GroupFavTableName, std::move(name));
        groups.appendLoaded(row.image());
        return;
    }
    groups.append();
    dm_->GroupFavTableCode->setValue(code);
    dm_->GroupFavTableN->setValue(code + 1);
    dm_->GroupFavTableName->setValue(std::move(name));
    groups.post();
}

// Lays the table's names over the block kept from the load and writes the whole block. A slot
// without a row therefore keeps the bytes it had.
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
        // One byte is held back for the closing zero, so a name that fills the slot loses its end.
        const std::size_t length = std::min(stored.size(), FduLayout::GroupSlotSize - 1);
        // N 1 goes to the first slot. The range test above keeps n - 1 inside the block.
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
