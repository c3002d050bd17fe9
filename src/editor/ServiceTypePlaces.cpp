/*
 * Converts between places in the whole service table and ranks among the services of one type.
 * Each function first asks whether the shown rows are exactly the services of that type, and if so
 * reads the answer from them. Otherwise it walks the table by place and compares types. Nothing is
 * stored, so a result holds only until the table changes.
 */
#include "editor/ServiceTypePlaces.h"

#include "database/TDM_V2x.h"

namespace mivora {

namespace {

// True when the table's filter passes exactly the services of this type, so
// that visible rows and rows of the type are the same (the TV and radio pages without a
// search).
bool filterSelectsOnly(const Table& table, const Field& typCh, const Value& type) {
    // A null type has no number to compare with, and a row predicate could hide rows that the
    // filter passes.
    if (type.isNull() || table.filter().empty() || table.hasRowPredicate())
        return false;
    const FilterExpression filter = table.parseFilter(table.filter());
    const auto& comparisons = filter.comparisons();
    return comparisons.size() == 1 && comparisons[0].fieldIndex == typCh.index() &&
           comparisons[0].op == FilterExpression::Op::Equal &&
           comparisons[0].literal == type.asInteger();
}

}  // namespace

int currentServiceTypePlace(const TDM_V2x& dm) {
    const Table& services = dm.ServiceTable;
    const int place = services.recNo();
    if (place < 1 || services.state() == TableState::Insert)
        return 0;
    const Field& typCh = *dm.ServiceTableTypCh;
    const Value type = typCh.value();
    if (filterSelectsOnly(services, typCh, type))
        return services.visibleIndexOfCurrent() + 1;
    // With types 1 2 1 1 and the current row at place 4, the rank is 3.
    int rank = 0;
    for (int p = 1; p <= place; ++p)
        if (services.valueOf(services.rowIdAtPlace(p), typCh) == type)
            ++rank;
    return rank;
}

int serviceTypeCount(const TDM_V2x& dm, const Value& type) {
    const Table& services = dm.ServiceTable;
    const Field& typCh = *dm.ServiceTableTypCh;
    if (filterSelectsOnly(services, typCh, type))
        return services.recordCount();
    int count = 0;
    const int total = services.totalCount();
    for (int p = 1; p <= total; ++p)
        if (services.valueOf(services.rowIdAtPlace(p), typCh) == type)
            ++count;
    return count;
}

int placeOfServiceTypeRank(const TDM_V2x& dm, const Value& type, int rank) {
    const Table& services = dm.ServiceTable;
    const Field& typCh = *dm.ServiceTableTypCh;
    if (rank < 1)
        return 0;
    if (filterSelectsOnly(services, typCh, type)) {
        // Ranks start at 1 and visible indexes at 0.
        const int place = services.placeOfRow(services.rowIdAt(rank - 1));
        return place > 0 ? place : 0;
    }
    int seen = 0;
    const int total = services.totalCount();
    // With types 1 2 1, type 1 and rank 2 give place 3.
    for (int p = 1; p <= total; ++p)
        if (services.valueOf(services.rowIdAtPlace(p), typCh) == type && ++seen == rank)
            return p;
    return 0;
}

}  // namespace mivora
