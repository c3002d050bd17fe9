// The moves that reorder a list: they reach the target, and no more rows move
// than stand outside the longest run already in order.
#include "exchange/LongestRun.h"
#include "exchange/MovePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace mivora {
namespace {

// Table::moveRecord on a plain list: the row at from lands before the row at to.
void moveRecord(std::vector<std::int64_t>& rows, int from, int to) {
    const std::int64_t row = rows[static_cast<std::size_t>(from - 1)];
    rows.erase(rows.begin() + (from - 1));
    rows.insert(rows.begin() + (to > from ? to - 2 : to - 1), row);
}

TEST(MovePlan, ReachesTheTargetWithTheFewestMoves) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = random() % 40;
        std::vector<std::int64_t> current(n);
        std::iota(current.begin(), current.end(), 100);
        std::vector<std::int64_t> target = current;
        if (round % 2 == 0) {
            std::shuffle(target.begin(), target.end(), random);
        } else {  // a few rows moved, as after some edits
            for (int k = 0; k < 3 && n > 1; ++k)
                moveRecord(target, static_cast<int>(random() % n) + 1,
                           static_cast<int>(random() % (n + 1)) + 1);
        }
        const auto moves = movePlan(current, target);
        std::vector<std::int64_t> rows = current;
        for (const auto& [from, to] : moves) {
            ASSERT_TRUE(from >= 1 && from <= static_cast<int>(n) && to >= 1 &&
                        to <= static_cast<int>(n) + 1 && to != from && to != from + 1);
            moveRecord(rows, from, to);
        }
        ASSERT_EQ(rows, target) << "round " << round;
        std::vector<int> positions;
        for (std::int64_t row : target)
            positions.push_back(static_cast<int>(row - 100));
        const auto kept = longestIncreasingRun(positions);
        EXPECT_EQ(moves.size(),
                  n - static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true)));
    }
}

TEST(LongestRun, MarksOneLongestIncreasingRun) {
    EXPECT_EQ(longestIncreasingRun({}), std::vector<bool>{});
    EXPECT_EQ(longestIncreasingRun({1, 2, 3, 7, 4, 5, 6}),
              (std::vector<bool>{true, true, true, false, true, true, true}));
    EXPECT_EQ(longestIncreasingRun({5, 1, 2}), (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace mivora
