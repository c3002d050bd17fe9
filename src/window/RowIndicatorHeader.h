#pragma once

#include <QHeaderView>

namespace mivora {

class TableModel;

// The narrow column left of a grid's rows: an arrow at the current record, "I" while it
// is edited and "*" while it is being inserted, as database grids show it.
class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit RowIndicatorHeader(QWidget* parent = nullptr);
    void setTableModel(const TableModel* model) { tableModel_ = model; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    const TableModel* tableModel_ = nullptr;
};

}  // namespace mivora
