/*
 * Cycles a column through unmarked, ascending and descending, with one direction shared by all
 * marked columns.
 */
#include "editor/SortMarkers.h"

#include <algorithm>

namespace mivora {

std::optional<bool> GridSortMarkers::step(const std::string& column) {
    auto it = std::find(marked_.begin(), marked_.end(), column);
    if (it == marked_.end()) {
        // A newly marked column sorts ascending, and so do all others.
        marked_.push_back(column);
        direction_ = SortMarker::Ascending;
        return false;
    }
    // With A and B marked ascending, stepping A turns both descending; stepping A again unmarks it
    // and leaves B descending. Only when the last mark goes does the direction reset.
    if (direction_ == SortMarker::Ascending) {
        direction_ = SortMarker::Descending;
        return true;
    }
    marked_.erase(it);
    if (marked_.empty())
        direction_ = SortMarker::None;
    return std::nullopt;
}

SortMarker GridSortMarkers::marker(const std::string& column) const {
    if (std::find(marked_.begin(), marked_.end(), column) == marked_.end())
        return SortMarker::None;
    return direction_;
}

void GridSortMarkers::clear() {
    marked_.clear();
    direction_ = SortMarker::None;
}

}  // namespace mivora
