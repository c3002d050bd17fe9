/*
 * Binds a check box to one field: the box keeps references to table, source and field, and holds a
 * nested DataLink whose dataChanged override takes the source's ViewChange messages.
 */
#pragma once

#include "database/DataSource.h"
#include "database/Table.h"

#include <QCheckBox>

#include <functional>

namespace mivora {

// A check box bound to a boolean field of a table's current record.
class BoundCheckBox : public QCheckBox {
    Q_OBJECT

public:
    BoundCheckBox(const QString& text, Table& table, DataSource& source, Field& field,
                  QWidget* parent = nullptr);
    ~BoundCheckBox() override;

    std::function<void(const QString&)> errorHandler;
    void refresh();

private:
    class Link : public DataLink {
    public:
        explicit Link(BoundCheckBox& box) : box_(box) {}
        void dataChanged(const ViewChange& change) override;

    private:
        BoundCheckBox& box_;
    };

    void write(bool checked);

    // Held by reference, so table, source and field must outlive the box.
    Table& table_;
    DataSource& source_;
    Field& field_;
    // Receives *this while the box is still being built; Link's constructor merely stores the
    // reference.
    Link link_{*this};
};

}  // namespace mivora
