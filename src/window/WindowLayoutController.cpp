// The main window's placement, panels and column layouts, as the settings store keeps them.
#include "window/WindowLayoutController.h"

#include "settings/GridLayout.h"
#include "settings/IniFile.h"
#include "settings/StartLayout.h"
#include "window/DBGrid.h"
#include "window/SortMarkerHeader.h"
#include "window/TableModel.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace mivora {

namespace {

// The states that decide a window's size. Masking with them leaves other bits, such as the active
// flag, untouched when the state is changed.
constexpr Qt::WindowStates kSizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// The placement flag that makes a minimized window come back maximized.
constexpr int kRestoreToMaximized = 2;

// The docking areas a panel can be laid out in, in the order they are built.
enum LayoutArea { FirstColumn, SecondColumn, TopStrip, RightStrip, BottomStrip, AreaCount };

// Panel positions (0 satellite, 1 LNB, 2 transponder) per area, ordered along the area.
using PanelColumns = std::array<std::vector<std::size_t>, AreaCount>;

// In these areas panels stack from top to bottom, so they share a width and divide the height.
bool isVerticalArea(Qt::DockWidgetArea area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// Maps a stored dock to the area it is built in. A floating panel still needs a place to return
// to, so it takes the column of its home: the transponder panel goes to the second column, the
// other two to the first.
LayoutArea layoutAreaOf(DockArea area, DockArea home) {
    switch (area) {
        case DockArea::FirstLeft:
            return FirstColumn;
        case DockArea::SecondLeft:
            return SecondColumn;
        case DockArea::Top:
            return TopStrip;
        case DockArea::Bottom:
            return BottomStrip;
        case DockArea::Right:
        case DockArea::TimerPageRight:  // the timer page's area holds the weekday panel only
            return RightStrip;
        case DockArea::Floating:
            return home == DockArea::SecondLeft ? SecondColumn : FirstColumn;
    }
    return FirstColumn;
}

// True as soon as any part of the rectangle touches a screen's virtual desktop. With no screens to
// ask, the position is accepted instead of being thrown away.
bool onSomeScreen(const QRect& rect) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->availableVirtualGeometry().intersects(rect);
    });
}

// No window or panel much larger than the desktop: a remembered size from a hand-edited
// file would otherwise take its backing store's gigabytes. A size that a smaller screen
// cannot show whole is still kept up to a modest bound, as a user may have set it.
QSize fittedToScreens(QSize size) {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->availableVirtualGeometry());
    constexpr int kModestExtent = 4096;
    // Each side is bounded on its own: a 1920 by 1080 desktop allows 4096 by 4096, and one 5120
    // wide allows 5120 by 4096.
    return size.boundedTo(
        QSize(std::max(desktop.width(), kModestExtent), std::max(desktop.height(), kModestExtent)));
}

// Sorts the panels into areas by their stored dock. Applying the layout and applying the sizes
// both start from this result, so they agree on which panel comes first in an area.
PanelColumns panelColumns(const WindowSettings& settings,
                          const std::array<DockablePanelState WindowSettings::*, 3>& states,
                          const std::array<DockArea, 3>& homes) {
    PanelColumns columns;
    for (std::size_t i = 0; i < states.size(); ++i)
        columns[layoutAreaOf((settings.*states[i]).currentDock, homes[i])].push_back(i);
    // A stable sort keeps the satellite, LNB, transponder order for panels with equal positions,
    // for instance when nothing has been captured yet and all are 0.
    for (auto& column : columns)
        std::stable_sort(column.begin(), column.end(), [&](std::size_t a, std::size_t b) {
            return (settings.*states[a]).dockPos < (settings.*states[b]).dockPos;
        });
    // A second column without a first one is the first.
    if (columns[FirstColumn].empty())
        std::swap(columns[FirstColumn], columns[SecondColumn]);
    return columns;
}

