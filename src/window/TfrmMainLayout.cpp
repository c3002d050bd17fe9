// The layout of the main window: toolbars, docked panels, pages, grids, status bar, tray.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "window/BoundCheckBox.h"
#include "window/BoundLookupComboBox.h"
#include "window/DBGrid.h"
#include "window/GridColumn.h"
#include "window/Icons.h"
#include "window/SpinEditItem.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mivora {

namespace {

// A fixed toolbar for the inside of a panel or page. The caller puts it into a layout, so it can
// be neither dragged nor floated.
QToolBar* panelToolbar(const char* objectName, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QLatin1String(objectName));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->layout()->setSpacing(2);
    bar->setContentsMargins(0, 0, 0, 0);
    return bar;
}

// A spacer of 4 pixels; the bar is its parent and deletes it.
void addGap(QToolBar* bar) {
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(4);
    bar->addWidget(gap);
}

// A panel's content: its toolbars above its grid.
QWidget* panelContent(QWidget* parent, std::initializer_list<QWidget*> bars, QWidget* grid) {
    // The grid alone gets a stretch factor, so it takes all height the toolbars leave. addWidget
    // also makes content the parent of the bars and the grid, which until then belong to others. A
    // null grid gives a panel of toolbars only.
    auto* content = new QWidget(parent);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* bar : bars)
        layout->addWidget(bar);
    if (grid)
        layout->addWidget(grid, 1);
    return content;
}

// Makes the panel without content or place: buildDocks adds it to the window, and the method for
// each panel fills it later.
QDockWidget* dockablePanel(QMainWindow* window, const char* objectName, UiText title) {
    auto* dock = new QDockWidget(window);
    dock->setObjectName(QLatin1String(objectName));
    bindUiText(dock, title);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    return dock;
}

// Works on a copy, so the base font keeps its size. A size in pixels does not change with the
// screen's resolution in dots per inch, unlike one in points.
QFont pixelFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

// ---------------------------------------------------------------- the frame

