// The filter text, the caller's row predicate and the indexes that serve equality filters.

#include "database/DatabaseError.h"
#include "database/Table.h"

#include <algorithm>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

bool Table::filterPasses(const Row& row) const {
    if (filterable_ && !filter_.matches([&](int fieldIndex) {
            return storage_.columns.get(row.slot, fieldIndex);
        }))
        return false;
    return !predicate_ || predicate_(*this, idOf(&row));
}

FilterExpression Table::parseFilter(const std::string& text) const {
    return FilterExpression::parse(text, *this);
}

void Table::setFilter(const std::string& text) {
    // The text in force was parsed when it was set or the table opened: only a new one
    // is parsed, and may throw before anything changes.
    std::optional<FilterExpression> parsed;
    if (text != filterText_)
        parsed = parseFilter(text);
    postIfEditing();
    if (parsed) {
        filterText_ = text;
        filter_ = std::move(*parsed);
    }
    reapplyFilter();
    notifyViews({Kind::Reset});
    cursor_.current = firstVisible();
    cursor_.bof = true;
    cursor_.eof = cursor_.current == nullptr;
    scrolled();
}

void Table::reapplyFilter() {
    // Without filter or predicate every row passes: when every row shows already,
    // nothing changes (clearing a filter that is clear, as each Open does).
    if (everyRowPasses() && order_.visible.total() == order_.live.total())
        return;
    if (filterable_ && applyFilterFromIndex())
        return;
    std::vector<char> visible(order_.rows.size());
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        if (!order_.rows[i])
            continue;
        order_.rows[i]->passes = rowPasses(*order_.rows[i]);
        visible[i] = order_.rows[i]->passes ? 1 : 0;
    }
    order_.visible.assign(visible);
}

void Table::setRowPredicate(RowPredicate predicate) {
    postIfEditing();
    predicate_ = std::move(predicate);
    reapplyFilter();
    notifyViews({Kind::Reset});
    // The current row stays where the new filter keeps it.
    if (!cursor_.current || !cursor_.current->passes) {
        cursor_.current = firstVisible();
        cursor_.eof = cursor_.bof = cursor_.current == nullptr;
    }
    scrolled();
}

void Table::addFilterIndex(std::string_view fieldName) {
    const Field& f = field(fieldName);
    if (!f.isStored() || !f.isNumeric())
        throw DatabaseError(name_ + ": " + f.name() + " cannot be indexed");
    indexes_.byField.try_emplace(f.index());
}

void Table::FilterIndex::add(Row* row, std::int64_t v) {
    std::vector<Row*>& bucket = buckets[v];
    if (placeInBucket.size() <= row->slot)
        placeInBucket.resize(std::max<std::size_t>(row->slot + 1, placeInBucket.size() * 2));
    placeInBucket[row->slot] = static_cast<std::uint32_t>(bucket.size());
    bucket.push_back(row);
}

void Table::FilterIndex::remove(Row* row, std::int64_t v) {
    auto it = buckets.find(v);
    if (it == buckets.end())
        return;
    std::vector<Row*>& bucket = it->second;
    std::size_t at = row->slot < placeInBucket.size() ? placeInBucket[row->slot] : bucket.size();
    if (at >= bucket.size() || bucket[at] != row)
        at =
            static_cast<std::size_t>(std::find(bucket.begin(), bucket.end(), row) - bucket.begin());
    if (at >= bucket.size())
        return;
    bucket[at] = bucket.back();
    placeInBucket[bucket[at]->slot] = static_cast<std::uint32_t>(at);
    bucket.pop_back();
    if (bucket.empty())
        buckets.erase(it);
}

// Indexes are built at their first use and kept up to date from then on, so
// loading a file does not pay for them.
void Table::indexRowInFilters(Row* row) {
    for (auto& [fieldIndex, index] : indexes_.byField)
        if (index.built && !storage_.columns.isNull(row->slot, fieldIndex))
            index.add(row, storage_.columns.get(row->slot, fieldIndex).asInteger());
}

void Table::unindexRow(Row* row) {
    if (indexes_.built == 0)
        return;
    for (auto& [fieldIndex, index] : indexes_.byField)
        if (index.built && !storage_.columns.isNull(row->slot, fieldIndex))
            index.remove(row, storage_.columns.get(row->slot, fieldIndex).asInteger());
}

bool Table::applyFilterFromIndex() {
    // An equality on an indexed field names the candidates; when they and the
    // rows visible now are few, only those rows are touched.
    for (const auto& c : filter_.comparisons()) {
        if (c.op != FilterExpression::Op::Equal)
            continue;
        auto found = indexes_.byField.find(c.fieldIndex);
        if (found == indexes_.byField.end())
            continue;
        FilterIndex& index = found->second;
        if (!index.built) {
            index.placeInBucket.resize(storage_.rowsMade);
            for (Row* row : order_.rows)
                if (row && !storage_.columns.isNull(row->slot, c.fieldIndex))
                    index.add(row, storage_.columns.get(row->slot, c.fieldIndex).asInteger());
            index.built = true;
            ++indexes_.built;
        }
        auto bucket = index.buckets.find(c.literal);
        const std::size_t candidates = bucket == index.buckets.end() ? 0 : bucket->second.size();
        if ((static_cast<std::size_t>(order_.visible.total()) + candidates) * 8 >
            order_.rows.size())
            return false;
        while (order_.visible.total() > 0) {
            const std::size_t pos = order_.visible.findKth(0);
            order_.rows[pos]->passes = false;
            order_.visible.set(pos, false);
        }
        if (bucket != index.buckets.end()) {
            for (Row* row : bucket->second) {
                row->passes = rowPasses(*row);
                order_.visible.set(row->pos, row->passes);
            }
        }
        return true;
    }
    return false;
}

}  // namespace mivora
