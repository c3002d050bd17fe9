/*
 * Compares two databases and renders what it finds as text or JSON. Both are first read into
 * snapshots and their rows paired by matchDatabases; satellites, transponders and services are
 * then walked in that order, appending entries to one result. A row without a counterpart becomes
 * an added or removed entry, while a paired service can yield several entries, one for each kind
 * of change. Codes have meaning only within their own database, so references between rows are
 * compared through the pairing.
 */
#include "exchange/DatabaseDiff.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"
#include "exchange/CellText.h"
#include "exchange/LongestRun.h"
#include "exchange/Matcher.h"
#include "exchange/ShownText.h"
#include "fdu/FduFormat.h"
#include "textcoding/Cp1251.h"

#include <algorithm>

namespace mivora {

namespace {

using Snapshot = DatabaseSnapshot;

std::string listName(int typCh) {
    return typCh == 1 ? "TV" : typCh == 0 ? "Radio" : "";
}

// The fields of two rows that differ, as the grids show them.
std::vector<DiffEntry::Field> changedFields(const Table& table,
                                            const std::vector<const char*>& names,
                                            const std::vector<Value>& before,
                                            const std::vector<Value>& after) {
    // names, before and after run in parallel, as DatabaseSnapshot fills compared in the order of
    // its field lists. The newer database's fields format the values of both sides.
    std::vector<DiffEntry::Field> fields;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!(before[i] == after[i])) {
            const Field& field = table.field(names[i]);
            fields.push_back({field.name(), cellText(field, before[i]), cellText(field, after[i])});
        }
    return fields;
}

// Single use: run() moves the result out, so a second call would start from a moved-from diff_.
// The snapshots are its own, while the newer database is kept by reference and has to outlive the
// object.
class Differ {
public:
    Differ(const TDM_V2x& oldDm, const TDM_V2x& newDm)
        : newDm_(newDm)
        , old_(Snapshot::read(oldDm))
        , new_(Snapshot::read(newDm))
        , m_(matchDatabases(old_, new_)) {}

    DatabaseDiff run() {
        diff_.ambiguousNames = m_.ambiguousNames;
        satellites();
        transponders();
        services();
        return std::move(diff_);
    }

private:
    // Satellites have no separate kind for a new name: Name is among the compared fields, so a
    // renamed satellite shows as changed.
    void satellites() {
        rowsAddedRemovedChanged(old_.satellites, new_.satellites, m_.satelliteOfOld,
                                m_.satelliteOfNew, newDm_.SatelliteTable,
                                Snapshot::kSatelliteFields,
                                [this](const Snapshot::Satellite& sat, DiffKind kind, bool old) {
                                    return satellite(sat, kind, old);
                                });
    }

    // Rows only the old side has, rows only the new side has, and paired rows
    // whose compared fields differ.
    template <typename Row, typename Describe>
    void rowsAddedRemovedChanged(const std::vector<Row>& olds, const std::vector<Row>& news,
                                 const std::vector<std::optional<std::size_t>>& ofOld,
                                 const std::vector<std::optional<std::size_t>>& ofNew,
                                 const Table& table, const std::vector<const char*>& fieldNames,
                                 Describe describe) {
        // Removed rows come first, in the old order; added and changed rows follow, mixed together
        // in the new order.
        for (std::size_t o = 0; o < olds.size(); ++o)
            if (!ofOld[o])
                add(describe(olds[o], DiffKind::Removed, true));
        for (std::size_t n = 0; n < news.size(); ++n) {
            if (!ofNew[n]) {
                add(describe(news[n], DiffKind::Added, false));
                continue;
            }
            const Row& before = olds[*ofNew[n]];
            auto fields = changedFields(table, fieldNames, before.compared, news[n].compared);
            if (fields.empty())
                continue;
            DiffEntry entry = describe(news[n], DiffKind::Changed, false);
            entry.oldCode = before.code;
            entry.oldPlace = before.place;
            entry.fields = std::move(fields);
            add(std::move(entry));
        }
    }

