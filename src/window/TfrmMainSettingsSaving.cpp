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
    // Panels and headers also report while the window is being destroyed: the timer alone
    // is told, never the window.
    QTimer* timer = settingsSaveTimer_;
    const auto changed = [timer] {
        if (!timer->isActive())
            timer->start();
    };
    for (QSplitter* splitter : findChildren<QSplitter*>())
        connect(splitter, &QSplitter::splitterMoved, timer, changed);
    for (QDockWidget* panel : findChildren<QDockWidget*>()) {
        connect(panel, &QDockWidget::topLevelChanged, timer, changed);
        connect(panel, &QDockWidget::dockLocationChanged, timer, changed);
        connect(panel, &QDockWidget::visibilityChanged, timer, changed);
    }
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        connect(bar, &QToolBar::topLevelChanged, timer, changed);
        connect(bar, &QToolBar::orientationChanged, timer, changed);
    }
    for (QHeaderView* header : findChildren<QHeaderView*>()) {
        connect(header, &QHeaderView::sectionResized, timer, changed);
        connect(header, &QHeaderView::sectionMoved, timer, changed);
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