// Describes the grid as it is now, one entry per model column and in model order; where a column
// stands on screen is told by layout.index alone. The grid must have a model.
std::vector<StoredGridColumn> storedColumnsOf(const DBGrid& grid,
                                              const std::vector<std::string>& markedColumns) {
    std::vector<StoredGridColumn> columns;
    const TableModel* model = grid.tableModel();
    const QHeaderView* header = grid.horizontalHeader();
    const std::vector<int>& widths = grid.designWidths();
    for (int c = 0; c < model->columnCount(); ++c) {
        StoredGridColumn column;
        column.fieldName = model->fieldAt(c)->name();
        GridColumnLayout& layout = column.layout;
        layout.index = header->visualIndex(c);
        // The design width is preferred to the width on screen, which serves only for columns
        // beyond the end of the design list.
        layout.width = static_cast<std::size_t>(c) < widths.size()
                           ? widths[static_cast<std::size_t>(c)]
                           : grid.columnWidth(c);
        switch (grid.titles()->marker(c)) {
            case ColumnSortMarker::Ascending:
                layout.sortMarker = StoredSortMarker::Ascending;
                break;
            case ColumnSortMarker::Descending:
                layout.sortMarker = StoredSortMarker::Descending;
                break;
            case ColumnSortMarker::None:
                layout.sortMarker = StoredSortMarker::None;
                break;
        }
        // The rank counts from 1 along markedColumns: with "Name" and "Freq" marked in that order,
        // Freq gets 2. A marked column missing from the list keeps the default rank.
        if (layout.sortMarker != StoredSortMarker::None) {
            const auto marked =
                std::find(markedColumns.begin(), markedColumns.end(), column.fieldName);
            if (marked != markedColumns.end())
                layout.sortRank = static_cast<int>(marked - markedColumns.begin()) + 1;
        }
        layout.visible = !grid.isColumnHidden(c);
        layout.dropDownWidth = model->columns()[static_cast<std::size_t>(c)].listWidth;
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace

WindowLayoutController::WindowLayoutController(Parts parts)
    : window_(parts.window)
    , settings_(parts.settings)
    , ini_(parts.ini)
    , panels_(parts.panels)
    , pages_(parts.pages)
    , grids_(parts.grids)
    , markedColumns_(std::move(parts.markedColumns))
    , positionsHonoured_(parts.positionsHonoured)
    , shown_(parts.shown) {}

// ---------------------------------------------------------------- window placement

bool WindowLayoutController::windowPositionsHonoured() const {
    // A value given at construction wins. Otherwise Wayland is the exception, as its clients
    // neither learn nor choose where their windows stand on the desktop.
    return positionsHonoured_.value_or(
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

// The dots per inch of the window's screen, else of the primary one, else 96 when there is no
// screen.
int WindowLayoutController::screenPixelsPerInch() const {
    const QScreen* current = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    return current ? qRound(current->logicalDotsPerInch()) : 96;
}

// Stores show state, resolution and the rectangle of the window in its normal state, so that
// un-maximizing after the next start has a size to go back to.
void WindowLayoutController::captureWindowPlacement() {
    WindowPlacement& placement = settings_.placement;
    const Qt::WindowStates state = window_.windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    placement.showCmd = showCmdFromShowState(minimized   ? ShowState::Minimized
                                             : maximized ? ShowState::Maximized
                                                         : ShowState::Normal);
    // Minimized wins over maximized in showCmd, so a window that is both needs this flag to
    // remember the second state; applyWindowPlacement reads it back.
    placement.flags = minimized && maximized ? kRestoreToMaximized : 0;
    placement.pixelsPerInch = screenPixelsPerInch();
    QRect rect = window_.geometry();
    // While maximized or full screen, geometry() is the enlarged rectangle, so the normal one is
    // stored when Qt knows it.
    if ((maximized || state.testFlag(Qt::WindowFullScreen)) && window_.normalGeometry().isValid())
        rect = window_.normalGeometry();
    WindowRect& stored = placement.normalRect;
    // Where the platform does not tell positions, the remembered ones stay.
    if (!windowPositionsHonoured() && stored.left < stored.right)
        rect.moveTo(stored.left, stored.top);
    // Right and bottom are stored as the edge just past the window: x 100 and width 800 give 900,
    // where QRect::right() would say 899. applyWindowPlacement relies on this when it subtracts
    // left from right.
    stored = {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// Works in two steps. The rectangle is used only if placementApplies agrees for the present
// resolution; the minimized, maximized or normal state is applied in either case.
void WindowLayoutController::applyWindowPlacement(const WindowPlacement& placement) {
    if (placementApplies(placement, screenPixelsPerInch())) {
        const WindowRect& stored = placement.normalRect;
        QRect rect(QPoint(stored.left, stored.top),
                   fittedToScreens(
                       QSize(stored.right - stored.left, std::max(stored.bottom - stored.top, 1))));
        // A window placed off every screen (a screen since removed) keeps only its size.
        const bool place = windowPositionsHonoured() && onSomeScreen(rect);
        // Within the screen it is shown on, status bar and all.
        const QScreen* target = place ? QGuiApplication::screenAt(rect.center()) : nullptr;
        // Without a usable position, or when the rectangle's centre lies on no screen, the
        // window's current screen sets the limits, or else the primary one.
        if (!target)
            target = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
        // With a position the rectangle is fitted into the screen's available area; without one
        // only its size is limited, since resize is all that follows.
        if (target)
            rect = place ? fittedInto(rect, target->availableGeometry())
                         : QRect(rect.topLeft(),
                                 rect.size().boundedTo(target->availableGeometry().size()));
        // An enlarged window is compared by its normal rectangle, so a maximized window whose
        // normal size already matches is not un-maximized and maximized again.
        const bool enlarged =
            window_.windowState().testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen);
        const QRect current = enlarged && window_.normalGeometry().isValid()
                                  ? window_.normalGeometry()
                                  : window_.geometry();
        if (current.size() != rect.size() || (place && current.topLeft() != rect.topLeft())) {
            // The enlarged or minimized state is left first, so that the new geometry goes to the
            // normal window. The wanted state is set again at the end.
            if (window_.windowState() & kSizeStates)
                window_.setWindowState(window_.windowState() & ~kSizeStates);
            if (place)
                window_.setGeometry(rect);
            else
                window_.resize(rect.size());
        }
    }
    Qt::WindowStates wanted = Qt::WindowNoState;
    switch (showStateFromShowCmd(placement.showCmd)) {
        case ShowState::Minimized:
            wanted = Qt::WindowMinimized;
            // Minimized together with maximized makes the window come back maximized when it is
            // restored.
            if (placement.flags & kRestoreToMaximized)
                wanted |= Qt::WindowMaximized;
            break;
        case ShowState::Maximized:
            wanted = Qt::WindowMaximized;
            break;
        case ShowState::Normal:
            break;
    }
    // Changes the state only where the size bits differ, and carries the remaining bits over.
    if ((window_.windowState() & kSizeStates) != wanted)
        window_.setWindowState((window_.windowState() & ~kSizeStates) | wanted);
}

// Centres the window on its screen at 85 percent of the available width and height: 1920 by 1040
// gives 1632 by 884. Without a screen the window keeps its size.
void WindowLayoutController::placeForFirstStart() {
    const QScreen* shown = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    constexpr double kShare = 0.85;
    const QRect available = shown->availableGeometry();
    QRect rect(QPoint(),
               QSize(qRound(available.width() * kShare), qRound(available.height() * kShare)));
    rect.moveCenter(available.center());
    window_.setGeometry(rect);
}

// Shares the window's width between the left panels and the pages, then widens grid columns to
// their contents. It measures the window as laid out now, so the panels must already be in place.
void WindowLayoutController::applyStartLayout() {
    const std::array<QDockWidget*, 2> areas{panels_.satellite, panels_.transponder};
    auto docked = [this](QDockWidget* dock) {
        return !dock->isFloating() && !dock->isHidden() &&
               window_.dockWidgetArea(dock) == Qt::LeftDockWidgetArea;
    };
    // What the splitters and frames take, as the window is laid out now.
    int chrome = window_.width() - pages_->width();
    for (QDockWidget* dock : areas)
        if (docked(dock))
            chrome -= dock->width();
    const LeftAreaWidths widths = leftAreaWidths(window_.width(), chrome);
    QList<QDockWidget*> docks;
    QList<int> sizes;
    // The satellite panel stands for the first column and the transponder panel for the second;
    // one that is not docked at the left is passed over.
    for (const auto& [dock, size] :
         {std::pair{areas[0], widths.first}, std::pair{areas[1], widths.second}})
        if (docked(dock)) {
            docks << dock;
            sizes << size;
        }
    if (!docks.isEmpty())
        window_.resizeDocks(docks, sizes, Qt::Horizontal);
    // Numbers and the channels' names whole; the left panels' long texts (satellite and
    // network names) keep their widths and show whole as a tooltip. A grid too narrow
    // for its columns scrolls.
    for (const GridEntry& entry : grids_) {
        DBGrid* g = entry.grid;
        if (!g || !g->tableModel())
            continue;
        // In these four grids text columns are widened too; in the others text columns keep their
        // design width.
        const bool channels = entry.id == Grid::SVC_TVGridEh || entry.id == Grid::SVC_Rd_Grid ||
                              entry.id == Grid::DBGridEh9 || entry.id == Grid::DBGridEh7;
        std::vector<int> design = g->designWidths();
        const auto& columns = g->tableModel()->columns();
        // Widths only grow: a design of 60 with contents of 84 becomes 84, while 120 stays. The
        // double bound guards against a design list shorter than the columns.
        for (std::size_t c = 0; c < columns.size() && c < design.size(); ++c)
            if (channels || columns[c].field->type() != FieldType::Text)
                design[c] = std::max(design[c], g->contentWidth(static_cast<int>(c)));
        g->setDesignWidths(std::move(design));
    }
}

// ---------------------------------------------------------------- panels

std::array<WindowLayoutController::PanelSlot, 3> WindowLayoutController::panelSlots() const {
    // The order satellite, LNB, transponder fixes the indexes used in PanelColumns. Settings are
    // given as member pointers, so the same loops can both read and write each panel's state.
    return {{
        {panels_.satellite, &WindowSettings::satellitePanel, &WindowSettings::satelliteFloat,
         DockArea::FirstLeft},
        {panels_.lnb, &WindowSettings::lnbPanel, &WindowSettings::lnbFloat, DockArea::FirstLeft},
        {panels_.transponder, &WindowSettings::transponderPanel, &WindowSettings::transponderFloat,
         DockArea::SecondLeft},
    }};
}

// Rebuilds the dock areas from settings_. Every panel is first put into an area, then floated if
// its state says so, then shown or hidden, and the sizes come last.
void WindowLayoutController::applyPanelLayout() {
    const auto all = panelSlots();
    const PanelColumns columns = panelColumns(settings_, {all[0].state, all[1].state, all[2].state},
                                              {all[0].home, all[1].home, all[2].home});
    auto dockAt = [&](std::size_t panel) {
        return all[panel].dock;
    };
    // Removing a dock widget also hides it, so the last loop has to set the visibility of each
    // panel again.
    for (const PanelSlot& slot : all)
        window_.removeDockWidget(slot.dock);

    // The two left columns: their top panels side by side first, then each column's
    // other panels below its top one.
    const auto& first = columns[FirstColumn];
    const auto& second = columns[SecondColumn];
    // panelColumns moves a lone second column into the first, so an empty first column means there
    // is no second one either.
    if (!first.empty()) {
        window_.addDockWidget(Qt::LeftDockWidgetArea, dockAt(first[0]), Qt::Vertical);
        // The side-by-side split is made while each column has one panel, so it divides the full
        // height; made after the stacking, it would split just one panel's cell.
        if (!second.empty())
            window_.splitDockWidget(dockAt(first[0]), dockAt(second[0]), Qt::Horizontal);
        for (const auto* column : {&first, &second})
            for (std::size_t i = 1; i < column->size(); ++i)
                window_.splitDockWidget(dockAt((*column)[i - 1]), dockAt((*column)[i]),
                                        Qt::Vertical);
    }
    // Each strip is paired with its Qt area and the direction in which its panels follow each
    // other.
    const std::array<std::tuple<LayoutArea, Qt::DockWidgetArea, Qt::Orientation>, 3> strips{{
        {TopStrip, Qt::TopDockWidgetArea, Qt::Horizontal},
        {RightStrip, Qt::RightDockWidgetArea, Qt::Vertical},
        {BottomStrip, Qt::BottomDockWidgetArea, Qt::Horizontal},
    }};
    for (const auto& [area, qtArea, along] : strips) {
        const auto& strip = columns[area];
        // The first panel opens the area, and each later one is split off the panel before it,
        // which keeps the order of dockPos.
        for (std::size_t i = 0; i < strip.size(); ++i) {
            if (i == 0)
                window_.addDockWidget(qtArea, dockAt(strip[0]), along);
            else
                window_.splitDockWidget(dockAt(strip[i - 1]), dockAt(strip[i]), along);
        }
    }

    for (const PanelSlot& slot : all) {
        const DockablePanelState& state = settings_.*slot.state;
        // The panel has already been placed in its home column above, which gives it somewhere to
        // dock when it stops floating.
        if (state.currentDock == DockArea::Floating) {
            slot.dock->setFloating(true);
            if (state.floatingWidth > 0 && state.floatingHeight > 0)
                slot.dock->resize(
                    fittedToScreens(QSize(state.floatingWidth, state.floatingHeight)));
        }
        // A floating panel is a window of its own: it appears with the main window.
        if (!state.visible)
            slot.dock->hide();
        else if (!slot.dock->isFloating() || window_.isVisible())
            slot.dock->show();
    }
    // Sizes can be given only to panels that are docked and shown, so this waits until visibility
    // is settled.
    applyPanelSizes();
}

// Sets the stored sizes in two passes: first each area's extent across, then the division among
// its panels along it. A size of 0 or less counts as not remembered and is left to Qt.
void WindowLayoutController::applyPanelSizes() {
    const auto all = panelSlots();
    const PanelColumns columns = panelColumns(settings_, {all[0].state, all[1].state, all[2].state},
                                              {all[0].home, all[1].home, all[2].home});
    // Keeps the panels that take up room in the area, in their order, so panels[0] below is the
    // first one shown and not merely the first one stored.
    auto docked = [&](const std::vector<std::size_t>& panels) {
        std::vector<std::size_t> shown;
        for (std::size_t panel : panels)
            if (!all[panel].dock->isFloating() && !all[panel].dock->isHidden())
                shown.push_back(panel);
        return shown;
    };
    auto stateOf = [&](std::size_t panel) -> const DockablePanelState& {
        return settings_.*all[panel].state;
    };
    // Across an area: the width of a column, the height of a strip.
    QList<QDockWidget*> acrossDocks;
    QList<int> acrossSizes;
    // The widths of both columns go into a single resizeDocks call, so that they are worked out
    // together and not one at the other's expense.
    for (LayoutArea area : {FirstColumn, SecondColumn}) {
        const auto panels = docked(columns[area]);
        if (!panels.empty() && stateOf(panels[0]).dockedWidth > 0) {
            acrossDocks << all[panels[0]].dock;
            acrossSizes << stateOf(panels[0]).dockedWidth;
        }
    }
    if (!acrossDocks.isEmpty())
        window_.resizeDocks(acrossDocks, acrossSizes, Qt::Horizontal);
    for (LayoutArea area : {TopStrip, RightStrip, BottomStrip}) {
        const auto panels = docked(columns[area]);
        if (panels.empty())
            continue;
        // The first shown panel speaks for the whole strip, as all panels in it have the same
        // extent across.
        const DockablePanelState& state = stateOf(panels[0]);
        const bool vertical = area == RightStrip;
        const int across = vertical ? state.dockedWidth : state.dockedHeight;
        if (across > 0)
            window_.resizeDocks({all[panels[0]].dock}, {across},
                                vertical ? Qt::Horizontal : Qt::Vertical);
    }
    // Along an area: each panel's share of it.
    for (LayoutArea area : {FirstColumn, SecondColumn, TopStrip, RightStrip, BottomStrip}) {
        const auto panels = docked(columns[area]);
        // A single panel fills its area, so there is nothing to divide.
        if (panels.size() < 2)
            continue;
        const bool vertical = area != TopStrip && area != BottomStrip;
        QList<QDockWidget*> docks;
        QList<int> sizes;
        for (std::size_t panel : panels) {
            const DockablePanelState& state = stateOf(panel);
            const int share = vertical ? state.splitHeight : state.splitWidth;
            if (share <= 0)
                continue;
            docks << all[panel].dock;
            sizes << share;
        }
        // Shares are applied only if every shown panel has one. With two known out of three, the
        // list would not describe the area, and Qt's own division stays.
        if (docks.size() == static_cast<qsizetype>(panels.size()))
            window_.resizeDocks(docks, sizes, vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

// Writes the panels' present places and sizes to settings_. Values that cannot be measured now,
// such as the docked size of a hidden or floating panel, keep what was remembered.
void WindowLayoutController::capturePanelStates() {
    // Before the window was shown the panels have no geometry to tell.
    if (!shown_)
        return;
    const auto all = panelSlots();
    auto isShownDocked = [this](QDockWidget* dock) {
        return !dock->isFloating() && !dock->isHidden() &&
               window_.dockWidgetArea(dock) != Qt::NoDockWidgetArea;
    };
    // The smallest x among the panels shown at the left marks the first column. It stays unset
    // when none is shown there.
    std::optional<int> firstColumnX;
    for (const PanelSlot& slot : all)
        if (isShownDocked(slot.dock) && window_.dockWidgetArea(slot.dock) == Qt::LeftDockWidgetArea)
            firstColumnX = std::min(firstColumnX.value_or(slot.dock->x()), slot.dock->x());

    for (const PanelSlot& slot : all) {
        DockablePanelState& state = settings_.*slot.state;
        QDockWidget* dock = slot.dock;
        state.visible = !dock->isHidden();
        if (dock->isFloating()) {
            state.currentDock = DockArea::Floating;
            // A hidden floating panel keeps its earlier size, and the continue below leaves the
            // docked sizes alone for the day it is docked again.
            if (state.visible) {
                state.floatingWidth = dock->width();
                state.floatingHeight = dock->height();
            }
            continue;
        }
        const Qt::DockWidgetArea area = window_.dockWidgetArea(dock);
        switch (area) {
            case Qt::LeftDockWidgetArea:
                // Qt knows one left area, so the column is told by position: with panels at x 0
                // and 310, the second is in SecondLeft. A hidden panel has no dependable x; it
                // keeps its remembered column, or goes to its home if it was not at the left.
                if (isShownDocked(dock))
                    state.currentDock = firstColumnX && dock->x() > *firstColumnX
                                            ? DockArea::SecondLeft
                                            : DockArea::FirstLeft;
                else if (state.currentDock != DockArea::FirstLeft &&
                         state.currentDock != DockArea::SecondLeft)
                    state.currentDock = slot.home;
                break;
            case Qt::RightDockWidgetArea:
                state.currentDock = DockArea::Right;
                break;
            case Qt::TopDockWidgetArea:
                state.currentDock = DockArea::Top;
                break;
            case Qt::BottomDockWidgetArea:
                state.currentDock = DockArea::Bottom;
                break;
            // The window reports no area for this panel. The remembered dock stays, except that
            // Floating no longer holds and is replaced by the home.
            default:
                if (state.currentDock == DockArea::Floating)
                    state.currentDock = slot.home;
                break;
        }
        if (!isShownDocked(dock))
            continue;
        // Across and along swap with the area: at the sides the width is the area's and the height
        // the panel's share, at the top and bottom the reverse.
        if (isVerticalArea(area)) {
            state.dockedWidth = dock->width();
            state.splitHeight = dock->height();
        } else {
            state.dockedHeight = dock->height();
            state.splitWidth = dock->width();
        }
    }
    // The place along the area, counted from the area's first panel.
    for (const PanelSlot& slot : all) {
        if (!isShownDocked(slot.dock))
            continue;
        DockablePanelState& state = settings_.*slot.state;
        const bool vertical = isVerticalArea(window_.dockWidgetArea(slot.dock));
        int start = vertical ? slot.dock->y() : slot.dock->x();
        // Finds where the area begins: panels of the same column at y 24 and 424 get positions 0
        // and 400, independent of toolbars above them. panelColumns sorts by these numbers.
        for (const PanelSlot& other : all)
            if (isShownDocked(other.dock) &&
                (settings_.*other.state).currentDock == state.currentDock)
                start = std::min(start, vertical ? other.dock->y() : other.dock->x());
        state.dockPos = (vertical ? slot.dock->y() : slot.dock->x()) - start;
    }
}

// Whether a panel floats is recorded in every case; its position only when the window was shown,
// the platform tells positions and the panel is visible.
void WindowLayoutController::capturePanelFloats() {
    for (const PanelSlot& slot : panelSlots()) {
        PanelFloatState& floatState = settings_.*slot.floatState;
        floatState.floats = slot.dock->isFloating();
        // Where the platform does not tell positions, the remembered ones stay.
        if (floatState.floats && shown_ && windowPositionsHonoured() && !slot.dock->isHidden()) {
            floatState.x = slot.dock->x();
            floatState.y = slot.dock->y();
        }
    }
}

// Floats or docks the panels to match the stored float states without rebuilding the areas as
// applyPanelLayout does. It also corrects currentDock, so the two records do not contradict each
// other.
void WindowLayoutController::applyPanelFloats() {
    for (const PanelSlot& slot : panelSlots()) {
        const PanelFloatState& floatState = settings_.*slot.floatState;
        DockablePanelState& state = settings_.*slot.state;
        QDockWidget* dock = slot.dock;
        if (floatState.floats) {
            if (!dock->isFloating())
                dock->setFloating(true);
            if (state.floatingWidth > 0 && state.floatingHeight > 0)
                dock->resize(fittedToScreens(QSize(state.floatingWidth, state.floatingHeight)));
            if (windowPositionsHonoured())
                dock->move(floatState.x, floatState.y);
            state.currentDock = DockArea::Floating;
        } else if (dock->isFloating()) {
            // Docking returns the panel to the place Qt kept for it. The stored dock changes to
            // the home only if it still said Floating.
            dock->setFloating(false);
            if (state.currentDock == DockArea::Floating)
                state.currentDock = slot.home;
        }
        dock->setVisible(state.visible);
    }
    // Docking, floating and hiding change how the areas are divided, so the stored sizes are
    // applied once more.
    applyPanelSizes();
}

// The present state is captured first, so that whatever restoreDefaultPanelLayout leaves alone in
// settings_ matches the window as it is now.
void WindowLayoutController::restoreDefaultLayout() {
    captureWindowPlacement();
    capturePanelStates();
    capturePanelFloats();
    restoreDefaultPanelLayout(settings_);
    // applyPanelLayout can make a panel float but does not call setFloating(false), so floating
    // panels are docked before it runs.
    for (const PanelSlot& slot : panelSlots())
        if (slot.dock->isFloating())
            slot.dock->setFloating(false);
    applyPanelLayout();
    // Runs last because it measures the panels where applyPanelLayout has put them, and its widths
    // replace the ones set there.
    applyStartLayout();
}

// Goes through the same table as saveGridLayouts, so each grid is read from the section it was
// written to. A name that gridFromName does not know is skipped.
void WindowLayoutController::restoreGridLayouts() {
    for (const StoredGrid& stored : kStoredGrids)
        if (const auto id = gridFromName(stored.gridName))
            restoreGridLayout(*id, stored.section);
}

void WindowLayoutController::saveGridLayouts() {
    for (const StoredGrid& stored : kStoredGrids)
        if (const auto id = gridFromName(stored.gridName))
            saveGridLayout(*id, stored.section);
}

// Applies column order and widths. The list starts as the grid's present layout and is then passed
// to readGridLayout together with the grid's name and section. A grid that is absent or has no
// model is left alone.
void WindowLayoutController::restoreGridLayout(Grid id, std::string_view section) {
    DBGrid* g = findGrid(grids_, id);
    if (!g || !g->tableModel())
        return;
    std::vector<StoredGridColumn> columns = storedColumnsOf(*g, markedColumns_(id));
    readGridLayout(ini_, {gridName(id), section}, columns);
    QHeaderView* header = g->horizontalHeader();
    const std::vector<std::size_t> order = visualColumnOrder(columns);
    // Places are filled from the left, so a move never disturbs those already settled. The
    // position is asked for anew each time, since earlier moves shift columns: for the order 2, 0,
    // 1, moving column 2 to the front puts the other two right without further moves.
    for (std::size_t place = 0; place < order.size(); ++place) {
        const int from = header->visualIndex(static_cast<int>(order[place]));
        if (from != static_cast<int>(place))
            header->moveSection(from, static_cast<int>(place));
    }
    // Widths stay in model order, not in screen order, because design widths are indexed by model
    // column.
    std::vector<int> widths;
    for (const StoredGridColumn& column : columns)
        widths.push_back(column.layout.width);
    g->setDesignWidths(std::move(widths));
}

// Writes the same description of the columns that restoreGridLayout starts from, under the same
// name and section. Without a grid or a model nothing is written.
void WindowLayoutController::saveGridLayout(Grid id, std::string_view section) {
    const DBGrid* g = findGrid(grids_, id);
    if (!g || !g->tableModel())
        return;
    writeGridLayout(ini_, {gridName(id), section}, storedColumnsOf(*g, markedColumns_(id)));
}

}  // namespace mivora