void TfrmMain::buildMainToolbar() {
    // The bar starts empty. First all actions and menus are made, then they are added from left to
    // right, so the order of the addAction calls further down is the order on screen.
    mainToolbar_ = addToolBar(QString());
    mainToolbar_->setObjectName(QStringLiteral("TBXToolbar1"));
    bindUiText(mainToolbar_, UiText::MainToolbar);
    mainToolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mainToolbar_->setIconSize(QSize(20, 20));
    mainToolbar_->setMovable(true);
    // Comes first because undoItem_, redoItem_ and historyToggle_ are used further down in this
    // method.
    buildUndoActions();

    openItem_ = boundAction(this, "TBXItem1", UiText::OpenItem, UiText::OpenHint);
    openItem_->setIcon(themedIcon("document-open", "open"));
    openItem_->setShortcut(QKeySequence::Open);
    connect(openItem_, &QAction::triggered, this, &TfrmMain::TBXItem1Click);
    openMenu_ = new QMenu(this);
    openMenu_->setObjectName(QStringLiteral("TBXItem1Menu"));
    restoreBackupItem_ = boundAction(this, "RestoreBackupItem", UiText::RestoreBackupItem,
                                     UiText::RestoreBackupHint);
    connect(restoreBackupItem_, &QAction::triggered, this, &TfrmMain::RestoreBackupItemClick);
    quitItem_ = boundAction(this, "QuitItem", UiText::QuitItem, UiText::QuitHint);
    quitItem_->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    quitItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Goes through close(), so quitting takes the same path as the close button of the window
    // frame.
    connect(quitItem_, &QAction::triggered, this, &QWidget::close);
    // The menu is built again each time it is about to open; the call below fills it once before
    // it is attached to the button.
    connect(openMenu_, &QMenu::aboutToShow, this, &TfrmMain::rebuildOpenMenu);
    rebuildOpenMenu();
    openItem_->setMenu(openMenu_);

    saveItem_ = boundAction(this, "SaveItem", UiText::SaveItem, UiText::SaveHint);
    saveItem_->setIcon(themedIcon("document-save", "save"));
    saveItem_->setShortcut(QKeySequence::Save);
    // The lambda keeps the checked flag that triggered carries from being passed on to
    // SaveItemClick.
    connect(saveItem_, &QAction::triggered, this, [this] { SaveItemClick(); });

    saveAsItem_ = boundAction(this, "SaveAsItem", UiText::SaveAsItem, UiText::SaveAsHint);
    saveAsItem_->setIcon(themedIcon("document-save-as", "saveas"));
    saveAsItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAsItem_, &QAction::triggered, this, &TfrmMain::SaveAsItemClick);

    flashMenu_ = new QMenu(this);
    flashMenu_->setObjectName(QStringLiteral("TBXSubmenuItem3Menu"));
    flashItem_ = boundAction(this, "TBXSubmenuItem3", UiText::FlashItem, UiText::FlashHint);
    flashItem_->setIcon(themedIcon("drive-removable-media", "flash"));
    flashItem_->setMenu(flashMenu_);
    // The handler runs each time just before the menu opens, so the menu can follow the state at
    // that moment.
    connect(flashMenu_, &QMenu::aboutToShow, this, &TfrmMain::TBXSubmenuItem3Popup);

    filterItem_ = boundAction(this, "FilterItem", UiText::FilterItem, UiText::FilterHint);
    filterItem_->setIcon(themedIcon(nullptr, "filter"));
    filterItem_->setCheckable(true);
    filterItem_->setChecked(false);
    // Connected to triggered and not to toggled, so setChecked from code changes the button
    // without running the filter handler.
    connect(filterItem_, &QAction::triggered, this, &TfrmMain::FilterItemClick);

    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName(QStringLiteral("TBXSubmenuItem1Menu"));
    viewItem_ = boundAction(this, "TBXSubmenuItem1", UiText::ViewItem, UiText::ViewHint);
    viewItem_->setIcon(themedIcon(nullptr, "view"));
    viewItem_->setMenu(viewMenu_);

    languageMenu_ = new QMenu(this);
    languageMenu_->setObjectName(QStringLiteral("LanguageMenu"));
    bindUiText(languageMenu_, UiText::LanguageItem);
    // A menu owns the action that opens it. It is named and kept here so that the language submenu
    // can be treated like the other items.
    languageItem_ = languageMenu_->menuAction();
    languageItem_->setObjectName(QStringLiteral("LanguageItem"));
    viewMenu_->addAction(languageItem_);
    connect(languageMenu_, &QMenu::aboutToShow, this, &TfrmMain::LanguageMenuPopup);
    // The order is satellites, LNBs, transponders. buildDocks pairs panelToggles_ with its panels
    // by index, so a change here needs the same change there.
    const std::array<std::pair<const char*, UiText>, 3> toggles{{
        {"TBXVisibilityToggleItem3", UiText::SatelliteToggle},
        {"TBXVisibilityToggleItem1", UiText::LnbToggle},
        {"TBXVisibilityToggleItem2", UiText::TransponderToggle},
    }};
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        QAction* toggle = boundAction(this, toggles[i].first, toggles[i].second);
        toggle->setCheckable(true);
        // Checked from the start, since the three panels are shown at first. The panels do not
        // exist yet, so buildDocks makes the connections.
        toggle->setChecked(true);
        viewMenu_->addAction(toggle);
        panelToggles_[i] = toggle;
    }
    viewMenu_->addAction(historyToggle_);
    viewMenu_->addSeparator();
    defaultLayoutItem_ = boundAction(this, "TBXItem3", UiText::DefaultLayoutItem);
    connect(defaultLayoutItem_, &QAction::triggered, this, &TfrmMain::TBXItem3Click);
    viewMenu_->addAction(defaultLayoutItem_);
    // An item the user does not see in the menu; its text holds the name of a language file.
    curlng_ = new QAction(QStringLiteral("English.lng"), this);
    curlng_->setObjectName(QStringLiteral("Curlng"));
    curlng_->setVisible(false);
    viewMenu_->addAction(curlng_);

    aboutItem_ = boundAction(this, "TBXItem9", UiText::AboutItem, UiText::AboutHint);
    aboutItem_->setIcon(themedIcon("help-about", "about"));
    connect(aboutItem_, &QAction::triggered, this, &TfrmMain::TBXItem9Click);

    mainToolbar_->addAction(openItem_);
    mainToolbar_->addAction(saveItem_);
    mainToolbar_->addSeparator();
    mainToolbar_->addAction(saveAsItem_);
    mainToolbar_->addAction(undoItem_);
    mainToolbar_->addAction(redoItem_);
    // Called at this point so that what it adds to the toolbar stands between redo and flash.
    // compareSubmenu_ is read below and must be set by then.
    buildExchangeItems();
    mainToolbar_->addAction(flashItem_);
    mainToolbar_->addSeparator();
    mainToolbar_->addAction(filterItem_);
    mainToolbar_->addSeparator();
    mainToolbar_->addAction(viewItem_);
    mainToolbar_->addSeparator();
    mainToolbar_->addAction(aboutItem_);
    // The submenus open on a click anywhere on their buttons.
    // A click opens a file; the arrow beside it holds "Restore backup...".
    if (auto* button = qobject_cast<QToolButton*>(mainToolbar_->widgetForAction(openItem_)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    for (QAction* submenu : {flashItem_, viewItem_, compareSubmenu_})
        if (auto* button = qobject_cast<QToolButton*>(mainToolbar_->widgetForAction(submenu)))
            button->setPopupMode(QToolButton::InstantPopup);
    // The window's own actions also take their shortcuts when the toolbar is hidden.
    addActions({openItem_, saveItem_, saveAsItem_, quitItem_});
}

void TfrmMain::buildStatusBar() {
    // Fills the bar from left to right: six panels in pairs of caption and value, then the
    // "Modified" mark, then the hint. Widgets stand in the order they are added.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("TBXStatusBar1"));
    bar->setSizeGripEnabled(true);
    // The captions before the three value panels.
    const std::array<std::optional<UiText>, 6> panels{UiText::StatusSatellite,   std::nullopt,
                                                      UiText::StatusTransponder, std::nullopt,
                                                      UiText::StatusChannel,     std::nullopt};
    // The index gives the object name as well as the place in statusPanels_: 0, 2 and 4 are
    // captions, 1, 3 and 5 the values after them. The "Modified" mark takes the next name, with
    // number 6.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("TBXStatusBar1Panel%1").arg(i));
        if (panels[i]) {
            bindUiText(label, *panels[i]);
            // The width is measured from the text set by bindUiText the line before, so the two
            // lines cannot change places. It is fixed at build time with 6 pixels to spare.
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + 6);
        } else {
            // Value panels have only a minimum width, so a long name can widen them.
            label->setMinimumWidth(60);
            label->setFrameShape(QFrame::StyledPanel);
            label->setFrameShadow(QFrame::Sunken);
        }
        bar->addWidget(label);
        statusPanels_[i] = label;
    }
    // Must stand between the loop and the hint to get its place after the channel value.
    buildModifiedPanel();
    statusHint_ = new QLabel(bar);
    statusHint_->setObjectName(QStringLiteral("TBXStatusBar1Hint"));
    // The hint is the one label with a stretch factor and takes the rest of the bar.
    bar->addWidget(statusHint_, 1);
    // Once started, the timer clears the hint after 10 seconds. It fires once, and starting it
    // again before then begins the 10 seconds anew.
    statusHintTimer_ = new QTimer(this);
    statusHintTimer_->setSingleShot(true);
    statusHintTimer_->setInterval(10000);
    connect(statusHintTimer_, &QTimer::timeout, statusHint_, &QLabel::clear);
}

