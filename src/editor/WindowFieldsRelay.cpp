/*
 * Forwards the data module's writes to the target window, but replaces the text meant for the
 * channel fields with a place worked out from the current service. While the service views are
 * detached, stale_ records that the fields need work, and the next Reset does it once. With no
 * target set, writes are dropped.
 */
#include "editor/WindowFieldsRelay.h"

#include "database/TDM_V2x.h"
#include "editor/ServiceTypePlaces.h"

namespace mivora {

// The link is added here and removed in the destructor, so the data module must outlive the relay.
WindowFieldsRelay::WindowFieldsRelay(TDM_V2x& dm) : dm_(dm) {
    dm_.ServiceTable_DataSource.addLink(this);
}

WindowFieldsRelay::~WindowFieldsRelay() {
    dm_.ServiceTable_DataSource.removeLink(this);
}

void WindowFieldsRelay::setStatusPanelText(int panel, const std::string& text) {
    if (target_)
        target_->setStatusPanelText(panel, text);
}

void WindowFieldsRelay::setSpinEditText(SpinEdit edit, const std::string& text) {
    if (edit == SpinEdit::TBXSpinEditItem2)
        return;  // written together with TBXSpinEditItem1
    // The text passed in is ignored; the place is worked out afresh and written to both fields.
    if (edit == SpinEdit::TBXSpinEditItem1) {
        updateServiceFields();
        return;
    }
    if (target_)
        target_->setSpinEditText(edit, text);
}

bool WindowFieldsRelay::isWeekdayPanelVisible() const {
    return target_ && target_->isWeekdayPanelVisible();
}

void WindowFieldsRelay::setWeekdayBoxChecked(int day, bool checked) {
    if (target_)
        target_->setWeekdayBoxChecked(day, checked);
}

void WindowFieldsRelay::showServiceFieldText(const std::string& text) {
    if (!target_)
        return;
    target_->setSpinEditText(SpinEdit::TBXSpinEditItem1, text);
    target_->setSpinEditText(SpinEdit::TBXSpinEditItem2, text);
}

void WindowFieldsRelay::refreshServiceFields() {
    stale_ = false;
    const int place = currentServiceTypePlace(dm_);
    // A place of 0 or less clears both fields.
    showServiceFieldText(place > 0 ? std::to_string(place) : std::string());
}

void WindowFieldsRelay::updateServiceFields() {
    if (!target_)
        return;
    if (dm_.ServiceTable.controlsDisabled() || !dm_.ServiceTable_DataSource.isActive()) {
        stale_ = true;
        return;
    }
    refreshServiceFields();
}

void WindowFieldsRelay::dataChanged(const ViewChange& change) {
    using Kind = ViewChange::Kind;
    if (!target_ || !dm_.ServiceTable_DataSource.isActive())
        return;
    switch (change.kind) {
        case Kind::Reset:
            // A Reset without a postponed update skips the costly pass over the table.
            if (stale_)
                refreshServiceFields();
            break;
        case Kind::RowMoved:
        case Kind::RowInserted:
        case Kind::RowRemoved:
        case Kind::Refreshed:
            refreshServiceFields();
            break;
        case Kind::RowUpdated:
            // A new type changes the current service's place.
            if (change.row == dm_.ServiceTable.visibleIndexOfCurrent())
                refreshServiceFields();
            break;
        default:
            break;
    }
}

}  // namespace mivora
