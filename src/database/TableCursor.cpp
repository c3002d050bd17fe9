// The cursor (navigation, the current row) and the views a table tells of its changes.

#include "database/DataSource.h"
#include "database/Table.h"

#include <algorithm>
#include <array>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

bool Table::makeCurrent(RowId id) {
    if (!rowById(id))
        return false;
    postIfEditing();
    Row* row = rowById(id);  // the post may have hidden it
    if (!row || !row->passes)
        return false;
    current_ = row;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

Table::Row* Table::firstVisible() const {
    const std::size_t i = visible_.findKth(0);
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::lastVisible() const {
    const std::size_t i = visible_.findKth(visible_.total() - 1);
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::nextVisibleAfter(std::size_t pos) const {
    const std::size_t i = visible_.findKth(visible_.countThrough(pos));
    return i < order_.size() ? order_[i] : nullptr;
}

Table::Row* Table::previousVisibleBefore(std::size_t pos) const {
    if (pos == 0)
        return nullptr;
    const int before = visible_.countThrough(pos - 1);
    if (before == 0)
        return nullptr;
    return order_[visible_.findKth(before - 1)];
}

int Table::visibleIndexOf(const Row* row) const {
    if (!row || !row->passes)
        return -1;
    return visible_.countThrough(row->pos) - 1;
}

void Table::placeCursorNear(std::size_t pos) {
    Row* next = pos < order_.size() ? nextVisibleAfter(pos) : nullptr;
    if (pos < order_.size() && order_[pos] && order_[pos]->passes)
        next = order_[pos];
    Row* row = next ? next : previousVisibleBefore(std::min(pos, order_.size()));
    current_ = row;
    eof_ = bof_ = row == nullptr;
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
    current_ = firstVisible();
    bof_ = true;
    eof_ = current_ == nullptr;
    scrolled();
}

void Table::last() {
    postIfEditing();
    current_ = lastVisible();
    eof_ = true;
    bof_ = current_ == nullptr;
    scrolled();
}

void Table::next() {
    postIfEditing();
    Row* n = current_ ? nextVisibleAfter(current_->pos) : nullptr;
    if (n) {
        current_ = n;
        eof_ = bof_ = false;
    } else {
        eof_ = true;
    }
    scrolled();
}

void Table::prior() {
    postIfEditing();
    Row* p = current_ ? previousVisibleBefore(current_->pos) : nullptr;
    if (p) {
        current_ = p;
        eof_ = bof_ = false;
    } else {
        bof_ = true;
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
        auto it = codeIndex_.find(key.asInteger());
        if (it != codeIndex_.end() && it->second->passes && !key.isNull())
            found = it->second;
    } else {
        for (Row* row : order_) {
            if (row && row->passes && compareValues(valueOfRow(stored(row), f), key) == 0) {
                found = row;
                break;
            }
        }
    }
    if (!found)
        return false;
    current_ = found;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

void Table::refresh() {
    postIfEditing();
    notifyViews({Kind::Refreshed});
}

int Table::recNo() const {
    if (state_ == TableState::Insert)
        return insertBefore_ ? live_.countThrough(insertBefore_->pos) : live_.total() + 1;
    if (!current_)
        return -1;
    return live_.countThrough(current_->pos);
}

int Table::recordCount() const {
    return visible_.total();
}

bool Table::gotoBookmark(const Bookmark& bookmark) {
    return makeCurrent(bookmark.row);
}

void Table::disableControls() {
    if (disableCount_++ == 0)
        tellViews({Kind::Reset});
}

void Table::enableControls() {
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
    if (row == current_ && !isEditing())
        return true;
    postIfEditing();
    row = rowAtVisible(visibleRow);  // the post may have hidden a row
    if (!row)
        return false;
    current_ = row;
    eof_ = bof_ = false;
    scrolled();
    return true;
}

}  // namespace mivora
