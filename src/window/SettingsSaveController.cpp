// Settings written soon after the user changes the layout, not only at a clean exit.
#include "window/SettingsSaveController.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

namespace mivora {

SettingsSaveController::SettingsSaveController(QWidget& window, int intervalMs,
                                               std::function<void()> save)
    : window_(window), intervalMs_(intervalMs), save_(std::move(save)) {}

void SettingsSaveController::watch() {
    if (timer_)
        return;
    timer_ = new QTimer(&window_);
    timer_->setSingleShot(true);
    timer_->setInterval(intervalMs_);
    QObject::connect(timer_, &QTimer::timeout, &window_, [this] { save_(); });
    // Panels and headers also report while the window is being destroyed: the timer alone
    // is told, never the window.
    QTimer* timer = timer_;
    const auto changed = [timer] {
        if (!timer->isActive())
            timer->start();
    };
    for (QSplitter* splitter : window_.findChildren<QSplitter*>())
        QObject::connect(splitter, &QSplitter::splitterMoved, timer, changed);
    for (QDockWidget* panel : window_.findChildren<QDockWidget*>()) {
        QObject::connect(panel, &QDockWidget::topLevelChanged, timer, changed);
        QObject::connect(panel, &QDockWidget::dockLocationChanged, timer, changed);
        QObject::connect(panel, &QDockWidget::visibilityChanged, timer, changed);
    }
    for (QToolBar* bar : window_.findChildren<QToolBar*>()) {
        QObject::connect(bar, &QToolBar::topLevelChanged, timer, changed);
        QObject::connect(bar, &QToolBar::orientationChanged, timer, changed);
    }
    for (QHeaderView* header : window_.findChildren<QHeaderView*>()) {
        QObject::connect(header, &QHeaderView::sectionResized, timer, changed);
        QObject::connect(header, &QHeaderView::sectionMoved, timer, changed);
    }
}

void SettingsSaveController::changed() {
    // The first change starts the wait and later ones join it: at most one write a second.
    if (timer_ && !timer_->isActive())
        timer_->start();
}

void SettingsSaveController::stop() {
    if (timer_)
        timer_->stop();
}

}  // namespace mivora
