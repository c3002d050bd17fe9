#pragma once

#include <string>

namespace mivora {

// The controls of the main window that the record rules write to. Setting
// them only shows a value: it never starts a move.
class WindowFields {
public:
    enum class SpinEdit { TBXSpinEditItem1, TBXSpinEditItem2, TBXSpinEditItem3, TBXSpinEditItem4 };

    virtual ~WindowFields() = default;
    // Panels of TBXStatusBar1, counted from 0.
    virtual void setStatusPanelText(int panel, const std::string& text) = 0;
    virtual void setSpinEditText(SpinEdit edit, const std::string& text) = 0;
    // The weekday panel TBXDockablePanel3 and its boxes DBCheckBoxEh_1 to _7.
    virtual bool isWeekdayPanelVisible() const = 0;
    virtual void setWeekdayBoxChecked(int day, bool checked) = 0;
};

}  // namespace mivora
