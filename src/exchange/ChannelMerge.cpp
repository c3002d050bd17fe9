/*
 * Copies channels of another database file into the open one, and builds the tree that shows
 * beforehand which of them the open one already has. Both jobs read a snapshot of each database
 * and match them with the other file as the old side, so the "OfOld" arrays are indexed by
 * position in the other file's snapshot. A merge first picks channels and checks the limits
 * without touching a table, then adds or updates rows, joins groups, places and renumbers them
 * under one journal command. Satellites and transponders are created on demand, when an added
 * channel needs one that has no match.
 */
#include "exchange/ChannelMerge.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/TableGuards.h"
#include "exchange/DatabaseSnapshot.h"
#include "exchange/ImportTexts.h"
#include "exchange/Matcher.h"
#include "exchange/MovePlan.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace mivora {

namespace {

// The most rows the open database may hold after a merge; the service limit applies to TV and to
// radio separately.
constexpr int kServiceLimit = 65535;
constexpr int kSatelliteLimit = 250;
constexpr int kTransponderLimit = 8000;
// Memberships are a bit mask in FavIdx, one bit for each group, so a group beyond the sixteenth
// has no bit here.
constexpr std::size_t kGroupBits = 16;

using Snapshot = DatabaseSnapshot;

// The code of the row matched with row index of the other file. With pairs[4] holding 7, the
// result is the code of row 7 of snapshot; with pairs[4] empty, there is no code.
std::optional<std::int64_t> codeOf(const Snapshot& snapshot,
                                   const std::vector<std::optional<std::size_t>>& pairs,
                                   std::size_t index,
                                   std::int64_t (*code)(const Snapshot&, std::size_t)) {
    if (!pairs[index])
        return std::nullopt;
    return code(snapshot, *pairs[index]);
}

std::int64_t satelliteCode(const Snapshot& s, std::size_t i) {
    return s.satellites[i].code;
}
std::int64_t transponderCode(const Snapshot& s, std::size_t i) {
    return s.transponders[i].code;
}
std::int64_t serviceCode(const Snapshot& s, std::size_t i) {
    return s.services[i].code;
}

// Stored values of a row of the other file, copied into the row being appended,
// except the fields that name rows or are numbered by this database.
void copyStored(const Table& from, std::int64_t code, Table& to,
                const std::set<std::string>& skipped) {
    // The caller must have appended the row in the target table already and must post it
    // afterwards; this only fills its fields.
    const RowId id = from.rowIdByCode(code);
    const std::optional<std::vector<Value>> values = from.storedValues(id);
    if (!values)
        return;
    for (const auto& field : to.fields()) {
        // An auto-increment value belongs to the table that gave it out, so the new row keeps its
        // own.
        if (!field->isStored() || field->type() == FieldType::AutoIncrement ||
            skipped.count(field->name()))
            continue;
        // Values are taken by the target field's index, which relies on both tables having the
        // same field layout. Fields past the end of a shorter row are not set.
        const auto index = static_cast<std::size_t>(field->index());
        if (index < values->size())
            field->setValue((*values)[index]);
    }
}

class ChannelMerger {
public:
    // The snapshots must be initialised before the matching that reads them, which the order of
    // the member declarations ensures. They are taken once, so rows created later do not appear in
    // mine_.
    ChannelMerger(MainEditor& editor, const TDM_V2x& other, const MergeOptions& options)
        : editor_(editor)
        , dm_(editor.dm())
        , other_(other)
        , options_(options)
        , theirs_(Snapshot::read(other))
        , mine_(Snapshot::read(dm_))
        , m_(matchDatabases(theirs_, mine_)) {}