// Builds the tray menu before the icon that uses it. The icon does not take ownership of the menu,
// so both have the window as parent.
void TfrmMain::buildTray() {
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayPopupMenu"));
    QAction* restore = boundAction(this, "TBXItem8", UiText::TrayRestoreItem);
    connect(restore, &QAction::triggered, this, &TfrmMain::TBXItem8Click);
    QAction* close = boundAction(this, "TBXItem10", UiText::TrayCloseItem);
    connect(close, &QAction::triggered, this, &TfrmMain::TBXItem10Click);
    trayMenu_->addAction(restore);
    trayMenu_->addSeparator();
    trayMenu_->addAction(close);

    trayIcon_ = new QSystemTrayIcon(applicationIcon(), this);
    trayIcon_->setObjectName(QStringLiteral("TrayIcon1"));
    // Two lines of text, put together once when the icon is made.
    trayIcon_->setToolTip(uiText(UiText::TrayHint) + QLatin1Char('\n') +
                          uiText(UiText::TrayNotice));
    trayIcon_->setContextMenu(trayMenu_);
    // Only a double click brings the window back here; the context menu is opened by the icon
    // itself.
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    TBXItem8Click();
            });
    // On a desktop without a tray the icon still exists but stays hidden, so trayIcon_ is not null
    // after this method.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon_->show();
}

// Needs panelToggles_ and historyToggle_, so it runs after buildMainToolbar. The panels are still
// empty here and get their toolbars and grids in the methods for each panel.
void TfrmMain::buildDocks() {
    // No tabbed panels: the settings file keeps a panel's area, place and size, not tabs.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    satellitePanel_ = dockablePanel(this, "TBXDockablePanel4", UiText::SatellitePanel);
    lnbPanel_ = dockablePanel(this, "TBXDockablePanel1", UiText::LnbPanel);
    transponderPanel_ = dockablePanel(this, "TBXDockablePanel2", UiText::TransponderPanel);
    // Two columns on the left: satellites above LNBs, transponders beside them.
    addDockWidget(Qt::LeftDockWidgetArea, satellitePanel_);
    // The order of the two splits shapes the layout. Splitting sideways first gives two columns,
    // and the second split divides only the left one. The other way round, the LNB panel would run
    // below both satellites and transponders.
    splitDockWidget(satellitePanel_, transponderPanel_, Qt::Horizontal);
    splitDockWidget(satellitePanel_, lnbPanel_, Qt::Vertical);
    // The numbers act as proportions when they do not add up to the space there is: 306 to 253 for
    // the widths, 155 to 152 for the heights.
    resizeDocks({satellitePanel_, transponderPanel_}, {306, 253}, Qt::Horizontal);
    resizeDocks({satellitePanel_, lnbPanel_}, {155, 152}, Qt::Vertical);

    // The View items follow the panels and show or hide them.
    const std::array<QDockWidget*, 3> panels{satellitePanel_, lnbPanel_, transponderPanel_};
    // Same order as the toggles in buildMainToolbar: satellites, LNBs, transponders.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        QAction* toggle = panelToggles_[i];
        QDockWidget* panel = panels[i];
        // The click moves the panel and the panel moves the check mark. setChecked does not emit
        // triggered, so the two connections do not run in a circle.
        connect(toggle, &QAction::triggered, panel, &QWidget::setVisible);
        connect(panel->toggleViewAction(), &QAction::toggled, toggle, &QAction::setChecked);
    }
    buildHistoryPanel();
}

