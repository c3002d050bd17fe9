// Commands on many selected rows at once: each is one undo step and runs the rules of
// the command for one row on every row, with the views detached while it works.
#include "editor/SelectionCommands.h"

#include "editor/EditCommands.h"
#include "editor/FavouriteBits.h"
#include "editor/FavouriteCommands.h"
#include "editor/PageViews.h"
#include "editor/PositionCommands.h"
#include "editor/RowBlocks.h"
#include "editor/StepNames.h"
#include "editor/TableGuards.h"
#include "editor/TimerChannels.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace mivora {

namespace {

// Widens a size to the signed 64-bit count that StepNames::namedCount takes.
std::int64_t countOf(std::size_t count) {
    return static_cast<std::int64_t>(count);
}

}  // namespace

// ---------------------------------------------------------------- deletes

int SelectionCommands::deleteServices(const std::vector<RowId>& ids) {
    Table& services = dm_.ServiceTable;
    // A row still being inserted is cancelled, not posted, so that an unfinished channel does not
    // enter the table just before the deletes.
    if (services.state() == TableState::Insert)
        services.cancel();
    // The ids arrive in any order, and the backward loop below needs them in table order to end up
    // deleting the last row first.
    const std::vector<RowId> rows = inPlaceOrder(services, ids);
    if (rows.empty())
        return 0;
    CommandScope command(dm_.journal(), "Delete channels");
    // Must be taken before the first delete. These timers still have a channel, so the check after
    // the loop can tell which of them lost it through this command.
    const std::vector<RowId> timers = timers_.timersWithChannel();
    command.describe(StepNames::namedCount(UiText::StepDeleteRecord, UiText::CountChannels,
                                           countOf(rows.size())));
    // The favourite rule deletes by a filter of FavTable: it must see every favourite.
    LiftedRowPredicates lifted{&dm_.FavTable};
    // The favourite rule works through the filter of FavTable, so the text is kept here and put
    // back once the last channel is gone.
    const std::string favouriteFilter = dm_.FavTable.filter();
    int deleted = 0;
    {
        // The block ends only after the filter is restored and the numbers are rewritten, so the
        // views come back to a finished state.
        DetachedViews detached(dm_);
        // Last first: each row is recorded at its own place, so that the undo puts the
        // rows back in order, each after the ones before it.
        for (auto id = rows.rbegin(); id != rows.rend(); ++id) {
            // deleteRecord works on the current row, so a row that cannot be made current has to
            // be skipped; otherwise a different channel would go. Skipped rows are missing from
            // the returned count.
            if (!services.makeCurrent(*id))
                continue;
            services.deleteRecord();
            ++deleted;
        }
        dm_.FavTable.setFilter(favouriteFilter);
        // Renumbering runs once for the whole selection, after the loop, as do the favourites'
        // renumbering and the timer check below.
        positions_.renumberChannels();
        favourites_.renumberFavouriteNumbers();
        timers_.switchOffTimersWithoutChannel(timers);
    }
    return deleted;
}

// Deletes each transponder together with its channels. The channels go first, found by the
// transponder's code, then the transponder row itself; timers that lose their channel on the way
// are switched off once at the end. The result counts transponders only, not the channels that
// went with them.
int SelectionCommands::deleteTransponders(const std::vector<RowId>& ids) {
    Table& transponders = dm_.TrTable;
    if (transponders.state() == TableState::Insert)
        transponders.cancel();
    const std::vector<RowId> rows = inPlaceOrder(transponders, ids);
    if (rows.empty())
        return 0;
    CommandScope command(dm_.journal(), "Delete transponders");
    const std::vector<RowId> timers = timers_.timersWithChannel();
    command.describe(StepNames::namedCount(UiText::StepDeleteRecord, UiText::CountTransponders,
                                           countOf(rows.size())));
    // The cascade deletes channels by a filter and their favourites after them, so row predicates
    // on both tables are lifted; a row hidden by one would otherwise be left behind.
    LiftedRowPredicates lifted{&dm_.ServiceTable, &dm_.FavTable};
    int deleted = 0;
    {
        DetachedViews detached(dm_);
        for (RowId id : rows) {
            // The code is the only link to the channels. A transponder without one gives no filter
            // to delete by, so it is passed over and stays in the table.
            const Value code = transponders.valueOf(id, *dm_.TrTableCode);
            if (code.isNull())
                continue;
            // For code 12 the filter is "TpIdx=12". This comes before makeCurrent, so the
            // transponder is made current only after the cascade has finished, right before its
            // own delete.
            edits_.deleteServicesWhere("TpIdx=" + std::to_string(code.asInteger()));
            if (!transponders.makeCurrent(id))
                continue;
            transponders.deleteRecord();
            ++deleted;
        }
        timers_.switchOffTimersWithoutChannel(timers);
        // The loop has moved the current transponder and deleted channels by filter, so what the
        // page shows is worked out again here, while the views are still detached.
        if (views_.filterChecked())
            views_.ApplyTransponderFilter();
        else
            views_.PageControl1Change();
    }
    return deleted;
}

