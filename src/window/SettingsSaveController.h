#pragma once

#include <functional>

class QTimer;
class QWidget;

namespace mivora {

// Window settings are written soon after they change, at most once a given interval, so
// that a crash loses no more than the last moments of layout changes: splitters, panels,
// toolbars, column widths and order, the window's place.
class SettingsSaveController {
public:
    SettingsSaveController(QWidget& window, int intervalMs, std::function<void()> save);

    // Starts watching the window's splitters, panels, toolbars and headers.
    void watch();
    void changed();
    // Before the settings are written on the way out.
    void stop();

private:
    QWidget& window_;
    int intervalMs_;
    std::function<void()> save_;
    QTimer* timer_ = nullptr;
};

}  // namespace mivora