    // Meant for one call per object: picked_ and the counts build up in members, and the result is
    // moved out at the end.
    MergeResult run() {
        pick();
        // A refusal returns here, before the journal command opens, so the database is unchanged
        // and the result carries the error.
        if (!withinLimits())
            return std::move(result_);
        Table& services = dm_.ServiceTable;
        // The filters, the current satellite and transponder and the current service are
        // remembered here, because the work below changes all of them.
        const std::string serviceFilter = services.filter();
        const std::string tpFilter = dm_.TrTable.filter();
        const std::string favouriteFilter = dm_.FavTable.filter();
        const Bookmark currentSatellite = dm_.SatelliteTable.bookmark();
        const Bookmark currentTransponder = dm_.TrTable.bookmark();
        const RowId current = services.currentRowId();
        {
            CommandScope command(dm_.journal(), "Import from another file");
            LiftedRowPredicates lifted{&dm_.TrTable, &services, &dm_.FavTable};
            DetachedViews detached(dm_);
            // With the filters empty, the lookups and appended rows below do not depend on what
            // the user had chosen to show.
            services.setFilter("");
            dm_.TrTable.setFilter("");
            dm_.FavTable.setFilter("");
            std::vector<std::pair<std::int64_t, std::uint32_t>> memberships;  // code, their bits
            std::vector<std::int64_t> added;
            for (std::size_t i : picked_) {
                const Snapshot::Service& svc = theirs_.services[i];
                const auto present = codeOf(mine_, m_.serviceOfOld, i, serviceCode);
                // A skipped channel is left out of memberships too, so its groups stay as they
                // are.
                if (present && options_.existing == ExistingChannels::Skip) {
                    ++result_.skipped;
                    continue;
                }
                if (present && options_.existing == ExistingChannels::Update) {
                    if (update(svc.code, *present))
                        ++result_.updated;
                    // Recorded even when no field differed, so an otherwise identical channel can
                    // still join groups.
                    memberships.emplace_back(*present, svc.favIdx);
                    continue;
                }
                // Reached by channels without a match and, when all are to be added, by matched
                // ones as well, which then get a second row.
                const std::int64_t code = add(svc);
                added.push_back(code);
                memberships.emplace_back(code, svc.favIdx);
                ++result_.added;
            }
            if (options_.groups)
                joinGroups(memberships);
            if (options_.afterCurrent)
                placeAfter(current, added);
            // Renumbering comes after the placing, since numbers given earlier would not fit the
            // final order.
            editor_.positions().renumberChannels();
            services.setFilter(serviceFilter);
            dm_.TrTable.setFilter(tpFilter);
            dm_.FavTable.setFilter(favouriteFilter);
            dm_.SatelliteTable.gotoBookmark(currentSatellite);
            dm_.TrTable.gotoBookmark(currentTransponder);
            // Ends on the first added channel; when nothing was added, on the service that was
            // current before.
            if (!added.empty())
                services.locate(*dm_.ServiceTableCode, added.front());
            else if (current != kNoRow)
                services.makeCurrent(current);
        }
        return std::move(result_);
    }

private:
    // Empty when the service's transponder code names no transponder of the other file.
    std::optional<std::size_t> transponderIndex(const Snapshot::Service& svc) const {
        auto it = theirs_.transponderByCode.find(svc.tpCode);
        return it == theirs_.transponderByCode.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::size_t> satelliteIndex(std::int64_t satCode) const {
        auto it = theirs_.satelliteByCode.find(satCode);
        return it == theirs_.satelliteByCode.end() ? std::nullopt : std::optional(it->second);
    }

    // The conditions add up: a channel has to pass the type, the explicit choice and the satellite
    // names, where each is given.
    void pick() {
        std::set<std::string> satellites;
        // The option names are UTF-8, so they are converted to the code page and then reduced by
        // nameKey, as the snapshot's names are below.
        for (const std::string& name : options_.satellites)
            satellites.insert(nameKey(cp1251FromUtf8(name)));
        std::unordered_set<std::int64_t> chosen;
        // A choice that is given but empty picks nothing, while a choice that is absent sets no
        // restriction.
        if (options_.chosen)
            chosen.insert(options_.chosen->begin(), options_.chosen->end());
        for (std::size_t i = 0; i < theirs_.services.size(); ++i) {
            const Snapshot::Service& svc = theirs_.services[i];
            // withinLimits uses the type as an index into arrays of two, so no other value may get
            // past this point.
            if (svc.typCh != 0 && svc.typCh != 1)
                continue;
            if (options_.typCh && svc.typCh != *options_.typCh)
                continue;
            if (options_.chosen && !chosen.count(svc.code))
                continue;
            if (!satellites.empty()) {
                const Snapshot::Satellite* sat = theirs_.satellite(svc.satCode);
                if (!sat || !satellites.count(nameKey(sat->name)))
                    continue;
            }
            picked_.push_back(i);
        }
    }

    // Counts what the merge would create without creating it. It has to follow the same decisions
    // as run, transponderFor and satelliteFor, or the count and the outcome drift apart.
    bool withinLimits() {
        // Sets, because many channels share a row: ten new channels on one new transponder need
        // one transponder, not ten.
        std::set<std::size_t> newSatellites, newTransponders;
        int newServices[2] = {0, 0};
        for (std::size_t i : picked_) {
            const Snapshot::Service& svc = theirs_.services[i];
            // A matched channel is skipped or updated in the other modes, and so takes no new row.
            if (m_.serviceOfOld[i] && options_.existing != ExistingChannels::AddAll)
                continue;
            ++newServices[svc.typCh];
            const auto tp = transponderIndex(svc);
            // A matched transponder already has its satellite here, so neither adds to the count.
            if (!tp || m_.transponderOfOld[*tp])
                continue;
            newTransponders.insert(*tp);
            const auto sat = satelliteIndex(theirs_.transponders[*tp].satCode);
            if (sat && !m_.satelliteOfOld[*sat])
                newSatellites.insert(*sat);
        }
        int services[2] = {0, 0};
        for (const Snapshot::Service& svc : mine_.services)
            if (svc.typCh == 0 || svc.typCh == 1)
                ++services[svc.typCh];
        auto refuse = [&](UiText what, int limit, std::size_t total) {
            const LanguageTexts& texts = currentLanguageTexts();
            result_.error = importText(
                what, {texts.number(limit), texts.number(static_cast<std::int64_t>(total))});
            return false;
        };
        // The limit itself is still allowed: 240 satellites here and 10 new ones pass, 11 new ones
        // make 251 and are refused.
        if (mine_.satellites.size() + newSatellites.size() > kSatelliteLimit)
            return refuse(UiText::ImportLimitSatellites, kSatelliteLimit,
                          mine_.satellites.size() + newSatellites.size());
        if (mine_.transponders.size() + newTransponders.size() > kTransponderLimit)
            return refuse(UiText::ImportLimitTransponders, kTransponderLimit,
                          mine_.transponders.size() + newTransponders.size());
        // TV is type 1 and is checked first, so when both lists are too long the error speaks of
        // TV.
        for (int typCh : {1, 0})
            if (services[typCh] + newServices[typCh] > kServiceLimit)
                return refuse(typCh == 1 ? UiText::ImportLimitTv : UiText::ImportLimitRadio,
                              kServiceLimit,
                              static_cast<std::size_t>(services[typCh] + newServices[typCh]));
        return true;
    }

    // Takes an index into the other file's satellites and returns a code of the open database:
    // that of the match, else of the row created earlier in this run, else of a new row.
    std::int64_t satelliteFor(std::size_t sat) {
        if (const auto present = codeOf(mine_, m_.satelliteOfOld, sat, satelliteCode))
            return *present;
        if (auto it = createdSatellites_.find(sat); it != createdSatellites_.end())
            return it->second;
        Table& satellites = dm_.SatelliteTable;
        satellites.append();
        copyStored(other_.SatelliteTable, theirs_.satellites[sat].code, satellites,
                   {"N", "Lnb_Index"});
        // Read before the post, while the appended row is certainly the current one.
        const std::int64_t code = dm_.SatelliteTableCode->asInteger();
        satellites.post();
        ++result_.satellitesCreated;
        createdSatellites_.emplace(sat, code);
        return code;
    }

    // The open database's transponder for the other file's one; -1 without one.
    std::pair<std::int64_t, std::int64_t> transponderFor(const Snapshot::Service& svc) {
        const auto tp = transponderIndex(svc);
        if (!tp)
            return {-1, -1};
        // The satellite comes from our own transponder, not from the other file's, so an added
        // channel agrees with the transponder it is attached to.
        if (const auto present = codeOf(mine_, m_.transponderOfOld, *tp, transponderCode))
            return {*present, mine_.transponder(*present)->satCode};
        if (auto it = createdTransponders_.find(*tp); it != createdTransponders_.end())
            return it->second;
        const auto sat = satelliteIndex(theirs_.transponders[*tp].satCode);
        // The satellite must exist before the transponder is appended, because the transponder row
        // stores its code. An unknown satellite is stored as -1.
        const std::int64_t satCode = sat ? satelliteFor(*sat) : -1;
        Table& transponders = dm_.TrTable;
        transponders.append();
        copyStored(other_.TrTable, theirs_.transponders[*tp].code, transponders,
                   {"N", "SatIdx", "NameIndex"});
        dm_.TrTableSatIdx->setValue(satCode);
        const std::int64_t code = dm_.TrTableCode->asInteger();
        transponders.post();
        ++result_.transpondersCreated;
        // Remembered so that the next channel on this transponder reuses the row instead of
        // creating another.
        createdTransponders_.emplace(*tp, std::pair{code, satCode});
        return {code, satCode};
    }

    // Appends a copy of the channel and returns its new code. The transponder is settled first,
    // since that may append rows of its own.
    std::int64_t add(const Snapshot::Service& svc) {
        const auto [tpCode, satCode] = transponderFor(svc);
        Table& services = dm_.ServiceTable;
        services.append();
        copyStored(other_.ServiceTable, svc.code, services,
                   {"N", "TpIdx", "SatIdx", "FavIdx", "NameIndex"});
        dm_.ServiceTableTpIdx->setValue(tpCode);
        dm_.ServiceTableSatIdx->setValue(satCode);
        // The other file's bits refer to its own groups and mean nothing here, so the channel
        // starts in no group; joinGroups translates the bits later, if groups are wanted.
        dm_.ServiceTableFavIdx->setValue(0);
        const std::int64_t code = dm_.ServiceTableCode->asInteger();
        services.post();
        return code;
    }

    // Name, PIDs and flags of the other file's channel; true when any changed.
    bool update(std::int64_t theirCode, std::int64_t ourCode) {
        // Only these fields are taken over; the channel's transponder, satellite, number and
        // groups stay those of the open database.
        static const char* const kFields[] = {"Name",     "CodePage", "PmtPid", "PcrPid",
                                              "VideoPid", "AudioPid", "IsAc3",  "IsSkip",
                                              "IsLock",   "IsCas"};
        const Table& from = other_.ServiceTable;
        Table& to = dm_.ServiceTable;
        const RowId theirRow = from.rowIdByCode(theirCode);
        const RowId ourRow = to.rowIdByCode(ourCode);
        bool changed = false;
        for (const char* name : kFields) {
            const Field& field = to.field(name);
            const Value value = from.valueOf(theirRow, from.field(name));
            // Writing only what differs leaves equal fields alone and keeps an identical channel
            // out of the updated count.
            if (to.valueOf(ourRow, field) != value) {
                to.setValueOf(to.rowIdByCode(ourCode), field, value);
                changed = true;
            }
        }
        return changed;
    }

    // Each of the other file's groups that has a name finds the group of the same name.
    void joinGroups(const std::vector<std::pair<std::int64_t, std::uint32_t>>& memberships) {
        const Table& groups = dm_.GroupFavTable;
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> ours;  // name: code, N
        for (int place = 1; place <= groups.totalCount(); ++place) {
            const std::string key = nameKey(
                groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableName).asText());
            // Unnamed groups are left out, so an unnamed group of the other file finds no partner.
            // Of several groups with the same name, the first in the table is kept.
            if (!key.empty())
                ours.emplace(
                    key,
                    std::pair{groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableCode)
                                  .asInteger(),
                              groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableN)
                                  .asInteger()});
        }
        // Translates a bit of the other file into one of our groups; an empty entry means no group
        // here has that name.
        std::array<std::optional<std::pair<std::int64_t, std::int64_t>>, kGroupBits> groupOfBit;
        for (std::size_t bit = 0; bit < kGroupBits; ++bit)
            if (auto it = ours.find(nameKey(theirs_.groupNames[bit])); it != ours.end())
                groupOfBit[bit] = it->second;
        Table& services = dm_.ServiceTable;
        for (const auto& [code, bits] : memberships)
            for (std::size_t bit = 0; bit < kGroupBits; ++bit) {
                if (!(bits & (1u << bit)) || !groupOfBit[bit])
                    continue;
                const auto [groupCode, number] = *groupOfBit[bit];
                const RowId service = services.rowIdByCode(code);
                // Group numbers count from 1 and bits from 0. If their bit 2 is "News" and our
                // "News" has N 5, the channel needs our bit 4, which is mask 16.
                const std::int64_t ourBit = number - 1;
                // Passes over a service that is gone, a group number outside 1 to 16, and a
                // channel whose bit is already set, so the click below is made only for channels
                // not yet in the group.
                if (service == kNoRow || ourBit < 0 ||
                    ourBit >= static_cast<std::int64_t>(kGroupBits) ||
                    (static_cast<std::uint64_t>(
                         services.storedValue(service, *dm_.ServiceTableFavIdx).asInteger()) &
                     (1u << ourBit)))
                    continue;
                // The click is told only the group, so the channel has to be made the current row
                // first.
                if (services.locate(*dm_.ServiceTableCode, code)) {
                    editor_.favourites().GrFavItemClick(groupCode);
                    ++result_.memberships;
                }
            }
    }

    // The added channels of the current channel's type follow it, in their order.
    void placeAfter(RowId current, const std::vector<std::int64_t>& added) {
        Table& services = dm_.ServiceTable;
        // Without a current channel there is nothing to follow, and the added ones stay where they
        // were appended.
        if (current == kNoRow || !services.containsRow(current) || added.empty())
            return;
        const Value type = services.valueOf(current, *dm_.ServiceTableTypCh);
        const std::int64_t currentCode =
            services.valueOf(current, *dm_.ServiceTableCode).asInteger();
        // Added channels of the other type are not in this set and keep their place in the order
        // below.
        std::unordered_set<std::int64_t> moving;
        for (std::int64_t code : added)
            if (services.rowIdByCode(code) != kNoRow &&
                services.storedValue(services.rowIdByCode(code), *dm_.ServiceTableTypCh) == type)
                moving.insert(code);
        // Both lists hold the same codes: order as the table stores them now, target as they
        // should stand.
        std::vector<std::int64_t> order, target;
        forEachStoredRow(services, [&](int, const std::vector<Value>& row) {
            order.push_back(storedValue(row, *dm_.ServiceTableCode).asInteger());
        });
        for (std::int64_t code : order) {
            if (moving.count(code))
                continue;
            target.push_back(code);
            // The current channel existed before the merge, so it is never among those moving.
            // With order A B C X Y, current B and X Y added, target becomes A B X Y C.
            if (code == currentCode)
                for (std::int64_t add : added)
                    if (moving.count(add))
                        target.push_back(add);
        }
        // Nothing moves when the channels already stand right, as when the current channel was the
        // last one before them.
        if (order != target)
            services.moveRecords(movePlan(order, target));
    }

    MainEditor& editor_;
    TDM_V2x& dm_;
    const TDM_V2x& other_;
    MergeOptions options_;
    Snapshot theirs_, mine_;
    DatabaseMatching m_;
    // Indices into theirs_.services, in the other file's order, which the added channels therefore
    // keep.
    std::vector<std::size_t> picked_;
    // Both maps are keyed by index in the other file's snapshot and hold codes of the open
    // database, for rows created in this run; mine_ and m_ know nothing of those.
    std::map<std::size_t, std::int64_t> createdSatellites_;
    std::map<std::size_t, std::pair<std::int64_t, std::int64_t>> createdTransponders_;
    MergeResult result_;
};

}  // namespace

