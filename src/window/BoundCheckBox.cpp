/*
 * Keeps a check box in step with a boolean field of the current record: changes in the data source
 * reach refresh() through the link, and clicks go to write(). The destructor must remove the link,
 * or the source would keep a pointer into a destroyed box.
 */
#include "window/BoundCheckBox.h"

#include "window/CurrentRecordEdit.h"

#include <QSignalBlocker>

namespace mivora {

BoundCheckBox::BoundCheckBox(const QString& text, Table& table, DataSource& source, Field& field,
                             QWidget* parent)
    : QCheckBox(text, parent), table_(table), source_(source), field_(field) {
    source_.addLink(&link_);
    connect(this, &QCheckBox::clicked, this, &BoundCheckBox::write);
    refresh();
}

BoundCheckBox::~BoundCheckBox() {
    source_.removeLink(&link_);
}

void BoundCheckBox::Link::dataChanged(const ViewChange& change) {
    if (change.kind != ViewChange::Kind::RowAboutToBeRemoved)
        box_.refresh();
}

void BoundCheckBox::refresh() {
    const QSignalBlocker blocker(this);
    // Without a current record the box is disabled and unchecked, and the field is not read.
    const bool hasRecord = source_.isActive() && table_.hasCurrent();
    setEnabled(hasRecord);
    setChecked(hasRecord && field_.value().asBoolean());
}

void BoundCheckBox::write(bool checked) {
    writeCurrentField(table_, source_, field_, Value(checked), errorHandler);
    // Shows the value the field really holds, which may differ from the click if the write did not
    // succeed.
    refresh();
}

}  // namespace mivora
