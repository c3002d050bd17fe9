// The window's remembered state: placement, panels and column layouts in the settings
// file, the texts of the current language, the file association, and the dated copy on a
// removable drive.
#include "database/TDM_V2x.h"
#include "platform/FileAssociation.h"
#include "platform/FlashTarget.h"
#include "settings/GridLayout.h"
#include "settings/IniValues.h"
#include "settings/StartLayout.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/LookupComboBox.h"
#include "window/SortMarkerHeader.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <exception>

namespace mivora {

struct TfrmMain::PanelSlot {
    QDockWidget* dock = nullptr;
    DockablePanelState WindowSettings::*state = nullptr;
    PanelFloatState WindowSettings::*floatState = nullptr;
    DockArea home = DockArea::FirstLeft;  // where a floating panel docks again
};

namespace {

constexpr char kLastFolderKey[] = "LastFolder";

constexpr Qt::WindowStates kSizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// The placement flag that makes a minimized window come back maximized.
constexpr int kRestoreToMaximized = 2;

// The docking areas a panel can be laid out in, in the order they are built.
enum LayoutArea { FirstColumn, SecondColumn, TopStrip, RightStrip, BottomStrip, AreaCount };

// Panel positions (0 satellite, 1 LNB, 2 transponder) per area, ordered along the area.
using PanelColumns = std::array<std::vector<std::size_t>, AreaCount>;

// A menu caption shows "&" as it stands.
QString menuText(const QString& text) {
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool isVerticalArea(Qt::DockWidgetArea area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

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
    return size.boundedTo(
        QSize(std::max(desktop.width(), kModestExtent), std::max(desktop.height(), kModestExtent)));
}

WindowSettings designSettings() {
    WindowSettings settings;
    settings.satellitePanel = {.currentDock = DockArea::FirstLeft,
                               .visible = true,
                               .dockPos = 0,
                               .floatingWidth = 302,
                               .floatingHeight = 300,
                               .dockedWidth = 302,
                               .dockedHeight = 155,
                               .splitHeight = 155,
                               .splitWidth = 302};
    settings.lnbPanel = {.currentDock = DockArea::FirstLeft,
                         .visible = true,
                         .dockPos = 199,
                         .floatingWidth = 500,
                         .floatingHeight = 300,
                         .dockedWidth = 302,
                         .dockedHeight = 400,
                         .splitHeight = 152,
                         .splitWidth = 302};
    settings.transponderPanel = {.currentDock = DockArea::SecondLeft,
                                 .visible = true,
                                 .dockPos = 0,
                                 .floatingWidth = 236,
                                 .floatingHeight = 128,
                                 .dockedWidth = 249,
                                 .dockedHeight = 300,
                                 .splitHeight = 0,
                                 .splitWidth = 249};
    return settings;
}

PanelColumns panelColumns(const WindowSettings& settings,
                          const std::array<DockablePanelState WindowSettings::*, 3>& states,
                          const std::array<DockArea, 3>& homes) {
    PanelColumns columns;
    for (std::size_t i = 0; i < states.size(); ++i)
        columns[layoutAreaOf((settings.*states[i]).currentDock, homes[i])].push_back(i);
    for (auto& column : columns)
        std::stable_sort(column.begin(), column.end(), [&](std::size_t a, std::size_t b) {
            return (settings.*states[a]).dockPos < (settings.*states[b]).dockPos;
        });
    // A second column without a first one is the first.
    if (columns[FirstColumn].empty())
        std::swap(columns[FirstColumn], columns[SecondColumn]);
    return columns;
}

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

// ---------------------------------------------------------------- start-up and shutdown

void TfrmMain::FormCreate() {
    runGuarded([&] {
        // 1. ExeDir; the settings file beside the executable, or in the user's folder
        // when that one cannot be written.
        const QString executable = QCoreApplication::applicationFilePath();
        exeDir_ = options_.exeDir.isEmpty() ? exeDirFromExecutablePath(executable)
                                            : QFileInfo(options_.exeDir).absoluteFilePath();
        if (!exeDir_.endsWith(QLatin1Char('/')))
            exeDir_ += QLatin1Char('/');
        settingsPaths_ = SettingsPaths::forExecutable(exeDir_ + QFileInfo(executable).fileName());

        // 2. The settings store: placement, stored properties, stored values.
        settings_ = designSettings();
        captureWindowPlacement();
        settingsIni_.load(settingsPaths_.settingsFile());
        settingsTooLarge_ = settingsIni_.tooLarge();
        restoreSettingsStore(settingsIni_, settings_);
        // A path as the file system spells it (UTF-8), so that any folder name survives.
        if (const auto folder = settingsIni_.value(kSettingsSection, kLastFolderKey))
            lastFolder_ = QString::fromStdString(*folder);
        recentFiles_.read(settingsIni_);
        firstStart_ = !settingsIni_.value(kSettingsSection, "NormPos").has_value();
        applyWindowPlacement(settings_.placement);
        if (firstStart_)
            placeForFirstStart();
        applyStoredProperties();

        // Backups and recovery files, which the settings file can turn off.
        createRecovery();

        // 3. The timer names of the current language.
        restoreConstantStore();

        // 4. The file association, at every start.
        const QString error = registerFileAssociation(executable);
        if (!error.isEmpty())
            reportError(error);
    });
}

void TfrmMain::restoreSettingsOnShow() {
    settingsIni_.load(settingsPaths_.settingsFile());
    if (!settingsIni_.hasSection(kSettingsSection) || !settingsSectionReadable())
        return;
    // Keys the file does not hold keep the window as it is now, but for the show state:
    // a missing "ShowCmd" shows the window normally.
    captureWindowPlacement();
    WindowPlacement placement = settings_.placement;
    placement.showCmd = showCmdFromShowState(ShowState::Normal);
    readWindowPlacement(settingsIni_, placement);
    applyWindowPlacement(placement);
    settings_.placement = placement;
}

void TfrmMain::FormShow() {
    // 1. The texts of the current language.
    ApplyLanguage();
    // 2. The column layouts.
    for (const StoredGrid& stored : kStoredGrids)
        if (const auto id = gridFromName(stored.gridName))
            restoreGridLayout(*id, stored.section);
    // 3. The floating panels.
    if (settingsSectionReadable())
        readStoredValues(settingsIni_, settings_);
    applyPanelFloats();
    // 4. The command line: one argument naming an existing file opens it; a name that
    // names nothing is told.
    if (options_.arguments.size() == 1) {
        const QString& named = options_.arguments.constFirst();
        if (QFileInfo(named).isFile())
            OpenFduFile(named);
        else if (!QFileInfo::exists(named))
            dialogs_->showError(this, uiText(UiText::FileDoesNotExist, named));
    }
    // 5. What an earlier run could not save.
    offerRecoveries();
    if (settingsTooLarge_)
        dialogs_->showWarning(
            this, withArgument(uiText(UiText::SettingsTooLarge),
                               QDir::toNativeSeparators(settingsPaths_.settingsFile())));
    watchSettingsChanges();
}

void TfrmMain::saveSettingsOnClose() {
    if (settingsSaveTimer_)
        settingsSaveTimer_->stop();
    saveSettingsNow();
}

void TfrmMain::saveSettingsNow() {
    // Keys the window does not know stay in the file.
    settingsIni_.load(settingsPaths_.settingsFile());
    captureWindowPlacement();
    capturePanelStates();
    settings_.currentLanguage = curlng_->text();
    saveSettingsStore(settingsIni_, settings_);
    if (!lastFolder_.isEmpty())
        settingsIni_.writeString(kSettingsSection, kLastFolderKey, lastFolder_.toStdString());
    recentFiles_.write(settingsIni_);
    FormClose();
    // A settings file that cannot be written is not worth a message on the way out.
    settingsIni_.save(settingsPaths_.settingsFile());
}

void TfrmMain::FormClose() {
    // 1. The column layouts.
    for (const StoredGrid& stored : kStoredGrids)
        if (const auto id = gridFromName(stored.gridName))
            saveGridLayout(*id, stored.section);
    // 2. and 3. Whether and where the panels float.
    capturePanelFloats();
    writeStoredValues(settingsIni_, settings_);
}

bool TfrmMain::settingsSectionReadable() const {
    const auto version = settingsIni_.value(kSettingsSection, "FormVersion");
    if (!version)
        return true;
    const auto number = ini::parseInteger(*version);
    return !number || *number >= 0;
}

// ---------------------------------------------------------------- window placement

bool TfrmMain::windowPositionsHonoured() const {
    return options_.windowPositionsHonoured.value_or(
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

int TfrmMain::screenPixelsPerInch() const {
    const QScreen* current = screen() ? screen() : QGuiApplication::primaryScreen();
    return current ? qRound(current->logicalDotsPerInch()) : 96;
}

void TfrmMain::captureWindowPlacement() {
    WindowPlacement& placement = settings_.placement;
    const Qt::WindowStates state = windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    placement.showCmd = showCmdFromShowState(minimized   ? ShowState::Minimized
                                             : maximized ? ShowState::Maximized
                                                         : ShowState::Normal);
    placement.flags = minimized && maximized ? kRestoreToMaximized : 0;
    placement.pixelsPerInch = screenPixelsPerInch();
    QRect rect = geometry();
    if ((maximized || state.testFlag(Qt::WindowFullScreen)) && normalGeometry().isValid())
        rect = normalGeometry();
    WindowRect& stored = placement.normalRect;
    // Where the platform does not tell positions, the remembered ones stay.
    if (!windowPositionsHonoured() && stored.left < stored.right)
        rect.moveTo(stored.left, stored.top);
    stored = {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

void TfrmMain::applyWindowPlacement(const WindowPlacement& placement) {
    if (placementApplies(placement, screenPixelsPerInch())) {
        const WindowRect& stored = placement.normalRect;
        QRect rect(QPoint(stored.left, stored.top),
                   fittedToScreens(
                       QSize(stored.right - stored.left, std::max(stored.bottom - stored.top, 1))));
        // A window placed off every screen (a screen since removed) keeps only its size.
        const bool place = windowPositionsHonoured() && onSomeScreen(rect);
        // Within the screen it is shown on, status bar and all.
        const QScreen* target = place ? QGuiApplication::screenAt(rect.center()) : nullptr;
        if (!target)
            target = screen() ? screen() : QGuiApplication::primaryScreen();
        if (target)
            rect = place ? fittedInto(rect, target->availableGeometry())
                         : QRect(rect.topLeft(),
                                 rect.size().boundedTo(target->availableGeometry().size()));
        const bool enlarged =
            windowState().testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen);
        const QRect current =
            enlarged && normalGeometry().isValid() ? normalGeometry() : geometry();
        if (current.size() != rect.size() || (place && current.topLeft() != rect.topLeft())) {
            if (windowState() & kSizeStates)
                setWindowState(windowState() & ~kSizeStates);
            if (place)
                setGeometry(rect);
            else
                resize(rect.size());
        }
    }
    Qt::WindowStates wanted = Qt::WindowNoState;
    switch (showStateFromShowCmd(placement.showCmd)) {
        case ShowState::Minimized:
            wanted = Qt::WindowMinimized;
            if (placement.flags & kRestoreToMaximized)
                wanted |= Qt::WindowMaximized;
            break;
        case ShowState::Maximized:
            wanted = Qt::WindowMaximized;
            break;
        case ShowState::Normal:
            break;
    }
    if ((windowState() & kSizeStates) != wanted)
        setWindowState((windowState() & ~kSizeStates) | wanted);
}

void TfrmMain::placeForFirstStart() {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    constexpr double kShare = 0.85;
    const QRect available = shown->availableGeometry();
    QRect rect(QPoint(),
               QSize(qRound(available.width() * kShare), qRound(available.height() * kShare)));
    rect.moveCenter(available.center());
    setGeometry(rect);
}

void TfrmMain::applyStartLayout() {
    const std::array<QDockWidget*, 2> areas{satellitePanel_, transponderPanel_};
    auto docked = [this](QDockWidget* dock) {
        return !dock->isFloating() && !dock->isHidden() &&
               dockWidgetArea(dock) == Qt::LeftDockWidgetArea;
    };
    // What the splitters and frames take, as the window is laid out now.
    int chrome = width() - pageControl1_->width();
    for (QDockWidget* dock : areas)
        if (docked(dock))
            chrome -= dock->width();
    const LeftAreaWidths widths = leftAreaWidths(width(), chrome);
    QList<QDockWidget*> docks;
    QList<int> sizes;
    for (const auto& [dock, size] :
         {std::pair{areas[0], widths.first}, std::pair{areas[1], widths.second}})
        if (docked(dock)) {
            docks << dock;
            sizes << size;
        }
    if (!docks.isEmpty())
        resizeDocks(docks, sizes, Qt::Horizontal);
    // Numbers and the channels' names whole; the left panels' long texts (satellite and
    // network names) keep their widths and show whole as a tooltip. A grid too narrow
    // for its columns scrolls.
    for (const GridEntry& entry : grids_) {
        DBGrid* g = entry.grid;
        if (!g || !g->tableModel())
            continue;
        const bool channels = entry.id == Grid::SVC_TVGridEh || entry.id == Grid::SVC_Rd_Grid ||
                              entry.id == Grid::DBGridEh9 || entry.id == Grid::DBGridEh7;
        std::vector<int> design = g->designWidths();
        const auto& columns = g->tableModel()->columns();
        for (std::size_t c = 0; c < columns.size() && c < design.size(); ++c)
            if (channels || columns[c].field->type() != FieldType::Text)
                design[c] = std::max(design[c], g->contentWidth(static_cast<int>(c)));
        g->setDesignWidths(std::move(design));
    }
}

// ---------------------------------------------------------------- panels

std::array<TfrmMain::PanelSlot, 3> TfrmMain::panelSlots() const {
    return {{
        {satellitePanel_, &WindowSettings::satellitePanel, &WindowSettings::satelliteFloat,
         DockArea::FirstLeft},
        {lnbPanel_, &WindowSettings::lnbPanel, &WindowSettings::lnbFloat, DockArea::FirstLeft},
        {transponderPanel_, &WindowSettings::transponderPanel, &WindowSettings::transponderFloat,
         DockArea::SecondLeft},
    }};
}

void TfrmMain::applyStoredProperties() {
    curlng_->setText(settings_.currentLanguage);
    applyPanelLayout();
}

void TfrmMain::applyPanelLayout() {
    const auto all = panelSlots();
    const PanelColumns columns = panelColumns(settings_, {all[0].state, all[1].state, all[2].state},
                                              {all[0].home, all[1].home, all[2].home});
    auto dockAt = [&](std::size_t panel) {
        return all[panel].dock;
    };
    for (const PanelSlot& slot : all)
        removeDockWidget(slot.dock);

    // The two left columns: their top panels side by side first, then each column's
    // other panels below its top one.
    const auto& first = columns[FirstColumn];
    const auto& second = columns[SecondColumn];
    if (!first.empty()) {
        addDockWidget(Qt::LeftDockWidgetArea, dockAt(first[0]), Qt::Vertical);
        if (!second.empty())
            splitDockWidget(dockAt(first[0]), dockAt(second[0]), Qt::Horizontal);
        for (const auto* column : {&first, &second})
            for (std::size_t i = 1; i < column->size(); ++i)
                splitDockWidget(dockAt((*column)[i - 1]), dockAt((*column)[i]), Qt::Vertical);
    }
    const std::array<std::tuple<LayoutArea, Qt::DockWidgetArea, Qt::Orientation>, 3> strips{{
        {TopStrip, Qt::TopDockWidgetArea, Qt::Horizontal},
        {RightStrip, Qt::RightDockWidgetArea, Qt::Vertical},
        {BottomStrip, Qt::BottomDockWidgetArea, Qt::Horizontal},
    }};
    for (const auto& [area, qtArea, along] : strips) {
        const auto& strip = columns[area];
        for (std::size_t i = 0; i < strip.size(); ++i) {
            if (i == 0)
                addDockWidget(qtArea, dockAt(strip[0]), along);
            else
                splitDockWidget(dockAt(strip[i - 1]), dockAt(strip[i]), along);
        }
    }

    for (const PanelSlot& slot : all) {
        const DockablePanelState& state = settings_.*slot.state;
        if (state.currentDock == DockArea::Floating) {
            slot.dock->setFloating(true);
            if (state.floatingWidth > 0 && state.floatingHeight > 0)
                slot.dock->resize(
                    fittedToScreens(QSize(state.floatingWidth, state.floatingHeight)));
        }
        // A floating panel is a window of its own: it appears with the main window.
        if (!state.visible)
            slot.dock->hide();
        else if (!slot.dock->isFloating() || isVisible())
            slot.dock->show();
    }
    applyPanelSizes();
}

void TfrmMain::applyPanelSizes() {
    const auto all = panelSlots();
    const PanelColumns columns = panelColumns(settings_, {all[0].state, all[1].state, all[2].state},
                                              {all[0].home, all[1].home, all[2].home});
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
    for (LayoutArea area : {FirstColumn, SecondColumn}) {
        const auto panels = docked(columns[area]);
        if (!panels.empty() && stateOf(panels[0]).dockedWidth > 0) {
            acrossDocks << all[panels[0]].dock;
            acrossSizes << stateOf(panels[0]).dockedWidth;
        }
    }
    if (!acrossDocks.isEmpty())
        resizeDocks(acrossDocks, acrossSizes, Qt::Horizontal);
    for (LayoutArea area : {TopStrip, RightStrip, BottomStrip}) {
        const auto panels = docked(columns[area]);
        if (panels.empty())
            continue;
        const DockablePanelState& state = stateOf(panels[0]);
        const bool vertical = area == RightStrip;
        const int across = vertical ? state.dockedWidth : state.dockedHeight;
        if (across > 0)
            resizeDocks({all[panels[0]].dock}, {across}, vertical ? Qt::Horizontal : Qt::Vertical);
    }
    // Along an area: each panel's share of it.
    for (LayoutArea area : {FirstColumn, SecondColumn, TopStrip, RightStrip, BottomStrip}) {
        const auto panels = docked(columns[area]);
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
        if (docks.size() == static_cast<qsizetype>(panels.size()))
            resizeDocks(docks, sizes, vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

void TfrmMain::capturePanelStates() {
    // Before the window was shown the panels have no geometry to tell.
    if (!shown_)
        return;
    const auto all = panelSlots();
    auto isShownDocked = [this](QDockWidget* dock) {
        return !dock->isFloating() && !dock->isHidden() &&
               dockWidgetArea(dock) != Qt::NoDockWidgetArea;
    };
    std::optional<int> firstColumnX;
    for (const PanelSlot& slot : all)
        if (isShownDocked(slot.dock) && dockWidgetArea(slot.dock) == Qt::LeftDockWidgetArea)
            firstColumnX = std::min(firstColumnX.value_or(slot.dock->x()), slot.dock->x());

    for (const PanelSlot& slot : all) {
        DockablePanelState& state = settings_.*slot.state;
        QDockWidget* dock = slot.dock;
        state.visible = !dock->isHidden();
        if (dock->isFloating()) {
            state.currentDock = DockArea::Floating;
            if (state.visible) {
                state.floatingWidth = dock->width();
                state.floatingHeight = dock->height();
            }
            continue;
        }
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        switch (area) {
            case Qt::LeftDockWidgetArea:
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
            default:
                if (state.currentDock == DockArea::Floating)
                    state.currentDock = slot.home;
                break;
        }
        if (!isShownDocked(dock))
            continue;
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
        const bool vertical = isVerticalArea(dockWidgetArea(slot.dock));
        int start = vertical ? slot.dock->y() : slot.dock->x();
        for (const PanelSlot& other : all)
            if (isShownDocked(other.dock) &&
                (settings_.*other.state).currentDock == state.currentDock)
                start = std::min(start, vertical ? other.dock->y() : other.dock->x());
        state.dockPos = (vertical ? slot.dock->y() : slot.dock->x()) - start;
    }
}

void TfrmMain::capturePanelFloats() {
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

void TfrmMain::applyPanelFloats() {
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
            dock->setFloating(false);
            if (state.currentDock == DockArea::Floating)
                state.currentDock = slot.home;
        }
        dock->setVisible(state.visible);
    }
    applyPanelSizes();
}

void TfrmMain::TBXItem3Click() {
    captureWindowPlacement();
    capturePanelStates();
    capturePanelFloats();
    restoreDefaultPanelLayout(settings_);
    for (const PanelSlot& slot : panelSlots())
        if (slot.dock->isFloating())
            slot.dock->setFloating(false);
    applyPanelLayout();
    applyStartLayout();
}

// ---------------------------------------------------------------- column layouts

void TfrmMain::restoreGridLayout(Grid id, std::string_view section) {
    DBGrid* g = grid(id);
    if (!g || !g->tableModel())
        return;
    std::vector<StoredGridColumn> columns = storedColumnsOf(*g, sortMarkedColumns(id));
    readGridLayout(settingsIni_, {gridName(id), section}, columns);
    QHeaderView* header = g->horizontalHeader();
    const std::vector<std::size_t> order = visualColumnOrder(columns);
    for (std::size_t place = 0; place < order.size(); ++place) {
        const int from = header->visualIndex(static_cast<int>(order[place]));
        if (from != static_cast<int>(place))
            header->moveSection(from, static_cast<int>(place));
    }
    std::vector<int> widths;
    for (const StoredGridColumn& column : columns)
        widths.push_back(column.layout.width);
    g->setDesignWidths(std::move(widths));
}

void TfrmMain::saveGridLayout(Grid id, std::string_view section) {
    const DBGrid* g = grid(id);
    if (!g || !g->tableModel())
        return;
    writeGridLayout(settingsIni_, {gridName(id), section},
                    storedColumnsOf(*g, sortMarkedColumns(id)));
}

// ---------------------------------------------------------------- languages

QString TfrmMain::currentLanguage() const {
    return curlng_->text();
}

void TfrmMain::restoreConstantStore() {
    IniFile file;
    if (file.load(languageFilePath(settingsPaths_.languageFolders(), curlng_->text())))
        currentLanguageTexts().apply(file);
}

TimerNames TfrmMain::languageTimerNames() {
    restoreConstantStore();
    const std::array<std::string, 5> names = timerNames(currentLanguageTexts());
    return {names[0], names[1], names[2], names[3], names[4]};
}

void TfrmMain::ApplyLanguage() {
    IniFile file;
    // A file that cannot be read leaves every text as it is.
    const QString path = languageFilePath(settingsPaths_.languageFolders(), curlng_->text());
    if (!file.load(path)) {
        if (file.tooLarge())
            dialogs_->showWarning(this, withArgument(uiText(UiText::LanguageTooLarge),
                                                     QDir::toNativeSeparators(path)));
        return;
    }
    currentLanguageTexts().apply(file);
    showLanguage();
}

void TfrmMain::showLanguage() {
    showQtTexts();
    showBoundUiTexts(this);
    // Every step is named anew in this language: the list, the hints and the mark.
    refreshHistory();
    trayIcon_->setToolTip(uiText(UiText::TrayHint) + QLatin1Char('\n') +
                          uiText(UiText::TrayNotice));
    for (QLabel* panel : statusPanels_)
        if (panel->frameShape() == QFrame::NoFrame)
            panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(panel->text()) + 6);
    if (weekdayPanel_)
        weekdayPanel_->setMinimumWidth(
            weekdayPanel_->fontMetrics().horizontalAdvance(weekdayPanel_->windowTitle()) + 40);
    if (dm_) {
        showColumnTitles();
        showLookupNames();
    }
    emit languageChanged();
}

void TfrmMain::showQtTexts() {
    const QString language = uiText(UiText::LanguageCode);
    if (language == qtLanguage_)
        return;
    qtLanguage_ = language;
    qtTranslator_.reset();  // takes itself off the application
    // Only a plain code names a file of Qt's translations folder.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z]{2,4})?$"));
    const bool plain = plainCode.match(language).hasMatch();
    // Dates and sizes in Qt's dialogs (the file dialog's list) follow the language too.
    QLocale::setDefault(plain ? QLocale(language) : QLocale::system());
    if (!plain)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Without an installed translation Qt's texts stay English.
    if (!translator->load(QStringLiteral("qt_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    qtTranslator_ = std::move(translator);
}

void TfrmMain::showColumnTitles() {
    // "<table><field>_DisplayLabel" names the field object whose title it is.
    constexpr std::string_view kSuffix = "_DisplayLabel";
    for (const UiTextEntry& entry : kUiTexts) {
        if (entry.section != UiTextSection::DM_V2x || !entry.key.ends_with(kSuffix))
            continue;
        const std::string_view object = entry.key.substr(0, entry.key.size() - kSuffix.size());
        for (Table* table : dm_->tables()) {
            const std::string& tableName = table->name();
            if (!object.starts_with(tableName))
                continue;
            if (Field* field = table->findField(std::string(object.substr(tableName.size()))))
                field->setLabel(currentLanguageTexts().text(entry.id));
        }
    }
    for (const GridEntry& entry : grids_) {
        emit entry.model->headerDataChanged(Qt::Horizontal, 0, entry.model->columnCount() - 1);
        entry.grid->titles()->updateGeometry();
    }
    for (const auto& model : listModels_)
        emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void TfrmMain::showLookupNames() {
    TDM_V2x& dm = *dm_;
    const std::array<std::tuple<Table*, int, UiText>, 17> names{{
        {&dm.AlarmMode, 0, UiText::AlarmModeOff},
        {&dm.AlarmMode, 1, UiText::AlarmModeOnce},
        {&dm.AlarmMode, 2, UiText::AlarmModeDaily},
        {&dm.AlarmMode, 3, UiText::AlarmModeWeekly},
        {&dm.AlarmType, 0, UiText::AlarmTypeView},
        {&dm.AlarmType, 1, UiText::AlarmTypeRecord},
        {&dm.SoundMode, 0, UiText::SoundStereo},
        {&dm.SoundMode, 1, UiText::SoundMono},
        {&dm.SoundMode, 2, UiText::SoundLeft},
        {&dm.SoundMode, 3, UiText::SoundRight},
        {&dm.ChMode, 0, UiText::ChannelTypeRadio},
        {&dm.ChMode, 1, UiText::ChannelTypeTv},
        {&dm.PositionerMode, 0, UiText::PositionerOff},
        {&dm.DiSEqC_10Mode, 0, UiText::Diseqc10Off},
        {&dm.DiSEqC_11Mode, 0, UiText::Diseqc11Off},
        {&dm.TypLNBMode, 0, UiText::LnbTypeSingle},
        {&dm.TypLNBMode, 1, UiText::LnbTypeUniversal},
    }};
    for (const auto& [list, code, id] : names)
        TDM_V2x::renameListEntry(*list, code, currentLanguageTexts().text(id));
    TDM_V2x::WeekdayNames weekdays;
    for (std::size_t day = 0; day < weekdays.size(); ++day)
        weekdays[day] = currentLanguageTexts().text(
            static_cast<UiText>(static_cast<std::size_t>(UiText::WeekdayName1) + day));
    dm.setWeekdayNames(std::move(weekdays));
    for (LookupComboBox* box : findChildren<LookupComboBox*>())
        box->reloadConstantList();
    for (const GridEntry& entry : grids_)
        entry.grid->viewport()->update();
}

void TfrmMain::LanguageMenuPopup() {
    languageMenu_->clear();
    const auto entries = languageMenuEntries(settingsPaths_.languageFolders(), curlng_->text());
    for (const LanguageMenuEntry& entry : entries) {
        QAction* item = languageMenu_->addAction(menuText(entry.caption));
        item->setData(entry.fileName);
        item->setCheckable(true);
        item->setChecked(entry.current);
        if (entry.current) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        connect(item, &QAction::triggered, this,
                [this, name = entry.fileName] { LanguageItemClick(name); });
    }
}

void TfrmMain::LanguageItemClick(const QString& languageName) {
    curlng_->setText(languageName);
    ApplyLanguage();
    settingsChanged();
}

// ---------------------------------------------------------------- removable drives

void TfrmMain::setDriveLister(std::unique_ptr<DriveLister> lister) {
    driveLister_ = std::move(lister);
}

void TfrmMain::setToday(std::function<QDate()> today) {
    today_ = std::move(today);
}

void TfrmMain::TBXSubmenuItem3Popup() {
    flashMenu_->clear();
    if (!driveLister_)
        driveLister_ = makeSystemDriveLister();
    const QStringList roots = driveLister_->removableDriveRoots();
    for (const QString& root : roots) {
        QAction* item = flashMenu_->addAction(menuText(root));
        connect(item, &QAction::triggered, this, [this, root] { SaveInFleshItemClick(root); });
    }
    // An empty submenu would look as if the click did nothing.
    if (roots.isEmpty()) {
        QAction* none = flashMenu_->addAction(uiText(UiText::NoRemovableDrive));
        none->setObjectName(QStringLiteral("NoDriveItem"));
        none->setEnabled(false);
    }
}

void TfrmMain::SaveInFleshItemClick(const QString& driveRoot) {
    if (!dm_ || !flashItem_->isEnabled())
        return;
    const QString target = flashTargetFileName(driveRoot, today_ ? today_() : QDate::currentDate());
    if (target.isEmpty())
        return;
    // The copy is not a save of the opened file: the saved point stays where it was, so
    // that its changes stay unsaved and undoing them still comes back to it.
    ChangeJournal& journal = dm_->journal();
    const std::optional<std::size_t> savedPoint = journal.cleanPosition();
    const std::string opened = fdu_.FileName;
    fdu_.FileName = target.toStdString();
    savingCopy_ = true;
    const bool saved = SaveItemClick();
    savingCopy_ = false;
    fdu_.FileName = opened;
    journal.restoreCleanPosition(savedPoint);
    refreshHistory();
    if (saved)
        dialogs_->showInformation(this, uiText(UiText::FileSavedIn, target));
}

}  // namespace mivora