    // old picks the side whose Code and place are set; the other side keeps no Code and place 0,
    // unless the caller fills it in for a changed row.
    DiffEntry satellite(const Snapshot::Satellite& sat, DiffKind kind, bool old) {
        DiffEntry entry;
        entry.subject = DiffSubject::Satellite;
        entry.kind = kind;
        entry.name = utf8FromCp1251(sat.name);
        (old ? entry.oldCode : entry.newCode) = sat.code;
        (old ? entry.oldPlace : entry.newPlace) = sat.place;
        return entry;
    }

    void transponders() {
        rowsAddedRemovedChanged(old_.transponders, new_.transponders, m_.transponderOfOld,
                                m_.transponderOfNew, newDm_.TrTable, Snapshot::kTransponderFields,
                                [this](const Snapshot::Transponder& tp, DiffKind kind, bool old) {
                                    // satCode can be looked up only in the snapshot the row came
                                    // from; the other database may use the same Code for another
                                    // satellite.
                                    return transponder(old ? old_ : new_, tp, kind, old);
                                });
    }

    DiffEntry transponder(const Snapshot& db, const Snapshot::Transponder& tp, DiffKind kind,
                          bool old) {
        DiffEntry entry;
        entry.subject = DiffSubject::Transponder;
        entry.kind = kind;
        const Snapshot::Satellite* sat = db.satellite(tp.satCode);
        entry.satellite = sat ? utf8FromCp1251(sat->name) : std::string();
        entry.transponder = db.transponderText(tp.code);
        entry.name = entry.transponder;
        (old ? entry.oldCode : entry.newCode) = tp.code;
        (old ? entry.oldPlace : entry.newPlace) = tp.place;
        return entry;
    }

    DiffEntry service(const Snapshot& db, const Snapshot::Service& svc, DiffKind kind, bool old) {
        DiffEntry entry;
        entry.subject = DiffSubject::Service;
        entry.kind = kind;
        entry.list = listName(svc.typCh);
        entry.name = utf8FromCp1251(svc.name);
        entry.satellite = db.satelliteText(svc);
        entry.transponder = db.transponderText(svc.tpCode);
        (old ? entry.oldCode : entry.newCode) = svc.code;
        (old ? entry.oldPlace : entry.newPlace) = svc.listPlace;
        return entry;
    }

    // Describes the service as it is now and adds the old Code and place, so even a flags or
    // groups entry tells where the service stood before.
    DiffEntry pairedService(const Snapshot::Service& before, const Snapshot::Service& after,
                            DiffKind kind) {
        DiffEntry entry = service(new_, after, kind, false);
        entry.oldCode = before.code;
        entry.oldPlace = before.listPlace;
        return entry;
    }

    // The groups by name, or by number where a group has no name.
    static std::string groupList(const Snapshot& db, std::uint32_t bits) {
        // Bit 0 is group 1: bits 0b101 with group 1 named News and group 3 unnamed give "News, 3".
        // The names come from the snapshot passed in, so each side is shown with its own.
        std::string text;
        for (std::size_t g = 0; g < 16; ++g)
            if (bits & (1u << g)) {
                if (!text.empty())
                    text += ", ";
                text += db.groupNames[g].empty() ? std::to_string(g + 1)
                                                 : utf8FromCp1251(db.groupNames[g]);
            }
        return text;
    }

