/*
 * Finds repeated satellites, transponders and channels in one snapshot of the database and reports
 * them as groups of rows, each with the index of a keeper row. The finder first classifies the
 * snapshot and ties services to transponders by position. It then runs six passes, which append
 * their groups to one shared scan result. The passes rely on the timer counts and transponder
 * links prepared before them, so that preparation has to come first. The text and JSON writers
 * work from the finished result alone and don't touch the database.
 */
#include "exchange/DuplicateFinder.h"

#include "database/TDM_V2x.h"
#include "exchange/Matcher.h"
#include "exchange/StoredRows.h"
#include "textcoding/Cp1251.h"
#include "textcoding/NameKey.h"

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

using Snapshot = DatabaseSnapshot;

// Name keys that many unrelated rows carry and that say nothing about the channel.
bool isPlaceholderName(const std::string& key) {
    // The default name goes through nameKey like the names it is compared with, so the test holds
    // whatever folding nameKey applies.
    static const std::string newChannel = nameKey("New Channel");
    return key.empty() || key == "." || key == newChannel;
}

// Lets tuples serve as keys of an unordered_map, for which the standard library supplies no hash.
struct Hash {
    template <typename... T>
    std::size_t operator()(const std::tuple<T...>& t) const {
        // Members are folded in from left to right, and the multiplication binds before the xor,
        // so order matters. If integers hash to themselves, (1, 2) gives 1 and then 1000003 ^ 2 =
        // 1000001, while (2, 1) gives 2000007.
        std::size_t h = 0;
        std::apply(
            [&h](const auto&... v) {
                ((h = h * 1000003u ^ std::hash<std::decay_t<decltype(v)>>{}(v)), ...);
            },
            t);
        return h;
    }
};

// One scan over one snapshot. Services, transponders and satellites are mostly handled here by
// their index in the snapshot's vectors; their Codes are used only to follow references between
// tables.
class Finder {
public:
    // Members are initialised in declaration order, so db_ has to stay declared before classes_,
    // which is computed from it.
    explicit Finder(const TDM_V2x& dm)
        : dm_(dm), db_(Snapshot::read(dm)), classes_(classifyDatabase(db_)) {}

    // Meant to run once per Finder, because the result is moved out at the end and the timer
    // counts would add up on a second run.
    DuplicateScan run() {
        countTimers();
        // One slot per service, so that the passes can index it by service without a bounds test.
        serviceTransponder_.assign(db_.services.size(), std::nullopt);
        for (std::size_t i = 0; i < db_.services.size(); ++i) {
            // A service is linked only if its transponder exists in the snapshot and the
            // classification gave that transponder a class. Otherwise the slot stays empty, the
            // service is counted, and the passes that compare transponders leave it out.
            auto tp = db_.transponderByCode.find(db_.services[i].tpCode);
            if (tp != db_.transponderByCode.end() && classes_.transponder[tp->second])
                serviceTransponder_[i] = tp->second;
            else
                ++scan_.channelsWithoutTransponder;
        }
        scan_.channelsScanned = static_cast<int>(db_.services.size());
        // The snapshot covers hidden rows too, so this only reports how many there are: 900 stored
        // and 850 shown rows give 50.
        scan_.hiddenChannels = dm_.ServiceTable.totalCount() - dm_.ServiceTable.recordCount();
        // The order of these calls is the order of the groups in the result, and so in the text
        // and JSON output.
        sameChannel();
        sameBroadcast();
        sameName();
        tvAndRadio();
        transponders();
        satellites();
        // scan_ is a member, so a plain return would copy it.
        return std::move(scan_);
    }

private:
    // The service must have a slot filled by run(); neither optional is tested here. The inner
    // class is present whenever the slot is, since run() stores only classified transponders.
    std::size_t tpClass(std::size_t service) const {
        return *classes_.transponder[*serviceTransponder_[service]];
    }

