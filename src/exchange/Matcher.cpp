/*
 * Decides which rows of two database snapshots are the same, and which rows within one snapshot
 * are. Pairing runs from satellites to transponders to services, each step translating old rows
 * through the pairs made by the step before. Every pair is stored twice, as an index on the old
 * side and one on the new, and a row once paired is not paired again, so stronger rules must run
 * before weaker ones. Grouping within one snapshot joins rows into classes, and its count of
 * classes per network identity tells the service step where that identity can be relied on.
 */
#include "exchange/Matcher.h"

#include "exchange/ShownText.h"
#include "textcoding/Cp1251.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace matching {

// Rounds to whole tenths, so 19.2 becomes 192 and -0.8 becomes -8. Values that are not finite give
// 0, which callers treat as no position, and so does anything that rounds to 0, such as 0.04. The
// clamp keeps the product within ten million, well inside what llround can return.
std::int64_t positionTenths(double usals) {
    if (!std::isfinite(usals))
        return 0;
    return std::llround(std::clamp(usals, -1e6, 1e6) * 10);
}

// A single 0 is enough to fall back to the name. The relation is therefore not transitive: a
// satellite without a position can equal two others of its name that lie at different positions,
// so it cannot be used as it stands to form classes.
bool sameSatellite(const DatabaseSnapshot::Satellite& a, const DatabaseSnapshot::Satellite& b) {
    const std::int64_t pa = positionTenths(a.usals), pb = positionTenths(b.usals);
    if (pa != 0 && pb != 0)
        return pa == pb;
    return nameKey(a.name) == nameKey(b.name);
}

namespace {

// Different frequencies match only if both carriers are wide: 11778 and 11780 match at 27500 on
// both sides, but not if one side has 3000. Equal frequencies match whatever the symbol rates.
bool frequenciesMatch(std::int64_t freqA, std::int64_t srA, std::int64_t freqB, std::int64_t srB) {
    if (freqA == freqB)
        return true;
    return srA >= kWideCarrierSymbolRate && srB >= kWideCarrierSymbolRate &&
           std::llabs(freqA - freqB) <= kFrequencyTolerance;
}

}  // namespace

bool sameTransponderOnSatellite(const DatabaseSnapshot::Transponder& a,
                                const DatabaseSnapshot::Transponder& b) {
    return a.polar == b.polar && frequenciesMatch(a.freq, a.sr, b.freq, b.sr);
}

bool usableNetworkIdentity(std::int64_t onid, std::int64_t tsid) {
    auto usable = [](std::int64_t id) {
        return id != 0 && id != 0xFFFF;
    };
    return usable(onid) && usable(tsid);
}

}  // namespace matching

