// The position fields and the timers of the main window: each handler hands over to
// MainEditor.
#include "window/PositionController.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "window/MainWindowContext.h"

#include <QCheckBox>

namespace mivora {

// Both arguments are kept as references, so the context and the array must outlive the controller.
// The array is read at each refresh, so boxes put into it later are picked up as well.
PositionController::PositionController(MainWindowContext& context,
                                       const std::array<QCheckBox*, 7>& weekdayBoxes)
    : context_(context), weekdayBoxes_(weekdayBoxes) {}

// ---------------------------------------------------------------- positions

void PositionController::TBXSpinEditItem1Change(const QString& text) {
    // Without an editor the typed text is dropped. Otherwise it goes on as UTF-8, which is what
    // toStdString() makes of a QString.
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded(
            [&] { editor->positions().TBXSpinEditItem1Change(text.toStdString()); });
}

void PositionController::TBXSpinEditItem3Change(const QString& text) {
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded(
            [&] { editor->positions().TBXSpinEditItem3Change(text.toStdString()); });
}

void PositionController::TBXSpinEditItem4Change(const QString& text) {
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded(
            [&] { editor->positions().TBXSpinEditItem4Change(text.toStdString()); });
}

void PositionController::TBXSpinEditItem1Step(double value) {
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded([&] { editor->positions().TBXSpinEditItem1Step(value); });
}

void PositionController::TBXSpinEditItem3Step(double value) {
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded([&] { editor->positions().TBXSpinEditItem3Step(value); });
}

void PositionController::TBXSpinEditItem4Step(double value) {
    if (MainEditor* editor = context_.mainEditor())
        context_.runGuarded([&] { editor->positions().TBXSpinEditItem4Step(value); });
}

// ---------------------------------------------------------------- timers

void PositionController::TBXItem20Click() {
    context_.runGuarded([&] { context_.mainEditor()->timers().TBXItem20Click(); });
}

void PositionController::TBXItem21Click() {
    context_.runGuarded([&] { context_.mainEditor()->timers().TBXItem21Click(); });
}

void PositionController::DBCheckBoxEh_1Click(QCheckBox* box) {
    MainEditor* editor = context_.mainEditor();
    if (!box || !editor)
        return;
    const QString name = box->objectName();
    // The last character of the object name is the day: DBCheckBoxEh_3 gives 3. toInt() returns 0
    // for a character that is no digit, so the range test below turns such a name away too.
    const int day = name.right(1).toInt();
    if (!name.startsWith(QLatin1String("DBCheckBoxEh_")) || day < 1 || day > 7)
        return;
    context_.runGuarded([&] { editor->timers().DBCheckBoxEh_1Click(day, box->isChecked()); });
    // Qt has already switched the box when its click arrives. Reading the timer back puts the box
    // right when the editor did not take the change.
    refreshWeekdayBoxes();
}

void PositionController::refreshWeekdayBoxes() {
    // The boxes show what the current timer holds, also when a click changed nothing.
    TDM_V2x& dm = *context_.dataModule();
    const bool hasTimer = dm.AlarmTable.hasCurrent();
    // Day n is bit n, and bit 0 belongs to no box: 10 is 2 + 8, so boxes 1 and 3 are checked.
    // Without a current timer the value is 0 and the boxes are cleared. setChecked() does not emit
    // clicked(), so a refresh is not taken for a click.
    const std::int64_t days = hasTimer ? dm.AlarmTablealarmDays->asInteger() : 0;
    for (int day = 1; day <= 7; ++day)
        if (QCheckBox* box = weekdayBoxes_[static_cast<std::size_t>(day - 1)])
            box->setChecked((days & (1LL << day)) != 0);
}

}  // namespace mivora