// Deletes favourites only; their channels stay and lose the group's bit. For each row the group's
// counter is lowered before the delete, and the numbers are rewritten once after the loop.
int SelectionCommands::deleteFavourites(const std::vector<RowId>& ids) {
    Table& favourites = dm_.FavTable;
    if (favourites.state() == TableState::Insert)
        favourites.cancel();
    const std::vector<RowId> rows = inPlaceOrder(favourites, ids);
    if (rows.empty())
        return 0;
    CommandScope command(dm_.journal(), "Delete favourites");
    command.describe(StepNames::namedCount(UiText::StepDeleteRecord, UiText::CountFavourites,
                                           countOf(rows.size())));
    int deleted = 0;
    {
        DetachedViews detached(dm_);
        for (RowId id : rows) {
            if (!favourites.makeCurrent(id))
                continue;
            // The group code is read from the current record, so this has to stand between
            // makeCurrent and deleteRecord; after the delete the field would no longer belong to
            // this favourite.
            favourites_.lowerFavouriteCounter(dm_.FavTableGroupFav_Code->asInteger());
            favourites.deleteRecord();  // its rule clears the group's bit in the service
            ++deleted;
        }
        favourites_.renumberFavouriteNumbers();
    }
    return deleted;
}

// ---------------------------------------------------------------- moves

int SelectionCommands::moveServicesToPosition(const std::vector<RowId>& ids, std::int64_t position,
                                              int* landedAt) {
    Table& services = dm_.ServiceTable;
    // An open edit is posted, not cancelled, so that the typed values are in the table before rows
    // are compared and moved.
    if (services.isEditing())
        services.post();
    const std::vector<RowId> block = inPlaceOrder(services, ids);
    // In a sorted table the order seen is not one that a move could change. This return and the
    // one for a lone block leave landedAt unwritten.
    if (block.empty() || services.isSorted())
        return 0;
    const std::unordered_set<RowId> inBlock(block.begin(), block.end());
    const Value type(views_.typeOfShownPage());
    // Position 0 and negative positions mean the first one.
    const std::int64_t wanted = std::max<std::int64_t>(position, 1);
    // The service of the page's type that the block goes before, or the last of them
    // that it follows when the position lies beyond the list.
    RowId anchor = kNoRow;
    RowId lastOfType = kNoRow;
    // Counts only channels of the type outside the block. With A B C D E of one type, block B D
    // and position 2, the count runs A, C and stops at C as the anchor, giving A B D C E. With
    // position 9 it ends at rank 3 with no anchor, and the block follows E.
    std::int64_t rank = 0;
    for (RowId id : services.rows()) {
        if (inBlock.count(id) || !(services.valueOf(id, *dm_.ServiceTableTypCh) == type))
            continue;
        lastOfType = id;
        if (++rank == wanted) {
            anchor = id;
            break;
        }
    }
    if (rank == 0)
        return 0;  // the block is the whole list of its type: its order stays
    CommandScope command(dm_.journal(), "Move channels to position");
    // With an anchor, rank equals wanted and the landing is the wanted position. Without one it is
    // the place after the last counted channel: wanted 9 and rank 3 give 4.
    const int landing = static_cast<int>(std::min<std::int64_t>(wanted, rank + 1));
    // Written before the move is tried, so a caller has to look at the returned count first: at 0
    // nothing moved, whatever landedAt holds.
    if (landedAt)
        *landedAt = landing;
    command.describe(StepNames::namedCount(UiText::StepMove, UiText::CountChannels,
                                           countOf(block.size()), std::to_string(landing)));
    bool moved;
    {
        DetachedViews detached(dm_);
        // The last argument chooses the side: false puts the block before the given row, true
        // after it. At least one channel was counted above, so lastOfType is a real row when there
        // is no anchor.
        moved = anchor != kNoRow ? moveBlock(services, block, anchor, false)
                                 : moveBlock(services, block, lastOfType, lastOfType != kNoRow);
    }
    if (!moved)
        return 0;
    positions_.rowMoved(services);
    return static_cast<int>(block.size());
}

