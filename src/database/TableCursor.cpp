// The cursor (navigation, the current row) and the views a table tells of its changes.

#include "database/DataSource.h"
#include "database/Table.h"

#include <algorithm>
#include <array>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

// An unknown id returns false before the pending edit is touched. A known row that the filter
// hides returns false only after that edit has been posted.
bool Table::makeCurrent(RowId id) {
    if (!rowById(id))
        return false;
    postIfEditing();
    Row* row = rowById(id);  // the post may have hidden it
    if (!row || !row->passes)
        return false;
    cursor_.current = row;
    cursor_.eof = cursor_.bof = false;
    scrolled();
    return true;
}

Table::Row* Table::firstVisible() const {
    const std::size_t i = order_.visible.findKth(0);
    return i < order_.rows.size() ? order_.rows[i] : nullptr;
}

Table::Row* Table::lastVisible() const {
    const std::size_t i = order_.visible.findKth(order_.visible.total() - 1);
    return i < order_.rows.size() ? order_.rows[i] : nullptr;
}

// countThrough(pos) counts the visible rows up to and including pos, and findKth counts from zero,
// so the count is already the rank of the next visible row. With rows visible at 0, 2 and 5, pos 2
// gives count 2, and findKth(2) is 5. The row at pos may itself be hidden: pos 3 also leads to 5.
Table::Row* Table::nextVisibleAfter(std::size_t pos) const {
    const std::size_t i = order_.visible.findKth(order_.visible.countThrough(pos));
    return i < order_.rows.size() ? order_.rows[i] : nullptr;
}

Table::Row* Table::previousVisibleBefore(std::size_t pos) const {
    // pos is unsigned, so pos - 1 would wrap around at zero.
    if (pos == 0)
        return nullptr;
    const int before = order_.visible.countThrough(pos - 1);
    if (before == 0)
        return nullptr;
    return order_.rows[order_.visible.findKth(before - 1)];
}

// Zero-based place among the rows that pass the filter, or -1 for no row or a hidden one.
int Table::visibleIndexOf(const Row* row) const {
    if (!row || !row->passes)
        return -1;
    return order_.visible.countThrough(row->pos) - 1;
}

// Prefers the row at pos itself, then the next visible one, then the previous one. pos may lie
// past the end, where only the search backwards applies. Views are not told here; that is left to
// the caller.
void Table::placeCursorNear(std::size_t pos) {
    Row* next = pos < order_.rows.size() ? nextVisibleAfter(pos) : nullptr;
    if (pos < order_.rows.size() && order_.rows[pos] && order_.rows[pos]->passes)
        next = order_.rows[pos];
    Row* row = next ? next : previousVisibleBefore(std::min(pos, order_.rows.size()));
    cursor_.current = row;
    cursor_.eof = cursor_.bof = row == nullptr;
    maybeCompact();
}

void Table::scrolled() {
    notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    if (afterScroll)
        afterScroll(*this);
}

void Table::postIfEditing() {
    if (isEditing())
        post();
}

void Table::first() {
    postIfEditing();
    cursor_.current = firstVisible();
    // bof is set even though the cursor stands on a row; both flags are true together only when no
    // row is visible.
    cursor_.bof = true;
    cursor_.eof = cursor_.current == nullptr;
    scrolled();
}

void Table::last() {
    postIfEditing();
    cursor_.current = lastVisible();
    cursor_.eof = true;
    cursor_.bof = cursor_.current == nullptr;
    scrolled();
}

void Table::next() {
    postIfEditing();
    Row* n = cursor_.current ? nextVisibleAfter(cursor_.current->pos) : nullptr;
    if (n) {
        cursor_.current = n;
        cursor_.eof = cursor_.bof = false;
    } else {
        // On the last visible row the cursor stays where it is and only eof changes.
        cursor_.eof = true;
    }
    scrolled();
}

