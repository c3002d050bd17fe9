// Window settings written soon after the user changes the layout, not only at a clean
// exit: splitters, panels, toolbars, column widths and order, the window's place.
#include "window/TfrmMain.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

namespace mivora {

void TfrmMain::watchSettingsChanges() {
    if (settingsSaveTimer_)
        return;
    settingsSaveTimer_ = new QTimer(this);
    settingsSaveTimer_->setSingleShot(true);
    settingsSaveTimer_->setInterval(kSettingsSaveMs);
    connect(settingsSaveTimer_, &QTimer::timeout, this, &TfrmMain::saveSettingsNow);
    const auto changed = [this] {
        settingsChanged();
    };
    for (QSplitter* splitter : findChildren<QSplitter*>())
        connect(splitter, &QSplitter::splitterMoved, this, changed);
    for (QDockWidget* panel : findChildren<QDockWidget*>()) {
        connect(panel, &QDockWidget::topLevelChanged, this, changed);
        connect(panel, &QDockWidget::dockLocationChanged, this, changed);
        connect(panel, &QDockWidget::visibilityChanged, this, changed);
    }
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        connect(bar, &QToolBar::topLevelChanged, this, changed);
        connect(bar, &QToolBar::orientationChanged, this, changed);
    }
    for (QHeaderView* header : findChildren<QHeaderView*>()) {
        connect(header, &QHeaderView::sectionResized, this, changed);
        connect(header, &QHeaderView::sectionMoved, this, changed);
    }
}

void TfrmMain::settingsChanged() {
    // The first change starts the wait and later ones join it: at most one write a second.
    if (settingsSaveTimer_ && !settingsSaveTimer_->isActive())
        settingsSaveTimer_->start();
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
