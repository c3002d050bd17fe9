#pragma once

namespace mivora {

class TDM_V2x;

// Which page of the window is shown, whether the lists follow the current satellite and
// transponder (FilterItem), and the filters of the channel and favourite lists that
// follow from both. Setting the state runs no handler.
class PageViews {
public:
    static constexpr int kTvPage = 0;
    static constexpr int kRadioPage = 1;
    static constexpr int kFavouritesPage = 2;
    static constexpr int kTimersPage = 3;

    explicit PageViews(TDM_V2x& dm) : dm_(dm) {}

    int activePage() const { return activePage_; }  // PageControl1, 0 to 3
    void setActivePage(int page);
    int favouritesPage() const { return favouritesPage_; }  // glPageControl2: 0 TV, 1 radio
    void setFavouritesPage(int page);
    bool filterChecked() const { return filterChecked_; }  // FilterItem
    void setFilterChecked(bool checked) { filterChecked_ = checked; }
    // The TypCh of the services the shown channel page lists: 0 on the radio page, else 1.
    int typeOfShownPage() const;

    void PageControl1Change();
    void PageControl1Change(int page);
    void FilterItemClick(bool checked);  // after the item toggled its check
    void ApplySatelliteFilter();
    void ApplyTransponderFilter();
    void ApplyFavouriteFilter();
    void glPageControl2Change(int page);

private:
    TDM_V2x& dm_;
    int activePage_ = kTvPage;
    int favouritesPage_ = 0;
    bool filterChecked_ = false;
};

}  // namespace mivora
