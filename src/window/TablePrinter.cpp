/*
 * Lays a table of texts out over as many pages as its rows need and paints it on a paged device.
 * printTextTable() derives the row height from the font, the page count from the row height and
 * the column widths from columnWidths(), then paints heading, titles, rows and page number page by
 * page. Fonts are measured against the device, so that text and page share one unit.
 */
#include "window/TablePrinter.h"

#include "settings/Language.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace mivora {

namespace {

constexpr int kRowsMeasured = 500;  // enough to size the columns of a long list

// Expects the measured rows to have at least as many cells as there are titles, since cells are
// read by title index.
std::vector<int> columnWidths(const QFontMetrics& metrics, const TextTable& table, int total) {
    const std::size_t count = table.titles.size();
    std::vector<int> widths(count, 1);
    for (std::size_t c = 0; c < count; ++c) {
        widths[c] = metrics.horizontalAdvance(QString::fromStdString(table.titles[c]));
        const std::size_t rows = std::min<std::size_t>(table.rows.size(), kRowsMeasured);
        for (std::size_t r = 0; r < rows; ++r)
            widths[c] = std::max(
                widths[c], metrics.horizontalAdvance(QString::fromStdString(table.rows[r][c])));
        // This is the padding of one average character on either side that drawRow() takes off
        // again.
        widths[c] += metrics.averageCharWidth() * 2;
    }
    const int sum = std::max(1, std::accumulate(widths.begin(), widths.end(), 0));
    // Columns shrink in proportion: 300 and 100 on a page 200 wide become 150 and 50. Rounding
    // down keeps the sum within the page, and drawRow() elides what no longer fits.
    if (sum > total)
        for (int& width : widths)
            width = width * total / sum;
    return widths;
}

}  // namespace

int printTextTable(QPagedPaintDevice& device, const TextTable& table, const QString& heading) {
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    QFont font = painter.font();
    font.setPointSizeF(8.5);
    painter.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font, &device);
    const QRect page(0, 0, device.width(), device.height());
    const int rowHeight = metrics.height() * 5 / 4;
    const int top = rowHeight * 3;  // heading, gap, column titles
    const int bottom = page.height() - rowHeight * 2;
    // With a font height of 16 and a page 1000 high, rows are 20, top is 60 and bottom 960, so 45
    // rows fit and 100 rows take (100 + 44) / 45 = 3 pages. An empty table still gets one page
    // with its titles.
    const int rowsPerPage = std::max(1, (bottom - top) / rowHeight);
    const int pages =
        std::max(1, static_cast<int>((table.rows.size() + rowsPerPage - 1) / rowsPerPage));
    const std::vector<int> widths = columnWidths(metrics, table, page.width());
    const int pad = metrics.averageCharWidth();

    auto drawRow = [&](const std::vector<std::string>& cells, int y) {
        int x = 0;
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            const QString text = metrics.elidedText(QString::fromStdString(cells[c]),
                                                    Qt::ElideRight, widths[c] - 2 * pad);
            painter.drawText(QRect(x + pad, y, widths[c] - 2 * pad, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
            x += widths[c];
        }
    };

    for (int p = 0; p < pages; ++p) {
        // The painter starts on the first page, so a new one is requested from the second on.
        if (p > 0)
            device.newPage();
        painter.setFont(bold);
        painter.drawText(QRect(0, 0, page.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         heading);
        drawRow(table.titles, rowHeight * 2);
        painter.setFont(font);
        painter.drawLine(0, top, page.width(), top);
        const std::size_t first = static_cast<std::size_t>(p) * rowsPerPage;
        const std::size_t last = std::min(table.rows.size(), first + rowsPerPage);
        for (std::size_t r = first; r < last; ++r)
            drawRow(table.rows[r], top + static_cast<int>(r - first) * rowHeight);
        painter.drawText(QRect(0, page.height() - rowHeight, page.width(), rowHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         uiText(UiText::PageNumber).arg(p + 1).arg(pages));
    }
    return pages;
}

}  // namespace mivora
