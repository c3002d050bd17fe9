/*
 * Drives a CountTree and a plain vector of marks through the same random appends, flips and
 * rebuilds. In between it asks both how many marks lie up to an index and where the mark of a
 * given rank stands. The seed is fixed, so a failing step fails again on the next run.
 */
#include "database/CountTree.h"

#include <gtest/gtest.h>

#include <random>

using mivora::CountTree;

// Random pushes (one, or runs of many before the next question) and flips,
// checked against plain counting.
TEST(CountTree, AgreesWithPlainCounting) {
    std::mt19937 random(7);
    CountTree tree;
    std::vector<char> marks;
    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(random() % 4);
        if (op == 0 || marks.empty()) {
            const int run = step % 7 == 0 ? 1 + static_cast<int>(random() % 100) : 1;
            for (int i = 0; i < run; ++i) {
                const bool mark = random() % 2;
                tree.pushBack(mark);
                marks.push_back(mark);
            }
        } else if (op == 1) {
            const std::size_t i = random() % marks.size();
            const bool mark = random() % 2;
            tree.set(i, mark);
            marks[i] = mark;
        } else if (op == 2 && step % 500 == 0) {
            tree.assign(marks);
        } else {
            const std::size_t i = random() % marks.size();
            int count = 0;
            for (std::size_t j = 0; j <= i; ++j)
                count += marks[j];
            ASSERT_EQ(tree.countThrough(i), count) << "step " << step;
            // Ranks count from 0, and k may equal the total, one past the last mark; marks.size()
            // is then expected. With marks 1, 0, 1, k = 1 gives 2 and k = 2 gives 3.
            int k = static_cast<int>(random() % (tree.total() + 1));
            std::size_t expected = marks.size();
            for (std::size_t j = 0, seen = 0; j < marks.size(); ++j)
                if (marks[j] && static_cast<int>(seen++) == k) {
                    expected = j;
                    break;
                }
            ASSERT_EQ(tree.findKth(k), expected) << "step " << step;
        }
    }
}
