#pragma once

#include "database/TDM_V2x.h"
#include "editor/FavouriteCommands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class EditCommands;
class PageViews;
class PositionCommands;
class TimerChannels;

enum class ServiceFlag { Skip, Lock, Cas };

// Commands on selected rows: the ids of one table's rows, in any order. Each is one undo
// step and does to every row what the command for one row does, with the same rules and
// cascades, the views detached while it works. They return how many rows they changed
// (0: nothing done).
class SelectionCommands {
public:
    SelectionCommands(TDM_V2x& dm, PageViews& views, PositionCommands& positions,
                      FavouriteCommands& favourites, EditCommands& edits, TimerChannels& timers)
        : dm_(dm)
        , views_(views)
        , positions_(positions)
        , favourites_(favourites)
        , edits_(edits)
        , timers_(timers) {}

    int deleteServices(const std::vector<RowId>& services);
    int deleteTransponders(const std::vector<RowId>& transponders);
    int deleteFavourites(const std::vector<RowId>& favourites);
    // The block keeps its inner order and its first row becomes the service at this
    // position among the services of the shown page's type (as the channel position
    // fields count), clamped to the list. Nothing moves while the table is sorted.
    // landedAt, when given, gets the position the block's first row now has.
    int moveServicesToPosition(const std::vector<RowId>& services, std::int64_t position,
                               int* landedAt = nullptr);
    // A block dropped on a row: moving down it lands after that row, moving up before
    // it, as one dragged row does.
    int dropServices(const std::vector<RowId>& services, RowId target);
    // Adds the services that are not yet members; the new favourites are the last of the
    // group, in the order of their services.
    int addServicesToGroup(const std::vector<RowId>& services, std::int64_t groupCode);
    // The same, the new favourites placed right before `before` (a favourite of the group)
    // and their services before its service, so that the order survives saving; at the end
    // of the group without it.
    int addServicesToGroupAt(const std::vector<RowId>& services, std::int64_t groupCode,
                             RowId before);
    // The services of the type (TypCh) that are not members of the group, in list order.
    std::vector<RowId> servicesOutsideGroup(std::int64_t groupCode, int typCh) const;
    // The groups for "Add to favourite group" with several services: enabled where one
    // of them is not yet a member.
    std::vector<GroupMenuItem> groupMenuForServices(const std::vector<RowId>& services) const;
    // The groups any of the services belongs to ("Remove from favourite group").
    std::vector<GroupMenuItem> groupsOfServices(const std::vector<RowId>& services) const;
    // Deletes the services' favourites of the group, each as "Удалить фаворит" does.
    int removeServicesFromGroup(const std::vector<RowId>& services, std::int64_t groupCode);
    int setServiceFlag(const std::vector<RowId>& services, ServiceFlag flag, bool on);
    // Up and Down of a block of favourites: the block passes the favourite shown above
    // (below) it, and the services follow, as for one favourite.
    int moveFavourites(const std::vector<RowId>& favourites, bool up);
    int dropFavourites(const std::vector<RowId>& favourites, RowId target);

private:
    TDM_V2x& dm_;
    PageViews& views_;
    PositionCommands& positions_;
    FavouriteCommands& favourites_;
    EditCommands& edits_;
    TimerChannels& timers_;
};

}  // namespace mivora