    // Counts timers by the Code of the service they point at, and also finds the column of the CA
    // system for serviceRow.
    void countTimers() {
        forEachStoredRow(dm_.AlarmTable, [&](int, const std::vector<Value>& row) {
            // A timer that points at no service is left out rather than counted under some Code.
            const Value& svc = storedValue(row, *dm_.AlarmTableSvcIdx);
            if (!svc.isNull())
                ++timersOf_[svc.asInteger()];
        });
        // Searching for a string_view compares the text of the names, not the addresses of the
        // literals. If the name is absent the index equals the list's size, which serviceRow tests
        // against before using it.
        casSystem_ = static_cast<std::size_t>(std::find(Snapshot::kServiceFields.begin(),
                                                        Snapshot::kServiceFields.end(),
                                                        std::string_view("CaSystem")) -
                                              Snapshot::kServiceFields.begin());
    }

    // A lookup that adds no entry, so it works in const methods; a service without timers gives 0.
    int timersOf(std::int64_t code) const {
        auto it = timersOf_.find(code);
        return it == timersOf_.end() ? 0 : it->second;
    }

    // Builds the display row for one service, turning the snapshot's Windows-1251 texts into
    // UTF-8.
    DuplicateRow serviceRow(std::size_t i) const {
        const Snapshot::Service& svc = db_.services[i];
        DuplicateRow row;
        row.subject = DuplicateSubject::Service;
        row.code = svc.code;
        // This is the place within the TV or radio list. The place in the whole table, which picks
        // the keeper, is passed separately by addServiceGroup.
        row.place = svc.listPlace;
        row.satellite = db_.satelliteText(svc);
        // Without a matching transponder the numbers stay 0 and the polarisation stays empty.
        if (const Snapshot::Transponder* tp = db_.transponder(svc.tpCode)) {
            row.freq = tp->freq;
            // Only the value 1 reads as horizontal; any other value is shown as "V".
            row.polar = tp->polar == 1 ? "H" : "V";
            row.sr = tp->sr;
            row.onid = tp->onid;
            row.tsid = tp->tsid;
        }
        row.sid = svc.svcId;
        row.name = utf8FromCp1251(svc.name);
        // The system's name is read only for scrambled channels. An empty name falls back to
        // "CAS", so that an empty field in the row still means unscrambled.
        if (svc.cas) {
            const std::string system = casSystem_ < svc.compared.size()
                                           ? svc.compared[casSystem_].asText()
                                           : std::string();
            row.cas = system.empty() ? "CAS" : utf8FromCp1251(system);
        }
        row.typCh = svc.typCh;
        // Bit n stands for group n + 1: favIdx 5 (binary 101) gives groups 1 and 3. Bits above the
        // sixteenth are ignored.
        for (int bit = 0; bit < 16; ++bit)
            if (svc.favIdx & (1u << bit))
                row.groups.push_back(bit + 1);
        row.timers = timersOf(svc.code);
        row.lock = svc.lock;
        row.skip = svc.skip;
        return row;
    }

