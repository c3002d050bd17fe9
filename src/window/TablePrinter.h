#pragma once

#include "exchange/PageFit.h"
#include "exchange/TextTable.h"

#include <QString>

class QPagedPaintDevice;

namespace mivora {

struct PrintedTable {
    int pages = 0;
    PageFit fit;          // the column widths, orientation and font scale used
    int elidedCells = 0;  // texts cut short because even the smallest font was too wide
};

// Turns the page to landscape when the table's columns do not fit a portrait
// page at full size (and back to portrait when they do). Call before printing;
// the user may still turn the page in the preview.
PageOrientation turnPageToFit(QPagedPaintDevice& device, const TextTable& table);

// Lays a table of texts out on pages in the device's current orientation: the
// heading (file name and date) above the column titles on every page, the page
// number below. Each column is as wide as its widest text; when they do not fit
// the font is scaled down, and only below the smallest font are the widest
// columns cut (their texts elided).
PrintedTable printTextTable(QPagedPaintDevice& device, const TextTable& table,
                            const QString& heading);

}  // namespace mivora
