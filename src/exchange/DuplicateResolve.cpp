/*
 * Merges groups of duplicates in the live database by pointing everything that refers to a copy at
 * the keeper and then deleting the copy. Both resolving entry points pass through one wrapper,
 * which opens a journal command, lifts the filters and hands a Resolver to the actual work.
 * Satellites are merged before transponders and transponders before channels, so that later merges
 * read references already put right. Channel copies are only marked at first; the closing step
 * moves the keepers to their places, deletes the copies and renumbers. The preview works from the
 * groups alone and changes nothing.
 */
#include "exchange/DuplicateResolve.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"
#include "editor/MainEditor.h"
#include "editor/TableGuards.h"
#include "exchange/MovePlan.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace mivora {

namespace {

// The Codes of all rows but the keeper, in row order. The keeper index must be within the rows,
// which resolve() tests before any merge.
std::vector<std::int64_t> copiesOf(const DuplicateGroup& group) {
    std::vector<std::int64_t> codes;
    for (std::size_t i = 0; i < group.rows.size(); ++i)
        if (i != group.keeper)
            codes.push_back(group.rows[i].code);
    return codes;
}

// Carries the state of one resolving command. resolve() may be called several times and adds to
// the counts, the marked channels and the planned moves; finish() then has to be called once,
// after the last of them.
class Resolver {
public:
    explicit Resolver(MainEditor& editor) : editor_(editor), dm_(editor.dm()) {}

    void resolve(const std::vector<DuplicateGroup>& groups) {
        // Each row is in one group of a kind, so an index read before the merges stays
        // right for the rows a merge has not touched; it is read again for every kind.
        codesBy_.clear();
        // Both caches describe the tables as they were when read, so a new call, which may follow
        // other merges, starts without them.
        favouritesOf_.reset();
        for (DuplicateKind kind :
             {DuplicateKind::Satellites, DuplicateKind::Transponders, DuplicateKind::SameChannel})
            for (const DuplicateGroup& group : groups)
                if (group.kind == kind && group.keeper < group.rows.size())
                    resolveGroup(group);
    }

    // The keepers move first, because a copy's row marks the place its keeper is to take and is
    // gone after the deletion. Renumbering comes last, when order and rows are final.
    void finish() {
        moveKeepersForward();
        if (!removedChannels_.empty()) {
            std::vector<RowId> ids;
            // Row ids are looked up only now, from the Codes; a Code that has no row any more is
            // passed over.
            for (std::int64_t code : removedChannels_)
                if (RowId id = dm_.ServiceTable.rowIdByCode(code); id != kNoRow)
                    ids.push_back(id);
            editor_.selection().deleteServices(ids);
        }
        editor_.positions().renumberChannels();
        editor_.favourites().renumberFavouriteNumbers();
    }

    ResolveCounts counts;

private:
    void resolveGroup(const DuplicateGroup& group) {
        switch (group.kind) {
            case DuplicateKind::Satellites:
                mergeSatellites(group);
                break;
            case DuplicateKind::Transponders:
                mergeTransponders(group);
                break;
            case DuplicateKind::SameChannel:
                mergeChannels(group);
                break;
            default:
                break;
        }
    }

    // The Codes of a table's rows by the value of one of their fields, read once.
    const std::vector<std::int64_t>& codesWith(Table& table, const Field& field,
                                               std::int64_t value) {
        // The index is kept under the addresses of the table and the field, so callers must pass
        // the same objects each time, not copies.
        const auto emplaced = codesBy_.try_emplace({&table, &field});
        const auto index = emplaced.first;
        // Only the first request for a table and field scans the rows. Later changes to the table
        // don't reach the index.
        if (emplaced.second) {
            // The first field of a table is taken to be its Code.
            const Field& code = *table.fields().front();
            forEachStoredRow(table, [&](int, const std::vector<Value>& row) {
                const Value& v = storedValue(row, field);
                // Rows without a value refer to nothing and stay out of the index.
                if (!v.isNull())
                    index->second[v.asInteger()].push_back(storedValue(row, code).asInteger());
            });
        }
        // The function returns a reference, so the empty answer needs an object that outlives the
        // call.
        static const std::vector<std::int64_t> none;
        auto found = index->second.find(value);
        return found == index->second.end() ? none : found->second;
    }

