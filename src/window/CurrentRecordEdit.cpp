/*
 * Writes one value into the current record for a bound control, entering edit state first if
 * needed and announcing the change through the source afterwards.
 */
#include "window/CurrentRecordEdit.h"

#include <exception>

namespace mivora {

bool writeCurrentField(Table& table, DataSource& source, Field& field, const Value& value,
                       const std::function<void(const QString&)>& report) {
    if (!source.isActive() || !table.hasCurrent())
        return false;
    try {
        // A refused edit returns false without calling report, which is kept for exceptions.
        if (!table.isEditing() && !table.edit())
            return false;
        field.setValue(value);
        // A record being inserted is announced with row -1 instead of a visible index.
        const bool inserting = table.state() == TableState::Insert;
        source.notify(
            {ViewChange::Kind::RowUpdated, inserting ? -1 : table.visibleIndexOfCurrent()});
        return true;
    } catch (const std::exception& error) {
        if (report)
            report(QString::fromUtf8(error.what()));
        return false;
    }
}

}  // namespace mivora
