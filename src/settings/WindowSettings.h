#pragma once

#include "settings/DockArea.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace mivora {

class IniFile;

inline constexpr char kSettingsSection[] = "TfrmMain";
inline constexpr char kSatellitePanelName[] = "TBXDockablePanel4";
inline constexpr char kLnbPanelName[] = "TBXDockablePanel1";
inline constexpr char kTransponderPanelName[] = "TBXDockablePanel2";
inline constexpr char kBuiltInLanguage[] = "English.lng";

struct WindowPoint {
    int x = -1;
    int y = -1;
    friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

enum class ShowState { Normal, Minimized, Maximized };

// "ShowCmd" holds a Windows show command: 2, 6 and 7 minimize, 3 maximizes, the rest
// show the window normally.
ShowState showStateFromShowCmd(int showCmd);
int showCmdFromShowState(ShowState state);

struct WindowPlacement {
    int flags = 0;
    int showCmd = 1;
    std::optional<int> pixelsPerInch;  // resolution the placement was taken at
    WindowPoint minimizedPosition;
    WindowPoint maximizedPosition;
    WindowRect normalRect;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The stored placement fits this screen: taken at the same resolution (unknown counts
// as the same) and a rectangle that is not empty from left to right. The show state
// applies either way.
bool placementApplies(const WindowPlacement& stored, int currentPixelsPerInch);

struct DockablePanelState {
    DockArea currentDock = DockArea::FirstLeft;
    bool visible = true;
    int dockPos = 0;
    int floatingWidth = 250;
    int floatingHeight = 300;
    int dockedWidth = 250;
    int dockedHeight = 200;
    int splitHeight = 0;
    int splitWidth = 0;
    friend bool operator==(const DockablePanelState&, const DockablePanelState&) = default;
};

// "Doc1".."Doc3" and "Doc1_X".."Doc3_Y": whether a panel floats, and where.
struct PanelFloatState {
    bool floats = false;
    int x = 0;
    int y = 0;
    friend bool operator==(const PanelFloatState&, const PanelFloatState&) = default;
};

// The section "TfrmMain" of the settings file. The window fills it from its widgets,
// reads the file over it (a key that is missing or cannot be read keeps the value it
// had) and applies the result.
struct WindowSettings {
    WindowPlacement placement;
    DockablePanelState satellitePanel{.currentDock = DockArea::FirstLeft};
    DockablePanelState lnbPanel{.currentDock = DockArea::FirstLeft};
    DockablePanelState transponderPanel{.currentDock = DockArea::SecondLeft};
    QString currentLanguage = QString::fromLatin1(kBuiltInLanguage);
    PanelFloatState satelliteFloat;
    PanelFloatState lnbFloat;
    PanelFloatState transponderFloat;
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The keys of the stored properties, in the order they are read and written.
std::vector<std::string> storedPropertyKeys();

// Whole section: nothing is read when "FormVersion" holds a number below 0.
void restoreSettingsStore(const IniFile& file, WindowSettings& settings);
void saveSettingsStore(IniFile& file, const WindowSettings& settings);

void readWindowPlacement(const IniFile& file, WindowPlacement& placement);
void writeWindowPlacement(IniFile& file, const WindowPlacement& placement);
void readStoredProperties(const IniFile& file, WindowSettings& settings);
void writeStoredProperties(IniFile& file, const WindowSettings& settings);
void readStoredValues(const IniFile& file, WindowSettings& settings);
void writeStoredValues(IniFile& file, const WindowSettings& settings);

// "По умолчанию": satellite and LNB panels into the first left area, the transponder
// panel into the second, all visible, the satellite panel first. Sizes, floating
// positions and the LNB panel's dock position stay.
void restoreDefaultPanelLayout(WindowSettings& settings);

}  // namespace mivora