    // Moves the rows whose field holds one of the codes to the new values.
    void repoint(Table& table, const Field& field, const std::unordered_set<std::int64_t>& from,
                 const std::vector<std::pair<const Field*, Value>>& values) {
        // The loop walks the cached index and not the table, so writing the field it was built
        // from doesn't disturb it. With copies 7 and 9 and keeper 4, each row listed under 7 or 9
        // is written with 4.
        for (std::int64_t old : from)
            for (std::int64_t c : codesWith(table, field, old))
                for (const auto& [f, value] : values)
                    table.setValueOf(table.rowIdByCode(c), *f, value);
    }

    // deleteRecord acts on the current row, so the row has to be made current first. The result is
    // false if the Code has no row or the row can't be made current, and callers count only real
    // deletions.
    bool deleteByCode(Table& table, std::int64_t code) {
        const RowId id = table.rowIdByCode(code);
        if (id == kNoRow || !table.makeCurrent(id))
            return false;
        table.deleteRecord();
        return true;
    }

    void mergeSatellites(const DuplicateGroup& group) {
        const std::int64_t keeper = group.rows[group.keeper].code;
        // The groups may be older than the database. If the keeper is gone, nothing is merged,
        // since the references would otherwise lead to a missing row.
        if (!dm_.SatelliteTable.containsCode(keeper))
            return;
        std::unordered_set<std::int64_t> copies;
        for (std::int64_t code : copiesOf(group))
            if (dm_.SatelliteTable.containsCode(code))
                copies.insert(code);
        if (copies.empty())
            return;
        // Transponders and services each store a satellite Code, so both tables are changed, and
        // before the deletion, so that no row is left pointing at a deleted satellite.
        repoint(dm_.TrTable, *dm_.TrTableSatIdx, copies, {{dm_.TrTableSatIdx, Value(keeper)}});
        repoint(dm_.ServiceTable, *dm_.ServiceTableSatIdx, copies,
                {{dm_.ServiceTableSatIdx, Value(keeper)}});
        for (std::int64_t code : copies)
            if (deleteByCode(dm_.SatelliteTable, code))
                ++counts.satellitesMerged;
    }

    void mergeTransponders(const DuplicateGroup& group) {
        const std::int64_t keeper = group.rows[group.keeper].code;
        const RowId keeperRow = dm_.TrTable.rowIdByCode(keeper);
        if (keeperRow == kNoRow)
            return;
        // Read from the table and not from the group, so it already reflects a satellite merge
        // made earlier in the same command.
        const Value satellite = dm_.TrTable.storedValue(keeperRow, *dm_.TrTableSatIdx);
        std::unordered_set<std::int64_t> copies;
        for (std::int64_t code : copiesOf(group))
            if (dm_.TrTable.containsCode(code))
                copies.insert(code);
        if (copies.empty())
            return;
        // A service stores its transponder and its satellite side by side. Both are written, as a
        // copy may have belonged to another satellite Code than the keeper.
        repoint(dm_.ServiceTable, *dm_.ServiceTableTpIdx, copies,
                {{dm_.ServiceTableTpIdx, Value(keeper)}, {dm_.ServiceTableSatIdx, satellite}});
        for (std::int64_t code : copies)
            if (deleteByCode(dm_.TrTable, code))
                ++counts.transpondersMerged;
    }