    // The copy to keep: most favourite groups, then one with timers, then the earliest.
    static std::size_t channelKeeper(const std::vector<DuplicateRow>& rows,
                                     const std::vector<int>& places) {
        // The tuples compare from left to right, and the place is negated so that the smaller one
        // wins. With two groups each, (2, 1, -90) beats (2, 0, -40): the row with a timer stays
        // although it comes later in the table.
        std::size_t best = 0;
        auto rank = [&](std::size_t i) {
            return std::tuple(static_cast<int>(rows[i].groups.size()), rows[i].timers > 0 ? 1 : 0,
                              -places[i]);
        };
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rank(i) > rank(best))
                best = i;
        return best;
    }

    // Groups of services with at least two members, in the order of their first member.
    template <typename Key>
    std::vector<std::vector<std::size_t>> servicesBy(
        const std::function<std::optional<Key>(std::size_t)>& keyOf) const {
        // slot maps a key to its position in groups. The vector, not the hash map, fixes the order
        // of the result, so it doesn't depend on hashing.
        std::unordered_map<Key, std::size_t, Hash> slot;
        std::vector<std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < db_.services.size(); ++i)
            if (std::optional<Key> key = keyOf(i)) {
                // groups.size() is the index the next new group will get, so a key seen for the
                // first time points at the vector appended just below.
                auto [it, added] = slot.try_emplace(std::move(*key), groups.size());
                if (added)
                    groups.emplace_back();
                groups[it->second].push_back(i);
            }
        // Erasing shifts the later groups and makes the indexes in slot stale, so it has to wait
        // until every service is placed.
        std::erase_if(groups, [](const auto& g) { return g.size() < 2; });
        return groups;
    }

    // Turns member indexes into rows and picks the keeper. Rows and places are filled in step,
    // because channelKeeper reads both with the same index.
    void addServiceGroup(DuplicateKind kind, const std::vector<std::size_t>& members,
                         bool preselected) {
        DuplicateGroup group;
        group.kind = kind;
        group.preselected = preselected;
        std::vector<int> places;
        for (std::size_t i : members) {
            group.rows.push_back(serviceRow(i));
            places.push_back(db_.services[i].place);
        }
        group.keeper = channelKeeper(group.rows, places);
        scan_.groups.push_back(std::move(group));
    }

    using ChannelKey = std::tuple<int, std::size_t, std::int64_t>;  // type, class, SID

    // The key uses the transponder's class instead of its Code, so services on two rows for the
    // same transponder still meet. The type keeps TV and radio apart; tvAndRadio looks at that
    // case.
    void sameChannel() {
        for (const auto& members :
             servicesBy<ChannelKey>([&](std::size_t i) -> std::optional<ChannelKey> {
                 if (!serviceTransponder_[i])
                     return std::nullopt;
                 return ChannelKey{db_.services[i].typCh, tpClass(i), db_.services[i].svcId};
             }))
            addServiceGroup(DuplicateKind::SameChannel, members, true);
    }

    // A multiplex that moved: its pair names exactly two transponders of the satellite.
    void sameBroadcast() {
        using Key = std::tuple<int, std::size_t, std::int64_t, std::int64_t, std::int64_t>;
        for (const auto& members : servicesBy<Key>([&](std::size_t i) -> std::optional<Key> {
                 if (!serviceTransponder_[i])
                     return std::nullopt;
                 const std::size_t tp = *serviceTransponder_[i];
                 // With more than two users the ONID/TSID pair doesn't tell which transponder
                 // replaced which, so such services are left out.
                 if (classes_.identityUsers[tp] != 2)
                     return std::nullopt;
                 const auto sat = db_.satelliteByCode.find(db_.transponders[tp].satCode);
                 return Key{db_.services[i].typCh, classes_.satellite[sat->second],
                            db_.transponders[tp].onid, db_.transponders[tp].tsid,
                            db_.services[i].svcId};
             })) {
            // If all members share one transponder class, sameChannel has listed them already. A
            // group is added only when at least two classes occur in it: classes 3 and 7 qualify,
            // 3 and 3 don't.
            const std::size_t first = tpClass(members.front());
            if (std::any_of(members.begin(), members.end(),
                            [&](std::size_t i) { return tpClass(i) != first; }))
                addServiceGroup(DuplicateKind::SameBroadcast, members, false);
        }
    }

    void sameName() {
        using Key = std::tuple<int, std::string>;
        // Services without a linked transponder take part here, unlike in the other channel
        // passes, since the key needs only type and name.
        for (const auto& members : servicesBy<Key>([&](std::size_t i) -> std::optional<Key> {
                 std::string key = nameKey(db_.services[i].name);
                 if (isPlaceholderName(key))
                     return std::nullopt;
                 return Key{db_.services[i].typCh, std::move(key)};
             })) {
            // Copies of one channel are the first tab's; here only names that differ in
            // SID or transponder.
            auto channel = [&](std::size_t i) -> std::optional<ChannelKey> {
                if (!serviceTransponder_[i])
                    return std::nullopt;
                return ChannelKey{db_.services[i].typCh, tpClass(i), db_.services[i].svcId};
            };
            // A first member without a transponder link has no channel identity to compare, so the
            // group is listed at once. If the first has one, a member without it counts as
            // different, because an empty optional never equals a filled one.
            const auto first = channel(members.front());
            if (!first || std::any_of(members.begin(), members.end(),
                                      [&](std::size_t i) { return channel(i) != first; }))
                addServiceGroup(DuplicateKind::SameName, members, false);
        }
    }

    void tvAndRadio() {
        using Key = std::tuple<std::size_t, std::int64_t>;
        for (const auto& members : servicesBy<Key>([&](std::size_t i) -> std::optional<Key> {
                 // Services that are neither TV nor radio are dropped here, so the type test below
                 // has only two values to tell apart.
                 if (!serviceTransponder_[i] ||
                     (db_.services[i].typCh != 0 && db_.services[i].typCh != 1))
                     return std::nullopt;
                 // The type is left out of the key on purpose, so that TV and radio entries fall
                 // into the same group.
                 return Key{tpClass(i), db_.services[i].svcId};
             })) {
            // Several services of a single type also share this key; without a member of the other
            // type the group is not a clash and is skipped.
            const int type = db_.services[members.front()].typCh;
            if (std::any_of(members.begin(), members.end(),
                            [&](std::size_t i) { return db_.services[i].typCh != type; }))
                addServiceGroup(DuplicateKind::TvAndRadio, members, false);
        }
    }

    // Groups transponders of one class within one satellite. Counts are gathered by raw Code
    // first, because each row shows its own channels, not those of the whole class.
    void transponders() {
        std::unordered_map<std::int64_t, int> channelsOn;
        for (const Snapshot::Service& svc : db_.services)
            ++channelsOn[svc.tpCode];
        // The satellite's Code is part of the key, so transponders recorded under two satellite
        // rows stay apart until those satellites are merged.
        std::map<std::pair<std::int64_t, std::size_t>, std::vector<std::size_t>> byClass;
        for (std::size_t i = 0; i < db_.transponders.size(); ++i)
            if (classes_.transponder[i])
                byClass[{db_.transponders[i].satCode, *classes_.transponder[i]}].push_back(i);
        std::vector<std::vector<std::size_t>> groups;
        for (auto& [key, members] : byClass)
            if (members.size() > 1)
                groups.push_back(std::move(members));
        // The map yields groups by satellite Code and class. Sorting the member lists puts them in
        // table order of their first member, which decides alone since no transponder is in two
        // groups.
        std::sort(groups.begin(), groups.end());
        for (const auto& members : groups) {
            DuplicateGroup group;
            group.kind = DuplicateKind::Transponders;
            group.preselected = true;
            for (std::size_t i : members) {
                const Snapshot::Transponder& tp = db_.transponders[i];
                DuplicateRow row;
                row.subject = DuplicateSubject::Transponder;
                row.code = tp.code;
                row.place = tp.place;
                const Snapshot::Satellite* sat = db_.satellite(tp.satCode);
                row.satellite = sat ? utf8FromCp1251(sat->name) : std::string();
                row.freq = tp.freq;
                row.polar = tp.polar == 1 ? "H" : "V";
                row.sr = tp.sr;
                row.onid = tp.onid;
                row.tsid = tp.tsid;
                // The lookup adds a zero entry for a transponder without channels.
                row.channels = channelsOn[tp.code];
                group.rows.push_back(std::move(row));
            }
            // The row with the most channels stays, which leaves the fewest services to point
            // elsewhere.
            group.keeper = bestOf(group.rows, [](const DuplicateRow& r) { return r.channels; });
            scan_.groups.push_back(std::move(group));
        }
    }

    // Groups satellites by class. Channels are counted through the satellite Code stored in each
    // service, independently of the service's transponder.
    void satellites() {
        std::unordered_map<std::int64_t, int> transpondersOf, channelsOf;
        for (const Snapshot::Transponder& tp : db_.transponders)
            ++transpondersOf[tp.satCode];
        for (const Snapshot::Service& svc : db_.services)
            ++channelsOf[svc.satCode];
        std::map<std::size_t, std::vector<std::size_t>> byClass;
        for (std::size_t i = 0; i < db_.satellites.size(); ++i)
            byClass[classes_.satellite[i]].push_back(i);
        for (const auto& [first, members] : byClass) {
            if (members.size() < 2)
                continue;
            DuplicateGroup group;
            group.kind = DuplicateKind::Satellites;
            group.preselected = true;
            for (std::size_t i : members) {
                const Snapshot::Satellite& sat = db_.satellites[i];
                DuplicateRow row;
                row.subject = DuplicateSubject::Satellite;
                row.code = sat.code;
                row.place = sat.place;
                row.satellite = utf8FromCp1251(sat.name);
                row.name = row.satellite;
                row.transponders = transpondersOf[sat.code];
                row.channels = channelsOf[sat.code];
                group.rows.push_back(std::move(row));
            }
            // Only the number of transponders decides here; when it is equal the earliest row
            // stays, whatever its channel count.
            group.keeper = bestOf(group.rows, [](const DuplicateRow& r) { return r.transponders; });
            scan_.groups.push_back(std::move(group));
        }
    }

    // The row with the highest measure, the earliest among equals.
    template <typename Measure>
    static std::size_t bestOf(const std::vector<DuplicateRow>& rows, Measure measure) {
        // The strict comparison keeps the earlier row on a tie: measures 3, 5, 5 give index 1. The
        // rows must not be empty, as 0 is returned in any case.
        std::size_t best = 0;
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (measure(rows[i]) > measure(rows[best]))
                best = i;
        return best;
    }

    const TDM_V2x& dm_;
    Snapshot db_;
    DatabaseClasses classes_;
    // Index into db_.transponders for each service, empty where the service can't be compared by
    // transponder.
    std::vector<std::optional<std::size_t>> serviceTransponder_;
    std::unordered_map<std::int64_t, int> timersOf_;
    // Index into Service::compared, which follows the order of kServiceFields.
    std::size_t casSystem_ = 0;
    DuplicateScan scan_;
};