int SelectionCommands::dropServices(const std::vector<RowId>& ids, RowId target) {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    const std::vector<RowId> block = inPlaceOrder(services, ids);
    // A place below 1 means that the target is not a row of the table. A target inside the block
    // is refused too, since the block cannot be placed relative to itself.
    const int targetPlace = services.placeOfRow(target);
    if (block.empty() || targetPlace < 1 || services.isSorted() ||
        std::find(block.begin(), block.end(), target) != block.end())
        return 0;
    CommandScope command(dm_.journal(), "Move dragged channels");
    // The first row of the block decides the direction, also when the target lies between selected
    // rows. Rows at places 3 and 7 dropped on place 5 count as moving down, so both land after the
    // target.
    const bool down = targetPlace > services.placeOfRow(block.front());
    bool moved;
    {
        DetachedViews detached(dm_);
        moved = moveBlock(services, block, target, down);
    }
    if (!moved)
        return 0;
    positions_.rowMoved(services);
    return static_cast<int>(block.size());
}

// The favourites move past their neighbour, and their services past the neighbour's
// service, so that the order survives saving.
int SelectionCommands::moveFavourites(const std::vector<RowId>& ids, bool up) {
    Table& favourites = dm_.FavTable;
    if (favourites.isEditing())
        favourites.post();
    const std::vector<RowId> block = inPlaceOrder(favourites, ids);
    if (block.empty())
        return 0;
    const std::unordered_set<RowId> inBlock(block.begin(), block.end());
    // The shown favourite next to the block, outside it.
    RowId neighbour = kNoRow;
    if (up) {
        // Walks upwards from the first selected row. When that row is already the topmost shown
        // one, the loop does not run and neighbour stays kNoRow.
        for (int row = favourites.visibleIndexOfRow(block.front()) - 1; row >= 0; --row)
            if (!inBlock.count(favourites.rowIdAt(row))) {
                neighbour = favourites.rowIdAt(row);
                break;
            }
    } else {
        // The test row >= 1 matters when the last selected row is not shown: an index of -1 would
        // start the loop at 0 and take the first shown row as the neighbour. A shown row starts at
        // 1 or later.
        for (int row = favourites.visibleIndexOfRow(block.back()) + 1;
             row >= 1 && row < favourites.recordCount(); ++row)
            if (!inBlock.count(favourites.rowIdAt(row))) {
                neighbour = favourites.rowIdAt(row);
                break;
            }
    }
    CommandScope command(dm_.journal(), up ? "Move favourites up" : "Move favourites down");
    // dropFavourites works out the direction from the places, so a neighbour above is passed by
    // landing before it and one below by landing after it. Without a neighbour it is not called at
    // all.
    const bool moved = neighbour != kNoRow && dropFavourites(block, neighbour) > 0;
    if (!moved)
        favourites_.RenumberFavourites();  // as at the top or bottom for one favourite
    return moved ? static_cast<int>(block.size()) : 0;
}

// Moves two tables in step: the favourites around the target, and their channels around the
// target's channel. If the target has no channel in the table, nothing moves in either, because
// the channels would have no row to line up with.
int SelectionCommands::dropFavourites(const std::vector<RowId>& ids, RowId target) {
    Table& favourites = dm_.FavTable;
    Table& services = dm_.ServiceTable;
    if (favourites.isEditing())
        favourites.post();
    const std::vector<RowId> block = inPlaceOrder(favourites, ids);
    const int targetPlace = favourites.placeOfRow(target);
    if (block.empty() || targetPlace < 1 ||
        std::find(block.begin(), block.end(), target) != block.end())
        return 0;
    // Gives kNoRow both for a favourite without a channel code and for a code that no channel has,
    // so callers need only one test.
    auto serviceOf = [&](RowId favourite) {
        const Value code = favourites.valueOf(favourite, *dm_.FavTableService_Code);
        return code.isNull() ? kNoRow : services.rowIdByCode(code.asInteger());
    };
    const RowId targetService = serviceOf(target);
    if (targetService == kNoRow)
        return 0;
    // The services keep the order of the favourites, not their own.
    std::vector<RowId> orderedServices;
    // The target's own channel is left out, as it cannot move past itself, and a channel with
    // several favourites in the block is taken once, where it first appears. Favourites of
    // channels 5, 9, 5 give the list 5, 9.
    for (RowId favourite : block)
        if (const RowId service = serviceOf(favourite);
            service != kNoRow && service != targetService &&
            std::find(orderedServices.begin(), orderedServices.end(), service) ==
                orderedServices.end())
            orderedServices.push_back(service);

    CommandScope command(dm_.journal(), "Move dragged favourites");
    // The direction comes from the favourites and is used for the channels too, even if the
    // channels stand the other way round, so that both end on the same side of the target.
    const bool down = targetPlace > favourites.placeOfRow(block.front());
    // Remembered by id, because the places change during the moves; the same favourite is made
    // current again before the views return.
    const RowId current = favourites.currentRowId();
    {
        DetachedViews detached(dm_);
        moveBlock(services, orderedServices, targetService, down);
        moveBlock(favourites, block, target, down);
        if (current != kNoRow)
            favourites.makeCurrent(current);
    }
    // Numbers and positions follow the new order, so these calls have to come after both blocks
    // have moved.
    favourites_.RenumberFavourites();
    positions_.rowMoved(services);
    positions_.rowMoved(favourites);
    return static_cast<int>(block.size());
}

