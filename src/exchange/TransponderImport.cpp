/*
 * Merges a transponder list into the database in two phases. Planning only reads: it groups the
 * list's satellites, matches them against a snapshot of the database and notes for each
 * transponder whether it is new, has another symbol rate or stays, and which ones the list lacks.
 * Applying first works out the totals from plan and options, refuses a result above the limits,
 * and then edits the tables through the codes kept in the plan. As those codes and the channel
 * counts are not read again, the plan has to come from the database in its present state.
 */
#include "exchange/TransponderImport.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/TableGuards.h"
#include "exchange/DatabaseSnapshot.h"
#include "exchange/ImportTexts.h"
#include "exchange/Matcher.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"
#include "settings/Language.h"

#include <map>
#include <set>
#include <unordered_map>

namespace mivora {

namespace {

// The list's satellites in groups of one position: the receiver tells them
// apart by position only. Without a position, by name.
std::vector<SatelliteImport> groupedSatellites(const MappedList& list,
                                               const std::vector<std::size_t>& chosen) {
    std::vector<SatelliteImport> groups;
    std::map<int, std::size_t> groupOfPosition;
    std::map<std::string, std::size_t> groupOfName;
    // Puts one satellite of the list into its group; an index past the end of the list is ignored.
    // The first satellite of a group gives it name and position.
    auto add = [&](std::size_t index) {
        if (index >= list.satellites.size())
            return;
        const MappedSatellite& sat = list.satellites[index];
        std::size_t* found = nullptr;
        if (sat.position != 0) {
            // groups.size() is the index the new group will get if the position is not known yet,
            // so the map and the vector stay in step.
            auto [it, added] = groupOfPosition.try_emplace(sat.position, groups.size());
            found = added ? nullptr : &it->second;
        } else {
            auto [it, added] = groupOfName.try_emplace(nameKey(sat.name), groups.size());
            found = added ? nullptr : &it->second;
        }
        if (found) {
            groups[*found].listSatellites.push_back(index);
            return;
        }
        SatelliteImport group;
        group.listSatellites.push_back(index);
        group.name = sat.name;
        group.position = sat.position;
        groups.push_back(std::move(group));
    };
    // No choice means the whole list. The set drops repeated indexes and sorts the rest, so the
    // groups follow the list's order whichever way they were chosen.
    if (chosen.empty())
        for (std::size_t i = 0; i < list.satellites.size(); ++i)
            add(i);
    else
        for (std::size_t i : std::set<std::size_t>(chosen.begin(), chosen.end()))
            add(i);
    return groups;
}

}  // namespace

int SatelliteImport::count(TransponderChange change) const {
    int n = 0;
    for (const PlannedTransponder& tp : transponders)
        if (tp.change == change)
            ++n;
    return n;
}

TransponderImportPlan planTransponderImport(const TDM_V2x& dm, const MappedList& list,
                                            const std::vector<std::size_t>& chosen) {
    TransponderImportPlan plan;
    plan.satellites = groupedSatellites(list, chosen);
    DatabaseSnapshot mine = DatabaseSnapshot::read(dm);
    // The channels only count what a transponder carries; the matcher need not pair them.
    std::unordered_map<std::int64_t, int> channelsOf;
    for (const DatabaseSnapshot::Service& svc : mine.services)
        ++channelsOf[svc.tpCode];
    mine.services.clear();
    plan.satellitesBefore = static_cast<int>(mine.satellites.size());
    plan.transpondersBefore = static_cast<int>(mine.transponders.size());

    // The list as a database of satellites and transponders, matched as any other.
    DatabaseSnapshot listed;
    // Entry t belongs to listed.transponders[t] and leads from a matched transponder back to its
    // place in the plan.
    std::vector<std::pair<std::size_t, std::size_t>> listedTransponder;  // group, index
    for (std::size_t g = 0; g < plan.satellites.size(); ++g) {
        SatelliteImport& group = plan.satellites[g];
        DatabaseSnapshot::Satellite sat;
        // The group's index serves as its code, so satellite g of this snapshot is group g of the
        // plan.
        sat.code = static_cast<std::int64_t>(g);
        sat.place = static_cast<int>(g) + 1;
        sat.name = group.name;
        // The list counts positions in tenths: 192 becomes 19.2. A 0 stands for no position, as in
        // the grouping above.
        sat.usals = group.position / 10.0;
        listed.satelliteByCode[sat.code] = listed.satellites.size();
        listed.satellites.push_back(std::move(sat));
        // Satellites merged into one group can repeat a transponder; the first with a given
        // frequency and polarisation is kept, its symbol rate included.
        std::set<std::pair<int, int>> seen;
        for (std::size_t index : group.listSatellites)
            for (const MappedTransponder& source : list.satellites[index].transponders) {
                if (!seen.insert({source.freq, source.polar}).second)
                    continue;
                DatabaseSnapshot::Transponder tp;
                tp.code = static_cast<std::int64_t>(listed.transponders.size());
                tp.place = static_cast<int>(tp.code) + 1;
                tp.satCode = static_cast<std::int64_t>(g);
                tp.freq = source.freq;
                tp.polar = source.polar;
                tp.sr = source.symbolRate;  // the matcher keeps narrow carriers apart
                listed.transponderByCode[tp.code] = listed.transponders.size();
                listed.transponders.push_back(std::move(tp));
                listedTransponder.emplace_back(g, group.transponders.size());
                group.transponders.push_back(
                    PlannedTransponder{source, TransponderChange::New, std::nullopt, 0});
            }
    }
    // The list takes the part of the old database and the user's own that of the new one, so the
    // Old vectors of the result are indexed by the list and the New vectors by the database.
    const DatabaseMatching m = matchDatabases(listed, mine);

    std::unordered_map<std::int64_t, int> symbolRateOf;
    for (const DatabaseSnapshot::Transponder& tp : mine.transponders)
        symbolRateOf[tp.code] = static_cast<int>(tp.sr);

    for (std::size_t g = 0; g < plan.satellites.size(); ++g)
        if (const auto paired = m.satelliteOfOld[g]) {
            plan.satellites[g].code = mine.satellites[*paired].code;
            plan.satellites[g].currentName = mine.satellites[*paired].name;
        }
    for (std::size_t t = 0; t < listedTransponder.size(); ++t) {
        PlannedTransponder& tp =
            plan.satellites[listedTransponder[t].first].transponders[listedTransponder[t].second];
        if (const auto paired = m.transponderOfOld[t]) {
            tp.code = mine.transponders[*paired].code;
            tp.symbolRate = symbolRateOf[*tp.code];
            // Only the symbol rate decides. A pair may lie up to 2 MHz apart, say 11361 in the
            // database and 11362 in the list, and still count as unchanged; the import leaves the
            // stored frequency as it is.
            tp.change = tp.symbolRate == tp.listed.symbolRate ? TransponderChange::Unchanged
                                                              : TransponderChange::SymbolRate;
        }
    }
    // Only satellites paired with one of the list get an entry, so transponders of the others are
    // passed over below and are never noted as missing.
    std::unordered_map<std::int64_t, std::size_t> groupOfSatellite;
    for (std::size_t g = 0; g < plan.satellites.size(); ++g)
        if (plan.satellites[g].code)
            groupOfSatellite.emplace(*plan.satellites[g].code, g);
    for (std::size_t n = 0; n < mine.transponders.size(); ++n) {
        const DatabaseSnapshot::Transponder& tp = mine.transponders[n];
        auto group = groupOfSatellite.find(tp.satCode);
        if (m.transponderOfNew[n] || group == groupOfSatellite.end())
            continue;
        plan.satellites[group->second].onlyInDatabase.push_back(
            {tp.code, static_cast<int>(tp.freq), static_cast<int>(tp.polar), symbolRateOf[tp.code],
             channelsOf[tp.code]});
    }
    return plan;
}

bool ImportTotals::withinLimits() const {
    return satellites <= kSatelliteLimit && transponders <= kTransponderLimit;
}

// Works out what the import would leave behind, under the same conditions as
// applyTransponderImport, so the two have to change together. With 100 transponders, 12 new and 5
// missing, 2 of these with channels, adding and removing without removeWithChannels gives 100 + 12
// - 3 = 109.
ImportTotals importTotals(const TransponderImportPlan& plan,
                          const TransponderImportOptions& options) {
    ImportTotals totals{plan.satellitesBefore, plan.transpondersBefore, 0};
    for (const SatelliteImport& sat : plan.satellites) {
        // A new satellite that is not to be added takes its transponders with it, as they would
        // have no satellite to belong to.
        if (!sat.code && !options.addSatellites)
            continue;
        if (!sat.code)
            ++totals.satellites;
        if (options.addTransponders)
            totals.transponders += sat.count(TransponderChange::New);
        if (options.removeMissing)
            for (const MissingTransponder& tp : sat.onlyInDatabase)
                if (tp.channels == 0 || options.removeWithChannels) {
                    --totals.transponders;
                    totals.channelsRemoved += tp.channels;
                }
    }
    return totals;
}

TransponderImportResult applyTransponderImport(MainEditor& editor,
                                               const TransponderImportPlan& plan,
                                               const TransponderImportOptions& options) {
    TransponderImportResult result;
    TDM_V2x& dm = editor.dm();
    // Checked before the first change, so a refusal leaves the tables untouched. What counts is
    // the total at the end, removals included.
    const ImportTotals totals = importTotals(plan, options);
    if (totals.satellites > kSatelliteLimit) {
        result.error = importText(UiText::ImportLimitSatellites,
                                  {currentLanguageTexts().number(kSatelliteLimit),
                                   currentLanguageTexts().number(totals.satellites)});
        return result;
    }
    if (totals.transponders > kTransponderLimit) {
        result.error = importText(UiText::ImportLimitTransponders,
                                  {currentLanguageTexts().number(kTransponderLimit),
                                   currentLanguageTexts().number(totals.transponders)});
        return result;
    }
    postPendingEdits(dm);
    Table& satellites = dm.SatelliteTable;
    Table& transponders = dm.TrTable;
    // Taken down before the filters are cleared and the cursors move; all of it is put back at the
    // end of the block.
    const std::string tpFilter = transponders.filter();
    const std::string serviceFilter = dm.ServiceTable.filter();
    const std::string favouriteFilter = dm.FavTable.filter();
    const Bookmark currentSatellite = satellites.bookmark();
    const Bookmark currentTransponder = transponders.bookmark();
    const Bookmark currentService = dm.ServiceTable.bookmark();
    {
        // One command scope spans all the changes. Locals are destroyed in reverse order at the
        // closing brace, so it ends last, after the detached views and the lifted predicates; keep
        // this order of declaration.
        CommandScope command(dm.journal(), "Import transponder list");
        LiftedRowPredicates lifted{&transponders, &dm.ServiceTable, &dm.FavTable};
        DetachedViews detached(dm);
        transponders.setFilter("");
        for (const SatelliteImport& sat : plan.satellites) {
            std::int64_t satCode = 0;
            if (sat.code) {
                satCode = *sat.code;
                if (options.renameSatellites && sat.renames() &&
                    satellites.setValueOf(satellites.rowIdByCode(satCode), *dm.SatelliteTableName,
                                          sat.name))
                    ++result.satellitesRenamed;
            } else if (options.addSatellites) {
                satellites.append();
                // Read while the appended row is current; the transponders added below refer to
                // the satellite by this code.
                satCode = dm.SatelliteTableCode->asInteger();
                dm.SatelliteTableName->setValue(sat.name);
                dm.SatelliteTableUSALS->setValue(sat.position / 10.0);
                satellites.post();
                ++result.satellitesAdded;
            } else {
                continue;
            }
            for (const PlannedTransponder& tp : sat.transponders) {
                // A new row takes the list's values; a paired one gets nothing but its symbol
                // rate, and is counted only when setValueOf returns true.
                if (tp.change == TransponderChange::New && options.addTransponders) {
                    transponders.append();
                    dm.TrTableSatIdx->setValue(satCode);
                    dm.TrTableFreq->setValue(tp.listed.freq);
                    dm.TrTableSr->setValue(tp.listed.symbolRate);
                    dm.TrTablePolar->setValue(tp.listed.polar);
                    transponders.post();
                    ++result.transpondersAdded;
                } else if (tp.change == TransponderChange::SymbolRate &&
                           options.updateSymbolRates && tp.code &&
                           transponders.setValueOf(transponders.rowIdByCode(*tp.code),
                                                   *dm.TrTableSr, tp.listed.symbolRate)) {
                    ++result.symbolRatesUpdated;
                }
            }
            if (!options.removeMissing)
                continue;
            for (const MissingTransponder& tp : sat.onlyInDatabase) {
                if (tp.channels > 0 && !options.removeWithChannels)
                    continue;
                const std::string code = std::to_string(tp.code);
                if (tp.channels > 0) {
                    // The channels go before the transponder they refer to. They are counted by
                    // the difference in rows, so the result tells what was really deleted and not
                    // what the plan expected.
                    const int before = dm.ServiceTable.totalCount();
                    dm.DeleteServicesWhere("TpIdx=" + code);
                    result.channelsRemoved += before - dm.ServiceTable.totalCount();
                }
                transponders.setFilter("");
                // deleteRecord acts on the current row, so it may run only after locate has found
                // the code and moved there.
                if (transponders.locate(*dm.TrTableCode, tp.code)) {
                    transponders.deleteRecord();
                    ++result.transpondersRemoved;
                }
            }
        }
        // Once after the loop is enough, however many transponders lost their channels.
        if (result.channelsRemoved > 0)
            editor.positions().renumberChannels();
        // Filters first, then bookmarks, so that each cursor is placed among the rows its table
        // shows again.
        transponders.setFilter(tpFilter);
        dm.ServiceTable.setFilter(serviceFilter);
        dm.FavTable.setFilter(favouriteFilter);
        satellites.gotoBookmark(currentSatellite);
        transponders.gotoBookmark(currentTransponder);
        dm.ServiceTable.gotoBookmark(currentService);
    }
    return result;
}

// An error goes before everything else, then the case without changes. Otherwise the counts other
// than 0 are joined by commas in the order of the calls below: 1 satellite and 12 transponders
// added give two parts.
std::string transponderImportText(const TransponderImportResult& result) {
    if (!result.applied())
        return result.error;
    if (result.changes() == 0)
        return importText(UiText::ImportNoChanges);
    std::string out;
    auto add = [&](int count, UiText text) {
        if (count == 0)
            return;
        if (!out.empty())
            out += ", ";
        out += importCountedText(text, count);
    };
    add(result.satellitesAdded, UiText::ImportSatellitesAdded);
    add(result.satellitesRenamed, UiText::ImportSatellitesRenamed);
    add(result.transpondersAdded, UiText::ImportTranspondersAdded);
    add(result.symbolRatesUpdated, UiText::ImportRatesUpdated);
    add(result.transpondersRemoved, UiText::ImportTranspondersRemoved);
    add(result.channelsRemoved, UiText::ImportChannelsRemoved);
    return out;
}

}  // namespace mivora
