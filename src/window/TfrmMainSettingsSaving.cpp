// Window settings written soon after the user changes the layout (SettingsSaveController).
#include "window/SettingsSaveController.h"
#include "window/TfrmMain.h"

namespace mivora {

void TfrmMain::watchSettingsChanges() {
    settingsSaving_->watch();
}

void TfrmMain::settingsChanged() {
    // Moves and resizes come before the window has controllers of its own.
    if (settingsSaving_)
        settingsSaving_->changed();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    settingsChanged();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    settingsChanged();
}

}  // namespace mivora
