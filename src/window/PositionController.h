#pragma once

#include <QString>

#include <array>

class QCheckBox;

namespace mivora {

class MainWindowContext;

// The position fields of the toolbars (the current satellite's, transponder's and
// channel's place) and the timers: adding and deleting them, and their weekday boxes.
class PositionController {
public:
    PositionController(MainWindowContext& context, const std::array<QCheckBox*, 7>& weekdayBoxes);

    void TBXSpinEditItem1Change(const QString& text);
    void TBXSpinEditItem3Change(const QString& text);
    void TBXSpinEditItem4Change(const QString& text);
    void TBXSpinEditItem1Step(double value);
    void TBXSpinEditItem3Step(double value);
    void TBXSpinEditItem4Step(double value);

    void TBXItem20Click();
    void TBXItem21Click();
    // A weekday box (DBCheckBoxEh_1..7) was clicked.
    void DBCheckBoxEh_1Click(QCheckBox* box);
    // The boxes show what the current timer holds.
    void refreshWeekdayBoxes();

private:
    MainWindowContext& context_;
    const std::array<QCheckBox*, 7>& weekdayBoxes_;
};

}  // namespace mivora
