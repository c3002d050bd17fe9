#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mivora {

enum class SortMarker { None, Ascending, Descending };

// The sort markers of one grid's column titles. Marking is cumulative: the
// marked columns are kept in the order in which they were marked, and all of
// them show one direction.
class GridSortMarkers {
public:
    // Steps the column's marker: none -> ascending -> descending -> none.
    // Returns the descending option the table gets, or nothing when the
    // option stays as it is (the column went back to none).
    std::optional<bool> step(const std::string& column);

    SortMarker marker(const std::string& column) const;
    // Marked columns in marking order.
    const std::vector<std::string>& markedColumns() const { return marked_; }
    bool empty() const { return marked_.empty(); }
    void clear();

private:
    std::vector<std::string> marked_;
    SortMarker direction_ = SortMarker::None;  // the one direction of every marked column
};

}  // namespace mivora