std::size_t MergeTree::channels() const {
    // Channels that found no transponder in the tree count as well.
    std::size_t count = unplaced.size();
    for (const Satellite& sat : satellites)
        for (const Transponder& tp : sat.transponders)
            count += tp.channels.size();
    return count;
}

// Channels that have a match in the open database, including those without a transponder in the
// tree.
std::size_t MergeTree::present() const {
    std::size_t count = 0;
    auto add = [&](const std::vector<Channel>& channels) {
        for (const Channel& channel : channels)
            count += channel.presentAs ? 1 : 0;
    };
    add(unplaced);
    for (const Satellite& sat : satellites)
        for (const Transponder& tp : sat.transponders)
            add(tp.channels);
    return count;
}

// Builds satellites, then transponders, then channels, because each level is hung on positions
// recorded by the one before. No type is filtered out here, so the tree can list channels that a
// merge would not pick.
MergeTree mergeTree(const TDM_V2x& database, const TDM_V2x& other) {
    const Snapshot theirs = Snapshot::read(other);
    const Snapshot mine = Snapshot::read(database);
    const DatabaseMatching m = matchDatabases(theirs, mine);
    MergeTree tree;
    // These maps lead from a code to a position in the tree, not in the snapshot: the two differ
    // once a transponder is left out. Positions also stay valid while the vectors grow, which
    // pointers would not.
    std::unordered_map<std::int64_t, std::size_t> satelliteAt;
    std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> transponderAt;
    for (std::size_t s = 0; s < theirs.satellites.size(); ++s) {
        const Snapshot::Satellite& sat = theirs.satellites[s];
        satelliteAt.emplace(sat.code, tree.satellites.size());
        tree.satellites.push_back(
            {sat.code, sat.name, sat.usals, codeOf(mine, m.satelliteOfOld, s, satelliteCode), {}});
    }
    const Field& sr = *other.TrTableSr;
    for (std::size_t t = 0; t < theirs.transponders.size(); ++t) {
        const Snapshot::Transponder& tp = theirs.transponders[t];
        auto sat = satelliteAt.find(tp.satCode);
        // A transponder whose satellite is unknown is left out and gets no position, so its
        // channels end up in unplaced.
        if (sat == satelliteAt.end())
            continue;
        auto& list = tree.satellites[sat->second].transponders;
        // The size before the push is the position the new entry will take.
        transponderAt.emplace(tp.code, std::pair{sat->second, list.size()});
        // Taken from the other file's table through the transponder's code, not from the snapshot.
        const Value rate = other.TrTable.storedValue(other.TrTable.rowIdByCode(tp.code), sr);
        list.push_back({tp.code,
                        static_cast<int>(tp.freq),
                        static_cast<int>(tp.polar),
                        static_cast<int>(rate.asInteger()),
                        codeOf(mine, m.transponderOfOld, t, transponderCode),
                        {}});
    }
    for (std::size_t i = 0; i < theirs.services.size(); ++i) {
        const Snapshot::Service& svc = theirs.services[i];
        MergeTree::Channel channel{svc.code, svc.typCh, svc.name,
                                   codeOf(mine, m.serviceOfOld, i, serviceCode)};
        auto at = transponderAt.find(svc.tpCode);
        if (at == transponderAt.end())
            tree.unplaced.push_back(std::move(channel));
        else
            tree.satellites[at->second.first].transponders[at->second.second].channels.push_back(
                std::move(channel));
    }
    // Only the names themselves are passed on, not the rest of each entry.
    for (const AmbiguousName& name : m.ambiguousNames)
        tree.ambiguousNames.push_back(name.name);
    return tree;
}