void TfrmMain::buildPages() {
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    pageControl1_->setDocumentMode(false);
    // The order fixes the page numbers: 0 is TV, 1 radio, 2 favourites, 3 timers.
    // buildFavouritesPage and buildTimerPage take their pages as pages_[2] and pages_[3], so a
    // page moved here must be moved there too.
    const std::array<std::pair<const char*, UiText>, 4> pages{{
        {"TabSheet3", UiText::TvPage},
        {"TabSheet4", UiText::RadioPage},
        {"TabSheet6", UiText::FavouritesPage},
        {"TabSheet5", UiText::TimerPage},
    }};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto* page = new QWidget(pageControl1_);
        page->setObjectName(QLatin1String(pages[i].first));
        // The tab starts without a caption; bindUiText supplies it through the page, which is in
        // the tab widget by then.
        pageControl1_->addTab(page, QString());
        bindUiText(page, pages[i].second);
        pages_[i] = page;
    }
    setCentralWidget(pageControl1_);
    // Connected last on purpose: adding the first tab makes it current and emits currentChanged,
    // which would run PageControl1Change while the window is only half built.
    connect(pageControl1_, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// ---------------------------------------------------------------- grids and panels

QLabel* TfrmMain::toolbarLabel(QToolBar* bar, const char* objectName, UiText text) {
    auto* label = new QLabel(bar);
    label->setObjectName(QLatin1String(objectName));
    // Blanks keep the labels apart from the fields beside them.
    label->setContentsMargins(3, 0, 3, 0);
    bindUiText(label, text);
    bar->addWidget(label);
    return label;
}

// The name goes to the constructor and the bar becomes the parent; the caller sets a range and
// connects the signals as needed.
SpinEditItem* TfrmMain::toolbarSpinEdit(QToolBar* bar, const char* objectName) {
    auto* spin = new SpinEditItem(QLatin1String(objectName), bar);
    bar->addWidget(spin);
    return spin;
}

// Makes a grid with its model and records both in grids_. The grid has the window as its parent
// until a panel or page takes it into its layout.
DBGrid* TfrmMain::addGrid(Grid id, Table& table, std::vector<DBGridColumn> columns) {
    // The source is found by the table's address. The table must belong to one of the seven
    // sources listed, since source is dereferenced for the model below.
    DataSource* source = nullptr;
    for (DataSource* s :
         {&dm_->SatelliteTable_DataSource, &dm_->LnbTable_DataSource, &dm_->TrTable_DataSource,
          &dm_->ServiceTable_DataSource, &dm_->GroupFavTable_DataSource, &dm_->FavTable_DataSource,
          &dm_->AlarmTableSource})
        if (s->table() == &table)
            source = s;
    // Numbers run to five digits (65,535 services of one type); the largest grid font, bold
    // as rows in use are drawn.
    QFont numberFont = pixelFont(font(), 12);
    numberFont.setBold(true);
    // The width of five zeros in the bold font plus 12 pixels of room. Measured in the normal
    // font, a number such as 65535 could be cut off once its row is drawn bold.
    const int fiveDigits = QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("00000")) + 12;
    // Only the column of field N is touched, and a larger minimum set by the caller is kept.
    for (DBGridColumn& column : columns)
        if (column.field->name() == "N")
            column.minimumWidth = std::max(column.minimumWidth, fiveDigits);
    // The name is passed with its length, so it does not have to end in a zero character.
    auto* grid = new DBGrid(
        QString::fromLatin1(gridName(id).data(), static_cast<qsizetype>(gridName(id).size())),
        this);
    // The grid is the parent of the model, so both go together. The columns are moved into the
    // model and must not be read here afterwards.
    auto* model = new TableModel(table, *source, std::move(columns), grid);
    model->setObjectName(grid->objectName() + QStringLiteral("Model"));
    model->errorHandler = [this](const QString& message) {
        reportError(message);
    };
    grid->setTableModel(model);
    // The list buildGrids walks through at its end to connect the grids to views_.
    grids_.push_back({id, grid, model});
    return grid;
}

