#pragma once

#include "editor/EditorGrid.h"
#include "window/WindowGrids.h"

#include <functional>
#include <string>
#include <vector>

class QAction;
class QTabWidget;

namespace mivora {

class DBGrid;
class MainWindowContext;

// The grids and the views of the main window: what a press, a release, a key or a title
// click in a grid sets off, the filters of the pages, the sort markers, and the row
// appearance each grid asks for while drawing.
class GridViewController {
public:
    // Whether a visible row of a grid is drawn bold.
    using RowAppearance = std::function<bool(int visibleRow)>;
    struct Parts {
        MainWindowContext& context;
        QAction& filterItem;  // FilterItem
        QTabWidget& pages;    // PageControl1
        // glPageControl2, built with the favourites page.
        QTabWidget* const& favouritePages;
        // The row-appearance handler of a grid; empty for a grid drawn in its normal font.
        std::function<RowAppearance(Grid)> rowAppearance;
        // The page shown changed: its search applies and its fields show the current row.
        std::function<void()> pageShown;
        // Ins in a favourites list: channels picked from a list.
        std::function<void()> addChannels;
    };

    explicit GridViewController(Parts parts);

    void connectGrid(const GridEntry& entry);
    void gridKey(Grid id, GridKey key);
    // Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End in a grid whose rows can move.
    void stepSelectedRows(Grid id, int step);

    void PageControl1Change();
    void FilterItemClick();
    void ApplySatelliteFilter();
    void ApplyTransponderFilter();
    void ApplyFavouriteFilter();
    void glPageControl2Change();
    void TpDBGridTitleClick(DBGrid* grid, int column);
    void showSortMarkers(Grid id);
    // Marked columns of a sortable grid in marking order.
    std::vector<std::string> sortMarkedColumns(Grid id) const;

private:
    Parts parts_;
};

}  // namespace mivora