    // Removed, added and moved services each form a block; after them each paired service gives
    // its renamed, flags, groups and changed entries together, in the new order. A service with
    // several kinds of change therefore appears several times.
    void services() {
        for (std::size_t o = 0; o < old_.services.size(); ++o)
            if (!m_.serviceOfOld[o])
                add(service(old_, old_.services[o], DiffKind::Removed, true));
        for (std::size_t n = 0; n < new_.services.size(); ++n)
            if (!m_.serviceOfNew[n])
                add(service(new_, new_.services[n], DiffKind::Added, false));
        moved();
        for (std::size_t n = 0; n < new_.services.size(); ++n) {
            if (!m_.serviceOfNew[n])
                continue;
            const auto& after = new_.services[n];
            const auto& before = old_.services[*m_.serviceOfNew[n]];
            if (before.name != after.name) {
                DiffEntry entry = pairedService(before, after, DiffKind::Renamed);
                entry.fields.push_back(
                    {"Name", utf8FromCp1251(before.name), utf8FromCp1251(after.name)});
                add(std::move(entry));
            }
            flags(before, after);
            groups(before, after);
            changed(before, after);
        }
    }

    // Per list, the matched services that left the longest run of unchanged order.
    void moved() {
        // Places count separately in each list, so TV and radio are judged apart, and a pair is
        // included only when both sides have the type. Services of no type never give a moved
        // entry.
        for (int typCh : {1, 0}) {
            std::vector<std::size_t> matched;  // new indexes, in new order
            std::vector<int> oldPlaces;
            for (std::size_t n = 0; n < new_.services.size(); ++n)
                if (new_.services[n].typCh == typCh && m_.serviceOfNew[n] &&
                    old_.services[*m_.serviceOfNew[n]].typCh == typCh) {
                    matched.push_back(n);
                    oldPlaces.push_back(old_.services[*m_.serviceOfNew[n]].listPlace);
                }
            // These are old places read in the new order: if A B C D became D A B C, they are 4,
            // 1, 2, 3. The run 1, 2, 3 is kept and only D is reported, as Place 4 -> 1. Removed
            // services leave gaps but no inversion, so the rest do not count as moved.
            const std::vector<bool> kept = longestIncreasingRun(oldPlaces);
            for (std::size_t i = 0; i < matched.size(); ++i) {
                if (kept[i])
                    continue;
                const auto& after = new_.services[matched[i]];
                const auto& before = old_.services[*m_.serviceOfNew[matched[i]]];
                DiffEntry entry = pairedService(before, after, DiffKind::Moved);
                entry.fields.push_back(
                    {"Place", std::to_string(before.listPlace), std::to_string(after.listPlace)});
                add(std::move(entry));
            }
        }
    }

    void flags(const Snapshot::Service& before, const Snapshot::Service& after) {
        // Collected first so that a service with several changed flags gives one entry, and one
        // with none gives no entry.
        std::vector<DiffEntry::Field> fields;
        auto flag = [&](const char* name, bool a, bool b) {
            if (a != b)
                fields.push_back({name, a ? "True" : "False", b ? "True" : "False"});
        };
        flag("Skip", before.skip, after.skip);
        flag("Lock", before.lock, after.lock);
        flag("Cas", before.cas, after.cas);
        if (fields.empty())
            return;
        DiffEntry entry = pairedService(before, after, DiffKind::Flags);
        entry.fields = std::move(fields);
        add(std::move(entry));
    }

    void groups(const Snapshot::Service& before, const Snapshot::Service& after) {
        // Only the bits in kGroupMask decide; a change in any other bit of favIdx gives no entry.
        // Group names are not compared, so renaming a group alone reports nothing here.
        const std::uint32_t oldGroups = before.favIdx & kGroupMask;
        const std::uint32_t newGroups = after.favIdx & kGroupMask;
        if (oldGroups == newGroups)
            return;
        DiffEntry entry = pairedService(before, after, DiffKind::Groups);
        entry.fields.push_back({"Groups", groupList(old_, oldGroups), groupList(new_, newGroups)});
        add(std::move(entry));
    }