// Makes the grids without placing them. The methods for panels and pages fetch them with grid(id),
// so this one must run before those.
void TfrmMain::buildGrids() {
    TDM_V2x& dm = *dm_;
    const QFont windowFont = font();
    const QFont gridFont = pixelFont(windowFont, 12);

    DBGrid* sat = addGrid(Grid::SatDBGrid, dm.SatelliteTable, shownColumns(dm.SatelliteTable));
    DBGrid* lnb = addGrid(Grid::LNBDBGrid, dm.LnbTable, shownColumns(dm.LnbTable));
    DBGrid* tp = addGrid(Grid::TpDBGrid, dm.TrTable, shownColumns(dm.TrTable));
    // Channel numbers follow the order (the editor renumbers after every change): the
    // position fields and drags move a channel, its N is not typed.
    const auto channelColumns = [&dm] {
        // TV and radio grids show the same table, but addGrid moves the columns away, so each call
        // has to build a set of its own.
        std::vector<DBGridColumn> columns = shownColumns(dm.ServiceTable);
        for (DBGridColumn& column : columns)
            if (column.field == dm.ServiceTableN)
                column.readOnly = true;
        return columns;
    };
    DBGrid* tv = addGrid(Grid::SVC_TVGridEh, dm.ServiceTable, channelColumns());
    DBGrid* radio = addGrid(Grid::SVC_Rd_Grid, dm.ServiceTable, channelColumns());

    // The indexes below follow the order of the names: groups[0] is N, groups[1] is Name. Only the
    // name can be typed.
    std::vector<DBGridColumn> groups = namedColumns(dm.GroupFavTable, {"N", "Name"});
    groups[0].readOnly = true;
    groups[0].width = 30;
    groups[1].width = 98;
    addGrid(Grid::DBGridEh6, dm.GroupFavTable, std::move(groups));

    // The TV and radio pages of the favourites get a grid each on the same table, with the same
    // columns and slightly different widths: 25 and 123 pixels for one, 35 and 122 for the other.
    for (const auto& [id, nWidth, nameWidth] :
         {std::tuple{Grid::DBGridEh9, 25, 123}, std::tuple{Grid::DBGridEh7, 35, 122}}) {
        std::vector<DBGridColumn> favourites =
            namedColumns(dm.FavTable, {"N", "SeviceName", "SatName"});
        // No cell can be typed in here, as all three columns are read-only; the order is changed
        // with the up and down buttons of the page.
        favourites[0].width = nWidth;
        favourites[0].readOnly = true;
        favourites[1].width = nameWidth;
        favourites[1].readOnly = true;
        favourites[2].readOnly = true;
        DBGrid* grid = addGrid(id, dm.FavTable, std::move(favourites));
        grid->setFont(gridFont);
        grid->setRowSizing(true);
    }
    grid(Grid::DBGridEh7)->setTitlesCentred(false);

    // The timer grid: its channel list is the whole service table. TV and radio channels
    // are numbered apart, so each name shows its type beside its number.
    std::vector<DBGridColumn> channels =
        namedColumns(dm.ServiceTable, {"Name", "TypCh", "N", "SatName", "TpName"});
    // channels[1] is TypCh. The pointer leads to a list inside the data module, which therefore
    // has to live as long as this model.
    channels[1].pickList = &dm.ChMode;
    auto serviceList = std::make_unique<TableModel>(dm.ServiceTable, dm.ServiceTable_DataSource,
                                                    std::move(channels));
    std::vector<DBGridColumn> timers =
        namedColumns(dm.AlarmTable, {"alarmModeName", "SDate", "STime", "LongTime", "ETime",
                                     "alarmDaysName", "SvcName", "alarmType"});
    // One width for each of the eight names above, in the same order; a column added there needs a
    // width here.
    const std::array<int, 8> timerWidths{50, 50, 50, 47, 54, 47, 31, 20};
    for (std::size_t i = 0; i < timers.size(); ++i)
        timers[i].width = timerWidths[i];
    // timers[4] is ETime. It cannot be edited, and the shaded background sets it apart from the
    // cells that can.
    timers[4].readOnly = true;
    timers[4].background = QPalette::Midlight;
    // timers[6] is SvcName. Its cell offers the rows of the channel list, shows column 0 of that
    // list, the name, and opens a list 500 pixels wide.
    timers[6].listModel = serviceList.get();
    timers[6].listDisplayColumn = 0;
    timers[6].listWidth = 500;
    // timers[7] is alarmType: value 0 is drawn with the view icon and value 1 with the record
    // icon, in a column of fixed width.
    timers[7].fixedWidth = true;
    timers[7].pickList = &dm.AlarmType;
    timers[7].images = {{0, themedIcon(nullptr, "alarm-view")},
                        {1, themedIcon(nullptr, "alarm-record")}};
    // Moving the pointer leaves the model at its address, so the plain pointer in timers[6] stays
    // good. listModels_ now owns the model and must keep it as long as the timer grid exists.
    listModels_.push_back(std::move(serviceList));
    DBGrid* timerGrid = addGrid(Grid::DBGridEh1, dm.AlarmTable, std::move(timers));
    timerGrid->setTitlesCentred(false);
    timerGrid->titles()->setMultiLine(true);

    for (DBGrid* g : {sat, tp}) {
        g->setFont(gridFont);
        g->setRowSizing(true);
    }
    lnb->setRowSizing(true);
    for (DBGrid* g : {tv, radio, sat, tp})
        g->titles()->setSectionsClickable(true);
    // The settings file keeps the column order of these grids, so the user may change it.
    for (DBGrid* g : {sat, lnb, tp, tv, radio})
        g->titles()->setSectionsMovable(true);
    // Runs last, when all grids exist and have their fonts, titles and row settings.
    for (const GridEntry& entry : grids_)
        views_->connectGrid(entry);
}

void TfrmMain::buildSatellitePanel() {
    TDM_V2x& dm = *dm_;
    QToolBar* bar = panelToolbar("TBXToolbar5", satellitePanel_);
    toolbarLabel(bar, "TBXLabelItem10", UiText::SatellitePosition);
    satPosition_ = toolbarSpinEdit(bar, "TBXSpinEditItem3");
    addGap(bar);
    toolbarLabel(bar, "TBXLabelItem7", UiText::SatelliteLnb);
    // A second model on the LNB table beside the one of the LNB grid, with columns of its own for
    // the drop-down list.
    auto lnbList = std::make_unique<TableModel>(
        dm.LnbTable, dm.LnbTable_DataSource,
        namedColumns(dm.LnbTable,
                     {"N", "Diseqc10Name", "Diseqc11Name", "Freq", "LowFreq", "HighFreq"}));
    auto* lnbBox = new BoundLookupComboBox(dm.SatelliteTable, dm.SatelliteTable_DataSource,
                                           *dm.SatelliteTableLnb_Index, bar);
    lnbBox->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    // The 0 is a column of lnbList, which is N in the order given above. If the names there are
    // put in another order, this number has to follow.
    lnbBox->setTableList(lnbList.get(), 0, *dm.LnbTableCode, 400);
    // Wide enough for four digits, with 30 pixels more for the frame and the arrow.
    lnbBox->setFixedWidth(lnbBox->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 30);
    lnbBox->errorHandler = [this](const QString& message) {
        reportError(message);
    };
    // A change or reload of the LNB table can alter what the box should show, so both signals
    // refresh it. The connections must come before listModels_ takes the model, as lnbList is null
    // after the move.
    connect(lnbList.get(), &QAbstractItemModel::modelReset, lnbBox, &BoundLookupComboBox::refresh);
    connect(lnbList.get(), &QAbstractItemModel::dataChanged, lnbBox, &BoundLookupComboBox::refresh);
    lnbBox->refresh();
    listModels_.push_back(std::move(lnbList));
    bar->addWidget(lnbBox);
    addGap(bar);
    QAction* clearLnb = boundAction(this, "TBXItem18", UiText::ClearLnbItem, UiText::ClearLnbHint);
    connect(clearLnb, &QAction::triggered, this, &TfrmMain::TBXItem18Click);
    bar->addAction(clearLnb);

    // Takes the satellite grid out of the window and into the panel, so buildGrids must have run.
    satellitePanel_->setWidget(panelContent(satellitePanel_, {bar}, grid(Grid::SatDBGrid)));
    // Fills the panel with the colour of buttons, which also covers the places the toolbar and
    // grid leave free.
    satellitePanel_->widget()->setBackgroundRole(QPalette::Button);
    satellitePanel_->widget()->setAutoFillBackground(true);
    // Typed text and arrow steps arrive as separate signals and have separate handlers.
    connect(satPosition_, &SpinEditItem::textCommitted, this, &TfrmMain::TBXSpinEditItem3Change);
    connect(satPosition_, &SpinEditItem::stepped, this, &TfrmMain::TBXSpinEditItem3Step);
}

