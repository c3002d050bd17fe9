#pragma once

#include <vector>

namespace mivora {

// Marks one longest strictly increasing subsequence of the values: the rows
// that kept their order, so that only the others count as moved. O(n log n).
std::vector<bool> longestIncreasingRun(const std::vector<int>& values);

}  // namespace mivora
