/*
 * Pairs the satellites, transponders and services of two database snapshots, one to one, by index.
 * Each level builds on the one above: transponders are compared within paired satellites, and
 * services first within paired transponders. Strict criteria run before loose ones, and a row once
 * paired is left out of later passes. The result is kept on both sides, so ofOld[o] == n goes with
 * ofNew[n] == o.
 */
#include "exchange/ServiceMatching.h"

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

using Pairs = std::vector<std::optional<std::size_t>>;

// Pairs the unpaired rows whose keys are equal, in the order of both sides.
template <typename Key, typename OldKey, typename NewKey>
void pairByKey(std::size_t oldCount, std::size_t newCount, Pairs& ofOld, Pairs& ofNew,
               OldKey oldKey, NewKey newKey) {
    // New rows wait in a queue for each key, in index order, and old rows take from the front.
    // With old rows 0, 1, 2 and new rows 3, 5 all under one key, the pairs are 0-3 and 1-5, and 2
    // stays unpaired. A row whose key function gives no key takes no part in this pass but stays
    // open for the next.
    std::map<Key, std::deque<std::size_t>> waiting;
    for (std::size_t n = 0; n < newCount; ++n)
        if (!ofNew[n])
            if (std::optional<Key> key = newKey(n))
                waiting[*key].push_back(n);
    for (std::size_t o = 0; o < oldCount; ++o) {
        if (ofOld[o])
            continue;
        std::optional<Key> key = oldKey(o);
        if (!key)
            continue;
        auto it = waiting.find(*key);
        if (it == waiting.end() || it->second.empty())
            continue;
        const std::size_t n = it->second.front();
        it->second.pop_front();
        ofOld[o] = n;
        ofNew[n] = o;
    }
}

// USALS in tenths of a degree, as the file stores it; 0 is no position.
std::optional<std::int64_t> usalsKey(double usals) {
    // Rounding lets values that differ by less than the stored precision meet: 13.0 and 13.01 both
    // give 130. A value such as 0.04 rounds to 0 and gives no key.
    const std::int64_t tenths = std::llround(usals * 10);
    if (tenths == 0)
        return std::nullopt;
    return tenths;
}

void matchSatellites(const DatabaseSnapshot& a, const DatabaseSnapshot& b, DatabaseMatching& m) {
    const auto& os = a.satellites;
    const auto& ns = b.satellites;
    m.satelliteOfOld.assign(os.size(), std::nullopt);
    m.satelliteOfNew.assign(ns.size(), std::nullopt);
    using Both = std::pair<std::int64_t, std::string>;
    // Position and name together come first, so that of two satellites at one position each finds
    // its namesake before position alone decides. Position 0 may take part here because the name
    // has to agree as well.
    pairByKey<Both>(
        os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
        [&](std::size_t i) {
            return std::optional<Both>({std::llround(os[i].usals * 10), nameKey(os[i].name)});
        },
        [&](std::size_t i) {
            return std::optional<Both>({std::llround(ns[i].usals * 10), nameKey(ns[i].name)});
        });
    // Position alone catches a satellite that was renamed; those without a position have no key
    // and wait for the name pass.
    pairByKey<std::int64_t>(
        os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
        [&](std::size_t i) { return usalsKey(os[i].usals); },
        [&](std::size_t i) { return usalsKey(ns[i].usals); });
    // Last, the name alone catches a satellite whose position changed or is not set.
    pairByKey<std::string>(
        os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
        [&](std::size_t i) { return std::optional<std::string>(nameKey(os[i].name)); },
        [&](std::size_t i) { return std::optional<std::string>(nameKey(ns[i].name)); });
}

