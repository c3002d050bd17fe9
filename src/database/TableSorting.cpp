// Sorting by the sort fields and moving records in the row order.

#include "database/DatabaseError.h"
#include "database/Table.h"

#include <algorithm>
#include <numeric>

namespace mivora {

using Kind = ViewChange::Kind;
using Change = ChangeRecorder::Change;

namespace {

// A sequence kept in blocks of a few hundred items: taking out and putting in
// at an index costs the walk over the blocks and one block's shift.
template <typename Item>
class BlockedOrder {
public:
    static constexpr std::size_t kBlockSize = 256;

    explicit BlockedOrder(std::vector<Item> items) {
        for (std::size_t i = 0; i < items.size(); i += kBlockSize) {
            const std::size_t end = std::min(items.size(), i + kBlockSize);
            blocks_.emplace_back(
                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
                std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        if (blocks_.empty())
            blocks_.emplace_back();
    }
    Item take(std::size_t index) {
        auto [block, offset] = locate(index);
        Item item = std::move(block->at(offset));
        block->erase(block->begin() + static_cast<std::ptrdiff_t>(offset));
        return item;
    }
    // Before the item now at index; at the end when index is the size.
    void insert(std::size_t index, Item item) {
        auto [block, offset] = locate(index);
        block->insert(block->begin() + static_cast<std::ptrdiff_t>(offset), std::move(item));
        if (block->size() > 2 * kBlockSize) {
            std::vector<Item> upper(std::make_move_iterator(block->begin() + kBlockSize),
                                    std::make_move_iterator(block->end()));
            block->resize(kBlockSize);
            blocks_.insert(block + 1, std::move(upper));
        }
    }
    std::vector<Item> flatten() {
        std::vector<Item> items;
        for (auto& block : blocks_)
            for (Item& item : block)
                items.push_back(std::move(item));
        return items;
    }

private:
    using Blocks = std::vector<std::vector<Item>>;
    // The block holding index and the offset in it; an index at the very end
    // names the end of the last block.
    std::pair<typename Blocks::iterator, std::size_t> locate(std::size_t index) {
        for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
            if (index < block->size() || (index == block->size() && block + 1 == blocks_.end()))
                return {block, index};
            index -= block->size();
        }
        return {blocks_.end() - 1, blocks_.back().size()};
    }
    Blocks blocks_;
};

// Takes the row at index src out of the order and puts it back before the row that
// stood at place to (1-based; the count + 1 is the end). Returns its new index.
template <typename Rows>
std::size_t moveInOrder(Rows& order, std::size_t src, int to) {
    auto moving = std::move(order[src]);
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(src));
    std::size_t dst = static_cast<std::size_t>(to - 1);
    if (dst > src)
        --dst;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(dst), std::move(moving));
    return dst;
}

}  // namespace

void Table::sortDefault() {
    postIfEditing();
    compact();
    std::vector<const Field*> keys;
    std::string names = sortFields_;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos)
            end = names.size();
        std::string name = names.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) {
            const Field* f = findField(name);
            if (!f)
                throw DatabaseError(name_ + " cannot be sorted by " + name + ": no such field");
            keys.push_back(f);
        }
        start = end + 1;
    }

    if (keys.empty()) {
        std::stable_sort(order_.rows.begin(), order_.rows.end(),
                         [](const Row* a, const Row* b) { return a->seq < b->seq; });
        order_.sorted = false;
    } else {
        std::vector<std::vector<Value>> sortKeys(order_.rows.size());
        for (std::size_t i = 0; i < order_.rows.size(); ++i) {
            order_.rows[i]->pos = i;
            for (const Field* f : keys)
                sortKeys[i].push_back(valueOfRow(stored(order_.rows[i]), *f));
        }
        if (textRanking_)
            rankTexts(sortKeys, keys.size());
        std::vector<std::size_t> index(order_.rows.size());
        std::iota(index.begin(), index.end(), 0);
        const bool descending = sortDescending_;
        std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const int c = compareValues(sortKeys[a][k], sortKeys[b][k]);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<Row*> sortedRows;
        sortedRows.reserve(order_.rows.size());
        for (std::size_t i : index)
            sortedRows.push_back(order_.rows[i]);
        order_.rows = std::move(sortedRows);
        order_.sorted = true;
    }
    for (std::size_t i = 0; i < order_.rows.size(); ++i)
        order_.rows[i]->pos = i;
    rebuildTrees();
    notifyViews({Kind::Reset});
    scrolled();
}

