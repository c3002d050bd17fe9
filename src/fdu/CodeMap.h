#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mivora {

// Entries indexed by a table row's Code. Codes grow by one with every row made
// in a run, so the map grows with the codes used; far-off codes, which no real
// run reaches, go to a hash map instead of a huge vector.
template <typename Entry>
class CodeMap {
public:
    // The entry of code, made when missing.
    Entry& operator[](std::int64_t code) {
        if (code >= 0 && code < kDenseLimit) {
            const auto index = static_cast<std::size_t>(code);
            if (index >= dense_.size())
                dense_.resize(index + 1);
            return dense_[index];
        }
        return sparse_[code];
    }

    // The entry of code, or null when none was ever made.
    const Entry* find(std::int64_t code) const {
        if (code >= 0 && code < kDenseLimit) {
            const auto index = static_cast<std::size_t>(code);
            return index < dense_.size() ? &dense_[index] : nullptr;
        }
        auto it = sparse_.find(code);
        return it == sparse_.end() ? nullptr : &it->second;
    }

    template <typename Visit>
    void forEach(Visit visit) {
        for (Entry& entry : dense_)
            visit(entry);
        for (auto& [code, entry] : sparse_)
            visit(entry);
    }

private:
    static constexpr std::int64_t kDenseLimit = 1 << 20;
    std::vector<Entry> dense_;
    std::unordered_map<std::int64_t, Entry> sparse_;
};

}  // namespace mivora
