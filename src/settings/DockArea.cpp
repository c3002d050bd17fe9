/*
 * Translates docking areas to and from the names kept in the settings file, with one table serving
 * both directions so that a written name reads back as the same area.
 */
#include "settings/DockArea.h"

#include "settings/IniValues.h"

#include <array>
#include <utility>

namespace mivora {

namespace {

constexpr std::array<std::pair<DockArea, std::string_view>, 7> kNames{{
    {DockArea::FirstLeft, "TBXMultiDock3"},
    {DockArea::SecondLeft, "TBXMultiDock4"},
    {DockArea::Top, "TBXMultiDock1"},
    {DockArea::Right, "TBXMultiDock6"},
    {DockArea::Bottom, "TBXMultiDock5"},
    {DockArea::TimerPageRight, "TBXMultiDock2"},
    {DockArea::Floating, "(null)"},
}};

}  // namespace

std::string_view dockAreaName(DockArea area) {
    for (const auto& [candidate, name] : kNames) {
        if (candidate == area) {
            return name;
        }
    }
    return "(null)";
}

// "(null)" is itself a table name and gives Floating, so an empty result means an unknown name,
// not a floating panel.
std::optional<DockArea> dockAreaFromName(std::string_view name) {
    for (const auto& [area, candidate] : kNames) {
        if (ini::equalsIgnoringCase(name, candidate)) {
            return area;
        }
    }
    return std::nullopt;
}

}  // namespace mivora