// Two boxes with fixed lists of choices, bound to fields of the current LNB row, stand above the
// LNB grid.
void TfrmMain::buildLnbPanel() {
    TDM_V2x& dm = *dm_;
    QToolBar* bar = panelToolbar("TBXToolbar6", lnbPanel_);
    toolbarLabel(bar, "TBXLabelItem8", UiText::LnbType);
    auto* type = new BoundLookupComboBox(dm.LnbTable, dm.LnbTable_DataSource,
                                         dm.LnbTable.field("Type"), bar);
    type->setObjectName(QStringLiteral("DBLookupComboboxEh2"));
    // The choices come from the data module and not from a table, so no list model is needed as
    // for the LNB box of the satellite panel.
    type->setConstantList(dm.TypLNBMode);
    bar->addWidget(type);
    addGap(bar);
    toolbarLabel(bar, "TBXLabelItem9", UiText::Positioner);
    auto* positioner = new BoundLookupComboBox(dm.LnbTable, dm.LnbTable_DataSource,
                                               dm.LnbTable.field("Positioner"), bar);
    positioner->setObjectName(QStringLiteral("DBLookupComboboxEh3"));
    positioner->setConstantList(dm.PositionerMode);
    bar->addWidget(positioner);
    // Both boxes get their error handler before the first refresh, so that a failure there is
    // already reported in the window.
    for (BoundLookupComboBox* box : {type, positioner}) {
        box->errorHandler = [this](const QString& message) {
            reportError(message);
        };
        box->refresh();
    }
    lnbPanel_->setWidget(panelContent(lnbPanel_, {bar}, grid(Grid::LNBDBGrid)));
}

// Follows the satellite panel on a smaller scale: one position field above the grid, with one
// handler for typed text and one for steps.
void TfrmMain::buildTransponderPanel() {
    QToolBar* bar = panelToolbar("TBXToolbar7", transponderPanel_);
    toolbarLabel(bar, "TBXLabelItem11", UiText::TransponderPosition);
    tpPosition_ = toolbarSpinEdit(bar, "TBXSpinEditItem4");
    transponderPanel_->setWidget(panelContent(transponderPanel_, {bar}, grid(Grid::TpDBGrid)));
    connect(tpPosition_, &SpinEditItem::textCommitted, this, &TfrmMain::TBXSpinEditItem4Change);
    connect(tpPosition_, &SpinEditItem::stepped, this, &TfrmMain::TBXSpinEditItem4Step);
}