    // Combines the properties of all copies into the kept channel, moves favourites and timers
    // over, and marks the copies. Their rows stay in the table until finish().
    void mergeChannels(const DuplicateGroup& group) {
        Table& services = dm_.ServiceTable;
        const std::int64_t keeper = group.rows[group.keeper].code;
        // A channel marked by an earlier group still has its row, so the mark has to be tested as
        // well; otherwise data would move to a channel that is about to be deleted.
        if (!services.containsCode(keeper) || removedChannels_.count(keeper))
            return;
        std::vector<std::int64_t> copies;
        for (std::int64_t code : copiesOf(group))
            if (services.containsCode(code) && !removedChannels_.count(code))
                copies.push_back(code);
        if (copies.empty())
            return;
        // The set serves the favourites; the vector keeps row order, which decides whose name is
        // taken below.
        const std::unordered_set<std::int64_t> copySet(copies.begin(), copies.end());

        // Looks the row up by Code at each call, so it returns what is stored at that moment, also
        // after the changes made further down.
        auto value = [&](std::int64_t code, const Field& field) {
            return services.storedValue(services.rowIdByCode(code), field);
        };
        const Field& lock = services.field("IsLock");
        const Field& skip = services.field("IsSkip");
        // The kept channel ends up locked if any copy was locked, but skipped only if all of them
        // were, so merging neither drops a lock nor hides a channel that was visible through one
        // of its entries.
        bool anyLock = value(keeper, lock).asBoolean();
        bool allSkip = value(keeper, skip).asBoolean();
        // Starts from the keeper's full value. Bits outside kGroupMask are thereby kept, while
        // only masked bits are taken from the copies.
        std::uint32_t bits =
            static_cast<std::uint32_t>(value(keeper, *dm_.ServiceTableFavIdx).asInteger());
        std::string name = value(keeper, *dm_.ServiceTableName).asText();
        for (std::int64_t code : copies) {
            anyLock = anyLock || value(code, lock).asBoolean();
            allSkip = allSkip && value(code, skip).asBoolean();
            const auto copyBits =
                static_cast<std::uint32_t>(value(code, *dm_.ServiceTableFavIdx).asInteger());
            // Counts only groups the kept channel doesn't have yet, so it must run before the bits
            // are joined. With 0011 kept and 0110 in the copy, only 0100 is new, which adds 1.
            counts.membershipsMoved += std::popcount(copyBits & kGroupMask & ~bits);
            bits |= copyBits & kGroupMask;
            // A name made of spaces counts as empty. The first copy with a real name fills it, and
            // later copies then find it filled.
            if (name.find_first_not_of(' ') == std::string::npos) {
                const std::string copyName = value(code, *dm_.ServiceTableName).asText();
                if (copyName.find_first_not_of(' ') != std::string::npos)
                    name = copyName;
            }
        }

        mergeFavourites(keeper, copySet);

        // Timers of the copies tune to the kept channel.
        for (std::int64_t copy : copies)
            for (std::int64_t timer : codesWith(dm_.AlarmTable, *dm_.AlarmTableSvcIdx, copy)) {
                // Only the reference changes; the timer keeps its row and its Code.
                dm_.AlarmTable.setValueOf(dm_.AlarmTable.rowIdByCode(timer), *dm_.AlarmTableSvcIdx,
                                          Value(keeper));
                ++counts.timersMoved;
            }

        // Each value is compared with the stored one first, so fields that already agree are not
        // written.
        if (value(keeper, lock).asBoolean() != anyLock)
            services.setValueOf(services.rowIdByCode(keeper), lock, Value(anyLock));
        if (value(keeper, skip).asBoolean() != allSkip)
            services.setValueOf(services.rowIdByCode(keeper), skip, Value(allSkip));
        if (value(keeper, *dm_.ServiceTableName).asText() != name)
            services.setValueOf(services.rowIdByCode(keeper), *dm_.ServiceTableName, Value(name));
        // The stored value is read again here because mergeFavourites may have cleared bits in it.
        // bits was collected before that and still holds the full union, so this write restores
        // them.
        if (value(keeper, *dm_.ServiceTableFavIdx) != Value(static_cast<std::int64_t>(bits)))
            services.setValueOf(services.rowIdByCode(keeper), *dm_.ServiceTableFavIdx,
                                Value(static_cast<std::int64_t>(bits)));
        // Marking is enough for now: the search for the earliest place below and the later move
        // both need the copies' rows.
        for (std::int64_t code : copies)
            removedChannels_.insert(code);
        counts.channelsRemoved += static_cast<int>(copies.size());
        // The kept channel takes the earliest place of its copies, so that the groups,
        // which a saved file orders by the channel list, keep that place too.
        std::int64_t earliest = keeper;
        // With the keeper at place 40 and copies at 12 and 55, the copy at 12 is remembered.
        // Places of 0 or below are passed over.
        int earliestPlace = services.placeOfRow(services.rowIdByCode(keeper));
        for (std::int64_t code : copies)
            if (const int place = services.placeOfRow(services.rowIdByCode(code));
                place > 0 && place < earliestPlace) {
                earliest = code;
                earliestPlace = place;
            }
        // No entry is made if the keeper is already the first of the group, as it can stay where
        // it is.
        if (earliest != keeper)
            keeperBefore_.emplace(keeper, earliest);
    }

