#pragma once

#include "database/Table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mivora {

class TDM_V2x;

// What the search box asks for: names whose name key (textcoding/NameKey.h) contains the
// key of the typed text, or rows whose number (N, SID or transponder frequency) equals
// the typed number.
class ChannelSearch {
public:
    explicit ChannelSearch(std::string_view cp1251Text);

    bool isEmpty() const { return folded_.empty(); }
    bool matchesName(std::string_view cp1251Name) const;
    bool matchesNumber(const Value& value) const;
    const std::optional<std::int64_t>& number() const { return number_; }

private:
    std::string folded_;
    std::optional<std::int64_t> number_;
};

// The row predicates of the search: channels (ServiceTable) by Name, N, SvcId and the
// transponder frequency; favourites (FavTable) by their channel's name, their own N and
// their channel's SvcId and frequency.
Table::RowPredicate serviceSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search);
Table::RowPredicate favouriteSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search);

// The rows the table's filter text lets through, whatever its row predicate says: what
// the grid would show without the search.
int rowsPassingFilterText(const Table& table);

}  // namespace mivora
