// The main window as the composition root of its controllers: each is given the parts of
// the window it works on, in one place.
#include "window/TfrmMain.h"

#include <QAction>
#include <QMenu>

namespace mivora {

void TfrmMain::createControllers() {
    layout_ = std::make_unique<WindowLayoutController>(WindowLayoutController::Parts{
        .window = *this,
        .settings = settings_,
        .ini = settingsIni_,
        .panels = {satellitePanel_, lnbPanel_, transponderPanel_},
        .pages = pageControl1_,
        .grids = grids_,
        .markedColumns = [this](Grid id) { return sortMarkedColumns(id); },
        .positionsHonoured = options_.windowPositionsHonoured,
        .shown = shown_,
    });
    languages_ = std::make_unique<LanguageController>(LanguageController::Parts{
        .window = *this,
        .curlng = *curlng_,
        .menu = *languageMenu_,
        .paths = settingsPaths_,
        .dialogs = dialogs_,
        .dm = dm_,
        .grids = grids_,
        .listModels = listModels_,
        .show = [this] { showLanguage(); },
        .chosen = [this] { settingsChanged(); },
    });
    drives_ = std::make_unique<RemovableDriveController>(RemovableDriveController::Parts{
        .window = *this,
        .item = *flashItem_,
        .menu = *flashMenu_,
        .dialogs = dialogs_,
        .saveCopy = [this](const QString& target) { return saveCopyTo(target); },
    });
    settingsSaving_ = std::make_unique<SettingsSaveController>(*this, kSettingsSaveMs,
                                                               [this] { saveSettingsNow(); });

    // The grids and the pages they are on are built with the data module; the controllers
    // reach them through the window's members.
    positions_ = std::make_unique<PositionController>(*this, weekdayBoxes_);
    selection_ = std::make_unique<SelectionController>(*this, glPageControl2_);
    views_ = std::make_unique<GridViewController>(GridViewController::Parts{
        .context = *this,
        .filterItem = *filterItem_,
        .pages = *pageControl1_,
        .favouritePages = glPageControl2_,
        .rowAppearance = [this](Grid id) -> GridViewController::RowAppearance {
            if (const auto handler = cellParamsHandler(id))
                return [this, handler](int row) {
                    return (this->*handler)(row);
                };
            return {};
        },
        .pageShown =
            [this] {
                applySearch();
                // Rules that ran while the page was hidden (a load) did not fill the boxes.
                if (editor_->views().activePage() == PageViews::kTimersPage)
                    refreshWeekdayBoxes();
            },
        .addChannels = [this] { AddChannelsItemClick(); },
    });
    commands_ = std::make_unique<EditCommandController>(*this, *selection_);
    shaping_ = std::make_unique<ShapingController>(ShapingController::Parts{
        .context = *this,
        .selection = *selection_,
        .views = *views_,
        .pages = pageControl1_,
        .favouritePages = glPageControl2_,
    });
}

void TfrmMain::buildContextMenus() {
    commands_->buildMenus();
    selection_->buildCommands(commands_->channelMenu(), commands_->editCommands());
    shaping_->buildCommands(*commands_);
    setEditCommandsEnabled(fileOpen_);
}

void TfrmMain::setEditCommandsEnabled(bool enabled) {
    commands_->setEditCommandsEnabled(enabled);
}

}  // namespace mivora