    // One reorder of the channel list: each kept channel just before its earliest copy.
    void moveKeepersForward() {
        // Builds the whole target order first and applies it in one step. While the table is
        // sorted, nothing is moved.
        Table& services = dm_.ServiceTable;
        if (keeperBefore_.empty() || services.isSorted())
            return;
        std::vector<std::int64_t> order;
        order.reserve(static_cast<std::size_t>(services.totalCount()));
        forEachStoredRow(services, [&](int, const std::vector<Value>& row) {
            order.push_back(storedValue(row, *dm_.ServiceTableCode).asInteger());
        });
        // The inverse of keeperBefore_, so that the pass below can ask at each copy which keepers
        // belong in front of it.
        std::unordered_map<std::int64_t, std::vector<std::int64_t>> keepersBefore;
        for (const auto& [keeper, copy] : keeperBefore_)
            keepersBefore[copy].push_back(keeper);
        std::vector<std::int64_t> target;
        target.reserve(order.size());
        // With the order 5, 8, 3, 9 and keeper 9 going before copy 8, the target is 5, 9, 8, 3.
        // Once finish() deletes 8, the list reads 5, 9, 3.
        for (std::int64_t code : order) {
            // The keeper is dropped at its old place because it is inserted at its copy; without
            // this it would appear twice.
            if (keeperBefore_.count(code))
                continue;
            if (auto it = keepersBefore.find(code); it != keepersBefore.end())
                target.insert(target.end(), it->second.begin(), it->second.end());
            target.push_back(code);
        }
        if (target != order)
            services.moveRecords(movePlan(order, target));
    }

