#pragma once

#include "settings/WindowSettings.h"
#include "window/WindowGrids.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace mivora {

class IniFile;

// The main window's placement, its three dockable panels and the column layouts of its
// grids: read from and written to the settings store, and laid out at the first start and
// by "Default layout".
class WindowLayoutController {
public:
    struct Panels {
        QDockWidget* satellite = nullptr;    // TBXDockablePanel4
        QDockWidget* lnb = nullptr;          // TBXDockablePanel1
        QDockWidget* transponder = nullptr;  // TBXDockablePanel2
    };
    struct Parts {
        QMainWindow& window;
        WindowSettings& settings;
        IniFile& ini;
        Panels panels;
        QWidget* pages = nullptr;  // PageControl1: what the left panels leave
        const WindowGrids& grids;
        // Marked columns of a sortable grid in marking order.
        std::function<std::vector<std::string>(Grid)> markedColumns;
        // Whether the platform puts windows where they are asked to be; unset: as it tells.
        std::optional<bool> positionsHonoured;
        // Before the window was first shown, the panels have no geometry to tell.
        const bool& shown;
    };

    explicit WindowLayoutController(Parts parts);

    bool windowPositionsHonoured() const;
    void captureWindowPlacement();
    void capturePanelStates();
    void capturePanelFloats();
    void applyWindowPlacement(const WindowPlacement& placement);
    void applyPanelLayout();
    void applyPanelFloats();
    void placeForFirstStart();
    // The left panels at their designed widths, narrower where the window needs it, and
    // the channel names whole: the first start's layout, and "Default layout".
    void applyStartLayout();
    // "Default layout": the panels docked where they were designed to be.
    void restoreDefaultLayout();
    void restoreGridLayouts();
    void saveGridLayouts();

private:
    struct PanelSlot {
        QDockWidget* dock = nullptr;
        DockablePanelState WindowSettings::*state = nullptr;
        PanelFloatState WindowSettings::*floatState = nullptr;
        DockArea home = DockArea::FirstLeft;  // where a floating panel docks again
    };
    std::array<PanelSlot, 3> panelSlots() const;
    int screenPixelsPerInch() const;
    void applyPanelSizes();
    void restoreGridLayout(Grid id, std::string_view section);
    void saveGridLayout(Grid id, std::string_view section);

    QMainWindow& window_;
    WindowSettings& settings_;
    IniFile& ini_;
    Panels panels_;
    QWidget* pages_;
    const WindowGrids& grids_;
    std::function<std::vector<std::string>(Grid)> markedColumns_;
    std::optional<bool> positionsHonoured_;
    const bool& shown_;
};

}  // namespace mivora
