#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mivora {

// The rows of a table by their Code. Codes are mostly small and dense (a
// file numbers its records from 0), so those sit in a plain array; any other
// code a user may type goes to a hash map.
template <typename Row>
class CodeIndex {
public:
    struct Entry {
        std::int64_t first;
        Row* second;
    };
    class iterator {
    public:
        iterator() = default;
        iterator(std::int64_t code, Row* row) : entry_{code, row} {}
        const Entry* operator->() const { return &entry_; }
        const Entry& operator*() const { return entry_; }
        bool operator==(const iterator& other) const {
            return entry_.second == other.entry_.second;
        }

    private:
        Entry entry_{0, nullptr};
    };

    iterator find(std::int64_t code) const {
        if (isDense(code)) {
            const auto i = static_cast<std::size_t>(code);
            return i < dense_.size() && dense_[i] ? iterator(code, dense_[i]) : end();
        }
        auto it = sparse_.find(code);
        return it == sparse_.end() ? end() : iterator(code, it->second);
    }
    iterator end() const { return {}; }
    std::size_t count(std::int64_t code) const { return find(code) == end() ? 0 : 1; }

    Row*& operator[](std::int64_t code) {
        if (!isDense(code))
            return sparse_[code];
        const auto i = static_cast<std::size_t>(code);
        if (i >= dense_.size())
            dense_.resize(std::max(i + 1, dense_.size() * 2), nullptr);
        return dense_[i];
    }
    void erase(std::int64_t code) {
        if (!isDense(code))
            sparse_.erase(code);
        else if (static_cast<std::size_t>(code) < dense_.size())
            dense_[static_cast<std::size_t>(code)] = nullptr;
    }
    void clear() {
        // A reopened table gives the array back in one go.
        std::vector<Row*>().swap(dense_);
        sparse_.clear();
    }
    void reserve(std::size_t rows) { dense_.reserve(std::min<std::size_t>(rows, kDenseLimit)); }
    void swap(CodeIndex& other) {
        dense_.swap(other.dense_);
        sparse_.swap(other.sparse_);
    }

private:
    static constexpr std::int64_t kDenseLimit = 1 << 17;
    static bool isDense(std::int64_t code) { return code >= 0 && code < kDenseLimit; }

    std::vector<Row*> dense_;
    std::unordered_map<std::int64_t, Row*> sparse_;
};

}  // namespace mivora