    // In each group one favourite stays for the kept channel: the earliest of all the
    // copies' favourites there, pointed at the kept channel; the others go.
    void mergeFavourites(std::int64_t keeper, const std::unordered_set<std::int64_t>& copies) {
        // Collects the favourites of the keeper and its copies, sorts them by group, and leaves
        // one row in each group.
        Table& favourites = dm_.FavTable;
        struct Favourite {
            std::int64_t code, service;
        };
        // The favourites are read once and indexed by service, so that a run over many channel
        // groups doesn't scan the table for each.
        if (!favouritesOf_) {
            favouritesOf_.emplace();
            forEachStoredRow(favourites, [&](int place, const std::vector<Value>& row) {
                (*favouritesOf_)[storedValue(row, *dm_.FavTableService_Code).asInteger()].push_back(
                    {place, storedValue(row, *dm_.FavTableGroupFav_Code).asInteger(),
                     storedValue(row, *dm_.FavTableCode).asInteger()});
            });
        }
        // The place comes first in the tuple, so sorting puts the rows of all these services into
        // table order, and the first row in each group is then the earliest.
        std::vector<std::tuple<int, std::int64_t, std::int64_t, std::int64_t>> rowsOf;
        for (std::int64_t service : copies)
            if (auto it = favouritesOf_->find(service); it != favouritesOf_->end())
                for (const IndexedFavourite& f : it->second)
                    rowsOf.emplace_back(f.place, f.group, f.code, service);
        if (auto it = favouritesOf_->find(keeper); it != favouritesOf_->end())
            for (const IndexedFavourite& f : it->second)
                rowsOf.emplace_back(f.place, f.group, f.code, keeper);
        std::sort(rowsOf.begin(), rowsOf.end());
        std::map<std::int64_t, std::vector<Favourite>> byGroup;  // in row order
        for (const auto& [place, group, code, service] : rowsOf)
            byGroup[group].push_back({code, service});
        // A favourite row repeats the type and satellite name of its service, so a row that
        // changes hands needs the keeper's values as well.
        const Value keeperType = dm_.ServiceTable.storedValue(dm_.ServiceTable.rowIdByCode(keeper),
                                                              *dm_.ServiceTableTypCh);
        const Value keeperSatellite = dm_.ServiceTable.storedValue(
            dm_.ServiceTable.rowIdByCode(keeper), *dm_.ServiceTableSatName);
        FavouriteCounters counters = editor_.favCount();
        for (const auto& [groupCode, rows] : byGroup) {
            // The others go first: the delete rule clears the group's bit in their channel,
            // and the kept channel's bits are set again afterwards.
            for (std::size_t i = 1; i < rows.size(); ++i)
                if (deleteByCode(favourites, rows[i].code) && groupCode >= 0 &&
                    groupCode < static_cast<std::int64_t>(counters.size()))
                    --counters[static_cast<std::size_t>(groupCode)];
            // The front row may belong to a copy even when it is the only one in its group. For
            // example, with a copy's row at place 10 and the keeper's at 25, the one at 25 is
            // deleted and the one at 10 is handed to the keeper.
            if (rows.front().service != keeper) {
                favourites.setValueOf(favourites.rowIdByCode(rows.front().code),
                                      *dm_.FavTableService_Code, Value(keeper));
                favourites.setValueOf(favourites.rowIdByCode(rows.front().code), *dm_.FavTableTypCh,
                                      keeperType);
                favourites.setValueOf(favourites.rowIdByCode(rows.front().code),
                                      *dm_.FavTableSatName, keeperSatellite);
            }
        }
    }

    MainEditor& editor_;
    TDM_V2x& dm_;
    struct IndexedFavourite {
        int place;
        std::int64_t group, code;
    };

    // Codes of channels to be deleted in finish(). Until then their rows are still found in the
    // table, so merges have to test this set too.
    std::unordered_set<std::int64_t> removedChannels_;
    std::unordered_map<std::int64_t, std::int64_t> keeperBefore_;  // kept channel, its copy
    std::map<std::pair<const Table*, const Field*>,
             std::unordered_map<std::int64_t, std::vector<std::int64_t>>>
        codesBy_;
    // Empty until the first channel merge reads the table, which is different from having read a
    // table without rows.
    std::optional<std::unordered_map<std::int64_t, std::vector<IndexedFavourite>>> favouritesOf_;
};

// The filters and the search stay as they were; the rules see every row meanwhile.
template <typename Work>
ResolveCounts resolving(MainEditor& editor, Work work) {
    TDM_V2x& dm = editor.dm();
    // Open edits are posted before the command begins and before any row is read, so the merges
    // work on stored values.
    postPendingEdits(dm);
    // Declared outside the block, so that its counts can still be returned after the guards are
    // gone.
    Resolver resolver(editor);
    {
        // The guards in this block are destroyed in reverse order, so the command is the last to
        // close and encloses the return of the views and row predicates.
        CommandScope command(dm.journal(), "Resolve duplicates");
        LiftedRowPredicates lifted{&dm.ServiceTable, &dm.FavTable, &dm.TrTable};
        // The filter texts are saved before the work starts and set again after finish(), once all
        // rows have been moved and deleted.
        const std::string serviceFilter = dm.ServiceTable.filter();
        const std::string favouriteFilter = dm.FavTable.filter();
        const std::string transponderFilter = dm.TrTable.filter();
        DetachedViews detached(dm);
        work(resolver);
        resolver.finish();
        command.describe(std::string());  // named by its own step, not the deletes inside
        dm.ServiceTable.setFilter(serviceFilter);
        dm.FavTable.setFilter(favouriteFilter);
        dm.TrTable.setFilter(transponderFilter);
    }
    return resolver.counts;
}

}  // namespace

