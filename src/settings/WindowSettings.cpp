/*
 * Moves window placement, dock panel state, floating positions and the interface language between
 * a WindowSettings object and one section of an INI file. restoreSettingsStore and
 * saveSettingsStore are the entry points; each deals with the version key first, then handles
 * placement, panel properties and floating values in the same sequence. Two constant tables tie
 * key names to settings fields, and the read and write functions loop over the same tables, so
 * both directions agree on the keys. Reading is tolerant: a key that is absent or fails its check
 * leaves the field as it was, so the caller's settings must already hold usable defaults.
 */
#include "settings/WindowSettings.h"

#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "textcoding/Cp1251.h"

#include <array>
#include <climits>
#include <string_view>

namespace mivora {

namespace {

// Written to every saved file and also the lowest version accepted on restore. Raising it makes
// restoreSettingsStore skip files whose stored number is lower.
constexpr int kFormVersion = 0;

// What can be stored for a panel. A new enumerator needs a name in propertyName, a row per panel
// in kPanelProperties, and either a case in integerProperty or its own branch in both
// readStoredProperties and writeStoredProperties.
enum class PanelProperty {
    CurrentDock,
    Visible,
    DockPos,
    FloatingWidth,
    FloatingHeight,
    DockedWidth,
    DockedHeight,
    SplitHeight,
    SplitWidth,
};

// One key of the file: the panel's name and the property, joined by propertyKey. The name also
// selects the panel object through panelNamed.
struct StoredPanelProperty {
    std::string_view panel;
    PanelProperty property;
};

constexpr std::string_view kPanel1 = kLnbPanelName;
constexpr std::string_view kPanel2 = kTransponderPanelName;
constexpr std::string_view kPanel4 = kSatellitePanelName;

// This order is the order of the keys in files written before; keep it.
constexpr std::array<StoredPanelProperty, 27> kPanelProperties{{
    {kPanel2, PanelProperty::CurrentDock},    {kPanel1, PanelProperty::CurrentDock},
    {kPanel4, PanelProperty::CurrentDock},    {kPanel1, PanelProperty::Visible},
    {kPanel2, PanelProperty::Visible},        {kPanel4, PanelProperty::Visible},
    {kPanel1, PanelProperty::DockPos},        {kPanel2, PanelProperty::DockPos},
    {kPanel4, PanelProperty::DockPos},        {kPanel1, PanelProperty::FloatingWidth},
    {kPanel2, PanelProperty::FloatingWidth},  {kPanel4, PanelProperty::FloatingWidth},
    {kPanel1, PanelProperty::FloatingHeight}, {kPanel2, PanelProperty::FloatingHeight},
    {kPanel4, PanelProperty::FloatingHeight}, {kPanel4, PanelProperty::DockedWidth},
    {kPanel2, PanelProperty::DockedWidth},    {kPanel1, PanelProperty::DockedWidth},
    {kPanel1, PanelProperty::DockedHeight},   {kPanel2, PanelProperty::DockedHeight},
    {kPanel4, PanelProperty::DockedHeight},   {kPanel1, PanelProperty::SplitHeight},
    {kPanel2, PanelProperty::SplitHeight},    {kPanel4, PanelProperty::SplitHeight},
    {kPanel1, PanelProperty::SplitWidth},     {kPanel2, PanelProperty::SplitWidth},
    {kPanel4, PanelProperty::SplitWidth},
}};

constexpr char kLanguageKey[] = "Curlng_Text";

// These strings become part of the keys on disk, so changing one makes values saved under the old
// key unreachable.
std::string_view propertyName(PanelProperty property) {
    switch (property) {
        case PanelProperty::CurrentDock:
            return "CurrentDock";
        case PanelProperty::Visible:
            return "Visible";
        case PanelProperty::DockPos:
            return "DockPos";
        case PanelProperty::FloatingWidth:
            return "FloatingWidth";
        case PanelProperty::FloatingHeight:
            return "FloatingHeight";
        case PanelProperty::DockedWidth:
            return "DockedWidth";
        case PanelProperty::DockedHeight:
            return "DockedHeight";
        case PanelProperty::SplitHeight:
            return "SplitHeight";
        case PanelProperty::SplitWidth:
            return "SplitWidth";
    }
    // Reached just for a value outside the enumeration; the switch has no default, which lets
    // compilers warn about an enumerator left out.
    return {};
}

// Builds the panel name, an underscore and the property name, so DockPos gives a key ending in
// "_DockPos". Reader, writer and storedPropertyKeys share this function, which keeps their keys
// identical.
std::string propertyKey(const StoredPanelProperty& item) {
    std::string key(item.panel);
    key += '_';
    key += propertyName(item.property);
    return key;
}

// Being a template with an auto& result, it serves both directions: a const WindowSettings yields
// a const panel for writing, a mutable one yields a panel that can be filled.
template <class Settings>
auto& panelNamed(Settings& settings, std::string_view name) {
    if (name == kPanel4) {
        return settings.satellitePanel;
    }
    if (name == kPanel1) {
        return settings.lnbPanel;
    }
    // Any name other than the two tested above lands here, so a fourth panel in the table needs
    // its own test or it would overwrite the transponder panel.
    return settings.transponderPanel;
}

// The integer properties; CurrentDock and Visible have types of their own.
template <class Panel>
auto integerProperty(Panel& panel, PanelProperty property) -> decltype(&panel.dockPos) {
    switch (property) {
        case PanelProperty::DockPos:
            return &panel.dockPos;
        case PanelProperty::FloatingWidth:
            return &panel.floatingWidth;
        case PanelProperty::FloatingHeight:
            return &panel.floatingHeight;
        case PanelProperty::DockedWidth:
            return &panel.dockedWidth;
        case PanelProperty::DockedHeight:
            return &panel.dockedHeight;
        case PanelProperty::SplitHeight:
            return &panel.splitHeight;
        case PanelProperty::SplitWidth:
            return &panel.splitWidth;
        // These two give a null pointer. Callers dereference the result without a check, so they
        // must handle both properties before calling.
        case PanelProperty::CurrentDock:
        case PanelProperty::Visible:
            break;
    }
    return nullptr;
}

// Keys for one panel's floating flag and its coordinates. The member pointer names the
// PanelFloatState they belong to, so one loop can serve every panel.
struct StoredValueKeys {
    const char* floats;
    const char* x;
    const char* y;
    PanelFloatState WindowSettings::*member;
};

// The digits in these keys follow a different numbering from the kPanel constants: Doc1 is the
// satellite panel, while kPanel1 is the LNB panel.
constexpr std::array<StoredValueKeys, 3> kStoredValues{{
    {"Doc1", "Doc1_X", "Doc1_Y", &WindowSettings::satelliteFloat},
    {"Doc2", "Doc2_X", "Doc2_Y", &WindowSettings::lnbFloat},
    {"Doc3", "Doc3_X", "Doc3_Y", &WindowSettings::transponderFloat},
}};

// The placement numbers Windows writes: flags and show commands are small.
constexpr ini::IntegerRange kFlags{0, 0xFFFF};
// Covers the ShowWindow commands from SW_HIDE, 0, to SW_FORCEMINIMIZE, 11.
constexpr ini::IntegerRange kShowCommands{0, 11};
// Starts at 1, so a stored resolution of 0 is ignored like an unreadable one.
constexpr ini::IntegerRange kResolutions{1, 10000};
// Used for the version number: a negative version has to get through the range check so that
// restoreSettingsStore can compare it and refuse the file.
constexpr ini::IntegerRange kAnyInteger{INT_MIN, INT_MAX};

// Changes target just when the key exists and its text parses within the range. Callers therefore
// load the default into target beforehand and get no report of failure.
void readInteger(const IniFile& file, const char* key, int& target, ini::IntegerRange range) {
    if (const auto text = file.value(kSettingsSection, key)) {
        if (const auto number = ini::parseIntegerIn(*text, range)) {
            target = *number;
        }
    }
}

void readBoolean(const IniFile& file, const char* key, bool& target) {
    if (const auto text = file.value(kSettingsSection, key)) {
        if (const auto flag = ini::parseBoolean(*text)) {
            target = *flag;
        }
    }
}

// No range is checked here; the limits are applied when the value is read back.
void writeInteger(IniFile& file, const char* key, int value) {
    file.writeString(kSettingsSection, key, std::to_string(value));
}

// A value of exactly `count` numbers; anything else keeps the current numbers.
template <std::size_t count>
std::optional<std::array<int, count>> readNumbers(const IniFile& file, const char* key,
                                                  ini::IntegerRange range) {
    const auto text = file.value(kSettingsSection, key);
    if (!text) {
        return std::nullopt;
    }
    // An element that is not a number still takes its place in the list as an empty entry, so the
    // count and the entries are checked separately.
    const auto parts = ini::parseIntegerList(*text);
    if (parts.size() != count) {
        return std::nullopt;
    }
    std::array<int, count> numbers{};
    for (std::size_t i = 0; i < count; ++i) {
        // Both limits are inclusive. One bad entry rejects the whole list, so a rectangle is never
        // assembled from a mix of stored and current numbers.
        if (!parts[i] || *parts[i] < range.lowest || *parts[i] > range.highest) {
            return std::nullopt;
        }
        numbers[i] = *parts[i];
    }
    return numbers;
}

}  // namespace

// Reduces Windows show commands to three states. 2, 6 and 7 are SW_SHOWMINIMIZED, SW_MINIMIZE and
// SW_SHOWMINNOACTIVE; 3 is SW_SHOWMAXIMIZED. Everything else, including 0 for hide, becomes
// Normal.
ShowState showStateFromShowCmd(int showCmd) {
    switch (showCmd) {
        case 2:
        case 6:
        case 7:
            return ShowState::Minimized;
        case 3:
            return ShowState::Maximized;
        default:
            return ShowState::Normal;
    }
}

// Gives one representative command per state, so a round trip can change the number: 7 becomes
// Minimized and comes back as 2.
int showCmdFromShowState(ShowState state) {
    switch (state) {
        case ShowState::Minimized:
            return 2;
        case ShowState::Maximized:
            return 3;
        case ShowState::Normal:
            break;
    }
    return 1;
}

// Pixel coordinates saved at one resolution do not fit another: a placement stored at 96 is
// refused when the current value is 120. With no stored resolution the check passes. The rectangle
// must also have a positive width, so one with left equal to right is refused.
bool placementApplies(const WindowPlacement& stored, int currentPixelsPerInch) {
    const bool sameResolution =
        !stored.pixelsPerInch || *stored.pixelsPerInch == currentPixelsPerInch;
    return sameResolution && stored.normalRect.left < stored.normalRect.right;
}

// Lists the keys in the order writeStoredProperties writes them: the 27 panel keys, then the
// language key.
std::vector<std::string> storedPropertyKeys() {
    std::vector<std::string> keys;
    for (const auto& item : kPanelProperties) {
        keys.push_back(propertyKey(item));
    }
    keys.emplace_back(kLanguageKey);
    return keys;
}

void restoreSettingsStore(const IniFile& file, WindowSettings& settings) {
    // A missing or unreadable version counts as the current one.
    int version = kFormVersion;
    readInteger(file, "FormVersion", version, kAnyInteger);
    // Refuses the file as a whole before any setting is touched. With the current version 0, a
    // stored -1 stops here, while 0 and higher numbers are read.
    if (version < kFormVersion) {
        return;
    }
    readWindowPlacement(file, settings.placement);
    readStoredProperties(file, settings);
    readStoredValues(file, settings);
}

void saveSettingsStore(IniFile& file, const WindowSettings& settings) {
    writeInteger(file, "FormVersion", kFormVersion);
    writeWindowPlacement(file, settings.placement);
    writeStoredProperties(file, settings);
    writeStoredValues(file, settings);
}

void readWindowPlacement(const IniFile& file, WindowPlacement& placement) {
    readInteger(file, "Flags", placement.flags, kFlags);
    readInteger(file, "ShowCmd", placement.showCmd, kShowCommands);
    // pixelsPerInch is optional, so readInteger, which needs a plain int to fill, cannot be used.
    // It stays empty when nothing valid is stored, and placementApplies relies on that.
    if (const auto text = file.value(kSettingsSection, "PixelsPerInch")) {
        if (const auto number = ini::parseIntegerIn(*text, kResolutions)) {
            placement.pixelsPerInch = *number;
        }
    }
    // Four numbers hold two points: "1,2,3,4", if parsed as four entries, would give minimized (1,
    // 2) and maximized (3, 4). Both points change together or not at all.
    if (const auto numbers = readNumbers<4>(file, "MinMaxPos", ini::kCoordinates)) {
        placement.minimizedPosition = {(*numbers)[0], (*numbers)[1]};
        placement.maximizedPosition = {(*numbers)[2], (*numbers)[3]};
    }
    if (const auto numbers = readNumbers<4>(file, "NormPos", ini::kCoordinates)) {
        placement.normalRect = {(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
    }
}

void writeWindowPlacement(IniFile& file, const WindowPlacement& placement) {
    writeInteger(file, "Flags", placement.flags);
    writeInteger(file, "ShowCmd", placement.showCmd);
    // An unknown resolution is not written as a number, since any number here would be compared
    // with the current one in placementApplies.
    if (placement.pixelsPerInch) {
        writeInteger(file, "PixelsPerInch", *placement.pixelsPerInch);
    }
    const WindowPoint& min = placement.minimizedPosition;
    const WindowPoint& max = placement.maximizedPosition;
    file.writeString(kSettingsSection, "MinMaxPos",
                     ini::formatIntegerList({min.x, min.y, max.x, max.y}));
    const WindowRect& rect = placement.normalRect;
    file.writeString(kSettingsSection, "NormPos",
                     ini::formatIntegerList({rect.left, rect.top, rect.right, rect.bottom}));
    // A fixed 0 under the bare key. The panels' visibility keys end in "_Visible" after the panel
    // name, so they do not collide with it.
    writeInteger(file, "Visible", 0);
}

void readStoredProperties(const IniFile& file, WindowSettings& settings) {
    // Each key stands alone: a bad value for one property does not stop the others from being
    // restored.
    for (const auto& item : kPanelProperties) {
        const auto text = file.value(kSettingsSection, propertyKey(item));
        if (!text) {
            continue;
        }
        DockablePanelState& panel = panelNamed(settings, item.panel);
        if (item.property == PanelProperty::CurrentDock) {
            if (const auto area = dockAreaFromName(ini::trimmed(*text))) {
                panel.currentDock = *area;
            }
        } else if (item.property == PanelProperty::Visible) {
            if (const auto flag = ini::parseBoolean(*text)) {
                panel.visible = *flag;
            }
        } else if (const auto number = ini::parseIntegerIn(
                       *text, item.property == PanelProperty::DockPos ? ini::kCoordinates
                                                                      : ini::kExtents)) {
            *integerProperty(panel, item.property) = *number;
        }
    }
    // The language text is held in the file as Windows-1251 and converted on the way in;
    // writeStoredProperties does the reverse.
    if (const auto text = file.value(kSettingsSection, kLanguageKey)) {
        settings.currentLanguage = fromCp1251(ini::trimmed(*text));
    }
}

void writeStoredProperties(IniFile& file, const WindowSettings& settings) {
    for (const auto& item : kPanelProperties) {
        const DockablePanelState& panel = panelNamed(settings, item.panel);
        std::string text;
        if (item.property == PanelProperty::CurrentDock) {
            text = std::string(dockAreaName(panel.currentDock));
        } else if (item.property == PanelProperty::Visible) {
            text = ini::formatBoolean(panel.visible);
        } else {
            // The dereference is valid because the two branches above have taken the properties
            // for which integerProperty returns null.
            text = std::to_string(*integerProperty(panel, item.property));
        }
        file.writeString(kSettingsSection, propertyKey(item), text);
    }
    file.writeString(kSettingsSection, kLanguageKey, toCp1251(settings.currentLanguage));
}

void readStoredValues(const IniFile& file, WindowSettings& settings) {
    for (const auto& keys : kStoredValues) {
        PanelFloatState& state = settings.*keys.member;
        // Flag and coordinates are read independently, so an invalid Doc1_X keeps the current x
        // while Doc1_Y can still be applied.
        readBoolean(file, keys.floats, state.floats);
        readInteger(file, keys.x, state.x, ini::kCoordinates);
        readInteger(file, keys.y, state.y, ini::kCoordinates);
    }
}

void writeStoredValues(IniFile& file, const WindowSettings& settings) {
    // The three flags are written before any coordinate: Doc1, Doc2, Doc3, then Doc1_X, Doc1_Y and
    // so on. Merging the two loops would change that order.
    for (const auto& keys : kStoredValues) {
        const PanelFloatState& state = settings.*keys.member;
        file.writeString(kSettingsSection, keys.floats, ini::formatBoolean(state.floats));
    }
    for (const auto& keys : kStoredValues) {
        const PanelFloatState& state = settings.*keys.member;
        writeInteger(file, keys.x, state.x);
        writeInteger(file, keys.y, state.y);
    }
}

// Docks and shows the three panels and clears their floating flags. Panel sizes, the floating x
// and y, the window placement and the language keep their current values.
void restoreDefaultPanelLayout(WindowSettings& settings) {
    settings.satellitePanel.currentDock = DockArea::FirstLeft;
    settings.satellitePanel.visible = true;
    settings.satellitePanel.dockPos = 0;
    settings.transponderPanel.currentDock = DockArea::SecondLeft;
    settings.transponderPanel.visible = true;
    settings.lnbPanel.currentDock = DockArea::FirstLeft;
    settings.lnbPanel.visible = true;
    for (PanelFloatState* state :
         {&settings.satelliteFloat, &settings.lnbFloat, &settings.transponderFloat}) {
        state->floats = false;
    }
}

}  // namespace mivora
