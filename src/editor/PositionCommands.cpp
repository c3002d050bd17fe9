// Moving rows to other places: the position fields and the drag moves.
#include "editor/MainEditor.h"
#include "editor/ServiceTypePlaces.h"
#include "editor/WholeNumber.h"

#include <cmath>
#include <limits>

namespace mivora {

namespace {

// Places beyond int are beyond every table: they move nothing.
int clampedPlace(std::int64_t place) {
    if (place > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (place < 0)
        return 0;
    return static_cast<int>(place);
}

std::optional<std::int64_t> stepTarget(double newValue) {
    if (!(newValue > 0))
        return std::nullopt;
    if (newValue >= 9.0e18)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::trunc(newValue));
}

}  // namespace

bool MainEditor::moveInRowOrder(Table& table, int from, int place) {
    const int count = table.totalCount();
    if (place == from || place < 1 || place > count || from < 1 || table.isSorted())
        return false;
    // MoveRecord puts the row before the one standing at its target.
    return table.moveRecord(from, place < from ? place : place + 1);
}

bool MainEditor::MoveToPosition(Table& table, int place) {
    if (table.isEditing())
        table.post();
    if (!table.hasCurrent())
        return false;
    const Field& codeField = table.field("Code");
    const Value code = codeField.value();
    CommandScope command(dm_.journal(), "Move to position");
    const bool moved = moveInRowOrder(table, table.recNo(), place);
    table.refresh();
    table.locate(codeField, code);
    return moved;
}

int MainEditor::currentServiceTypePlace() const {
    return mivora::currentServiceTypePlace(dm_);
}

bool MainEditor::moveServiceToTypePlace(std::int64_t placeAmongType) {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    if (!services.hasCurrent())
        return false;
    // The service goes before (moving up) or after (moving down) the service
    // of its type that stands at that place now; MoveToPosition's rule does
    // exactly that with the whole-table place of that service.
    const int target =
        placeOfServiceTypeRank(dm_, dm_.ServiceTableTypCh->value(), clampedPlace(placeAmongType));
    return MoveToPosition(services, target);
}

bool MainEditor::MoveDraggedRecord(Table& table, int fromPlace) {
    if (table.isEditing())
        table.post();
    const int dropPlace = table.recNo();
    if (dropPlace < 1 || fromPlace < 1 || dropPlace == fromPlace || table.isSorted())
        return false;
    const Field& codeField = table.field("Code");
    const Value movedCode = table.valueAtPlace(fromPlace, codeField);
    CommandScope command(dm_.journal(), "Move dragged row");
    if (!table.moveRecord(fromPlace, dropPlace < fromPlace ? dropPlace : dropPlace + 1))
        return false;
    table.refresh();
    // The cursor follows rows, not places: make the moved row current, as it
    // now stands where the pointer was let go.
    if (!movedCode.isNull())
        table.locate(codeField, movedCode);
    return true;
}

void MainEditor::TBXSpinEditItem1Change(const std::string& text) {
    if (text.empty())
        return;
    relay_.showServiceFieldText(text);
    if (const std::optional<std::int64_t> place = parseWholeNumber(text))
        moveServiceToTypePlace(*place);
}

void MainEditor::TBXSpinEditItem3Change(const std::string& text) {
    if (text.empty())
        return;
    if (const std::optional<std::int64_t> place = parseWholeNumber(text))
        MoveToPosition(dm_.SatelliteTable, clampedPlace(*place));
}

void MainEditor::TBXSpinEditItem4Change(const std::string& text) {
    if (text.empty())
        return;
    if (const std::optional<std::int64_t> place = parseWholeNumber(text))
        MoveToPosition(dm_.TrTable, clampedPlace(*place));
}

void MainEditor::TBXSpinEditItem1Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        moveServiceToTypePlace(*place);
}

void MainEditor::TBXSpinEditItem3Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        MoveToPosition(dm_.SatelliteTable, clampedPlace(*place));
}

void MainEditor::TBXSpinEditItem4Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        MoveToPosition(dm_.TrTable, clampedPlace(*place));
}

void MainEditor::refreshServicePositionFields() {
    relay_.refreshServiceFields();
}

}  // namespace mivora
