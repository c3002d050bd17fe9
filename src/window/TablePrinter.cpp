/*
 * Measures a table of texts with the print device's own font metrics, chooses a page orientation
 * and font size for it, and paints it page by page. Both public functions start from the same
 * column widths at full font size, so the orientation picked beforehand and the layout drawn later
 * rest on the same measurements. turnPageToFit changes the device's page layout and belongs before
 * printTextTable, which takes the orientation as it finds it. The device is all that the two calls
 * share.
 */
#include "window/TablePrinter.h"

#include "settings/Language.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace mivora {

namespace {

// The smallest size divided by the full one is the lowest scale handed to the fitting: 6.0 / 8.5,
// about 0.71.
constexpr double kFontPoints = 8.5;
constexpr double kSmallestFontPoints = 6.0;

QFont printFont(double points, bool bold = false) {
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Each column's widest text (its bold title included) plus a character's room on either side.
std::vector<double> textWidths(QPagedPaintDevice& device, double points, const TextTable& table) {
    // Metrics made for the device give widths in its pixels, the unit that paintWidth and
    // device.width() use too.
    const QFontMetricsF metrics(printFont(points), &device);
    const QFontMetricsF titleMetrics(printFont(points, true), &device);
    const std::size_t count = table.titles.size();
    std::vector<double> widths(count, 0.0);
    for (std::size_t c = 0; c < count; ++c)
        widths[c] = titleMetrics.horizontalAdvance(QString::fromStdString(table.titles[c]));
    // Rows may differ in length from the titles: missing cells add nothing, and cells past the
    // last title are neither measured here nor drawn later.
    for (const std::vector<std::string>& row : table.rows)
        for (std::size_t c = 0; c < count && c < row.size(); ++c)
            widths[c] =
                std::max(widths[c], metrics.horizontalAdvance(QString::fromStdString(row[c])));
    const double room = 2 * metrics.averageCharWidth();
    for (double& width : widths)
        width += room;
    return widths;
}

double paintWidth(const QPagedPaintDevice& device, QPageLayout::Orientation orientation) {
    // The layout is a copy, so asking for the width of the other orientation does not turn the
    // device's page.
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(orientation);
    return layout.paintRectPixels(device.logicalDpiX()).width();
}

}  // namespace

PageOrientation turnPageToFit(QPagedPaintDevice& device, const TextTable& table) {
    const PageFit fit = fitColumnsToPage(
        textWidths(device, kFontPoints, table), paintWidth(device, QPageLayout::Portrait),
        paintWidth(device, QPageLayout::Landscape), kSmallestFontPoints / kFontPoints);
    device.setPageOrientation(fit.orientation == PageOrientation::Landscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
    return fit.orientation;
}

PrintedTable printTextTable(QPagedPaintDevice& device, const TextTable& table,
                            const QString& heading) {
    PrintedTable printed;
    const double pageWidth = device.width();
    const PageFit sized = fitColumnsToWidth(textWidths(device, kFontPoints, table), pageWidth,
                                            kSmallestFontPoints / kFontPoints);
    // Text does not scale exactly with the font size: measure again at the size chosen.
    const double points = kFontPoints * sized.scale;
    const QFont font = printFont(points);
    const QFont bold = printFont(points, true);
    const QFontMetricsF metrics(font, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    // The font is settled by now, so 1.0 as the lowest scale rules out a second shrinking, and
    // columns still too wide have to be narrowed. The scale of the first fit is then put back,
    // because it is the one relative to the full size.
    printed.fit = fitColumnsToWidth(textWidths(device, points, table), pageWidth, 1.0);
    printed.fit.scale = sized.scale;
    printed.fit.orientation = device.pageLayout().orientation() == QPageLayout::Landscape
                                  ? PageOrientation::Landscape
                                  : PageOrientation::Portrait;
    const std::vector<double>& widths = printed.fit.widths;

    QPainter painter(&device);
    // When painting cannot start, the result carries the computed fit but 0 pages.
    if (!painter.isActive())
        return printed;
    const QRectF page(0, 0, device.width(), device.height());
    const double rowHeight = metrics.height() * 5 / 4;
    const double top = rowHeight * 3;  // heading, gap, column titles
    // The last row of the page holds the page number and the one above it stays empty.
    const double bottom = page.height() - rowHeight * 2;
    // With a page 1000 high and rows of 20, top is 60 and bottom 960, so 45 rows fit. The minimum
    // of 1 keeps the next division from dividing by zero on a very low page.
    const int rowsPerPage = std::max(1, static_cast<int>((bottom - top) / rowHeight));
    // Rounded up: 101 rows at 45 a page give (101 + 44) / 45 = 3 pages. An empty table still gets
    // one page with its heading and titles.
    const int pages =
        std::max(1, static_cast<int>((table.rows.size() + rowsPerPage - 1) / rowsPerPage));
    const double pad = metrics.averageCharWidth();

    // The metrics passed in must belong to the font set on the painter, or texts are cut by the
    // wrong widths. Titles are drawn again on each page, so a title that is cut counts once per
    // page in elidedCells.
    auto drawRow = [&](const std::vector<std::string>& cells, double y, const QFontMetricsF& fm) {
        double x = 0;
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            const QString whole = QString::fromStdString(cells[c]);
            const double room = widths[c] - 2 * pad;
            QString text = whole;
            if (fm.horizontalAdvance(whole) > room) {
                text = fm.elidedText(whole, Qt::ElideRight, room);
                ++printed.elidedCells;
            }
            painter.drawText(QRectF(x + pad, y, room, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
            x += widths[c];
        }
    };

    for (int p = 0; p < pages; ++p) {
        // The painter already stands on the first page; a new one is started only between pages,
        // which leaves no blank sheet at the end.
        if (p > 0)
            device.newPage();
        painter.setFont(bold);
        painter.drawText(QRectF(0, 0, page.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         heading);
        drawRow(table.titles, rowHeight * 2, boldMetrics);
        painter.setFont(font);
        painter.drawLine(QPointF(0, top), QPointF(page.width(), top));
        const std::size_t first = static_cast<std::size_t>(p) * rowsPerPage;
        // The last page may be partly filled: with 101 rows at 45 a page, the third page runs from
        // row 90 up to, not including, 101.
        const std::size_t last = std::min(table.rows.size(), first + rowsPerPage);
        for (std::size_t r = first; r < last; ++r)
            drawRow(table.rows[r], top + static_cast<double>(r - first) * rowHeight, metrics);
        painter.drawText(QRectF(0, page.height() - rowHeight, page.width(), rowHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         uiText(UiText::PageNumber).arg(p + 1).arg(pages));
    }
    printed.pages = pages;
    return printed;
}

}  // namespace mivora
