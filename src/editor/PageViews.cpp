// The page filters of the channel and favourite lists and the follow-the-selection filter.
#include "editor/PageViews.h"

#include "database/TDM_V2x.h"
#include "editor/TableGuards.h"

namespace mivora {

namespace {

std::string codeText(const Table& table) {
    return std::to_string(TDM_V2x::currentCode(table));
}

}  // namespace

void PageViews::setActivePage(int page) {
    // A number outside the four pages is ignored and the page shown before stays active.
    if (page >= kTvPage && page <= kTimersPage)
        activePage_ = page;
}

void PageViews::setFavouritesPage(int page) {
    if (page == 0 || page == 1)
        favouritesPage_ = page;
}

int PageViews::typeOfShownPage() const {
    return activePage_ == kRadioPage ? 0 : 1;
}

void PageViews::PageControl1Change(int page) {
    setActivePage(page);
    PageControl1Change();
}

void PageViews::PageControl1Change() {
    switch (activePage_) {
        case kTvPage:
            dm_.ServiceTable.setFilter("TypCh=1");
            break;
        case kRadioPage:
            dm_.ServiceTable.setFilter("TypCh=0");
            break;
        case kFavouritesPage:
            // The favourites page leaves the channel list whole; the type and the group are
            // filtered in FavTable instead.
            dm_.ServiceTable.setFilter("");
            ApplyFavouriteFilter();
            break;
        default:
            dm_.ServiceTable.setFilter("");
            break;
    }
}

void PageViews::FilterItemClick(bool checked) {
    // Stored before anything else, because ApplySatelliteFilter returns at once while the flag is
    // false.
    filterChecked_ = checked;
    if (checked) {
        ApplySatelliteFilter();
        return;
    }
    dm_.ClearFilters();
    // The channel pages keep to their type whatever the filter does.
    if (activePage_ == kTvPage || activePage_ == kRadioPage)
        PageControl1Change();
}

void PageViews::ApplySatelliteFilter() {
    // Without the follow mode or without satellites, the filters stay as they are.
    if (!filterChecked_ || dm_.SatelliteTable.isEmpty())
        return;
    const std::string code = codeText(dm_.SatelliteTable);
    // Lives until the return, so both filter changes below happen within its scope.
    HeldControls held{&dm_.TrTable, &dm_.ServiceTable};
    dm_.TrTable.setFilter("SatIdx=" + code);
    switch (activePage_) {
        case kTvPage:
            dm_.ServiceTable.setFilter("SatIdx=" + code + " and TypCh = 1");
            break;
        case kRadioPage:
            dm_.ServiceTable.setFilter("SatIdx=" + code + " and TypCh = 0");
            break;
        case kFavouritesPage:
            dm_.ServiceTable.setFilter("");
            break;
        // The timers page has no channel list to narrow, so only the transponder filter changes
        // there.
        default:
            break;
    }
}

void PageViews::ApplyTransponderFilter() {
    if (!filterChecked_ || dm_.TrTable.isEmpty())
        return;
    // Checked before the code is read, as the favourites do not depend on the current transponder.
    if (activePage_ == kFavouritesPage) {
        dm_.ServiceTable.setFilter("");
        return;
    }
    if (activePage_ != kTvPage && activePage_ != kRadioPage)
        return;
    const std::string code = codeText(dm_.TrTable);
    HeldControls held{&dm_.ServiceTable};
    // The transponder alone narrows the list, without the satellite: Code 12 on the radio page
    // gives "TpIdx=12 and TypCh = 0".
    dm_.ServiceTable.setFilter("TpIdx=" + code +
                               (activePage_ == kTvPage ? " and TypCh = 1" : " and TypCh = 0"));
}

void PageViews::ApplyFavouriteFilter() {
    const std::string type = favouritesPage_ == 0 ? " and TypCh=1" : " and TypCh=0";
    // Without a group the favourites grids show nothing; no Code is negative.
    const std::string code =
        dm_.GroupFavTable.hasCurrent() ? codeText(dm_.GroupFavTable) : std::string("-1");
    // Group 3 on the radio page of the favourites gives "GroupFav_Code=3 and TypCh=0".
    dm_.FavTable.setFilter("GroupFav_Code=" + code + type);
}

void PageViews::glPageControl2Change(int page) {
    // The page has to be stored first, since the filter reads it from favouritesPage_. A page
    // other than 0 or 1 keeps the old one, and the filter is merely set again.
    setFavouritesPage(page);
    ApplyFavouriteFilter();
}

}  // namespace mivora