// Builds the TV page or the radio page; the flag picks object names, captions, search bar and
// grid, while both work on the same service table. The grid and selection_ must exist before the
// call.
void TfrmMain::buildChannelPage(QWidget* page, bool radio) {
    TDM_V2x& dm = *dm_;
    QToolBar* first = panelToolbar(radio ? "TBXToolbar9" : "TBXToolbar3", page);
    toolbarLabel(first, radio ? "TBXLabelItem2" : "TBXLabelItem1",
                 radio ? UiText::RadioChannelPosition : UiText::TvChannelPosition);
    SpinEditItem* position =
        toolbarSpinEdit(first, radio ? "TBXSpinEditItem2" : "TBXSpinEditItem1");
    // Positions count from 1, and the field takes nothing above 3000. It shows 1 until a handler
    // sets the position of a channel.
    position->setRange(1, 3000);
    position->setText(QStringLiteral("1"));
    addGap(first);
    toolbarLabel(first, radio ? "TBXLabelItem3" : "TBXLabelItem5",
                 radio ? UiText::RadioSoundMode : UiText::TvSoundMode);
    auto* sound = new BoundLookupComboBox(dm.ServiceTable, dm.ServiceTable_DataSource,
                                          *dm.ServiceTableSoundMode, first);
    sound->setObjectName(radio ? QStringLiteral("RadioSoundModeBox")
                               : QStringLiteral("TvSoundModeBox"));
    sound->setConstantList(dm.SoundMode);
    first->addWidget(sound);
    addGap(first);
    toolbarLabel(first, radio ? "TBXLabelItem4" : "TBXLabelItem6",
                 radio ? UiText::RadioChannelType : UiText::TvChannelType);
    auto* type = new BoundLookupComboBox(dm.ServiceTable, dm.ServiceTable_DataSource,
                                         *dm.ServiceTableTypCh, first);
    type->setObjectName(radio ? QStringLiteral("RadioTypChBox") : QStringLiteral("TvTypChBox"));
    type->setConstantList(dm.ChMode);
    // Set for the type box only; a new sound mode is not posted this way.
    type->setPostsAtOnce(true);
    first->addWidget(type);
    for (BoundLookupComboBox* box : {sound, type}) {
        box->errorHandler = [this](const QString& message) {
            reportError(message);
        };
        box->refresh();
    }

    QToolBar* second = panelToolbar(radio ? "TBXToolbar10" : "TBXToolbar4", page);
    const std::array<std::pair<const char*, UiText>, 4> flags{{{"IsAc3", UiText::Ac3Box},
                                                               {"IsSkip", UiText::SkipBox},
                                                               {"IsCas", UiText::CasBox},
                                                               {"IsLock", UiText::LockBox}}};
    // The field name is used twice, to find the field and to form the object name: IsAc3 becomes
    // TvIsAc3Box on one page and RadioIsAc3Box on the other.
    for (const auto& [fieldName, caption] : flags) {
        auto* box = new BoundCheckBox(QString(), dm.ServiceTable, dm.ServiceTable_DataSource,
                                      dm.ServiceTable.field(fieldName), second);
        box->setObjectName((radio ? QStringLiteral("Radio") : QStringLiteral("Tv")) +
                           QLatin1String(fieldName) + QStringLiteral("Box"));
        bindUiText(box, caption);
        box->errorHandler = [this](const QString& message) {
            reportError(message);
        };
        second->addWidget(box);
        addGap(second);
    }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(first);
    layout->addWidget(second);
    // Stands between the toolbars and the grid, and is made for the list of this page.
    layout->addWidget(selection_->buildSearchBar(radio ? SearchList::Radio : SearchList::Tv, page));
    layout->addWidget(grid(radio ? Grid::SVC_Rd_Grid : Grid::SVC_TVGridEh), 1);
    (radio ? radioPosition_ : tvPosition_) = position;
    // Both pages use the same two handlers, so a change in either handler affects TV and radio
    // alike.
    connect(position, &SpinEditItem::textCommitted, this, &TfrmMain::TBXSpinEditItem1Change);
    connect(position, &SpinEditItem::stepped, this, &TfrmMain::TBXSpinEditItem1Step);
}

void TfrmMain::buildFavouritesPage() {
    // Page 2 in the order of buildPages.
    QWidget* page = pages_[2];
    favouritesSplitter_ = new QSplitter(Qt::Horizontal, page);
    favouritesSplitter_->setObjectName(QStringLiteral("Splitter1"));
    // The group list was made with the window as its parent and moves into the splitter, where it
    // is the left part because it is added first.
    DBGrid* groups = grid(Grid::DBGridEh6);
    groups->setParent(favouritesSplitter_);
    favouritesSplitter_->addWidget(groups);

    // The search bar stands above both inner pages.
    auto* favourites = new QWidget(favouritesSplitter_);
    favourites->setObjectName(QStringLiteral("FavouritesArea"));
    glPageControl2_ = new QTabWidget(favourites);
    glPageControl2_->setObjectName(QStringLiteral("glPageControl2"));
    glPageControl2_->setTabPosition(QTabWidget::North);
    const std::array<std::tuple<const char*, UiText, Grid>, 2> inner{{
        {"TabSheet1", UiText::FavouritesTvPage, Grid::DBGridEh9},
        {"TabSheet2", UiText::FavouritesRadioPage, Grid::DBGridEh7},
    }};
    for (const auto& [name, caption, gridId] : inner) {
        auto* sheet = new QWidget(glPageControl2_);
        sheet->setObjectName(QLatin1String(name));
        // The grid decides which of the two pages this is; names, button style and content follow
        // from that.
        const bool radio = gridId == Grid::DBGridEh7;
        QToolBar* bar = panelToolbar(radio ? "TBXToolbar12" : "TBXToolbar11", sheet);
        // The radio page's buttons show their icons only.
        QAction* up =
            boundAction(this, radio ? "TBXItem13" : "UPItem", UiText::UpItem, UiText::UpHint);
        // Each inner page has its own pair of actions with names of its own, so they can differ in
        // place and style, while both pairs run the same two handlers.
        QAction* down =
            boundAction(this, radio ? "TBXItem14" : "DownItem", UiText::DownItem, UiText::DownHint);
        up->setIcon(themedIcon("go-up", "up"));
        down->setIcon(themedIcon("go-down", "down"));
        if (radio)
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->addAction(up);
        bar->addAction(down);
        connect(up, &QAction::triggered, this, &TfrmMain::UPItemClick);
        connect(down, &QAction::triggered, this, &TfrmMain::DownItemClick);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(bar);
        // The grid gets the whole height below the buttons.
        layout->addWidget(grid(gridId), 1);
        glPageControl2_->addTab(sheet, QString());
        bindUiText(sheet, caption);
    }
    auto* favouritesLayout = new QVBoxLayout(favourites);
    favouritesLayout->setContentsMargins(0, 0, 0, 0);
    favouritesLayout->setSpacing(0);
    favouritesLayout->addWidget(selection_->buildSearchBar(SearchList::Favourites, favourites));
    favouritesLayout->addWidget(glPageControl2_, 1);
    favouritesSplitter_->addWidget(favourites);
    // When the window grows, the favourites take all the extra width and the group list keeps its
    // own.
    favouritesSplitter_->setStretchFactor(0, 0);
    favouritesSplitter_->setStretchFactor(1, 1);
    // The first division between groups and favourites, scaled to the real width of the page.
    favouritesSplitter_->setSizes({195, 600});
    // Connected after both tabs are in, for the same reason as on the outer tabs: the first tab
    // added would already call the handler.
    connect(glPageControl2_, &QTabWidget::currentChanged, this, [this] { glPageControl2Change(); });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(favouritesSplitter_);
}

