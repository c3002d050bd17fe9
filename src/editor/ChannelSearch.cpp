/*
 * Turns the typed search text into row tests for the channel and favourite lists. The text is
 * trimmed and reduced once to a name key and, if it parses, a whole number. Each predicate tries
 * the name first and goes on to the numbers only when there is one. Predicates copy the search but
 * refer to the data module, which must outlive them.
 */
#include "editor/ChannelSearch.h"

#include "database/TDM_V2x.h"
#include "editor/WholeNumber.h"
#include "textcoding/NameKey.h"

#include <string>

namespace mivora {

namespace {

// Names are keyed one after another into the same buffer, so a search over the whole
// list allocates once per thread.
thread_local std::string nameKeyBuffer;

}  // namespace

ChannelSearch::ChannelSearch(std::string_view cp1251Text) {
    std::string_view text = cp1251Text;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    folded_ = nameKey(text);
    number_ = parseWholeNumber(text);
}

bool ChannelSearch::matchesName(std::string_view cp1251Name) const {
    nameKeyInto(nameKeyBuffer, cp1251Name);
    // An empty key is found at position 0 of every name, so an empty search matches all names.
    return nameKeyBuffer.find(folded_) != std::string::npos;
}

bool ChannelSearch::matchesNumber(const Value& value) const {
    // A null reads as 0 through asInteger(), so without the null test a typed 0 would match rows
    // that have no number.
    return number_ && !value.isNull() && value.asInteger() == *number_;
}

Table::RowPredicate serviceSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search) {
    const Field* name = dm.ServiceTableName;
    const Field* n = dm.ServiceTableN;
    const Field* svcId = dm.ServiceTableSvcId;
    const Field* tpIdx = dm.ServiceTableTpIdx;
    return [&dm, search, name, n, svcId, tpIdx](const Table& table, RowId id) {
        if (search.matchesName(table.storedText(id, *name)))
            return true;
        if (!search.number())
            return false;
        if (search.matchesNumber(table.valueOf(id, *n)) ||
            search.matchesNumber(table.valueOf(id, *svcId)))
            return true;
        // The row holds only the transponder's index; the frequency compared comes from the data
        // module's cache.
        const Value tp = table.valueOf(id, *tpIdx);
        return !tp.isNull() && search.matchesNumber(dm.tpFreqCacheEntry(tp.asInteger()));
    };
}

Table::RowPredicate favouriteSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search) {
    return [&dm, search](const Table& favourites, RowId id) {
        const Table& services = dm.ServiceTable;
        // A favourite refers to its channel by code. With a null or unknown code there is no name,
        // SvcId or frequency to test, so such a row can match by its own N alone.
        const Value serviceCode = favourites.valueOf(id, *dm.FavTableService_Code);
        const RowId service =
            serviceCode.isNull() ? kNoRow : services.rowIdByCode(serviceCode.asInteger());
        if (service != kNoRow) {
            if (search.matchesName(services.storedText(service, *dm.ServiceTableName)))
                return true;
        }
        if (!search.number())
            return false;
        if (search.matchesNumber(favourites.valueOf(id, *dm.FavTableN)))
            return true;
        if (service == kNoRow)
            return false;
        if (search.matchesNumber(services.valueOf(service, *dm.ServiceTableSvcId)))
            return true;
        const Value tp = services.valueOf(service, *dm.ServiceTableTpIdx);
        return !tp.isNull() && search.matchesNumber(dm.tpFreqCacheEntry(tp.asInteger()));
    };
}

int rowsPassingFilterText(const Table& table) {
    if (!table.isFilterable() || table.filter().empty())
        return table.totalCount();
    // Parsed once, ahead of the loop, and then evaluated against the stored values of each row.
    const FilterExpression filter = table.parseFilter(table.filter());
    int count = 0;
    for (RowId id : table.rows())
        if (filter.matches([&](int fieldIndex) {
                return table.storedValue(id, *table.fields()[static_cast<std::size_t>(fieldIndex)]);
            }))
            ++count;
    return count;
}

}  // namespace mivora
