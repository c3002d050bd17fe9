/*
 * Draws a horizontal header whose sections each carry their own sort marker and whose titles may
 * wrap. The owner sets the markers by logical column; painting and width measuring both ask
 * marker(), so a column's reserved room follows its state. titleWidth() and paintSection() share
 * the same margins and marker space and must be changed together, or titles get cut.
 */
#include "window/SortMarkerHeader.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

#include <algorithm>

namespace mivora {

SortMarkerHeader::SortMarkerHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
}

void SortMarkerHeader::setMarkers(std::vector<ColumnSortMarker> markers) {
    // Setting equal markers again neither repaints nor signals, so a listener that sets them back
    // does not start a loop.
    if (markers == markers_)
        return;
    markers_ = std::move(markers);
    viewport()->update();
    emit markersChanged();
}

// A column beyond the end of the list counts as unmarked, so the list may be shorter than the
// number of columns.
ColumnSortMarker SortMarkerHeader::marker(int logicalIndex) const {
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(markers_.size()))
        return ColumnSortMarker::None;
    return markers_[static_cast<std::size_t>(logicalIndex)];
}

void SortMarkerHeader::setMultiLine(bool multiLine) {
    multiLine_ = multiLine;
    // The size hint depends on the mode, so the layout has to ask for it again.
    updateGeometry();
}

int SortMarkerHeader::titleWidth(int logicalIndex) const {
    if (!model())
        return 0;
    const QString title =
        model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QFontMetrics metrics = fontMetrics();
    int text = 0;
    if (multiLine_) {
        // Lines break at blanks, so the widest single word decides the width.
        for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            text = std::max(text, metrics.horizontalAdvance(word));
    } else {
        text = metrics.horizontalAdvance(title);
    }
    // paintSection's margins, a pixel of air, and the marker's room.
    const int markerSpace = marker(logicalIndex) == ColumnSortMarker::None ? 0 : 12;
    // A 50 pixel title with a marker needs 50 + 6 + 2 + 12 = 70; paintSection then leaves it 70 -
    // 6 - 12 = 52.
    return text + 2 * 3 + 2 + markerSpace;
}

QSize SortMarkerHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (multiLine_)
        size.setHeight(fontMetrics().height() * 2 + 8);
    return size;
}

void SortMarkerHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    const ColumnSortMarker m = marker(logicalIndex);
    const int markerSpace = m == ColumnSortMarker::None ? 0 : 12;

    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QString title = option.text;
    // With the text removed the style paints just the section's frame and background; the title is
    // drawn below, clear of the marker.
    option.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    QRect textRect = rect.adjusted(3, 1, -3 - markerSpace, -1);
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    int flags = int(defaultAlignment());
    if (multiLine_)
        flags |= Qt::TextWordWrap;
    // A wrapped title is passed whole, since eliding would shorten it to a single line.
    const QString shown =
        multiLine_ ? title : fontMetrics().elidedText(title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, flags, shown);

    // With the section's right edge at 99 the centre is 99 - 3 - 6 = 90, so the triangle spans 86
    // to 94, while the text rectangle ends at 84.
    if (m != ColumnSortMarker::None) {
        // A small filled triangle: pointing up for ascending, down for descending.
        const int cx = rect.right() - 3 - markerSpace / 2;
        const int cy = rect.center().y();
        QPainterPath triangle;
        if (m == ColumnSortMarker::Ascending) {
            triangle.moveTo(cx - 4, cy + 2);
            triangle.lineTo(cx + 4, cy + 2);
            triangle.lineTo(cx, cy - 3);
        } else {
            triangle.moveTo(cx - 4, cy - 2);
            triangle.lineTo(cx + 4, cy - 2);
            triangle.lineTo(cx, cy + 3);
        }
        triangle.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, palette().color(QPalette::ButtonText));
    }
    painter->restore();
}

}  // namespace mivora