MergeResult mergeChannels(MainEditor& editor, const TDM_V2x& other, const MergeOptions& options) {
    TDM_V2x& dm = editor.dm();
    // Refused before the pending edits are posted, so this path leaves the database as it was.
    if (dm.ServiceTable.isSorted()) {
        MergeResult refused;
        refused.error = importText(UiText::ImportSorted);
        return refused;
    }
    // Must precede the merger, whose constructor reads the snapshots; an edit still open would be
    // missing from the matching.
    postPendingEdits(dm);
    return ChannelMerger(editor, other, options).run();
}

// A refused merge gives its error alone. Otherwise the added count is always written, even when it
// is 0, and the others only when above 0: 3 added and 2 skipped give two parts joined by a comma.
std::string mergeResultText(const MergeResult& result) {
    if (!result.applied())
        return result.error;
    std::string text = importCountedText(UiText::MergeAdded, result.added);
    auto add = [&](int count, UiText id) {
        if (count > 0)
            text += ", " + importCountedText(id, count);
    };
    add(result.updated, UiText::MergeUpdated);
    add(result.skipped, UiText::MergeSkipped);
    add(result.satellitesCreated, UiText::MergeSatellitesCreated);
    add(result.transpondersCreated, UiText::MergeTranspondersCreated);
    add(result.memberships, UiText::MergeMemberships);
    return text;
}

}  // namespace mivora
