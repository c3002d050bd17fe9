#pragma once

#include "database/TableObserver.h"
#include "editor/EditorGrid.h"
#include "editor/SelectionCommands.h"
#include "settings/UiTexts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;

namespace mivora {

class MainEditor;
class MainWindowContext;
class SearchBox;
class TDM_V2x;

// Many rows at once: the multi-selection of the lists, the commands on it in the channels'
// context menu, the block drags, and the search boxes of the channel and favourites pages.
class SelectionController {
public:
    // The search boxes of the TV page, the radio page and the favourites page.
    enum class SearchList { Tv, Radio, Favourites };

    // favouritePages: glPageControl2, built with the favourites page.
    SelectionController(MainWindowContext& context, QTabWidget* const& favouritePages);

    SearchBox* searchBox(SearchList list) const;
    QLabel* searchCount(SearchList list) const;
    QWidget* buildSearchBar(SearchList list, QWidget* parent);
    // The multi-selection, the block drags and the bulk items of the channels' menu.
    void buildCommands(QMenu& channelMenu, std::vector<QAction*>& editCommands);

    Grid shownChannelGrid() const;
    Grid shownFavouritesGrid() const;
    // The rows selected in a grid when they are more than one; empty otherwise, so that
    // one selected row keeps to the command for the current row.
    std::vector<RowId> multiSelection(Grid id) const;
    void deleteSelected(Grid id);

    void moveSelectedChannelsToTop();
    void moveSelectedChannelsToBottom();
    void moveSelectedChannelsToPosition();
    void focusSearch();  // Ctrl+F
    // The search of the shown page goes on its table; the other list has none.
    void applySearch();

private:
    MainEditor& editor() const;
    TDM_V2x& dm() const;
    void moveSelectedChannels(std::int64_t position);
    void rebuildRemoveGroupSubmenu();
    void setSelectedFlag(ServiceFlag flag, bool on, UiText name);
    void scheduleSearchCounts();
    void showSearchCounts();

    MainWindowContext& context_;
    QTabWidget* const& favouritePages_;
    std::array<SearchBox*, 3> searchBoxes_{};
    std::array<QLabel*, 3> searchCounts_{};
    std::array<QString, 2> appliedSearch_;  // on ServiceTable, on FavTable
    bool searchCountsScheduled_ = false;
    QMenu* removeGroupSubmenu_ = nullptr;  // RemoveGroupSubmenu
};

}  // namespace mivora