// A type other than 0 or 1 gives an empty string, which rowText uses to leave out the separating
// space.
std::string listName(int typCh) {
    return typCh == 1 ? "TV" : typCh == 0 ? "Radio" : "";
}

std::string groupsText(const std::vector<int>& groups) {
    std::string text;
    for (int g : groups)
        text += (text.empty() ? "" : ",") + std::to_string(g);
    return text;
}

// Satellites and transponders return from the switch; a service breaks out of it because its line
// ends in optional parts that are added one by one.
std::string rowText(const DuplicateRow& row) {
    switch (row.subject) {
        case DuplicateSubject::Satellite:
            return "satellite " + std::to_string(row.place) + " \"" + row.name +
                   "\", transponders " + std::to_string(row.transponders) + ", channels " +
                   std::to_string(row.channels);
        case DuplicateSubject::Transponder:
            return "transponder " + std::to_string(row.place) + " \"" + row.satellite + "\" " +
                   std::to_string(row.freq) + " " + row.polar + " " + std::to_string(row.sr) +
                   ", ONID/TSID " + std::to_string(row.onid) + "/" + std::to_string(row.tsid) +
                   ", channels " + std::to_string(row.channels);
        case DuplicateSubject::Service:
            break;
    }
    std::string text = listName(row.typCh);
    text += (text.empty() ? "" : " ") + std::to_string(row.place) + " \"" + row.name + "\" (" +
            row.satellite + ", " + std::to_string(row.freq) + " " + row.polar + " " +
            std::to_string(row.sr) + ", SID " + std::to_string(row.sid) + ", ONID/TSID " +
            std::to_string(row.onid) + "/" + std::to_string(row.tsid) + ")";
    if (!row.cas.empty())
        text += ", " + row.cas;
    if (!row.groups.empty())
        text += ", groups " + groupsText(row.groups);
    if (row.timers)
        text += ", timers " + std::to_string(row.timers);
    return text;
}

}  // namespace

