#pragma once

#include <optional>
#include <string_view>

namespace mivora {

// The docking areas of the main window, stored in the settings file by their names.
enum class DockArea {
    FirstLeft,       // TBXMultiDock3
    SecondLeft,      // TBXMultiDock4
    Top,             // TBXMultiDock1
    Right,           // TBXMultiDock6
    Bottom,          // TBXMultiDock5
    TimerPageRight,  // TBXMultiDock2, home of the weekday panel
    Floating,        // "(null)": the panel floats in a window of its own
};

std::string_view dockAreaName(DockArea area);

// Names are compared without regard to ASCII letter case; an unknown name gives nothing.
std::optional<DockArea> dockAreaFromName(std::string_view name);

}  // namespace mivora
