#pragma once

#include "database/Field.h"

#include <QIcon>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace mivora {

class Table;
class TableModel;

// One column of a data-bound grid.
struct DBGridColumn {
    const Field* field = nullptr;
    QString title;            // empty: the field's label
    int width = 0;            // pixels; 0 takes the field's width in characters
    bool readOnly = false;    // on top of what the field itself allows
    bool fixedWidth = false;  // kept when the grid fits its columns to its width
    int minimumWidth = 0;     // pixels the column never goes below
    std::map<std::int64_t, QIcon> images;
    // A cell colour of its own, taken from the grid's palette when painting, so that it
    // follows a dark style.
    std::optional<QPalette::ColorRole> background;
    // A lookup column whose list is a whole table: the model of its drop-down (several
    // columns with titles), the column shown in the cell, the list's width in pixels.
    // Without it the drop-down lists the lookup's constant names.
    TableModel* listModel = nullptr;
    // A plain key field edited through the names of a constant list (Code, Name).
    const Table* pickList = nullptr;
    int listDisplayColumn = 0;
    int listWidth = 0;
};

// Every field marked shown, in field order, titled with its label.
std::vector<DBGridColumn> shownColumns(const Table& table);
// The named fields in this order.
std::vector<DBGridColumn> namedColumns(const Table& table,
                                       std::initializer_list<const char*> names);

}  // namespace mivora
