#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mivora {

// "record 5", "records 0 to 249", "12 records (3, 7, 9, ...)": record numbers
// for a finding, short however many there are.
inline std::string recordList(const std::vector<std::size_t>& records) {
    if (records.empty())
        return "no records";
    if (records.size() == 1)
        return "record " + std::to_string(records.front());
    if (records.back() - records.front() + 1 == records.size())
        return "records " + std::to_string(records.front()) + " to " +
               std::to_string(records.back());
    std::string text = std::to_string(records.size()) + " records (";
    const std::size_t shown = records.size() < 5 ? records.size() : 4;
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? ", " : "") + std::to_string(records[i]);
    return text + (shown < records.size() ? ", ...)" : ")");
}

}  // namespace mivora
