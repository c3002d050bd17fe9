/*
 * Plans a clean-up of the channel list, carries it out and puts it into words. The planning step
 * only reads the tables and records Codes, not row ids, so its result can be shown first and
 * applied later. The applying step looks each Code up again and deletes inside one journal
 * command. The plan is the only link between the steps and its rules are not evaluated again, so
 * it belongs to the database state it was worked out from.
 */
#include "exchange/ListCleanUp.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"
#include "editor/MainEditor.h"
#include "editor/TableGuards.h"
#include "exchange/CellText.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"
#include "textcoding/NameKey.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace mivora {

namespace {

// Each number replaces the first occurrence of its own marker: "a %1 (%2)" with 5 and 3 gives "a 5
// (3)". A marker that the text lacks is passed over and the numbering still moves on, so a text
// may leave numbers out.
std::string filled(std::string text, std::initializer_list<std::size_t> numbers) {
    int index = 1;
    for (std::size_t n : numbers) {
        const std::string marker = "%" + std::to_string(index++);
        if (const std::size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, marker.size(), std::to_string(n));
    }
    return text;
}

}  // namespace

// The stages depend on each other in this order: the channels that go decide the favourites and
// timers, the channels that stay decide which transponders are empty, and the transponders that
// stay decide which satellites are empty.
CleanUpPlan planCleanUp(const TDM_V2x& dm, const CleanUpRules& rules) {
    CleanUpPlan plan;

    // The satellites to keep, by name key.
    std::unordered_set<std::int64_t> keptSatellites;
    if (!rules.keepSatellites.empty()) {
        // Several satellites can share a name key, so each key holds a list of Codes and a name
        // given keeps all of them.
        std::unordered_map<std::string, std::vector<std::int64_t>> byName;
        forEachStoredRow(dm.SatelliteTable, [&](int, const std::vector<Value>& row) {
            byName[nameKey(storedValue(row, *dm.SatelliteTableName).asText())].push_back(
                storedValue(row, *dm.SatelliteTableCode).asInteger());
        });
        for (const std::string& name : rules.keepSatellites) {
            auto it = byName.find(nameKey(name));
            if (it == byName.end()) {
                // An unknown name is reported and keeps nothing. If every name is unknown,
                // keptSatellites stays empty while the rule is still on, so it then removes every
                // channel.
                plan.unknownSatellites.push_back(utf8FromCp1251(name));
                continue;
            }
            keptSatellites.insert(it->second.begin(), it->second.end());
        }
    }

    const Table& services = dm.ServiceTable;
    const Field& cas = services.field("IsCas");
    std::unordered_set<std::int64_t> removed;
    // Both maps count only channels that stay; a Code with no entry has none left.
    std::unordered_map<std::int64_t, int> channelsLeftOn, channelsLeftOfSatellite;
    forEachStoredRow(services, [&](int, const std::vector<Value>& row) {
        const std::int64_t code = storedValue(row, *dm.ServiceTableCode).asInteger();
        const Value& type = storedValue(row, *dm.ServiceTableTypCh);
        const bool radio = type == Value(0);
        const bool tv = type == Value(1);
        const Value& satellite = storedValue(row, *dm.ServiceTableSatIdx);
        // One rule that matches is enough. Favourite bits outside kGroupMask do not count as
        // membership of a group, and a channel without a satellite goes as soon as satellites to
        // keep are given.
        const bool goes =
            (rules.keepFavouritesOnly &&
             (static_cast<std::uint32_t>(storedValue(row, *dm.ServiceTableFavIdx).asInteger()) &
              kGroupMask) == 0) ||
            (rules.dropCas && storedValue(row, cas).asBoolean()) || (rules.dropRadio && radio) ||
            (rules.dropTv && tv) ||
            (!rules.keepSatellites.empty() &&
             (satellite.isNull() || !keptSatellites.count(satellite.asInteger())));
        if (goes) {
            removed.insert(code);
            // Whatever is not radio is counted as TV, so the two counters always add up to the
            // number of channels.
            plan.channels.push_back(code);
            (radio ? plan.radioChannels : plan.tvChannels)++;
            return;
        }
        // Reached only by channels that stay. The satellite is counted from the channel's own
        // field, not by way of its transponder.
        ++channelsLeftOn[storedValue(row, *dm.ServiceTableTpIdx).asInteger()];
        if (!satellite.isNull())
            ++channelsLeftOfSatellite[satellite.asInteger()];
    });

    forEachStoredRow(dm.FavTable, [&](int, const std::vector<Value>& row) {
        if (removed.count(storedValue(row, *dm.FavTableService_Code).asInteger()))
            ++plan.favourites;
    });

    const Table& timers = dm.AlarmTable;
    // Counts every timer from 1, including those that keep their channel: if the third and fifth
    // timers are affected, their places are 3 and 5.
    int place = 0;
    for (RowId id : timers.rows()) {
        ++place;
        const Value service = timers.valueOf(id, *dm.AlarmTableSvcIdx);
        if (service.isNull() || !removed.count(service.asInteger()))
            continue;
        LostTimer timer;
        timer.code = timers.valueOf(id, *dm.AlarmTableCode).asInteger();
        timer.place = place;
        timer.when = cellText(*dm.AlarmTableSDate, timers.valueOf(id, *dm.AlarmTableSDate)) + " " +
                     cellText(*dm.AlarmTableSTime, timers.valueOf(id, *dm.AlarmTableSTime));
        timer.mode = utf8FromCp1251(timers.valueOf(id, *dm.AlarmTablealarmModeName).asText());
        // The name can still be looked up because planning deletes nothing.
        timer.channel = utf8FromCp1251(
            services.storedValue(services.rowIdByCode(service.asInteger()), *dm.ServiceTableName)
                .asText());
        timer.active = timers.valueOf(id, *dm.AlarmTablealarmMode).asInteger() != 0;
        plan.timers.push_back(std::move(timer));
    }

    std::unordered_map<std::int64_t, int> transpondersLeftOf;
    forEachStoredRow(dm.TrTable, [&](int, const std::vector<Value>& row) {
        const std::int64_t code = storedValue(row, *dm.TrTableCode).asInteger();
        const Value& satellite = storedValue(row, *dm.TrTableSatIdx);
        // This also takes transponders that had no channels before the clean-up, not just those
        // that the rules emptied.
        if (rules.dropEmptyTransponders && !channelsLeftOn.count(code)) {
            plan.transponders.push_back(code);
            return;
        }
        // A transponder that goes is not counted, so its satellite can become empty in the same
        // plan. If empty transponders are kept, they also keep their satellite.
        if (!satellite.isNull())
            ++transpondersLeftOf[satellite.asInteger()];
    });
    if (rules.dropEmptySatellites)
        forEachStoredRow(dm.SatelliteTable, [&](int, const std::vector<Value>& row) {
            const std::int64_t code = storedValue(row, *dm.SatelliteTableCode).asInteger();
            // Both counts are needed, because a channel can name a satellite that none of the
            // remaining transponders belongs to.
            if (!transpondersLeftOf.count(code) && !channelsLeftOfSatellite.count(code))
                plan.satellites.push_back(code);
        });
    return plan;
}