void Table::prior() {
    postIfEditing();
    Row* p = cursor_.current ? previousVisibleBefore(cursor_.current->pos) : nullptr;
    if (p) {
        cursor_.current = p;
        cursor_.eof = cursor_.bof = false;
    } else {
        cursor_.bof = true;
    }
    scrolled();
}

bool Table::locate(std::string_view fieldName, const Value& value) {
    return locate(field(fieldName), value);
}

bool Table::locate(const Field& f, const Value& value) {
    postIfEditing();
    Row* found = nullptr;
    const Value key = f.coerce(value);
    if (f.index() == codeIndexField_) {
        auto it = ids_.byCode.find(key.asInteger());
        // A null key must not match a row through whatever integer it converts to.
        if (it != ids_.byCode.end() && it->second->passes && !key.isNull())
            found = it->second;
    } else {
        for (Row* row : order_.rows) {
            if (row && row->passes && compareValues(valueOfRow(stored(row), f), key) == 0) {
                found = row;
                break;
            }
        }
    }
    if (!found)
        return false;
    cursor_.current = found;
    cursor_.eof = cursor_.bof = false;
    scrolled();
    return true;
}

void Table::refresh() {
    postIfEditing();
    notifyViews({Kind::Refreshed});
}

// Counts from one over the live rows, including those the filter hides, whereas recordCount counts
// visible rows only. With 10 live rows and 3 visible, recNo can be 8 while recordCount is 3.
int Table::recNo() const {
    if (cursor_.state == TableState::Insert)
        return insertBefore_ ? order_.live.countThrough(insertBefore_->pos)
                             : order_.live.total() + 1;
    if (!cursor_.current)
        return -1;
    return order_.live.countThrough(cursor_.current->pos);
}

int Table::recordCount() const {
    return order_.visible.total();
}

bool Table::gotoBookmark(const Bookmark& bookmark) {
    return makeCurrent(bookmark.row);
}

void Table::disableControls() {
    // The count is already above zero here, so notifyViews would stay silent; tellViews gets this
    // last Reset through. Calls nest, and only the outermost one tells the views.
    if (disableCount_++ == 0)
        tellViews({Kind::Reset});
}

void Table::enableControls() {
    // A surplus call is ignored, so the count never drops below zero.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0)
        notifyViews({Kind::Reset});
}

void Table::notifyViews(const ViewChange& change) {
    if (disableCount_ > 0)
        return;
    tellViews(change);
}

void Table::tellViews(const ViewChange& change) {
    // A view may attach or detach another while it is told, so each is told from a copy
    // of the list; for the few views a table has, the copy stays off the heap.
    constexpr std::size_t kFew = 4;
    if (sources_.size() > kFew) {
        for (DataSource* source : std::vector<DataSource*>(sources_))
            source->notify(change);
        return;
    }
    std::array<DataSource*, kFew> few{};
    // Taken before the loop, since a notified view may change the size of sources_.
    const std::size_t count = sources_.size();
    std::copy(sources_.begin(), sources_.end(), few.begin());
    for (std::size_t i = 0; i < count; ++i)
        few[i]->notify(change);
}

void Table::record(const ChangeRecorder::RowChange& change) {
    if (recorder_)
        recorder_->recordChange(*this, change);
}

void Table::addDataSource(DataSource* source) {
    // A source added twice is kept once, so it hears each change once.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void Table::removeDataSource(DataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool Table::moveToVisibleRow(int visibleRow) {
    Row* row = rowAtVisible(visibleRow);
    if (!row)
        return false;
    // Choosing the current row again, with no edit open, succeeds without a scroll notification.
    if (row == cursor_.current && !isEditing())
        return true;
    postIfEditing();
    row = rowAtVisible(visibleRow);  // the post may have hidden a row
    if (!row)
        return false;
    cursor_.current = row;
    cursor_.eof = cursor_.bof = false;
    scrolled();
    return true;
}

}  // namespace mivora
