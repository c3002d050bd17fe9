#pragma once

#include "exchange/TextTable.h"

#include <QString>

class QPagedPaintDevice;

namespace mivora {

// Lays a table of texts out on pages: the heading (file name and date) above
// the column titles on every page, the page number below. Columns share the
// width by their widest texts; a text too wide for its column is elided.
// Returns the pages printed.
int printTextTable(QPagedPaintDevice& device, const TextTable& table, const QString& heading);

}  // namespace mivora