// Each distinct text is ranked once, so the sort compares numbers rather than calling a
// collation for every comparison.
void Table::rankTexts(std::vector<std::vector<Value>>& sortKeys, std::size_t keyCount) const {
    for (std::size_t k = 0; k < keyCount; ++k) {
        std::unordered_map<std::string, std::size_t> slotOfText;
        std::vector<std::string> texts;
        for (const std::vector<Value>& key : sortKeys)
            if (key[k].isText() && slotOfText.emplace(key[k].asText(), texts.size()).second)
                texts.push_back(key[k].asText());
        if (texts.empty())
            continue;
        const std::vector<std::uint32_t> ranks = textRanking_(texts);
        if (ranks.size() != texts.size())
            continue;  // a ranking that does not answer leaves the byte order
        for (std::vector<Value>& key : sortKeys)
            if (key[k].isText())
                key[k] = Value(static_cast<std::int64_t>(ranks[slotOfText.at(key[k].asText())]));
    }
}

bool Table::moveRecord(int from, int to) {
    if (!isOpen() || order_.sorted)
        return false;
    postIfEditing();
    OperationScope operation(recorder_);
    compact();
    const int count = static_cast<int>(order_.rows.size());
    if (from == to || from < 1 || from > count || to < 1 || to > count + 1)
        return false;
    if (to == from + 1)
        return true;  // lands where it stood
    const std::size_t src = static_cast<std::size_t>(from - 1);
    const int visibleFrom = visibleIndexOf(order_.rows[src]);
    Row* raw = order_.rows[src];
    const std::size_t dst = moveInOrder(order_.rows, src, to);
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        order_.rows[i]->pos = i;
        order_.rows[i]->seq = i;
    }
    order_.nextSeq = order_.rows.size();
    rebuildTrees();
    const int place = static_cast<int>(dst) + 1;
    record({Change::Moved, idOf(raw), nullptr, nullptr, from, place, raw->seq, ids_.nextCode});
    if (visibleFrom >= 0) {
        const int visibleTo = visibleIndexOf(raw);
        if (visibleTo != visibleFrom)
            notifyViews({Kind::RowMoved, visibleFrom, visibleTo});
    }
    if (cursor_.current)
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    return true;
}

int Table::moveRecords(const std::vector<std::pair<int, int>>& moves) {
    if (!isOpen() || order_.sorted)
        return 0;
    postIfEditing();
    OperationScope operation(recorder_);
    compact();
    const int count = static_cast<int>(order_.rows.size());
    // The order in blocks while the moves run, so that a move shifts one block
    // rather than the whole order: thousands of moves stay cheap on long tables.
    BlockedOrder<Row*> blocks(std::move(order_.rows));
    int moved = 0;
    for (const auto& [from, to] : moves) {
        if (from == to || from < 1 || from > count || to < 1 || to > count + 1 || to == from + 1)
            continue;
        const std::size_t src = static_cast<std::size_t>(from - 1);
        std::size_t dst = static_cast<std::size_t>(to - 1);
        if (dst > src)
            --dst;
        Row* raw = blocks.take(src);
        blocks.insert(dst, raw);
        record({Change::Moved, idOf(raw), nullptr, nullptr, from, static_cast<int>(dst) + 1,
                raw->seq, ids_.nextCode});
        ++moved;
    }
    order_.rows = blocks.flatten();
    if (moved == 0)
        return 0;
    for (std::size_t i = 0; i < order_.rows.size(); ++i) {
        order_.rows[i]->pos = i;
        order_.rows[i]->seq = i;
    }
    order_.nextSeq = order_.rows.size();
    rebuildTrees();
    notifyViews({Kind::Reset});
    if (cursor_.current)
        notifyViews({Kind::CurrentChanged, visibleIndexOfCurrent()});
    return moved;
}

}  // namespace mivora
