// Favourite groups and favourites: membership bits, numbers and order.
#include "editor/FavouriteCommands.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"
#include "editor/PageViews.h"
#include "editor/PositionCommands.h"
#include "editor/TableGuards.h"

#include <map>
#include <unordered_map>

namespace mivora {

namespace {

// The narrowing keeps the low 32 bits, so the receiver bits 16 to 31 come through together with
// the group bits.
std::uint32_t favIdxBits(const Value& favIdx) {
    return static_cast<std::uint32_t>(favIdx.asInteger());
}

// The counters go by a group's Code, the membership bits by its N. A group with Code 20 and N 3
// therefore owns bit 2 but has no counter.
bool isCounterIndex(std::int64_t groupCode) {
    return groupCode >= 0 && groupCode < kGroupBits;
}

}  // namespace

// An item stays disabled without a current service, for a group whose N is outside 1 to 16, and
// for a group the service is already in. With FavIdx 5, bits 0 and 2 are set, so the groups with N
// 1 and 3 are disabled.
std::vector<GroupMenuItem> FavouriteCommands::TBXSubmenuItem2Popup() const {
    const Table& groups = dm_.GroupFavTable;
    const bool hasService = dm_.ServiceTable.hasCurrent();
    const std::uint32_t favIdx = favIdxBits(dm_.ServiceTableFavIdx->value());
    std::vector<GroupMenuItem> items;
    for (int row = 0; row < groups.recordCount(); ++row) {
        GroupMenuItem item;
        item.groupCode = groups.valueOf(groups.rowIdAt(row), *dm_.GroupFavTableCode).asInteger();
        item.caption = groups.valueOf(groups.rowIdAt(row), *dm_.GroupFavTableName).asText();
        const std::uint32_t bit =
            groupBit(groups.valueOf(groups.rowIdAt(row), *dm_.GroupFavTableN));
        item.enabled = hasService && bit != 0 && (favIdx & bit) == 0;
        items.push_back(std::move(item));
    }
    return items;
}

void FavouriteCommands::GrFavItemClick(std::int64_t groupCode) {
    addFavourite(groupCode);
}

// For Codes 0 to 15 this raises the counter as it reads it, so it must be called once per
// favourite added and not just to look the number up.
int FavouriteCommands::nextFavouriteNumber(std::int64_t groupCode) {
    if (isCounterIndex(groupCode))
        return ++favCount_[static_cast<std::size_t>(groupCode)];
    // A group beyond the counters: number after the favourites it has.
    const Table& favourites = dm_.FavTable;
    int count = 0;
    // Places count from 1 here, while the rows given to rowIdAt count from 0.
    for (int place = 1; place <= favourites.totalCount(); ++place)
        if (favourites.valueOf(favourites.rowIdAtPlace(place), *dm_.FavTableGroupFav_Code) ==
            Value(groupCode))
            ++count;
    return count + 1;
}

// The group is found by locate and not just looked up, because the append further on takes the
// group from the cursor. The group table therefore stays on this group afterwards.
void FavouriteCommands::addFavourite(std::int64_t groupCode) {
    Table& services = dm_.ServiceTable;
    if (!services.hasCurrent())
        return;
    if (!dm_.GroupFavTable.locate(*dm_.GroupFavTableCode, groupCode))
        return;
    const std::uint32_t mask = groupBit(dm_.GroupFavTableN->value());
    const Value favIdx = dm_.ServiceTableFavIdx->value();
    const std::uint32_t bits = favIdxBits(favIdx);
    // The service's bit decides whether it is already a member; the favourites are not searched. A
    // group without a bit cannot take favourites at all.
    if (mask == 0 || (!favIdx.isNull() && (bits & mask) != 0))
        return;

    // The scope opens after the checks, so a refused add starts no command. It holds the new row,
    // the service's bits and the renumbering together as one step.
    CommandScope command(dm_.journal(), "Add to favourite group");
    // The old bits are passed on with the new one: 0x10001 and a group with N 3 give 0x10005.
    appendFavouriteOfCurrent(groupCode, bits | mask);
    renumberFavouriteNumbers();
}

// The caller must have made the group and the service current. The row gets its group from the
// cursor and groupCode only picks the number, so both must mean the same group. serviceBits
// replaces the whole FavIdx and must include the receiver bits to be kept.
void FavouriteCommands::appendFavouriteOfCurrent(std::int64_t groupCode,
                                                 std::uint32_t serviceBits) {
    Table& favourites = dm_.FavTable;
    favourites.append();  // the insert rule takes the current group and service
    dm_.FavTableN->setValue(nextFavouriteNumber(groupCode));
    favourites.post();
    dm_.ServiceTable.edit();
    dm_.ServiceTableFavIdx->setValue(static_cast<std::int64_t>(serviceBits));
    dm_.ServiceTable.post();
}

// A favourite still being inserted is cancelled and not deleted, which leaves the counter and the
// other numbers alone.
void FavouriteCommands::TBXItem6Click() {
    Table& favourites = dm_.FavTable;
    if (favourites.state() == TableState::Insert) {
        favourites.cancel();
        return;
    }
    if (!favourites.hasCurrent())
        return;
    CommandScope command(dm_.journal(), "Delete favourite");
    // The group's Code is read before the delete, while the cursor still stands on the favourite
    // that goes.
    lowerFavouriteCounter(dm_.FavTableGroupFav_Code->asInteger());
    favourites.deleteRecord();  // its rule clears the group's bit in the service
    // Closes the gap: after the second of four is deleted, the numbers 1, 3, 4 become 1, 2, 3.
    renumberFavouriteNumbers();
}

void FavouriteCommands::UPItemClick() {
    moveFavourite(true);
}

void FavouriteCommands::DownItemClick() {
    moveFavourite(false);
}

// Moves the favourite past its neighbour in the shown list, and its service to just before or just
// after the neighbour's service, however far apart the two services lie.
void FavouriteCommands::moveFavourite(bool up) {
    Table& favourites = dm_.FavTable;
    Table& services = dm_.ServiceTable;
    if (favourites.isEditing())
        favourites.post();
    if (!favourites.hasCurrent())
        return;
    // Both codes are taken before any cursor moves; the end of the method finds the moved rows
    // again by them, since their places have changed by then.
    const Value favouriteCode = dm_.FavTableCode->value();
    const Value serviceCode = dm_.FavTableService_Code->value();
    const int favouritePlace = favourites.recNo();
    // The services are found by locate, which the search would stop short.
    LiftedRowPredicates lifted{&services};
    // A favourite whose service is not found is not moved, and as the command opens only below, no
    // step is started for it.
    if (!services.locate(*dm_.ServiceTableCode, serviceCode))
        return;
    const int servicePlace = services.recNo();

    CommandScope command(dm_.journal(), up ? "Move favourite up" : "Move favourite down");
    if (up)
        favourites.prior();
    else
        favourites.next();
    if (services.locate(*dm_.ServiceTableCode, dm_.FavTableService_Code->value())) {
        const int neighbourServicePlace = services.recNo();
        // A move down names the place after the neighbour: from place 3 with the neighbour at 4
        // the call is moveRecord(3, 5). A move up with the neighbour at 2 is moveRecord(3, 2).
        services.moveRecord(servicePlace, up ? neighbourServicePlace : neighbourServicePlace + 1);
        services.refresh();
        // The favourites cursor is still on the neighbour that prior or next reached, so recNo
        // gives the neighbour's place.
        const int neighbourPlace = favourites.recNo();
        favourites.moveRecord(favouritePlace, up ? neighbourPlace : neighbourPlace + 1);
        favourites.refresh();
    }
    RenumberFavourites();
    // The moved favourite stays current, so that the next click moves it on.
    favourites.locate(*dm_.FavTableCode, favouriteCode);
    services.locate(*dm_.ServiceTableCode, serviceCode);
    // The position code is told last, when both tables stand on the moved rows again.
    positions_.rowMoved(services);
    positions_.rowMoved(favourites);
}

// The favourites cursor must stand on the row of the release, which is the target; the arguments
// are the places remembered at the press. The result is false, with no row moved, when the release
// is on the pressed row or when either service has no place.
bool FavouriteCommands::dragFavourite(int pressedFavRecNo, int pressedServiceRecNo) {
    Table& favourites = dm_.FavTable;
    Table& services = dm_.ServiceTable;
    if (favourites.isEditing())
        favourites.post();
    const int dropPlace = favourites.recNo();
    if (dropPlace < 1 || pressedFavRecNo < 1 || dropPlace == pressedFavRecNo)
        return false;
    LiftedRowPredicates lifted{&services};
    if (!services.locate(*dm_.ServiceTableCode, dm_.FavTableService_Code->value()))
        return false;
    const int dropServicePlace = services.recNo();
    if (pressedServiceRecNo < 1)
        return false;
    // The codes are read by place before the moves, because afterwards the same places can hold
    // other rows.
    const Value movedCode =
        favourites.valueOf(favourites.rowIdAtPlace(pressedFavRecNo), *dm_.FavTableCode);
    const Value movedServiceCode =
        services.valueOf(services.rowIdAtPlace(pressedServiceRecNo), *dm_.ServiceTableCode);

    CommandScope command(dm_.journal(), "Move dragged favourite");
    // The direction comes from the favourites and serves both tables. A drag from place 5 to 2
    // calls moveRecord(5, 2), one from 2 to 5 calls moveRecord(2, 6). The service lands directly
    // before or after the target's service in the same way.
    const bool up = dropPlace < pressedFavRecNo;
    services.moveRecord(pressedServiceRecNo, up ? dropServicePlace : dropServicePlace + 1);
    services.refresh();
    favourites.moveRecord(pressedFavRecNo, up ? dropPlace : dropPlace + 1);
    favourites.refresh();
    RenumberFavourites();
    if (!movedCode.isNull())
        favourites.locate(*dm_.FavTableCode, movedCode);
    if (!movedServiceCode.isNull())
        services.locate(*dm_.ServiceTableCode, movedServiceCode);
    positions_.rowMoved(services);
    positions_.rowMoved(favourites);
    return true;
}

// Walks the whole table by place and leaves out no group, unlike RenumberFavourites, which steps
// the cursor through the list. Rows of one group in the order TV, radio, TV get 1, 1, 2.
void FavouriteCommands::renumberFavouriteNumbers() {
    Table& favourites = dm_.FavTable;
    if (favourites.isEditing())
        favourites.post();
    // Each group's TV and radio favourites count apart, as the shown lists do.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> lastNumber;
    // The new numbers are collected first and written after the walk by Code, so no write falls
    // between two reads of places.
    std::vector<std::pair<std::int64_t, std::int64_t>> changes;
    const int total = favourites.totalCount();
    for (int place = 1; place <= total; ++place) {
        const Value group =
            favourites.valueOf(favourites.rowIdAtPlace(place), *dm_.FavTableGroupFav_Code);
        const Value type = favourites.valueOf(favourites.rowIdAtPlace(place), *dm_.FavTableTypCh);
        // A pair met for the first time starts from 0, so its first favourite gets 1. Rows with a
        // null group or type are counted under -1.
        const std::int64_t number = ++lastNumber[{group.isNull() ? -1 : group.asInteger(),
                                                  type.isNull() ? -1 : type.asInteger()}];
        if (favourites.valueOf(favourites.rowIdAtPlace(place), *dm_.FavTableN) != Value(number))
            changes.emplace_back(
                favourites.valueOf(favourites.rowIdAtPlace(place), *dm_.FavTableCode).asInteger(),
                number);
    }
    for (const auto& [code, n] : changes)
        favourites.setValueOf(favourites.rowIdByCode(code), *dm_.FavTableN, n);
}

// Numbers the rows the cursor reaches from 1 down, without regard to group or type. Called from a
// move, its command opens inside the move's command.
void FavouriteCommands::RenumberFavourites() {
    Table& favourites = dm_.FavTable;
    HeldControls held{&favourites};
    const Bookmark current = favourites.bookmark();
    CommandScope command(dm_.journal(), "Renumber favourites");
    int number = 0;
    for (favourites.first(); !favourites.eof(); favourites.next()) {
        ++number;
        if (dm_.FavTableN->value() == Value(number))
            continue;
        favourites.edit();
        dm_.FavTableN->setValue(number);
        favourites.post();
    }
    favourites.gotoBookmark(current);
}

// Works the group bits out in one pass over the favourites and writes only
// the services whose bits change, so a click that changes no membership and
// no order changes nothing.
void FavouriteCommands::RebuildFavouriteBits() {
    Table& groups = dm_.GroupFavTable;
    Table& favourites = dm_.FavTable;
    Table& services = dm_.ServiceTable;
    for (Table* table : {&groups, &favourites, &services})
        if (table->isEditing())
            table->post();

    CommandScope command(dm_.journal(), "Rebuild favourite bits");
    LiftedRowPredicates lifted{&services, &favourites};
    const Bookmark currentGroup = groups.bookmark();
    DetachedViews detached(dm_);

    // Groups are numbered by place; the group at place k + 1 owns bit k.
    std::unordered_map<std::int64_t, std::uint32_t> bitOfGroup;
    // After the group at place 3 is dragged to place 1, it gets N 1 and bit 0, and the two groups
    // it passed get N 2 and 3. That is why the bits of all services have to be worked out again.
    for (int row = 0; row < groups.recordCount(); ++row) {
        const std::int64_t code =
            groups.valueOf(groups.rowIdAt(row), *dm_.GroupFavTableCode).asInteger();
        if (!(groups.valueOf(groups.rowIdAt(row), *dm_.GroupFavTableN) == Value(row + 1)))
            groups.setValueOf(groups.rowIdByCode(code), *dm_.GroupFavTableN, row + 1);
        // Groups from the 17th place on get a number but no bit.
        if (row < kGroupBits)
            bitOfGroup[code] |= 1u << row;
    }

    // With the filter emptied, favourites of groups other than the shown one count too.
    favourites.setFilter("");
    std::unordered_map<std::int64_t, std::uint32_t> bitsOfService;
    for (int row = 0; row < favourites.recordCount(); ++row) {
        const Value service =
            favourites.valueOf(favourites.rowIdAt(row), *dm_.FavTableService_Code);
        const Value group = favourites.valueOf(favourites.rowIdAt(row), *dm_.FavTableGroupFav_Code);
        if (service.isNull() || group.isNull())
            continue;
        auto bit = bitOfGroup.find(group.asInteger());
        // A service in several groups gathers one bit from each; a favourite of a group without a
        // bit adds nothing.
        if (bit != bitOfGroup.end())
            bitsOfService[service.asInteger()] |= bit->second;
    }

    services.setFilter("");
    std::vector<std::pair<std::int64_t, std::int64_t>> changes;
    for (int row = 0; row < services.recordCount(); ++row) {
        const Value favIdx = services.valueOf(services.rowIdAt(row), *dm_.ServiceTableFavIdx);
        const std::int64_t code =
            services.valueOf(services.rowIdAt(row), *dm_.ServiceTableCode).asInteger();
        auto bits = bitsOfService.find(code);
        const std::uint32_t groupBits = bits == bitsOfService.end() ? 0u : bits->second;
        const std::uint32_t old = favIdxBits(favIdx);
        // The group bits are replaced and the receiver bits kept: old 0x30005 with group bits 0x2
        // gives 0x30002. A service without favourites loses all its group bits.
        const std::uint32_t rebuilt = (old & ~kGroupMask) | groupBits;
        if (rebuilt != old || (favIdx.isNull() && rebuilt != 0))
            changes.emplace_back(code, static_cast<std::int64_t>(rebuilt));
    }
    for (const auto& [code, favIdx] : changes)
        services.setValueOf(services.rowIdByCode(code), *dm_.ServiceTableFavIdx, favIdx);

    groups.gotoBookmark(currentGroup);
    // Comes after the current group is put back, and sets the list filter again after the emptying
    // above.
    views_.ApplyFavouriteFilter();
}

// The counterpart of the increment in nextFavouriteNumber, with the same limit to Codes 0 to 15.
void FavouriteCommands::lowerFavouriteCounter(std::int64_t groupCode) {
    if (isCounterIndex(groupCode))
        --favCount_[static_cast<std::size_t>(groupCode)];
}

std::string FavouriteCommands::groupName(std::int64_t groupCode) const {
    const Table& groups = dm_.GroupFavTable;
    return groups.storedValue(groups.rowIdByCode(groupCode), *dm_.GroupFavTableName).asText();
}

}  // namespace mivora
