/*
 * Decides which services and favourites match a typed search text, and counts the rows that pass a
 * table's filter. The text is trimmed, folded to one letter case and, where possible, also read as
 * a whole number. The predicates try the name first, then compare the number with the row's
 * numeric fields and the cached frequency entry. A name matches on any part of it, a number only
 * when equal: "12" finds a name containing 123, but not the number 123.
 */
#include "editor/ChannelSearch.h"

#include "database/TDM_V2x.h"
#include "editor/WholeNumber.h"

#include <array>

namespace mivora {

namespace {

// Starts as the identity, so bytes without a rule fold to themselves. The later assignments
// replace single entries, which lets them override the ranges.
constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> fold{};
    for (int b = 0; b < 256; ++b)
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    // In this range the small letter lies 32 higher: 0xC0 becomes 0xE0.
    for (int b = 0xC0; b <= 0xDF; ++b)  // А..Я
        fold[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
    // Both forms of this letter fold to 0xE5, the small е, so either spelling finds the other.
    fold[0xA8] = 0xE5;  // Ё
    fold[0xB8] = 0xE5;  // ё
    // The capitals of the other Cyrillic letters of the code page.
    const std::array<std::pair<int, int>, 11> pairs{{{0x80, 0x90},
                                                     {0x81, 0x83},
                                                     {0x8A, 0x9A},
                                                     {0x8C, 0x9C},
                                                     {0x8D, 0x9D},
                                                     {0x8E, 0x9E},
                                                     {0x8F, 0x9F},
                                                     {0xA1, 0xA2},
                                                     {0xA3, 0xBC},
                                                     {0xA5, 0xB4},
                                                     {0xAA, 0xBA}}};
    for (const auto& [upper, lower] : pairs)
        fold[static_cast<std::size_t>(upper)] = static_cast<unsigned char>(lower);
    fold[0xAF] = 0xBF;  // Ї
    fold[0xB2] = 0xB3;  // І
    fold[0xBD] = 0xBE;  // Ѕ
    return fold;
}

constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

unsigned char folded(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// Whether the folded needle occurs in the haystack, folding the haystack as it goes.
bool containsFolded(std::string_view haystack, std::string_view needle) {
    // The sizes are unsigned, so without this test the subtraction below would wrap to a huge last
    // start.
    if (needle.size() > haystack.size())
        return false;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t start = 0; start <= last; ++start) {
        std::size_t i = 0;
        // Only the haystack byte is folded here; the needle must already have been through
        // foldForSearch or capitals in it would never match.
        while (i < needle.size() &&
               folded(haystack[start + i]) == static_cast<unsigned char>(needle[i]))
            ++i;
        // An empty needle gets here at the first start, so an empty search matches every name.
        if (i == needle.size())
            return true;
    }
    return false;
}

}  // namespace

std::string foldForSearch(std::string_view cp1251) {
    std::string result(cp1251);
    for (char& c : result)
        c = static_cast<char>(folded(c));
    return result;
}

ChannelSearch::ChannelSearch(std::string_view cp1251Text) {
    std::string_view text = cp1251Text;
    // Only spaces are trimmed, and only at the ends; a text of nothing but spaces becomes the
    // empty search.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    folded_ = foldForSearch(text);
    number_ = parseWholeNumber(text);
}

bool ChannelSearch::matchesName(std::string_view cp1251Name) const {
    return containsFolded(cp1251Name, folded_);
}

bool ChannelSearch::matchesNumber(const Value& value) const {
    // A null would read as 0 through asInteger, so it is ruled out first; otherwise searching for
    // 0 would find rows without a value.
    return number_ && !value.isNull() && value.asInteger() == *number_;
}

Table::RowPredicate serviceSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search) {
    const Field* name = dm.ServiceTableName;
    const Field* n = dm.ServiceTableN;
    const Field* svcId = dm.ServiceTableSvcId;
    const Field* tpIdx = dm.ServiceTableTpIdx;
    // The search is copied into the predicate, but dm is held by reference and must outlive it, as
    // must the fields pointed to.
    return [&dm, search, name, n, svcId, tpIdx](const Table& table, RowId id) {
        if (search.matchesName(table.storedText(id, *name)))
            return true;
        if (!search.number())
            return false;
        // Reached only when the search holds a number, which spares these lookups for plain text
        // searches.
        if (search.matchesNumber(table.valueOf(id, *n)) ||
            search.matchesNumber(table.valueOf(id, *svcId)))
            return true;
        const Value tp = table.valueOf(id, *tpIdx);
        return !tp.isNull() && search.matchesNumber(dm.tpFreqCacheEntry(tp.asInteger()));
    };
}

Table::RowPredicate favouriteSearchPredicate(const TDM_V2x& dm, const ChannelSearch& search) {
    return [&dm, search](const Table& favourites, RowId id) {
        const Table& services = dm.ServiceTable;
        const Value serviceCode = favourites.valueOf(id, *dm.FavTableService_Code);
        // The favourite holds the service's Code, not its RowId, so the service is looked up for
        // each row.
        const RowId service =
            serviceCode.isNull() ? kNoRow : services.rowIdByCode(serviceCode.asInteger());
        if (service != kNoRow) {
            if (search.matchesName(services.storedText(service, *dm.ServiceTableName)))
                return true;
        }
        if (!search.number())
            return false;
        // The favourite's own number is tested before the service is required, so a favourite
        // whose service is not found can still match by number.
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
    // Without a usable filter every row counts, and nothing is parsed.
    if (!table.isFilterable() || table.filter().empty())
        return table.totalCount();
    // Parsed once, then applied to the stored values of each row.
    const FilterExpression filter = table.parseFilter(table.filter());
    int count = 0;
    for (RowId id : table.rows())
        if (filter.matches([&](int fieldIndex) { return table.storedValue(id, fieldIndex); }))
            ++count;
    return count;
}

}  // namespace mivora