// ---------------------------------------------------------------- favourite groups

int SelectionCommands::addServicesToGroup(const std::vector<RowId>& ids, std::int64_t groupCode) {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    const std::vector<RowId> rows = inPlaceOrder(services, ids);
    // locate also makes the group the current record, and the read of its N just below depends on
    // that.
    if (rows.empty() || !dm_.GroupFavTable.locate(*dm_.GroupFavTableCode, groupCode))
        return 0;
    // A mask of 0 means that the group has no bit to store membership in, so nothing is added.
    const std::uint32_t mask = groupBit(dm_.GroupFavTableN->value());
    if (mask == 0)
        return 0;
    CommandScope command(dm_.journal(), "Add channels to favourite group");
    const RowId current = services.currentRowId();
    int added = 0;
    {
        DetachedViews detached(dm_);
        for (RowId id : rows) {
            const Value favIdx = services.valueOf(id, *dm_.ServiceTableFavIdx);
            const auto bits = static_cast<std::uint32_t>(favIdx.asInteger());
            // Members are skipped, so no second favourite appears. With FavIdx 5 a mask of 4 is
            // already set and the channel is passed over, while a mask of 2 is new and gives 7. A
            // null FavIdx counts as no membership.
            if ((!favIdx.isNull() && (bits & mask) != 0) || !services.makeCurrent(id))
                continue;
            // Works on the current channel, which the condition above has just set; the second
            // argument is the full new set of bits, not only the added one.
            favourites_.appendFavouriteOfCurrent(groupCode, bits | mask);
            ++added;
        }
        if (current != kNoRow)
            services.makeCurrent(current);
        favourites_.renumberFavouriteNumbers();
    }
    // Described last, unlike the deletes, because the number really added is known only after
    // members have been skipped.
    command.describe(StepNames::namedCount(UiText::StepAddFavourite, UiText::CountChannels, added,
                                           favourites_.groupName(groupCode)));
    return added;
}

std::vector<GroupMenuItem> SelectionCommands::groupMenuForServices(
    const std::vector<RowId>& ids) const {
    // The groups of which every service is a member have their bits in all of them.
    std::uint32_t common = kGroupMask;
    for (RowId id : ids)
        common &= static_cast<std::uint32_t>(
            dm_.ServiceTable.valueOf(id, *dm_.ServiceTableFavIdx).asInteger());
    std::vector<GroupMenuItem> items;
    const Table& groups = dm_.GroupFavTable;
    for (RowId group : groups.visibleRows()) {
        const std::uint32_t bit = groupBit(groups.valueOf(group, *dm_.GroupFavTableN));
        // With no channels the mask stays full, and the explicit test for an empty list keeps each
        // group disabled as well. A group without a bit is listed but disabled.
        items.push_back({groups.valueOf(group, *dm_.GroupFavTableCode).asInteger(),
                         groups.valueOf(group, *dm_.GroupFavTableName).asText(),
                         !ids.empty() && bit != 0 && (common & bit) == 0});
    }
    return items;
}

std::vector<GroupMenuItem> SelectionCommands::groupsOfServices(
    const std::vector<RowId>& ids) const {
    // The counterpart of the mask above: bits are gathered with OR, so one member is enough.
    // FavIdx 6 and 3 give 7, and groups outside that are left out of the menu instead of being
    // disabled.
    std::uint32_t bits = 0;
    for (RowId id : ids)
        bits |= static_cast<std::uint32_t>(
            dm_.ServiceTable.valueOf(id, *dm_.ServiceTableFavIdx).asInteger());
    std::vector<GroupMenuItem> items;
    const Table& groups = dm_.GroupFavTable;
    for (RowId group : groups.visibleRows()) {
        const std::uint32_t bit = groupBit(groups.valueOf(group, *dm_.GroupFavTableN));
        if (bit == 0 || (bits & bit & kGroupMask) == 0)
            continue;
        items.push_back({groups.valueOf(group, *dm_.GroupFavTableCode).asInteger(),
                         groups.valueOf(group, *dm_.GroupFavTableName).asText(), true});
    }
    return items;
}

