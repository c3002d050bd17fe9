/*
 * Shortens a list of record numbers to one message argument, choosing its form by count and by
 * whether the numbers are consecutive.
 */
#pragma once

#include "fdu/FduMessage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mivora {

// "record 5", "records 0 to 249", "12 records (3, 7, 9, ...)": record numbers
// for a finding, short however many there are.
inline FduMessage recordList(const std::vector<std::size_t>& records) {
    if (records.empty())
        return fduMessage(FduText::RecordsNone);
    if (records.size() == 1)
        return fduMessage(FduText::RecordOne, records.front());
    // Needs ascending numbers without duplicates: 3, 4, 5 gives 5 - 3 + 1 = 3, the size, hence a
    // range.
    if (records.back() - records.front() + 1 == records.size())
        return fduMessage(FduText::RecordRange, records.front(), records.back());
    std::string numbers;
    // Up to four are shown in full; five become four and "...".
    const std::size_t shown = records.size() < 5 ? records.size() : 4;
    for (std::size_t i = 0; i < shown; ++i)
        numbers += (i ? ", " : "") + std::to_string(records[i]);
    if (shown < records.size())
        numbers += ", ...";
    return fduMessage(FduText::RecordSome, records.size(), numbers);
}

}  // namespace mivora