void TfrmMain::buildTimerPage() {
    // Page 3 in the order of buildPages.
    QWidget* page = pages_[3];
    // The page holds a docking area of its own on the right, home of the weekday panel.
    timerDockHost_ = new QMainWindow(page);
    timerDockHost_->setObjectName(QStringLiteral("TBXMultiDock2"));
    // A QMainWindow is a window of its own by default; with this flag it lies inside the page like
    // any other widget.
    timerDockHost_->setWindowFlags(Qt::Widget);
    DBGrid* timers = grid(Grid::DBGridEh1);
    // The timer grid leaves the main window and becomes the centre of the inner one, so the
    // weekday panel docks beside it.
    timers->setParent(timerDockHost_);
    timerDockHost_->setCentralWidget(timers);

    weekdayPanel_ = new QDockWidget(timerDockHost_);
    weekdayPanel_->setObjectName(QStringLiteral("TBXDockablePanel3"));
    bindUiText(weekdayPanel_, UiText::WeekdayPanel);
    // Without the closable feature the panel has no close button. The toggles set up in buildDocks
    // do not cover it, so they could not bring it back.
    weekdayPanel_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* boxes = new QWidget(weekdayPanel_);
    auto* boxLayout = new QVBoxLayout(boxes);
    const std::array<UiText, 7> days{UiText::Monday,   UiText::Tuesday, UiText::Wednesday,
                                     UiText::Thursday, UiText::Friday,  UiText::Saturday,
                                     UiText::Sunday};
    // Names count from 1 and the array from 0: Monday is DBCheckBoxEh_1 in weekdayBoxes_[0],
    // Sunday is DBCheckBoxEh_7 in weekdayBoxes_[6].
    for (std::size_t i = 0; i < days.size(); ++i) {
        auto* box = new QCheckBox(boxes);
        box->setObjectName(QStringLiteral("DBCheckBoxEh_%1").arg(i + 1));
        bindUiText(box, days[i]);
        // clicked comes from the user only, so setting the boxes from code, as refreshWeekdayBoxes
        // does for the current timer, does not count as an edit.
        connect(box, &QCheckBox::clicked, this, &TfrmMain::DBCheckBoxEh_1Click);
        boxLayout->addWidget(box);
        weekdayBoxes_[i] = box;
    }
    boxLayout->addStretch(1);
    weekdayPanel_->setWidget(boxes);
    // Keeps the whole title readable, with 40 pixels added for the buttons and margins of the
    // title bar.
    weekdayPanel_->setMinimumWidth(
        weekdayPanel_->fontMetrics().horizontalAdvance(weekdayPanel_->windowTitle()) + 40);
    timerDockHost_->addDockWidget(Qt::RightDockWidgetArea, weekdayPanel_);
    // Shown again (floated, docked back): the boxes may have missed cursor moves.
    connect(weekdayPanel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The signal also reports hiding, and it can come while there is no data module; neither
        // case needs a refresh.
        if (visible && dm_)
            refreshWeekdayBoxes();
    });

    alarmPopupMenu_ = new QMenu(this);
    alarmPopupMenu_->setObjectName(QStringLiteral("AlarmPopupMenu"));
    addTimerItem_ = boundAction(this, "TBXItem20", UiText::AddTimerItem);
    deleteTimerItem_ = boundAction(this, "TBXItem21", UiText::DeleteTimerItem);
    connect(addTimerItem_, &QAction::triggered, this, &TfrmMain::TBXItem20Click);
    connect(deleteTimerItem_, &QAction::triggered, this, &TfrmMain::TBXItem21Click);
    alarmPopupMenu_->addAction(addTimerItem_);
    alarmPopupMenu_->addAction(deleteTimerItem_);
    // With this policy the grid emits a signal on a right click and shows no menu of its own.
    timers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(timers, &QWidget::customContextMenuRequested, this, [this, timers](const QPoint& at) {
        // A scrolling view reports the point relative to its viewport, below the titles, so the
        // viewport must do the conversion. Converted by the grid itself, the menu would open too
        // high by the height of the titles.
        alarmPopupMenu_->popup(timers->viewport()->mapToGlobal(at));
    });

    // The inner window fills the page to its edges, so the timer grid lines up with the tab frame.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(timerDockHost_);
}

}  // namespace mivora
