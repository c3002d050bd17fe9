#pragma once

#include <QHeaderView>

#include <vector>

namespace mivora {

enum class ColumnSortMarker { None, Ascending, Descending };

// Column titles that draw a sort marker on every marked column (QHeaderView's own
// indicator shows one column only) and can break long titles into lines.
class SortMarkerHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit SortMarkerHeader(QWidget* parent = nullptr);

    void setMarkers(std::vector<ColumnSortMarker> markers);
    ColumnSortMarker marker(int logicalIndex) const;
    const std::vector<ColumnSortMarker>& markers() const { return markers_; }
    // Titles wrap at blanks into as many lines as they need.
    void setMultiLine(bool multiLine);
    // Pixels a column needs to show its title whole: the whole text, or the longest word
    // of a title that wraps, the margins and the sort marker of a marked column.
    int titleWidth(int logicalIndex) const;

signals:
    void markersChanged();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    std::vector<ColumnSortMarker> markers_;
    bool multiLine_ = false;
};

}  // namespace mivora
