#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;
class PageViews;
class PositionCommands;

// The per-group favourite counters, indexed by a group's Code (CFdu::FavCount).
using FavouriteCounters = std::span<int, 16>;

// One item of the submenu "Добавить в группу фаворитов".
struct GroupMenuItem {
    std::int64_t groupCode = 0;  // what GrFavItemClick gets
    std::string caption;         // the group's Name, Windows-1251
    bool enabled = false;        // false where the current service is a member
};

// Favourite groups and favourites of the current rows: membership bits, the counters,
// numbers and order. A favourite moves together with its service, so that the order
// survives saving.
class FavouriteCommands {
public:
    FavouriteCommands(TDM_V2x& dm, PageViews& views, PositionCommands& positions)
        : dm_(dm), views_(views), positions_(positions) {}
    FavouriteCommands(const FavouriteCommands&) = delete;
    FavouriteCommands& operator=(const FavouriteCommands&) = delete;

    // Until set, the commands count in a set of their own.
    void setCounters(FavouriteCounters counters) { favCount_ = counters; }
    FavouriteCounters counters() const { return favCount_; }

    std::vector<GroupMenuItem> TBXSubmenuItem2Popup() const;
    void GrFavItemClick(std::int64_t groupCode);
    void TBXItem6Click();  // delete favourite
    void UPItemClick();
    void DownItemClick();
    void RenumberFavourites();
    void RebuildFavouriteBits();
    // A release after a drag in a favourites grid: the favourite pressed at that place,
    // with its service pressed at its place, goes to the current favourite's place.
    bool dragFavourite(int pressedFavRecNo, int pressedServiceRecNo);
    // The favourites of each group get N = 1, 2, 3 ... in row order, TV and radio apart,
    // after every add and delete; the moves renumber the shown list themselves.
    void renumberFavouriteNumbers();
    // The name of a favourite group, Windows-1251; empty when there is none.
    std::string groupName(std::int64_t groupCode) const;

    // A favourite of the current group for the current service, which then has these bits.
    void appendFavouriteOfCurrent(std::int64_t groupCode, std::uint32_t serviceBits);
    // A favourite of the group goes: its counter counts one fewer.
    void lowerFavouriteCounter(std::int64_t groupCode);

private:
    void moveFavourite(bool up);
    void addFavourite(std::int64_t groupCode);
    int nextFavouriteNumber(std::int64_t groupCode);

    TDM_V2x& dm_;
    PageViews& views_;
    PositionCommands& positions_;
    std::array<int, 16> ownFavCount_{};
    FavouriteCounters favCount_{ownFavCount_};
};

}  // namespace mivora
