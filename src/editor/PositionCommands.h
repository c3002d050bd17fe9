#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace mivora {

class TDM_V2x;
class Table;
class WindowFieldsRelay;

// Positions and moves: the position fields, moving a row to a place, the drag of one
// row, and the channel numbers that follow from the order. Places are 1-based over all
// rows of a table.
//
// Every command that moves rows ends with rowMoved, the moved row current: it
// renumbers the channels after a service move and tells the listener, so that the
// window keeps the row in sight. An undo or redo, which puts numbers back itself,
// tells the window directly instead.
class PositionCommands {
public:
    // Renumbers both channel lists when a posted service changed between TV and radio.
    PositionCommands(TDM_V2x& dm, WindowFieldsRelay& fields);
    ~PositionCommands();
    PositionCommands(const PositionCommands&) = delete;
    PositionCommands& operator=(const PositionCommands&) = delete;

    void setRowMovedListener(std::function<void(Table&)> listener) {
        rowMovedListener_ = std::move(listener);
    }
    void rowMoved(Table& table);
    // Moves the current row to the place; false when nothing moved.
    bool MoveToPosition(Table& table, int place);
    // The channel position fields: the current service's place among the
    // services of its type (TV or radio), 0 without a current service.
    int currentServiceTypePlace() const;
    // Moves the current service to that place among the services of its type.
    bool moveServiceToTypePlace(std::int64_t placeAmongType);
    // The channel numbers the next save writes: N = the place among the services of the
    // same type (TV or radio) in the table's current order. Run after every add, delete
    // and move of services, so that N never waits for the save.
    void renumberChannels();
    // A release after a drag: the row pressed at fromPlace goes to the place
    // of the current row, and stays current.
    bool MoveDraggedRecord(Table& table, int fromPlace);
    // Change handlers of the position fields (the typed number, once the user is done
    // typing) and their spin buttons. A text that is not a whole number moves nothing; a
    // typed number beyond the list moves the row to the last place.
    void TBXSpinEditItem1Change(const std::string& text);  // TV and radio fields
    void TBXSpinEditItem3Change(const std::string& text);  // satellite
    void TBXSpinEditItem4Change(const std::string& text);  // transponder
    void TBXSpinEditItem1Step(double newValue);
    void TBXSpinEditItem3Step(double newValue);
    void TBXSpinEditItem4Step(double newValue);
    // Shows the current service's place again in both channel fields.
    void refreshServicePositionFields();
    // The satellite or transponder field shows the current row's place.
    void showPlaceOf(Table& table);

private:
    bool moveInRowOrder(Table& table, int from, int place);
    void moveTypedToPosition(Table& table, std::int64_t place);
    bool moveByPositionField(Table& table, const std::function<bool()>& move);

    TDM_V2x& dm_;
    WindowFieldsRelay& fields_;
    std::function<void(Table&)> rowMovedListener_;
};

}  // namespace mivora
