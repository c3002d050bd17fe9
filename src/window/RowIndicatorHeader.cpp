/*
 * Paints a narrow vertical header in which the section of the table's current record carries a
 * mark. The style draws the plain section first; the current row and the edit state are then read
 * from the model while painting. Neither is stored here, so a moved cursor shows only after a
 * repaint.
 */
#include "window/RowIndicatorHeader.h"

#include "window/TableModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace mivora {

RowIndicatorHeader::RowIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize RowIndicatorHeader::sizeHint() const {
    // The sections show no text: measuring their contents, as the base class does on
    // every layout of the grid, would only be thrown away.
    return {12, defaultSectionSize()};
}

void RowIndicatorHeader::paintSection(QPainter* painter, const QRect& rect,
                                      int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    // Without a model, or with currentRow() at -1, the sections stay bare.
    if (!tableModel_ || logicalIndex != tableModel_->currentRow())
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    const QPoint c = rect.center();
    const TableState state = tableModel_->table().state();
    if (state == TableState::Edit || state == TableState::Insert) {
        QFont f = font();
        f.setBold(true);
        painter->setFont(f);
        painter->drawText(rect, Qt::AlignCenter,
                          state == TableState::Insert ? QStringLiteral("*") : QStringLiteral("I"));
    } else {
        // Offsets from the centre: for c = (6, 10) the corners are (4, 6), (8, 10) and (4, 14), a
        // triangle pointing right at the record.
        QPainterPath arrow;
        arrow.moveTo(c.x() - 2, c.y() - 4);
        arrow.lineTo(c.x() + 2, c.y());
        arrow.lineTo(c.x() - 2, c.y() + 4);
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    }
    painter->restore();
}

}  // namespace mivora
