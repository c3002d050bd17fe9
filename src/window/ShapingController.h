#pragma once

#include "database/TableObserver.h"
#include "editor/EditorGrid.h"

#include <utility>
#include <vector>

class QAction;
class QEvent;
class QObject;
class QTabWidget;

namespace mivora {

class EditCommandController;
class GridViewController;
class MainEditor;
class MainWindowContext;
class SelectionController;
class TDM_V2x;

// Shaping a list: channels added to favourite groups from a picker or by dragging, keeping
// a sorted order, sorting once, and replacing in names.
class ShapingController {
public:
    struct Parts {
        MainWindowContext& context;
        SelectionController& selection;
        GridViewController& views;
        QTabWidget* const& pages;           // PageControl1
        QTabWidget* const& favouritePages;  // glPageControl2, built with the favourites page
    };

    explicit ShapingController(Parts parts);

    // The items in the context menus of the commands, the drags of channels onto groups
    // and favourites, and the page tabs that open under dragged channels.
    void buildCommands(EditCommandController& commands);
    // Dragged channels switch the pages of a tab bar they pass over; true when the event
    // was one of theirs.
    bool followDraggedChannels(QObject* watched, QEvent* event);

    void AddChannelsItemClick();  // the channels the shown group lacks, picked from a list
    void SortChannelsItemClick();
    void SortFavouritesItemClick();
    // "Keep this order" of a grid sorted by its column titles.
    void keepSortedOrder(Grid grid);
    // "Replace in names...", opened on the names of satellites or of channels.
    void ReplaceNamesItemClick(bool satellites);

private:
    MainEditor& editor() const;
    TDM_V2x& dm() const;
    // Channels dropped on the group grid (row: the group) or into a favourites list.
    void dropChannelsOnGroup(const std::vector<RowId>& services, int row);
    void dropChannelsIntoFavourites(Grid id, const std::vector<RowId>& services, int row);

    MainWindowContext& context_;
    SelectionController& selection_;
    GridViewController& views_;
    QTabWidget* const& pages_;
    QTabWidget* const& favouritePages_;
    QAction* addChannelsItem_ = nullptr;  // AddChannelsItem
    std::vector<std::pair<QAction*, Grid>> keepOrderItems_;
};

}  // namespace mivora
