// Moving rows to other places: the position fields and the drag moves.
#include "editor/PositionCommands.h"

#include "database/TDM_V2x.h"
#include "editor/ServiceTypePlaces.h"
#include "editor/WholeNumber.h"
#include "editor/WindowFieldsRelay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

PositionCommands::PositionCommands(TDM_V2x& dm, WindowFieldsRelay& fields)
    : dm_(dm), fields_(fields) {
    // A channel that changed between TV and radio renumbers both lists in the same step.
    dm_.ServiceTable.afterPost = [this](Table&, bool inserted, const std::vector<int>& changed) {
        const int type = dm_.ServiceTableTypCh->index();
        if (!inserted && std::find(changed.begin(), changed.end(), type) != changed.end()) {
            renumberChannels();
            refreshServicePositionFields();
        }
    };
}

PositionCommands::~PositionCommands() {
    dm_.ServiceTable.afterPost = nullptr;
}

bool PositionCommands::moveInRowOrder(Table& table, int from, int place) {
    const int count = table.totalCount();
    if (place == from || place < 1 || place > count || from < 1 || table.isSorted())
        return false;
    // MoveRecord puts the row before the one standing at its target.
    return table.moveRecord(from, place < from ? place : place + 1);
}

void PositionCommands::rowMoved(Table& table) {
    if (&table == &dm_.ServiceTable)
        renumberChannels();
    if (rowMovedListener_)
        rowMovedListener_(table);
}

bool PositionCommands::MoveToPosition(Table& table, int place) {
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
    if (moved)
        rowMoved(table);
    return moved;
}

void PositionCommands::renumberChannels() {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    const Field& typCh = *dm_.ServiceTableTypCh;
    const Field& n = *dm_.ServiceTableN;
    const Field& code = *dm_.ServiceTableCode;
    // Numbered as the writers number them: radio (TypCh 0) apart, every other type with
    // the TV services, in the order the table shows.
    std::int64_t tv = 0;
    std::int64_t radio = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> changes;
    const int total = services.totalCount();
    for (int place = 1; place <= total; ++place) {
        const Value type = services.valueOf(services.rowIdAtPlace(place), typCh);
        const bool isRadio = !type.isNull() && type.asInteger() == 0;
        const std::int64_t number = isRadio ? ++radio : ++tv;
        if (services.valueOf(services.rowIdAtPlace(place), n) != Value(number))
            changes.emplace_back(services.valueOf(services.rowIdAtPlace(place), code).asInteger(),
                                 number);
    }
    if (changes.empty())
        return;
    CommandScope command(dm_.journal(), "Renumber channels");
    for (const auto& [rowCode, number] : changes)
        services.setValueOf(services.rowIdByCode(rowCode), n, number);
}

int PositionCommands::currentServiceTypePlace() const {
    return mivora::currentServiceTypePlace(dm_);
}

bool PositionCommands::moveServiceToTypePlace(std::int64_t placeAmongType) {
    Table& services = dm_.ServiceTable;
    if (services.isEditing())
        services.post();
    if (!services.hasCurrent())
        return false;
    if (placeAmongType < 1)
        return false;
    // The service goes before (moving up) or after (moving down) the service
    // of its type that stands at that place now; MoveToPosition's rule does
    // exactly that with the whole-table place of that service.
    const int target =
        placeOfServiceTypeRank(dm_, dm_.ServiceTableTypCh->value(), clampedPlace(placeAmongType));
    return MoveToPosition(services, target);
}

bool PositionCommands::MoveDraggedRecord(Table& table, int fromPlace) {
    if (table.isEditing())
        table.post();
    const int dropPlace = table.recNo();
    if (dropPlace < 1 || fromPlace < 1 || dropPlace == fromPlace || table.isSorted())
        return false;
    const Field& codeField = table.field("Code");
    const Value movedCode = table.valueOf(table.rowIdAtPlace(fromPlace), codeField);
    CommandScope command(dm_.journal(), "Move dragged row");
    if (!table.moveRecord(fromPlace, dropPlace < fromPlace ? dropPlace : dropPlace + 1))
        return false;
    table.refresh();
    // The cursor follows rows, not places: make the moved row current, as it
    // now stands where the pointer was let go.
    if (!movedCode.isNull())
        table.locate(codeField, movedCode);
    rowMoved(table);
    return true;
}

// A position field clicked or typed into again and again moves its row in one undo step.
bool PositionCommands::moveByPositionField(Table& table, const std::function<bool()>& move) {
    if (table.isEditing())
        table.post();  // a step of its own
    CommandScope command(dm_.journal(), "Move to position");
    command.markRepeatable({&table, table.currentRowId(), ChangeJournal::RepeatKey::kPlace});
    return move();
}

void PositionCommands::TBXSpinEditItem1Change(const std::string& text) {
    if (text.empty())
        return;
    fields_.showServiceFieldText(text);
    const std::optional<std::int64_t> place = parseWholeNumber(text);
    if (!place || !dm_.ServiceTable.hasCurrent())
        return;
    const int count = serviceTypeCount(dm_, dm_.ServiceTableTypCh->value());
    if (!moveByPositionField(dm_.ServiceTable, [&] {
            return moveServiceToTypePlace(std::min<std::int64_t>(*place, count));
        }))
        refreshServicePositionFields();
}

void PositionCommands::TBXSpinEditItem3Change(const std::string& text) {
    if (text.empty())
        return;
    if (const std::optional<std::int64_t> place = parseWholeNumber(text))
        moveTypedToPosition(dm_.SatelliteTable, *place);
}

void PositionCommands::TBXSpinEditItem4Change(const std::string& text) {
    if (text.empty())
        return;
    if (const std::optional<std::int64_t> place = parseWholeNumber(text))
        moveTypedToPosition(dm_.TrTable, *place);
}

void PositionCommands::moveTypedToPosition(Table& table, std::int64_t place) {
    const int last = table.totalCount();
    if (moveByPositionField(table,
                            [&] {
                                return MoveToPosition(
                                    table, clampedPlace(std::min<std::int64_t>(place, last)));
                            }) ||
        !table.hasCurrent())
        return;
    // The field shows the row's place again, not a number that moved nothing.
    showPlaceOf(table);
}

void PositionCommands::TBXSpinEditItem1Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        moveByPositionField(dm_.ServiceTable, [&] { return moveServiceToTypePlace(*place); });
}

void PositionCommands::TBXSpinEditItem3Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        moveByPositionField(dm_.SatelliteTable, [&] {
            return MoveToPosition(dm_.SatelliteTable, clampedPlace(*place));
        });
}

void PositionCommands::TBXSpinEditItem4Step(double newValue) {
    if (const std::optional<std::int64_t> place = stepTarget(newValue))
        moveByPositionField(dm_.TrTable,
                            [&] { return MoveToPosition(dm_.TrTable, clampedPlace(*place)); });
}

void PositionCommands::refreshServicePositionFields() {
    fields_.refreshServiceFields();
}

void PositionCommands::showPlaceOf(Table& table) {
    const auto field = &table == &dm_.SatelliteTable ? WindowFields::SpinEdit::TBXSpinEditItem3
                                                     : WindowFields::SpinEdit::TBXSpinEditItem4;
    fields_.setSpinEditText(field, std::to_string(table.recNo()));
}

}  // namespace mivora