int SelectionCommands::removeServicesFromGroup(const std::vector<RowId>& ids,
                                               std::int64_t groupCode) {
    Table& services = dm_.ServiceTable;
    Table& favourites = dm_.FavTable;
    // Both tables are read below, the channels for their codes and the favourites for their group,
    // so open edits in either are posted first.
    for (Table* table : {&services, &favourites})
        if (table->isEditing())
            table->post();
    std::unordered_set<std::int64_t> serviceCodes;
    for (RowId id : ids)
        if (const Value code = services.valueOf(id, *dm_.ServiceTableCode); !code.isNull())
            serviceCodes.insert(code.asInteger());
    // The ids are collected before anything is deleted, so the loop does not walk a table that is
    // changing. It goes through rows(), not the shown ones, and finds favourites whichever group
    // is on screen.
    std::vector<RowId> doomed;
    for (RowId favourite : favourites.rows()) {
        const Value group = favourites.valueOf(favourite, *dm_.FavTableGroupFav_Code);
        const Value service = favourites.valueOf(favourite, *dm_.FavTableService_Code);
        if (group == Value(groupCode) && !service.isNull() &&
            serviceCodes.count(service.asInteger()))
            doomed.push_back(favourite);
    }
    if (doomed.empty())
        return 0;
    CommandScope command(dm_.journal(), "Remove channels from favourite group");
    // The count is of favourites found, not of channels selected: three selected channels with two
    // members among them are described as two.
    command.describe(StepNames::namedCount(UiText::StepRemoveFromGroup, UiText::CountChannels,
                                           countOf(doomed.size()),
                                           favourites_.groupName(groupCode)));
    LiftedRowPredicates lifted{&favourites};
    const std::string favouriteFilter = favourites.filter();
    const RowId current = services.currentRowId();
    int removed = 0;
    {
        DetachedViews detached(dm_);
        // With the predicates lifted and this filter set, every favourite to be deleted is a shown
        // row, whatever the page was showing before.
        favourites.setFilter("GroupFav_Code=" + std::to_string(groupCode));
        for (RowId favourite : doomed) {
            if (!favourites.makeCurrent(favourite))
                continue;
            favourites_.lowerFavouriteCounter(groupCode);
            favourites.deleteRecord();  // its rule clears the group's bit in the service
            ++removed;
        }
        // The old filter returns before the views are attached, so they do not show the group used
        // for the deletes.
        favourites.setFilter(favouriteFilter);
        if (current != kNoRow)
            services.makeCurrent(current);
        favourites_.renumberFavouriteNumbers();
    }
    return removed;
}

// ---------------------------------------------------------------- flags

int SelectionCommands::setServiceFlag(const std::vector<RowId>& ids, ServiceFlag flag, bool on) {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    const char* name = flag == ServiceFlag::Skip   ? "IsSkip"
                       : flag == ServiceFlag::Lock ? "IsLock"
                                                   : "IsCas";
    const Field& field = services.field(name);
    std::vector<std::int64_t> codes;
    // Channels that already have the wanted value are left out, so they cause no recorded change
    // and do not count. Five selected with three already set give two codes and a result of 2.
    for (RowId id : inPlaceOrder(services, ids))
        if (!(services.valueOf(id, field) == Value(on)))
            codes.push_back(services.valueOf(id, *dm_.ServiceTableCode).asInteger());
    if (codes.empty())
        return 0;
    CommandScope command(dm_.journal(), on ? "Set channel flag" : "Clear channel flag");
    // Skipping two characters drops the "Is" of the field name: "IsSkip" is described as "Skip". A
    // new flag field has to keep that prefix.
    command.describe(StepNames::namedCount(on ? UiText::StepSetFlag : UiText::StepClearFlag,
                                           UiText::CountChannels, countOf(codes.size()), name + 2));
    DetachedViews detached(dm_);
    for (std::int64_t code : codes)
        services.setValueOf(services.rowIdByCode(code), field, on);
    return static_cast<int>(codes.size());
}

}  // namespace mivora
