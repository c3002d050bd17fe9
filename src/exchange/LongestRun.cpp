/*
 * Finds the run in one pass of binary searches, then marks it by following links back from its
 * last member.
 */
#include "exchange/LongestRun.h"

#include <algorithm>

namespace mivora {

std::vector<bool> longestIncreasingRun(const std::vector<int>& values) {
    const std::size_t n = values.size();
    std::vector<std::size_t> tailIndex;  // index of the last value of the best run of each length
    std::vector<std::size_t> previous(n, n);
    std::vector<int> tails;
    for (std::size_t i = 0; i < n; ++i) {
        // An equal value replaces a tail instead of extending the run, which keeps it strict: 3,
        // 1, 2 leaves tails 1, 2 and marks the last two.
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i]);
        const std::size_t length = static_cast<std::size_t>(at - tails.begin());
        if (length > 0)
            previous[i] = tailIndex[length - 1];
        if (at == tails.end()) {
            tails.push_back(values[i]);
            tailIndex.push_back(i);
        } else {
            *at = values[i];
            tailIndex[length] = i;
        }
    }
    std::vector<bool> kept(n, false);
    // The first member's link is still n, which ends the walk.
    if (!tailIndex.empty())
        for (std::size_t i = tailIndex.back(); i < n; i = previous[i])
            kept[i] = true;
    return kept;
}

}  // namespace mivora