// These are the kinds Resolver::resolve acts on, so the two lists must change together. For the
// other kinds the keeper index is set but not shown as a choice.
bool DuplicateGroup::resolvable() const {
    return kind == DuplicateKind::SameChannel || kind == DuplicateKind::Transponders ||
           kind == DuplicateKind::Satellites;
}

// Counts groups, not rows: three copies of one channel count once.
std::size_t DuplicateScan::count(DuplicateKind kind) const {
    return static_cast<std::size_t>(std::count_if(
        groups.begin(), groups.end(), [kind](const DuplicateGroup& g) { return g.kind == kind; }));
}

// Decided by the flag on each group and not by its kind, so a scan that holds only name matches
// reports nothing found.
bool DuplicateScan::found() const {
    return std::any_of(groups.begin(), groups.end(),
                       [](const DuplicateGroup& g) { return g.preselected; });
}

DuplicateScan findDuplicates(const TDM_V2x& dm) {
    return Finder(dm).run();
}

const char* duplicateKindName(DuplicateKind kind) {
    // TvAndRadio leaves the switch for the return below, so every path returns a name and the
    // compiler can still warn about an enumerator without a case.
    switch (kind) {
        case DuplicateKind::SameChannel:
            return "same-channel";
        case DuplicateKind::SameBroadcast:
            return "same-broadcast";
        case DuplicateKind::SameName:
            return "same-name";
        case DuplicateKind::Transponders:
            return "transponders";
        case DuplicateKind::Satellites:
            return "satellites";
        case DuplicateKind::TvAndRadio:
            break;
    }
    return "tv-and-radio";
}

