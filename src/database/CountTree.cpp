#include "database/CountTree.h"

namespace mivora {

void CountTree::assign(const std::vector<char>& marks) {
    marks_ = marks;
    tree_.assign(marks.size() + 1, 0);
    total_ = 0;
    for (std::size_t i = 1; i <= marks.size(); ++i) {
        tree_[i] += marks[i - 1] ? 1 : 0;
        total_ += marks[i - 1] ? 1 : 0;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= marks.size())
            tree_[parent] += tree_[i];
    }
}

void CountTree::reserve(std::size_t marks) {
    tree_.reserve(marks + 1);
    marks_.reserve(marks);
}

// Marks pushed since the last question get their nodes now, in one pass:
// tree[n] covers (n - low, n], the mark plus the nodes n - 1, n - 2, n - 4, ...
// below it, which together cover the rest; amortised constant per mark.
void CountTree::catchUp() const {
    if (tree_.size() == marks_.size() + 1)
        return;
    std::size_t n = tree_.size();
    if (n == 0) {
        tree_.push_back(0);  // slot 0 of the 1-based tree
        n = 1;
    }
    tree_.resize(marks_.size() + 1);
    for (; n < tree_.size(); ++n) {
        const std::size_t low = n & (~n + 1);
        int sum = marks_[n - 1];
        for (std::size_t step = 1; step < low; step *= 2)
            sum += tree_[n - step];
        tree_[n] = sum;
    }
}

void CountTree::set(std::size_t index, bool mark) {
    if ((marks_[index] != 0) == mark)
        return;
    catchUp();
    marks_[index] = mark ? 1 : 0;
    const int delta = mark ? 1 : -1;
    total_ += delta;
    for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
        tree_[i] += delta;
}

int CountTree::countThrough(std::size_t index) const {
    catchUp();
    int sum = 0;
    for (std::size_t i = index + 1; i > 0; i -= i & (~i + 1))
        sum += tree_[i];
    return sum;
}

std::size_t CountTree::findKth(int k) const {
    if (k < 0 || k >= total_)
        return marks_.size();
    catchUp();
    std::size_t pos = 0;
    std::size_t step = 1;
    while (step * 2 < tree_.size())
        step *= 2;
    int remaining = k + 1;
    for (; step > 0; step /= 2) {
        if (pos + step < tree_.size() && tree_[pos + step] < remaining) {
            pos += step;
            remaining -= tree_[pos];
        }
    }
    return pos;  // 1-based pos + 1 is the answer; as 0-based that is pos
}

}  // namespace mivora