// Within each pair of satellites and polarisation: equal frequencies first,
// then the nearest within the tolerance.
void matchTransponders(const DatabaseSnapshot& a, const DatabaseSnapshot& b, DatabaseMatching& m) {
    const auto& ot = a.transponders;
    const auto& nt = b.transponders;
    m.transponderOfOld.assign(ot.size(), std::nullopt);
    m.transponderOfNew.assign(nt.size(), std::nullopt);

    // The new database's satellite index of an old transponder, or none.
    auto pairedSatellite =
        [&](const DatabaseSnapshot::Transponder& tp) -> std::optional<std::size_t> {
        auto it = a.satelliteByCode.find(tp.satCode);
        if (it == a.satelliteByCode.end())
            return std::nullopt;
        // Depends on matchSatellites having filled satelliteOfOld. The answer is an index into the
        // new database, the same kind that newByGroup is keyed by.
        return m.satelliteOfOld[it->second];
    };
    auto satelliteIndex =
        [&](const DatabaseSnapshot::Transponder& tp) -> std::optional<std::size_t> {
        auto it = b.satelliteByCode.find(tp.satCode);
        if (it == b.satelliteByCode.end())
            return std::nullopt;
        return it->second;
    };

    using Group = std::pair<std::size_t, std::int64_t>;  // new satellite, polarisation
    // A new transponder whose satCode finds no satellite enters no group and so stays unpaired.
    std::map<Group, std::vector<std::size_t>> newByGroup;
    for (std::size_t n = 0; n < nt.size(); ++n)
        if (auto sat = satelliteIndex(nt[n]))
            newByGroup[{*sat, nt[n].polar}].push_back(n);

    // The exact pass runs over all old transponders before the tolerant one. In a single pass with
    // a tolerance of 1 or more, an old 11493 could take the new 11494 that an old 11494 further
    // down matches exactly.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t o = 0; o < ot.size(); ++o) {
            if (m.transponderOfOld[o])
                continue;
            auto sat = pairedSatellite(ot[o]);
            if (!sat)
                continue;
            auto group = newByGroup.find({*sat, ot[o].polar});
            if (group == newByGroup.end())
                continue;
            std::optional<std::size_t> best;
            std::int64_t bestDistance = 0;
            for (std::size_t n : group->second) {
                if (m.transponderOfNew[n])
                    continue;
                const std::int64_t distance = std::llabs(nt[n].freq - ot[o].freq);
                const std::int64_t allowed = pass == 0 ? 0 : DatabaseMatching::kFrequencyTolerance;
                // The strict comparison keeps the first of two equally near candidates.
                if (distance <= allowed && (!best || distance < bestDistance)) {
                    best = n;
                    bestDistance = distance;
                }
            }
            if (best) {
                m.transponderOfOld[o] = *best;
                m.transponderOfNew[*best] = o;
            }
        }
}

void matchServices(const DatabaseSnapshot& a, const DatabaseSnapshot& b, DatabaseMatching& m) {
    const auto& os = a.services;
    const auto& ns = b.services;
    m.serviceOfOld.assign(os.size(), std::nullopt);
    m.serviceOfNew.assign(ns.size(), std::nullopt);

    using Key = std::tuple<int, std::size_t, std::int64_t>;  // type, new transponder, SvcId
    // Both sides use the new database's transponder index in the key, since the codes of the two
    // databases need not agree.
    pairByKey<Key>(
        os.size(), ns.size(), m.serviceOfOld, m.serviceOfNew,
        [&](std::size_t i) -> std::optional<Key> {
            auto it = a.transponderByCode.find(os[i].tpCode);
            // A service on an unpaired transponder has no key here and is left to the name pass.
            if (it == a.transponderByCode.end() || !m.transponderOfOld[it->second])
                return std::nullopt;
            return Key{os[i].typCh, *m.transponderOfOld[it->second], os[i].svcId};
        },
        [&](std::size_t i) -> std::optional<Key> {
            auto it = b.transponderByCode.find(ns[i].tpCode);
            if (it == b.transponderByCode.end())
                return std::nullopt;
            return Key{ns[i].typCh, it->second, ns[i].svcId};
        });
    using NameOfType = std::pair<int, std::string>;
    // Type and name are compared across the whole database, without regard to transponder, which
    // finds a channel that moved or got another SvcId. Channels sharing both are paired in index
    // order.
    pairByKey<NameOfType>(
        os.size(), ns.size(), m.serviceOfOld, m.serviceOfNew,
        [&](std::size_t i) {
            return std::optional<NameOfType>({os[i].typCh, nameKey(os[i].name)});
        },
        [&](std::size_t i) {
            return std::optional<NameOfType>({ns[i].typCh, nameKey(ns[i].name)});
        });
}

}  // namespace

// Counting the old side is enough, as each pair is entered on both sides.
std::size_t DatabaseMatching::matchedServices() const {
    std::size_t count = 0;
    for (const auto& pair : serviceOfOld)
        if (pair)
            ++count;
    return count;
}

DatabaseMatching matchDatabases(const DatabaseSnapshot& oldDb, const DatabaseSnapshot& newDb) {
    DatabaseMatching matching;
    // The order of these calls matters: each reads the pairs the one before has written.
    matchSatellites(oldDb, newDb, matching);
    matchTransponders(oldDb, newDb, matching);
    matchServices(oldDb, newDb, matching);
    return matching;
}

}  // namespace mivora