CleanUpPlan applyCleanUp(MainEditor& editor, const CleanUpPlan& plan) {
    TDM_V2x& dm = editor.dm();
    // Pending edits are posted before the command is opened, and even when the plan turns out to
    // be empty.
    postPendingEdits(dm);
    if (plan.empty())
        return plan;
    CommandScope command(dm.journal(), "Clean up");
    {
        // The inner block limits the life of the two guards: they are released in reverse order,
        // views first, before the command is described.
        LiftedRowPredicates lifted{&dm.ServiceTable, &dm.FavTable, &dm.TrTable};
        const std::string transponderFilter = dm.TrTable.filter();
        DetachedViews detached(dm);
        for (const LostTimer& timer : plan.timers)
            if (timer.active)
                dm.AlarmTable.setValueOf(dm.AlarmTable.rowIdByCode(timer.code),
                                         *dm.AlarmTablealarmMode, Value(0));
        // All Codes are turned into row ids first, so the channels go in a single deleteServices
        // call. A Code that no longer exists is left out.
        std::vector<RowId> ids;
        ids.reserve(plan.channels.size());
        for (std::int64_t code : plan.channels)
            if (RowId id = dm.ServiceTable.rowIdByCode(code); id != kNoRow)
                ids.push_back(id);
        editor.selection().deleteServices(ids);
        // The transponders and satellites are empty by now: nothing cascades from them.
        for (auto [table, codes] : {std::pair{&dm.TrTable, &plan.transponders},
                                    std::pair{&dm.SatelliteTable, &plan.satellites}})
            for (std::int64_t code : *codes) {
                // The row is looked up afresh for each Code, as earlier deletes may have changed
                // the table. It must be made current first because deleteRecord takes no id; if
                // that fails, the row stays.
                const RowId id = table->rowIdByCode(code);
                if (id != kNoRow && table->makeCurrent(id))
                    table->deleteRecord();
            }
        // The filter saved above is put back before the views refresh, so they show the
        // transponders under it.
        dm.TrTable.setFilter(transponderFilter);
        // As after a delete of a satellite: the lists follow the rows that are current now.
        if (!plan.transponders.empty() || !plan.satellites.empty()) {
            if (editor.views().filterChecked())
                editor.views().ApplySatelliteFilter();
            else
                editor.views().PageControl1Change();
        }
    }
    command.describe(std::string());
    return plan;
}

// The channel part is written even when its count is 0; other parts appear only when theirs is
// not. Three channels, one of them radio, and one transponder give "channels: 3 (TV 2, radio 1);
// transponders: 1" with the default texts.
std::string cleanUpPlanText(const CleanUpPlan& plan, const CleanUpTexts& texts) {
    if (plan.empty())
        return texts.nothing;
    std::string out =
        filled(texts.channels, {plan.channels.size(), static_cast<std::size_t>(plan.tvChannels),
                                static_cast<std::size_t>(plan.radioChannels)});
    auto add = [&out](const std::string& text, std::size_t n) {
        if (n)
            out += "; " + filled(text, {n});
    };
    add(texts.favourites, static_cast<std::size_t>(plan.favourites));
    add(texts.transponders, plan.transponders.size());
    add(texts.satellites, plan.satellites.size());
    add(texts.timers, plan.timers.size());
    return out;
}

}  // namespace mivora
