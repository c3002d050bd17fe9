#pragma once

#include <cstddef>
#include <vector>

namespace mivora {

// Prefix counts over a sequence of 0/1 marks (a Fenwick tree), so that a
// row's place and the k-th marked row are found in logarithmic time.
class CountTree {
public:
    void assign(const std::vector<char>& marks);
    void pushBack(bool mark) {
        marks_.push_back(mark ? 1 : 0);
        total_ += mark ? 1 : 0;
    }
    void reserve(std::size_t marks);  // room for that many, so that pushBack takes no memory
    void set(std::size_t index, bool mark);
    bool at(std::size_t index) const { return marks_[index] != 0; }
    std::size_t size() const { return marks_.size(); }
    int total() const { return total_; }
    // Number of marks in [0, index].
    int countThrough(std::size_t index) const;
    // Index of the k-th mark (0-based k), or size() when there are fewer.
    std::size_t findKth(int k) const;

private:
    void catchUp() const;

    mutable std::vector<int> tree_;  // 1-based; behind marks_ until a question comes
    std::vector<char> marks_;
    int total_ = 0;
};

}  // namespace mivora
