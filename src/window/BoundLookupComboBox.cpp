/*
 * Keeps a drop-down and one field of the current record in step. Changes reported by the data
 * source reach refresh() through the link, and a user's pick goes the other way through pick(),
 * which ends in refresh() so that the box shows what the field really holds, even after a failed
 * write.
 */
#include "window/BoundLookupComboBox.h"

#include "window/CurrentRecordEdit.h"

#include <QSignalBlocker>

#include <exception>

namespace mivora {

BoundLookupComboBox::BoundLookupComboBox(Table& table, DataSource& source, Field& field,
                                         QWidget* parent)
    : LookupComboBox(parent), table_(table), source_(source), field_(field) {
    source_.addLink(&link_);
    connect(this, &QComboBox::activated, this, &BoundLookupComboBox::pick);
    refresh();
}

BoundLookupComboBox::~BoundLookupComboBox() {
    source_.removeLink(&link_);
}

void BoundLookupComboBox::Link::dataChanged(const ViewChange& change) {
    if (change.kind != ViewChange::Kind::RowAboutToBeRemoved)
        box_.refresh();
}

void BoundLookupComboBox::refresh() {
    // Setting the index here must not raise signals as if the selection had been changed by hand.
    const QSignalBlocker blocker(this);
    const bool hasRecord = source_.isActive() && table_.hasCurrent();
    setEnabled(hasRecord);
    setCurrentIndex(hasRecord ? indexOfKey(field_.value()) : -1);
}

void BoundLookupComboBox::pick(int index) {
    const Value key = keyAt(index);
    // A null key or the value already held writes nothing, and only a successful write is posted.
    if (!key.isNull() && compareValues(key, field_.value()) != 0 &&
        writeCurrentField(table_, source_, field_, key, errorHandler) && postsAtOnce_) {
        try {
            table_.post();
        } catch (const std::exception& error) {
            if (errorHandler)
                errorHandler(QString::fromUtf8(error.what()));
        }
    }
    refresh();
}

}  // namespace mivora