// Works out the expected counts from the groups alone, so it can be shown before anything is
// changed. Codes no longer in the database are still counted here, while the real run skips them.
ResolveCounts previewResolve(const std::vector<DuplicateGroup>& groups) {
    ResolveCounts counts;
    // A channel listed in two groups is counted only the first time, as the real run also marks it
    // only once.
    std::unordered_set<std::int64_t> removed;
    for (const DuplicateGroup& group : groups) {
        // Also covers a group without rows, because its keeper index 0 is not below 0.
        if (group.keeper >= group.rows.size())
            continue;
        const int copies = static_cast<int>(group.rows.size()) - 1;
        switch (group.kind) {
            case DuplicateKind::Satellites:
                counts.satellitesMerged += copies;
                break;
            case DuplicateKind::Transponders:
                counts.transpondersMerged += copies;
                break;
            case DuplicateKind::SameChannel: {
                const DuplicateRow& keeper = group.rows[group.keeper];
                // Grows with each group taken over, so a membership shared by two copies counts
                // once: keeper {1} with copies {2} and {2, 3} gives 2.
                std::vector<int> held = keeper.groups;
                for (std::size_t i = 0; i < group.rows.size(); ++i) {
                    if (i == group.keeper || !removed.insert(group.rows[i].code).second)
                        continue;
                    ++counts.channelsRemoved;
                    counts.timersMoved += group.rows[i].timers;
                    for (int g : group.rows[i].groups)
                        if (std::find(held.begin(), held.end(), g) == held.end()) {
                            held.push_back(g);
                            ++counts.membershipsMoved;
                        }
                }
                break;
            }
            default:
                break;
        }
    }
    return counts;
}

// Resolves exactly the groups it is given, in one pass. The groups may come from an earlier scan,
// since the merges pass over rows that no longer exist.
ResolveCounts resolveDuplicates(MainEditor& editor, const std::vector<DuplicateGroup>& groups) {
    return resolving(editor, [&](Resolver& resolver) { resolver.resolve(groups); });
}

// Scans again before each kind, because one merge can create groups for the next: transponders are
// grouped within one satellite Code, so those of two satellite rows only meet after the satellites
// are merged.
ResolveCounts resolvePreselected(MainEditor& editor) {
    return resolving(editor, [&](Resolver& resolver) {
        for (DuplicateKind kind :
             {DuplicateKind::Satellites, DuplicateKind::Transponders, DuplicateKind::SameChannel}) {
            std::vector<DuplicateGroup> chosen;
            // The range refers to a member of the temporary scan, which therefore lives until the
            // loop ends, and its groups can be moved out.
            for (DuplicateGroup& group : findDuplicates(editor.dm()).groups)
                if (group.kind == kind && group.preselected)
                    chosen.push_back(std::move(group));
            resolver.resolve(chosen);
        }
    });
}

// Joins the non-zero counts into one line, or returns the "nothing" text if there are none.
std::string resolveCountsText(const ResolveCounts& counts, const ResolveTexts& texts) {
    std::string out;
    // Replaces only the first "%1"; a text without it is added unchanged. "%1 channels" with 3
    // gives "3 channels", and "; " separates it from the part before.
    auto add = [&out](const std::string& text, int n) {
        if (n == 0)
            return;
        std::string part = text;
        if (const std::size_t at = part.find("%1"); at != std::string::npos)
            part.replace(at, 2, std::to_string(n));
        out += (out.empty() ? "" : "; ") + part;
    };
    add(texts.satellites, counts.satellitesMerged);
    add(texts.transponders, counts.transpondersMerged);
    add(texts.channels, counts.channelsRemoved);
    add(texts.memberships, counts.membershipsMoved);
    add(texts.timers, counts.timersMoved);
    return out.empty() ? texts.nothing : out;
}

}  // namespace mivora