namespace {

using Pairs = std::vector<std::optional<std::size_t>>;
using matching::positionTenths;

// Pairs the unpaired rows whose keys are equal, in the order of both sides.
template <typename Key, typename OldKey, typename NewKey>
void pairByKey(std::size_t oldCount, std::size_t newCount, Pairs& ofOld, Pairs& ofNew,
               OldKey oldKey, NewKey newKey) {
    // New rows wait in one queue per key, lowest index first, and each old row takes the front
    // one. If new rows 4 and 7 and old rows 1, 2 and 5 share a key, 1 pairs with 4, 2 with 7, and
    // 5 stays free for a later rule.
    std::map<Key, std::deque<std::size_t>> waiting;
    // Rows paired by an earlier call are skipped on both sides, which lets callers run one key
    // after another, strongest first.
    for (std::size_t n = 0; n < newCount; ++n)
        if (!ofNew[n])
            if (std::optional<Key> key = newKey(n))
                waiting[*key].push_back(n);
    for (std::size_t o = 0; o < oldCount; ++o) {
        if (ofOld[o])
            continue;
        // A row without a key takes no part in this call, but stays available to the next.
        std::optional<Key> key = oldKey(o);
        if (!key)
            continue;
        auto it = waiting.find(*key);
        if (it == waiting.end() || it->second.empty())
            continue;
        const std::size_t n = it->second.front();
        it->second.pop_front();
        // Both directions are written together; the two vectors must remain exact inverses of each
        // other.
        ofOld[o] = n;
        ofNew[n] = o;
    }
}

std::optional<std::int64_t> nonZero(std::int64_t position) {
    if (position == 0)
        return std::nullopt;
    return position;
}

// Runs four passes over the same two vectors: position with name, position alone, then the name
// twice. Each pass only fills what the earlier ones left open.
void matchSatellites(const DatabaseSnapshot& a, const DatabaseSnapshot& b, DatabaseMatching& m) {
    const auto& os = a.satellites;
    const auto& ns = b.satellites;
    m.satelliteOfOld.assign(os.size(), std::nullopt);
    m.satelliteOfNew.assign(ns.size(), std::nullopt);
    // Positions and name keys are worked out once here because several passes ask for them.
    std::vector<std::int64_t> oldPosition(os.size()), newPosition(ns.size());
    std::vector<std::string> oldName(os.size()), newName(ns.size());
    for (std::size_t i = 0; i < os.size(); ++i) {
        oldPosition[i] = positionTenths(os[i].usals);
        oldName[i] = nameKey(os[i].name);
    }
    for (std::size_t i = 0; i < ns.size(); ++i) {
        newPosition[i] = positionTenths(ns[i].usals);
        newName[i] = nameKey(ns[i].name);
    }
    // Several satellites at one position pair by name first.
    using Both = std::pair<std::int64_t, std::string>;
    pairByKey<Both>(
        os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
        [&](std::size_t i) -> std::optional<Both> {
            if (oldPosition[i] == 0)
                return std::nullopt;
            return Both{oldPosition[i], oldName[i]};
        },
        [&](std::size_t i) -> std::optional<Both> {
            if (newPosition[i] == 0)
                return std::nullopt;
            return Both{newPosition[i], newName[i]};
        });
    // Pairs a satellite that was renamed but kept its position. Rows without a position are left
    // out, or all of them would share the key 0.
    pairByKey<std::int64_t>(
        os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
        [&](std::size_t i) { return nonZero(oldPosition[i]); },
        [&](std::size_t i) { return nonZero(newPosition[i]); });
    // Where a position is 0 the name decides; two positions that differ never pair.
    auto name = [](const std::vector<std::string>& names, const std::vector<std::int64_t>& pos,
                   bool onlyWithoutPosition) {
        // The vectors are captured by reference and outlive the calls below. The flag is a
        // parameter of the outer lambda, so it has to be copied.
        return [&names, &pos, onlyWithoutPosition](std::size_t i) -> std::optional<std::string> {
            if (onlyWithoutPosition && pos[i] != 0)
                return std::nullopt;
            return names[i];
        };
    };
    // Here the old side is limited to rows without a position, and in the next call the new side
    // is. At least one position is thus 0 in every pair made by name.
    pairByKey<std::string>(os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
                           name(oldName, oldPosition, true), name(newName, newPosition, false));
    pairByKey<std::string>(os.size(), ns.size(), m.satelliteOfOld, m.satelliteOfNew,
                           name(oldName, oldPosition, false), name(newName, newPosition, true));
}

// Gives no index when the transponder's satellite Code is not in the snapshot; callers then leave
// the transponder out.
std::optional<std::size_t> satelliteIndexOf(const DatabaseSnapshot& db,
                                            const DatabaseSnapshot::Transponder& tp) {
    auto it = db.satelliteByCode.find(tp.satCode);
    if (it == db.satelliteByCode.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::size_t> transponderIndexOf(const DatabaseSnapshot& db, std::int64_t tpCode) {
    auto it = db.transponderByCode.find(tpCode);
    if (it == db.transponderByCode.end())
        return std::nullopt;
    return it->second;
}

// Within each pair of satellites and polarisation: equal frequencies first,
// then the nearest that the frequency rule allows.
void matchTransponders(const DatabaseSnapshot& a, const DatabaseSnapshot& b, DatabaseMatching& m) {
    const auto& ot = a.transponders;
    const auto& nt = b.transponders;
    m.transponderOfOld.assign(ot.size(), std::nullopt);
    m.transponderOfNew.assign(nt.size(), std::nullopt);

    using Group = std::pair<std::size_t, std::int64_t>;  // new satellite, polarisation
    // The groups use satellite indexes of the new snapshot, so an old transponder must be
    // translated through satelliteOfOld before it is looked up. New transponders whose satellite
    // is missing join no group and stay unpaired.
    std::map<Group, std::vector<std::size_t>> newByGroup;
    for (std::size_t n = 0; n < nt.size(); ++n)
        if (auto sat = satelliteIndexOf(b, nt[n]))
            newByGroup[{*sat, nt[n].polar}].push_back(n);

    // All exact matches are made before any near one. With old carriers at 11778 and 11780, both
    // wide, and one new carrier at 11780, a single pass would give the new one to 11778; this way
    // 11780 gets it and 11778 stays unpaired.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t o = 0; o < ot.size(); ++o) {
            if (m.transponderOfOld[o])
                continue;
            const auto oldSat = satelliteIndexOf(a, ot[o]);
            if (!oldSat || !m.satelliteOfOld[*oldSat])
                continue;
            auto group = newByGroup.find({*m.satelliteOfOld[*oldSat], ot[o].polar});
            if (group == newByGroup.end())
                continue;
            std::optional<std::size_t> best;
            std::int64_t bestDistance = 0;
            for (std::size_t n : group->second) {
                if (m.transponderOfNew[n])
                    continue;
                const std::int64_t distance = std::llabs(nt[n].freq - ot[o].freq);
                const bool allowed =
                    pass == 0 ? distance == 0 : matching::sameTransponderOnSatellite(ot[o], nt[n]);
                // The strict comparison keeps the earlier row on a tie: for an old carrier at
                // 11779, new ones at 11778 and 11780 are equally near, and the one listed first
                // wins.
                if (allowed && (!best || distance < bestDistance)) {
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

// Union-find over row indexes; the class of a row is the smallest index joined to it.
class Classes {
public:
    explicit Classes(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t find(std::size_t i) {
        while (parent_[i] != i) {
            // Links each visited row to its grandparent, which shortens the path for later
            // lookups. The root is its own parent, so the step never goes past it.
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        // The smaller root becomes the parent, so a root is always the lowest index of its class.
        // The classes handed out rely on this to name the first row in table order.
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

// Needs the satellite and transponder pairs of the same matching to be filled already. It applies
// three rules in falling order of strength, each to the services that are still unpaired.
void matchServices(const DatabaseSnapshot& a, const DatabaseSnapshot& b,
                   const DatabaseClasses& classesA, const DatabaseClasses& classesB,
                   DatabaseMatching& m) {
    const auto& os = a.services;
    const auto& ns = b.services;
    m.serviceOfOld.assign(os.size(), std::nullopt);
    m.serviceOfNew.assign(ns.size(), std::nullopt);
    m.ruleOfNew.assign(ns.size(), std::nullopt);
    // Marks every paired row that has no rule yet, so it must be called directly after the pass it
    // names. If it were called later, pairs of two passes would get the same mark.
    auto markRule = [&](ServiceRule rule) {
        for (std::size_t n = 0; n < ns.size(); ++n)
            if (m.serviceOfNew[n] && !m.ruleOfNew[n])
                m.ruleOfNew[n] = rule;
    };

    using Key = std::tuple<int, std::size_t, std::int64_t>;  // type, new transponder, SvcId
    // The old service is keyed by the partner of its transponder, so both sides speak of the same
    // new index. Services on an unpaired transponder get no key and wait for the next rules.
    pairByKey<Key>(
        os.size(), ns.size(), m.serviceOfOld, m.serviceOfNew,
        [&](std::size_t i) -> std::optional<Key> {
            const auto tp = transponderIndexOf(a, os[i].tpCode);
            if (!tp || !m.transponderOfOld[*tp])
                return std::nullopt;
            return Key{os[i].typCh, *m.transponderOfOld[*tp], os[i].svcId};
        },
        [&](std::size_t i) -> std::optional<Key> {
            const auto tp = transponderIndexOf(b, ns[i].tpCode);
            if (!tp)
                return std::nullopt;
            return Key{ns[i].typCh, *tp, ns[i].svcId};
        });
    markRule(ServiceRule::Transponder);

    // type, new satellite, ONID, TSID, SvcId
    using Identity = std::tuple<int, std::size_t, std::int64_t, std::int64_t, std::int64_t>;
    // Finds services whose transponder could not be paired, for example because its frequency
    // changed by more than the tolerance, as long as its satellite is paired and its network
    // identity is unique on both sides.
    pairByKey<Identity>(
        os.size(), ns.size(), m.serviceOfOld, m.serviceOfNew,
        [&](std::size_t i) -> std::optional<Identity> {
            const auto tp = transponderIndexOf(a, os[i].tpCode);
            if (!tp || !classesA.identityUnique(*tp))
                return std::nullopt;
            const auto sat = satelliteIndexOf(a, a.transponders[*tp]);
            if (!sat || !m.satelliteOfOld[*sat])
                return std::nullopt;
            const auto& t = a.transponders[*tp];
            return Identity{os[i].typCh, *m.satelliteOfOld[*sat], t.onid, t.tsid, os[i].svcId};
        },
        [&](std::size_t i) -> std::optional<Identity> {
            const auto tp = transponderIndexOf(b, ns[i].tpCode);
            // This test also rules out unusable identities: they have 0 users, and only a count of
            // exactly 1 passes.
            if (!tp || !classesB.identityUnique(*tp))
                return std::nullopt;
            const auto sat = satelliteIndexOf(b, b.transponders[*tp]);
            if (!sat)
                return std::nullopt;
            const auto& t = b.transponders[*tp];
            return Identity{ns[i].typCh, *sat, t.onid, t.tsid, ns[i].svcId};
        });
    markRule(ServiceRule::NetworkIdentity);

    // The name, among the services still unpaired, where it is unique on both sides.
    using NameOfType = std::pair<int, std::string>;
    // Row indexes of the unpaired services that share one type and name key, for each side.
    struct Holders {
        std::vector<std::size_t> old, fresh;
    };
    std::map<NameOfType, Holders> holders;
    // Services with an empty name key are left out, so unnamed ones are neither paired with each
    // other nor reported.
    for (std::size_t o = 0; o < os.size(); ++o)
        if (!m.serviceOfOld[o])
            if (std::string key = nameKey(os[o].name); !key.empty())
                holders[{os[o].typCh, std::move(key)}].old.push_back(o);
    for (std::size_t n = 0; n < ns.size(); ++n)
        if (!m.serviceOfNew[n])
            if (std::string key = nameKey(ns[n].name); !key.empty())
                holders[{ns[n].typCh, std::move(key)}].fresh.push_back(n);
    std::vector<std::pair<std::size_t, AmbiguousName>> ambiguous;  // by first old row
    for (const auto& [key, h] : holders) {
        // A name found on one side only belongs to an added or removed service and is not
        // ambiguous.
        if (h.old.empty() || h.fresh.empty())
            continue;
        // One service on each side is a clear match. With two old and one new, nothing is paired
        // and the name is reported with the counts 2 and 1.
        if (h.old.size() == 1 && h.fresh.size() == 1) {
            m.serviceOfOld[h.old[0]] = h.fresh[0];
            m.serviceOfNew[h.fresh[0]] = h.old[0];
            m.ruleOfNew[h.fresh[0]] = ServiceRule::Name;
            continue;
        }
        ambiguous.push_back(
            {h.old[0], AmbiguousName{key.first, os[h.old[0]].name, h.old.size(), h.fresh.size()}});
    }
    // The map runs by type and name, while the report should follow the old list. First old rows
    // are distinct, as each service is in one group only, so the order is fully determined.
    std::sort(ambiguous.begin(), ambiguous.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& entry : ambiguous)
        m.ambiguousNames.push_back(std::move(entry.second));
}

}  // namespace

// Satellite classes come first because transponders are grouped by them, and transponder classes
// must be final before the users of an identity can be counted.
DatabaseClasses classifyDatabase(const DatabaseSnapshot& db) {
    DatabaseClasses classes;
    const auto& sats = db.satellites;
    const auto& tps = db.transponders;

    classes.satellite.resize(sats.size());
    std::unordered_map<std::int64_t, std::size_t> firstAtPosition;
    for (std::size_t i = 0; i < sats.size(); ++i) {
        const std::int64_t position = positionTenths(sats[i].usals);
        // try_emplace keeps an existing entry, so each satellite gets the first index seen at its
        // position. Positions 192, 0 and 192 give the classes 0, 1 and 0; a satellite without a
        // position is always its own class.
        classes.satellite[i] =
            position == 0 ? i : firstAtPosition.try_emplace(position, i).first->second;
    }

    // Transponders by satellite class and polarisation, in frequency order; each is
    // joined to every later one within the tolerance that the rule accepts.
    Classes joined(tps.size());
    // Grouping by satellite class rather than by row lets transponders under two satellites at the
    // same position be compared.
    std::map<std::pair<std::size_t, std::int64_t>, std::vector<std::size_t>> bySatellite;
    classes.transponder.assign(tps.size(), std::nullopt);
    for (std::size_t i = 0; i < tps.size(); ++i)
        if (auto sat = satelliteIndexOf(db, tps[i]))
            bySatellite[{classes.satellite[*sat], tps[i].polar}].push_back(i);
    for (auto& [group, members] : bySatellite) {
        // The frequency order lets the inner loop stop at the first carrier beyond the tolerance.
        // Wide carriers at 11778, 11780 and 11782 end up in one class through the middle one,
        // although the outer two are 4 MHz apart.
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t x, std::size_t y) { return tps[x].freq < tps[y].freq; });
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1;
                 j < members.size() &&
                 tps[members[j]].freq - tps[members[i]].freq <= matching::kFrequencyTolerance;
                 ++j)
                if (matching::sameTransponderOnSatellite(tps[members[i]], tps[members[j]]))
                    joined.join(members[i], members[j]);
    }
    // Classes are read only after all joins, since a later join can still lower the root of a row.
    // Transponders without a known satellite keep no class.
    for (const auto& [group, members] : bySatellite)
        for (std::size_t i : members)
            classes.transponder[i] = joined.find(i);

    // How many transponder classes of a satellite class use each usable pair.
    using IdentityKey = std::tuple<std::size_t, std::int64_t, std::int64_t>;
    // Holds classes rather than rows, so a transponder listed twice counts as one user and its
    // identity remains unique.
    std::map<IdentityKey, std::set<std::size_t>> users;
    auto identityKey = [&](std::size_t i) -> std::optional<IdentityKey> {
        if (!classes.transponder[i] || !matching::usableNetworkIdentity(tps[i].onid, tps[i].tsid))
            return std::nullopt;
        // The index is present here, because a transponder has a class only if its satellite was
        // found.
        const std::size_t sat = classes.satellite[*satelliteIndexOf(db, tps[i])];
        return IdentityKey{sat, tps[i].onid, tps[i].tsid};
    };
    for (std::size_t i = 0; i < tps.size(); ++i)
        if (auto key = identityKey(i))
            users[*key].insert(*classes.transponder[i]);
    // A second pass is needed, as the number of users is known only when every transponder has
    // been entered.
    classes.identityUsers.assign(tps.size(), 0);
    for (std::size_t i = 0; i < tps.size(); ++i)
        if (auto key = identityKey(i))
            classes.identityUsers[i] = users[*key].size();
    return classes;
}

std::string ambiguousNameText(const AmbiguousName& name, const std::string& tv,
                              const std::string& radio) {
    // A type other than 0 and 1 gets no list name, and the text then starts with the quoted name.
    const std::string list = name.typCh == 1 ? tv + " " : name.typCh == 0 ? radio + " " : "";
    return list + ("\"" + printableText(utf8FromCp1251(name.name)) + "\" (") +
           std::to_string(name.inOld) + " / " + std::to_string(name.inNew) + ")";
}

// Counting the old side is enough: pairs are one to one, so the new side has the same number.
std::size_t DatabaseMatching::matchedServices() const {
    return static_cast<std::size_t>(
        std::count_if(serviceOfOld.begin(), serviceOfOld.end(), [](const auto& p) { return p; }));
}

// The order of these calls is fixed: transponders read the satellite pairs, and services read
// both. Only the service step needs the classes, one set for each snapshot.
DatabaseMatching matchDatabases(const DatabaseSnapshot& oldDb, const DatabaseSnapshot& newDb) {
    DatabaseMatching matching;
    matchSatellites(oldDb, newDb, matching);
    matchTransponders(oldDb, newDb, matching);
    matchServices(oldDb, newDb, classifyDatabase(oldDb), classifyDatabase(newDb), matching);
    return matching;
}

}  // namespace mivora