    // Services paired by name may differ in their key as well: another
    // SvcId, or a transponder or satellite that is not the counterpart of the old one.
    void changed(const Snapshot::Service& before, const Snapshot::Service& after) {
        auto fields = changedFields(newDm_.ServiceTable, Snapshot::kServiceFields, before.compared,
                                    after.compared);
        if (before.svcId != after.svcId)
            fields.push_back({"SvcId", std::to_string(before.svcId), std::to_string(after.svcId)});
        // The transponder's satellite goes before the one in the service row, which counts only
        // when the transponder is not found. satelliteText() follows the same rule, so the texts
        // shown belong to the satellites compared.
        const Snapshot::Transponder* oldTp = old_.transponder(before.tpCode);
        const Snapshot::Transponder* newTp = new_.transponder(after.tpCode);
        const std::int64_t oldSat = oldTp ? oldTp->satCode : before.satCode;
        const std::int64_t newSat = newTp ? newTp->satCode : after.satCode;
        // Codes may differ between the databases: old transponder 7 paired with new transponder 12
        // is no change, while 7 and 7 is one if those rows are not counterparts.
        if (!paired(old_.satelliteByCode, new_.satelliteByCode, m_.satelliteOfOld, oldSat, newSat))
            fields.push_back({"SatName", old_.satelliteText(before), new_.satelliteText(after)});
        if (!paired(old_.transponderByCode, new_.transponderByCode, m_.transponderOfOld,
                    before.tpCode, after.tpCode))
            fields.push_back({"Transponder", old_.transponderText(before.tpCode),
                              new_.transponderText(after.tpCode)});
        if (fields.empty())
            return;
        DiffEntry entry = pairedService(before, after, DiffKind::Changed);
        entry.fields = std::move(fields);
        add(std::move(entry));
    }

    // Whether the old row with this Code is the counterpart of the new one;
    // two Codes that name no row count as the same.
    static bool paired(const std::unordered_map<std::int64_t, std::size_t>& oldIndex,
                       const std::unordered_map<std::int64_t, std::size_t>& newIndex,
                       const std::vector<std::optional<std::size_t>>& ofOld, std::int64_t oldCode,
                       std::int64_t newCode) {
        // With only one of the two Codes found the answer is false, so a reference gained or lost
        // shows up as a change.
        auto o = oldIndex.find(oldCode);
        auto n = newIndex.find(newCode);
        if (o == oldIndex.end() || n == newIndex.end())
            return o == oldIndex.end() && n == newIndex.end();
        // Compares an optional with an index: an old row without a counterpart holds no value,
        // which equals no index, so the result is false.
        return ofOld[o->second] == n->second;
    }

    void add(DiffEntry entry) { diff_.entries.push_back(std::move(entry)); }

    const TDM_V2x& newDm_;
    // Declared before m_ because members are initialised in this order and the matching reads
    // both.
    Snapshot old_, new_;
    // Holds positions in the vectors of old_ and new_, so those must not be reordered or shortened
    // while it is in use.
    DatabaseMatching m_;
    DatabaseDiff diff_;
};

std::string quoted(const std::string& text) {
    return "\"" + printableText(text) + "\"";
}

// A service reads TV 12 "News" (Sat A, 12226 H). The list is left out for a service of no type,
// and the brackets when neither satellite nor transponder is known.
std::string describe(const DiffEntry& e) {
    std::string text;
    switch (e.subject) {
        case DiffSubject::Satellite:
            text = quoted(e.name);
            break;
        case DiffSubject::Transponder:
            text = quoted(e.satellite) + " " + printableText(e.transponder);
            break;
        case DiffSubject::Service: {
            if (!e.list.empty())
                text = e.list + " ";
            const int place = e.kind == DiffKind::Removed ? e.oldPlace : e.newPlace;
            text += std::to_string(place) + " " + quoted(e.name);
            std::string context = printableText(e.satellite);
            if (!e.transponder.empty())
                context += (context.empty() ? "" : ", ") + printableText(e.transponder);
            if (!context.empty())
                text += " (" + context + ")";
            break;
        }
    }
    return text;
}

}  // namespace

DatabaseDiff diffDatabases(const TDM_V2x& oldDb, const TDM_V2x& newDb) {
    return Differ(oldDb, newDb).run();
}

