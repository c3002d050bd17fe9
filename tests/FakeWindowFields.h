#pragma once

// The window's controls that the rules and the editor write into, as a record, for the
// headless tests of several folders.
#include "database/WindowFields.h"

#include <map>
#include <string>

namespace mivora::testing {

class FakeWindowFields : public WindowFields {
public:
    void setStatusPanelText(int panel, const std::string& text) override { panels[panel] = text; }
    void setSpinEditText(SpinEdit edit, const std::string& text) override { spins[edit] = text; }
    bool isWeekdayPanelVisible() const override { return weekdayPanelVisible; }
    void setWeekdayBoxChecked(int day, bool checked) override { boxes[day] = checked; }

    std::string spin(SpinEdit edit) const {
        auto it = spins.find(edit);
        return it == spins.end() ? std::string() : it->second;
    }

    std::map<int, std::string> panels;
    std::map<SpinEdit, std::string> spins;
    std::map<int, bool> boxes;
    bool weekdayPanelVisible = true;
};

}  // namespace mivora::testing