std::string duplicateScanText(const DuplicateScan& scan) {
    std::string out;
    for (const DuplicateGroup& group : scan.groups) {
        out += std::string(duplicateKindName(group.kind)) + ":\n";
        // The asterisk marks the row that would stay, so it appears only in groups that can be
        // resolved.
        for (std::size_t i = 0; i < group.rows.size(); ++i)
            out += (i == group.keeper && group.resolvable() ? "  * " : "    ") +
                   rowText(group.rows[i]) + "\n";
    }
    out += std::to_string(scan.count(DuplicateKind::SameChannel)) + " same channel, " +
           std::to_string(scan.count(DuplicateKind::SameBroadcast)) +
           " same broadcast on another transponder, " +
           std::to_string(scan.count(DuplicateKind::SameName)) + " same name, " +
           std::to_string(scan.count(DuplicateKind::Transponders)) + " transponder and " +
           std::to_string(scan.count(DuplicateKind::Satellites)) + " satellite groups, " +
           std::to_string(scan.count(DuplicateKind::TvAndRadio)) + " SIDs as TV and radio; " +
           std::to_string(scan.channelsScanned) + " channels scanned";
    if (scan.hiddenChannels)
        out += ", " + std::to_string(scan.hiddenChannels) + " of them hidden";
    out += ".\n";
    // Left out when zero, so the note appears only if some channels were skipped by the
    // transponder passes.
    if (scan.channelsWithoutTransponder)
        out += std::to_string(scan.channelsWithoutTransponder) +
               " channels name no transponder and were compared by name only.\n";
    return out;
}

// ordered_json keeps keys in the order they are inserted, so the order of the assignments below is
// the order in the output.
nlohmann::ordered_json duplicateScanJson(const DuplicateScan& scan) {
    using Json = nlohmann::ordered_json;
    Json groups = Json::array();
    for (const DuplicateGroup& group : scan.groups) {
        Json rows = Json::array();
        for (const DuplicateRow& r : group.rows) {
            Json row = Json::object();
            row["subject"] = r.subject == DuplicateSubject::Service       ? "service"
                             : r.subject == DuplicateSubject::Transponder ? "transponder"
                                                                          : "satellite";
            row["place"] = r.place;
            row["satellite"] = r.satellite;
            // Fields that don't apply to a subject are omitted instead of written as 0, so a
            // reader has to look at "subject" first.
            if (r.subject != DuplicateSubject::Satellite) {
                row["frequency"] = r.freq;
                row["polarisation"] = r.polar;
                row["symbolRate"] = r.sr;
                row["onid"] = r.onid;
                row["tsid"] = r.tsid;
            }
            if (r.subject == DuplicateSubject::Service) {
                row["list"] = listName(r.typCh);
                row["sid"] = r.sid;
                row["name"] = r.name;
                row["cas"] = r.cas;
                row["groups"] = r.groups;
                row["timers"] = r.timers;
            } else {
                row["channels"] = r.channels;
            }
            if (r.subject == DuplicateSubject::Satellite)
                row["transponders"] = r.transponders;
            rows.push_back(std::move(row));
        }
        Json item = Json::object();
        item["kind"] = duplicateKindName(group.kind);
        item["preselected"] = group.preselected;
        // A zero-based index into "rows", or null where the group can't be merged.
        item["keeper"] = group.resolvable() ? Json(group.keeper) : Json(nullptr);
        item["rows"] = std::move(rows);
        groups.push_back(std::move(item));
    }
    Json json = Json::object();
    json["found"] = scan.found();
    json["channelsScanned"] = scan.channelsScanned;
    json["hiddenChannels"] = scan.hiddenChannels;
    json["channelsWithoutTransponder"] = scan.channelsWithoutTransponder;
    json["groups"] = std::move(groups);
    return json;
}

}  // namespace mivora