// Service leaves the switch for the shared return, so every path returns a value; without a
// default label, compilers can still warn when a new enumerator is not handled.
const char* subjectName(DiffSubject subject) {
    switch (subject) {
        case DiffSubject::Satellite:
            return "satellite";
        case DiffSubject::Transponder:
            return "transponder";
        case DiffSubject::Service:
            break;
    }
    return "service";
}

// Changed is handled after the switch, like Service in subjectName(). Altering a word here changes
// both the text and the JSON.
const char* kindName(DiffKind kind) {
    switch (kind) {
        case DiffKind::Added:
            return "added";
        case DiffKind::Removed:
            return "removed";
        case DiffKind::Renamed:
            return "renamed";
        case DiffKind::Moved:
            return "moved";
        case DiffKind::Flags:
            return "flags";
        case DiffKind::Groups:
            return "groups";
        case DiffKind::Changed:
            break;
    }
    return "changed";
}

// A line comes out as: service renamed: TV 3 "B" (Sat A, 12226 H): Name A -> B. Further fields
// follow after semicolons.
std::string diffText(const DatabaseDiff& diff) {
    std::string out;
    for (const DiffEntry& e : diff.entries) {
        out += std::string(subjectName(e.subject)) + " " + kindName(e.kind) + ": " + describe(e);
        for (std::size_t i = 0; i < e.fields.size(); ++i) {
            const DiffEntry::Field& f = e.fields[i];
            out += i == 0 ? ": " : "; ";
            // An empty old value drops the space after it as well, giving Groups -> News rather
            // than two spaces before the arrow.
            out += f.name + " " + printableText(f.before) + (f.before.empty() ? "" : " ") + "-> " +
                   printableText(f.after);
        }
        out += "\n";
    }
    for (const AmbiguousName& name : diff.ambiguousNames)
        out += "ambiguous name, not matched: " + ambiguousNameText(name) + "\n";
    const std::size_t count = diff.entries.size();
    out += diff.isEqual()
               ? std::string("No differences.\n")
               : groupedNumber(count) + (count == 1 ? " difference.\n" : " differences.\n");
    return out;
}

// ordered_json keeps keys in the order they are inserted, so the sequence of assignments is the
// order in the output. Unlike in diffText(), texts go in without printableText(), and the Codes
// are left out.
nlohmann::ordered_json diffJson(const DatabaseDiff& diff) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["equal"] = diff.isEqual();
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const DiffEntry& e : diff.entries) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        item["subject"] = subjectName(e.subject);
        item["kind"] = kindName(e.kind);
        if (e.subject == DiffSubject::Service)
            item["list"] = e.list;
        item["name"] = e.name;
        item["satellite"] = e.satellite;
        if (e.subject != DiffSubject::Satellite)
            item["transponder"] = e.transponder;
        // Place 0 means the row has no place on that side and becomes null, so that a reader
        // cannot take it for a position.
        item["oldPlace"] = e.oldPlace ? nlohmann::ordered_json(e.oldPlace) : nullptr;
        item["newPlace"] = e.newPlace ? nlohmann::ordered_json(e.newPlace) : nullptr;
        // nlohmann::json turns a braced list of pairs that each begin with a string into an
        // object, so each field becomes an object, not a nested array.
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const DiffEntry::Field& f : e.fields)
            fields.push_back({{"field", f.name}, {"before", f.before}, {"after", f.after}});
        item["fields"] = std::move(fields);
        entries.push_back(std::move(item));
    }
    json["differences"] = std::move(entries);
    // These names are still in CP1251, unlike the texts of the entries, so they are converted
    // here.
    nlohmann::ordered_json ambiguous = nlohmann::ordered_json::array();
    for (const AmbiguousName& name : diff.ambiguousNames)
        ambiguous.push_back({{"list", listName(name.typCh)},
                             {"name", utf8FromCp1251(name.name)},
                             {"old", name.inOld},
                             {"new", name.inNew}});
    json["ambiguousNames"] = std::move(ambiguous);
    return json;
}

}  // namespace mivora
