/*
 * Puts the services of a database in the order of a reference, either another database or a text
 * list, or adds them to a favourite group; a preview counts the changes without making them. Both
 * kinds of reference are first turned into a ReferenceMatch, indexed like a snapshot of the
 * database, so the code after the matching is shared. OrderApplier writes the result to the tables
 * as one undo step, while the preview computes the same target order on numbers alone. Pending
 * edits are posted before an apply reads its snapshot, because the later writes rely on the codes,
 * names and favourite bits in it.
 */
#include "exchange/ApplyOrder.h"

#include "database/TDM_V2x.h"
#include "editor/FavouriteBits.h"
#include "editor/MainEditor.h"
#include "exchange/FavouriteOrder.h"
#include "exchange/ImportTexts.h"
#include "exchange/LongestRun.h"
#include "exchange/Matcher.h"
#include "exchange/MovePlan.h"
#include "exchange/ReferenceOrder.h"
#include "exchange/ShownText.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

// The favourite groups one service can belong to: the group numbered N, from 1 to 16, has bit N -
// 1 of favIdx.
constexpr std::size_t kGroupBits = 16;

using Snapshot = DatabaseSnapshot;

// Names are held in Windows-1251 in the snapshot and become UTF-8 for the report. The words "TV"
// and "Radio" are fixed keys that appendServices later swaps for the texts of the shown language.
UnmatchedService unmatched(const Snapshot& db, const Snapshot::Service& svc) {
    return {svc.typCh == 1   ? "TV"
            : svc.typCh == 0 ? "Radio"
                             : "",
            svc.listPlace, utf8FromCp1251(svc.name), db.satelliteText(svc),
            db.transponderText(svc.tpCode)};
}

// What a reference says about each service of the database (by snapshot index).
struct ReferenceMatch {
    // Only the order of the ranks matters, so gaps and equal ranks do no harm; an empty one means
    // the service is not matched. Later steps test this before they use the other two lists.
    std::vector<std::optional<std::size_t>> rankOf;  // sort key of the matched ones
    std::vector<std::optional<std::string>> nameOf;
    std::vector<std::optional<std::uint32_t>> favIdxOf;
    // Indexed by favourite bit. A text list leaves this and favIdxOf empty, and then the
    // favourites step is skipped.
    std::optional<std::array<std::string, kGroupBits>> groupNames;
    std::vector<UnmatchedService> unmatchedInReference;
    std::vector<AmbiguousName> ambiguousNames;
};

// A service whose type is neither 1 nor 0 is in scope for Both alone, and even then serviceTarget
// leaves it where it stands.
bool inScope(OrderScope scope, int typCh) {
    return scope == OrderScope::Both || (scope == OrderScope::Tv && typCh == 1) ||
           (scope == OrderScope::Radio && typCh == 0);
}

// The reference plays the old database and the current one the new, so serviceOfOld is indexed
// like ref.services and serviceOfNew like cur.services. Matching runs over all services whatever
// the scope; keepScope drops the ranks outside it later.
ReferenceMatch matchFileReference(const Snapshot& ref, const Snapshot& cur, OrderScope scope) {
    const DatabaseMatching m = matchDatabases(ref, cur);
    ReferenceMatch match;
    match.rankOf.resize(cur.services.size());
    match.nameOf.resize(cur.services.size());
    match.favIdxOf.resize(cur.services.size());
    match.groupNames = ref.groupNames;
    for (const AmbiguousName& name : m.ambiguousNames)
        if (inScope(scope, name.typCh))
            match.ambiguousNames.push_back(name);
    for (std::size_t o = 0; o < ref.services.size(); ++o)
        if (!m.serviceOfOld[o] && inScope(scope, ref.services[o].typCh))
            match.unmatchedInReference.push_back(unmatched(ref, ref.services[o]));
    for (std::size_t n = 0; n < cur.services.size(); ++n)
        if (const auto o = m.serviceOfNew[n]) {
            const Snapshot::Service& svc = ref.services[*o];
            // The place in the reference serves as the rank. TV and radio places are never
            // compared with each other, because serviceTarget sorts each type by itself.
            match.rankOf[n] = static_cast<std::size_t>(svc.place);
            match.nameOf[n] = svc.name;
            match.favIdxOf[n] = svc.favIdx;
        }
    return match;
}

// Text entries take services by identity, by satellite, frequency and SID, else
// by a name no other service has; whatever fits several services stays unmatched.
ReferenceMatch matchTextReference(const ReferenceList& reference, const Snapshot& cur,
                                  const TDM_V2x& dm, OrderScope scope) {
    ReferenceMatch match;
    match.rankOf.resize(cur.services.size());
    match.nameOf.resize(cur.services.size());
    match.favIdxOf.resize(cur.services.size());

    using Identity = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    // Each key keeps a list of services, so that duplicates show up as several candidates instead
    // of one hiding the other. Services out of scope are left out and can neither be taken by an
    // entry nor make a choice ambiguous.
    std::map<Identity, std::vector<std::size_t>> byIdentity;
    std::map<std::pair<std::string, std::int64_t>, std::vector<std::size_t>> bySatelliteSid;
    std::map<std::string, std::vector<std::size_t>> byName;
    const Field& onidField = dm.TrTable.field("OrgNetId");
    const Field& tsidField = dm.TrTable.field("TsId");
    for (std::size_t n = 0; n < cur.services.size(); ++n) {
        const Snapshot::Service& svc = cur.services[n];
        if (!inScope(scope, svc.typCh))
            continue;
        const Snapshot::Satellite* sat = cur.satellite(svc.satCode);
        bySatelliteSid[{nameKey(sat ? sat->name : std::string()), svc.svcId}].push_back(n);
        byName[nameKey(svc.name)].push_back(n);
        const RowId tp = dm.TrTable.rowIdByCode(svc.tpCode);
        const Value onid = dm.TrTable.storedValue(tp, onidField);
        const Value tsid = dm.TrTable.storedValue(tp, tsidField);
        // Without both network numbers there is no full identity; such a service can still be
        // found through the other two maps.
        if (!onid.isNull() && !tsid.isNull())
            byIdentity[{onid.asInteger(), tsid.asInteger(), svc.svcId}].push_back(n);
    }

    // Entries in the order they give: plain lines by their numbers; the rows of an
    // export as they stand, since a spreadsheet moves rows and keeps their old numbers.
    std::vector<const ReferenceEntry*> order;
    for (const ReferenceEntry& entry : reference.entries)
        order.push_back(&entry);
    if (reference.form == ReferenceList::Form::Plain)
        std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
            // An entry without a number counts as 0 and goes before those numbered from 1. The
            // sort is stable, so entries with equal numbers keep the order of their lines.
            return a->number.value_or(0) < b->number.value_or(0);
        });
    // A service given to one entry is no longer a candidate for later ones, so no service gets two
    // ranks.
    std::vector<bool> taken(cur.services.size(), false);
    // The one free candidate, preferring the one of the entry's name; none when
    // the candidates leave the choice open.
    auto single = [&](const std::vector<std::size_t>* candidates,
                      const ReferenceEntry& entry) -> std::optional<std::size_t> {
        if (!candidates)
            return std::nullopt;
        // An entry that gives no frequency accepts any transponder. One that does needs a
        // transponder within the tolerance, which allows for small differences in how a frequency
        // is noted.
        auto onFrequency = [&](std::size_t n) {
            if (!entry.frequency)
                return true;
            const Snapshot::Transponder* tp = cur.transponder(cur.services[n].tpCode);
            return tp && std::llabs(tp->freq - *entry.frequency) <= matching::kFrequencyTolerance;
        };
        std::vector<std::size_t> free;
        for (std::size_t n : *candidates)
            if (!taken[n] && onFrequency(n))
                free.push_back(n);
        // A sole candidate is accepted even when its name differs from the entry's. That is how a
        // renamed service is found, and takeNames can then bring the reference's name over.
        if (free.size() == 1)
            return free.front();
        std::optional<std::size_t> named;
        for (std::size_t n : free)
            if (nameKey(cur.services[n].name) == nameKey(entry.name)) {
                // Two free candidates with the entry's name leave the choice open, so neither is
                // taken.
                if (named)
                    return std::nullopt;
                named = n;
            }
        return named;
    };
    // Gives null for a key that is not there, which single takes as no candidates. The pointer
    // stays good because the maps are not changed once they are filled.
    auto find = [](auto& map, const auto& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    std::size_t rank = 0;
    for (const ReferenceEntry* entry : order) {
        // The rank grows for entries that find nothing too; this leaves a gap, which the sorting
        // by rank ignores.
        ++rank;
        std::optional<std::size_t> found;
        // From the surest key to the weakest: each further lookup runs only if the one before it
        // settled on no service.
        if (entry->onid && entry->tsid && entry->svcId)
            found = single(find(byIdentity, Identity{*entry->onid, *entry->tsid, *entry->svcId}),
                           *entry);
        if (!found && entry->svcId && reference.form == ReferenceList::Form::Csv)
            found = single(
                find(bySatelliteSid, std::pair{nameKey(entry->satellite), *entry->svcId}), *entry);
        if (!found && !nameKey(entry->name).empty()) {
            // The name lookup drops the frequency, so a service can still be found after its
            // frequency changed. Of two services with the same name, the second can be found this
            // way once an earlier entry has taken the first.
            ReferenceEntry byNameOnly = *entry;
            byNameOnly.frequency.reset();
            found = single(find(byName, nameKey(entry->name)), byNameOnly);
        }
        if (!found) {
            std::string transponder;
            if (entry->frequency)
                transponder = std::to_string(*entry->frequency);
            // A text entry does not say whether it is TV or radio, so the list stays blank. Its
            // line stands in for a missing number, so that the user can find it in the text.
            match.unmatchedInReference.push_back(
                {"", static_cast<int>(entry->number.value_or(entry->line)),
                 utf8FromCp1251(entry->name), utf8FromCp1251(entry->satellite), transponder});
            continue;
        }
        taken[*found] = true;
        match.rankOf[*found] = rank;
        match.nameOf[*found] = entry->name;
    }
    return match;
}

// Only the services of the lists in scope keep their rank.
void keepScope(ReferenceMatch& match, const Snapshot& cur, OrderScope scope) {
    // Needed for a file reference, whose matching covers both types. Clearing the rank is enough,
    // since names and favourites are taken only for services that have one.
    for (std::size_t n = 0; n < cur.services.size(); ++n)
        if (!inScope(scope, cur.services[n].typCh))
            match.rankOf[n].reset();
}

// Within each type, the typeSlots its services hold get the matched services
// in the reference's order, then the others in their own order.
std::vector<std::int64_t> serviceTarget(const Snapshot& cur, const ReferenceMatch& match,
                                        const ApplyOrderOptions& options) {
    // Starts as the current order, so whatever is not rearranged below, a type out of scope for
    // instance, keeps its place. The result always holds the same codes as the snapshot, only in
    // another order.
    std::vector<std::int64_t> target(cur.services.size());
    for (std::size_t i = 0; i < cur.services.size(); ++i)
        target[i] = cur.services[i].code;
    for (int typCh : {1, 0}) {
        if (!inScope(options.scope, typCh))
            continue;
        // The indexes this type occupies now. Services are only exchanged among these, so the
        // pattern of TV and radio rows in the table stays the same.
        std::vector<std::size_t> typeSlots;
        std::vector<std::pair<std::size_t, std::size_t>> matched;  // reference rank, index
        std::vector<std::size_t> others;
        for (std::size_t i = 0; i < cur.services.size(); ++i) {
            if (cur.services[i].typCh != typCh)
                continue;
            typeSlots.push_back(i);
            if (match.rankOf[i])
                matched.emplace_back(*match.rankOf[i], i);
            else
                others.push_back(i);
        }
        // Equal ranks fall back on the index, which keeps such services in their current order.
        std::sort(matched.begin(), matched.end());
        // Others fill the numbers before the first matched one.
        const std::size_t before = static_cast<std::size_t>(std::clamp<std::int64_t>(
            options.startAt - 1, 0, static_cast<std::int64_t>(others.size())));
        std::size_t slot = 0;
        for (std::size_t k = 0; k < before; ++k)
            target[typeSlots[slot++]] = cur.services[others[k]].code;
        for (const auto& [rank, i] : matched)
            target[typeSlots[slot++]] = cur.services[i].code;
        for (std::size_t k = before; k < others.size(); ++k)
            target[typeSlots[slot++]] = cur.services[others[k]].code;
    }
    return target;
}

// Carries out one apply on the editor's tables. The snapshot and the match must share their
// indexes, and the snapshot must be fresh, since it decides which names and memberships need a
// write.
class OrderApplier {
public:
    OrderApplier(MainEditor& editor, Snapshot current, ReferenceMatch match,
                 const ApplyOrderOptions& options)
        : editor_(editor)
        , dm_(editor.dm())
        , options_(options)
        , cur_(std::move(current))
        , match_(std::move(match)) {}

    // Can be run once per object, because it moves the lists out of the match and, at the end, the
    // report out of the object.
    ApplyOrderReport run() {
        report_.unmatchedInReference = std::move(match_.unmatchedInReference);
        report_.ambiguousNames = std::move(match_.ambiguousNames);
        keepScope(match_, cur_, options_.scope);
        for (std::size_t n = 0; n < cur_.services.size(); ++n) {
            if (match_.rankOf[n])
                ++report_.matched;
            else if (inScope(options_.scope, cur_.services[n].typCh))
                report_.unmatchedInDatabase.push_back(unmatched(cur_, cur_.services[n]));
        }

        Table& services = dm_.ServiceTable;
        Table& favourites = dm_.FavTable;
        // Remembered here because the steps below take the filters off and move the cursors
        // through locate.
        const std::string serviceFilter = services.filter();
        const std::string favouriteFilter = favourites.filter();
        const Bookmark currentService = services.bookmark();
        const Bookmark currentGroup = dm_.GroupFavTable.bookmark();
        {
            // Everything written inside this block becomes one step to undo. The locals end in
            // reverse order, so the views are attached again before the command closes.
            CommandScope command(dm_.journal(), "Apply order");
            DetachedViews detached(dm_);
            // A service or favourite row hidden by the filter text would otherwise be out of reach
            // of the steps below.
            services.setFilter("");
            favourites.setFilter("");
            if (options_.names)
                takeNames();
            // Joining a group leaves the order of services alone, so it excludes the reordering
            // and the taking over of favourites; names can be taken in both cases.
            if (options_.group) {
                joinGroup(*options_.group);
            } else {
                if (options_.favourites && match_.groupNames)
                    takeFavourites();
                report_.moved = reorderByCode(services, *dm_.ServiceTableCode,
                                              serviceTarget(cur_, match_, options_));
                orderFavouritesAsLoaded(editor_);
                // N as the next save writes it, in the same undo step.
                editor_.positions().renumberChannels();
            }
            services.setFilter(serviceFilter);
            favourites.setFilter(favouriteFilter);
            // The cursors return last, when the rows have their final order and the filters are
            // back.
            services.gotoBookmark(currentService);
            dm_.GroupFavTable.gotoBookmark(currentGroup);
        }
        return std::move(report_);
    }

private:
    // The matched services that are not yet members join the group, in the
    // reference's order.
    void joinGroup(std::int64_t groupCode) {
        const Value number = dm_.GroupFavTable.storedValue(dm_.GroupFavTable.rowIdByCode(groupCode),
                                                           *dm_.GroupFavTableN);
        // A group without a number, or with one outside 1 to 16, has no bit in favIdx, so nothing
        // can join it.
        if (number.isNull())
            return;
        const std::int64_t bit = number.asInteger() - 1;
        if (bit < 0 || bit >= static_cast<std::int64_t>(kGroupBits))
            return;
        std::vector<std::pair<std::size_t, std::size_t>> joining;  // rank, index
        // Members are told by the bit in the snapshot. For group number 3 the bit is 2 and the
        // mask 4, so a service with favIdx 5 is a member already and is passed over.
        for (std::size_t n = 0; n < cur_.services.size(); ++n)
            if (match_.rankOf[n] && !(cur_.services[n].favIdx & (1u << bit)))
                joining.emplace_back(*match_.rankOf[n], n);
        std::sort(joining.begin(), joining.end());
        // The command is given only the group, so the service has to be made current first. One
        // that cannot be located is not counted as joined.
        for (const auto& [rank, n] : joining)
            if (dm_.ServiceTable.locate(*dm_.ServiceTableCode, cur_.services[n].code)) {
                editor_.favourites().GrFavItemClick(groupCode);
                ++report_.joined;
            }
    }

    void takeNames() {
        for (std::size_t n = 0; n < cur_.services.size(); ++n)
            if (match_.rankOf[n] && match_.nameOf[n]) {
                const std::string& name = *match_.nameOf[n];
                // Unchanged names are not written, which keeps needless entries out of the undo
                // step.
                if (name != cur_.services[n].name)
                    dm_.ServiceTable.setValueOf(dm_.ServiceTable.rowIdByCode(cur_.services[n].code),
                                                *dm_.ServiceTableName, name);
            }
    }

    // Group names by number, then the memberships of the matched services
    // through the favourite commands, which keep rows, bits and counters in step.
    void takeFavourites() {
        Table& groups = dm_.GroupFavTable;
        // Links a bit to the code of the group that owns it. A bit without a group stays empty,
        // and memberships for it are ignored below.
        std::array<std::optional<std::int64_t>, kGroupBits> groupCodeOfBit;
        for (int place = 1; place <= groups.totalCount(); ++place) {
            const std::int64_t n =
                groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableN).asInteger();
            if (n < 1 || n > static_cast<std::int64_t>(kGroupBits))
                continue;
            const std::int64_t code =
                groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableCode).asInteger();
            groupCodeOfBit[static_cast<std::size_t>(n - 1)] = code;
            const std::string& name = (*match_.groupNames)[static_cast<std::size_t>(n - 1)];
            if (groups.valueOf(groups.rowIdAtPlace(place), *dm_.GroupFavTableName).asText() != name)
                groups.setValueOf(groups.rowIdByCode(code), *dm_.GroupFavTableName, name);
        }

        // Favourite rows by service and group.
        Table& favourites = dm_.FavTable;
        // Collected before any membership changes. It keeps the codes of the rows rather than
        // their positions, so each row can still be located after others have been removed.
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> rowsOf;
        forEachStoredRow(favourites, [&](int, const std::vector<Value>& row) {
            rowsOf[{storedValue(row, *dm_.FavTableService_Code).asInteger(),
                    storedValue(row, *dm_.FavTableGroupFav_Code).asInteger()}]
                .push_back(storedValue(row, *dm_.FavTableCode).asInteger());
        });

        Table& services = dm_.ServiceTable;
        for (std::size_t n = 0; n < cur_.services.size(); ++n) {
            if (!match_.rankOf[n] || !match_.favIdxOf[n])
                continue;
            const Snapshot::Service& svc = cur_.services[n];
            // Only the group bits are compared; a difference elsewhere in favIdx does not lead to
            // a change.
            const std::uint32_t wanted = *match_.favIdxOf[n] & kGroupMask;
            const std::uint32_t held = svc.favIdx & kGroupMask;
            if (wanted == held)
                continue;
            // Goes through the bits that differ. With held 5 and wanted 6, bit 0 is given up, bit
            // 1 is joined and bit 2, set in both, is left alone.
            for (std::size_t bit = 0; bit < kGroupBits; ++bit) {
                const std::uint32_t mask = 1u << bit;
                if (!groupCodeOfBit[bit] || (wanted & mask) == (held & mask))
                    continue;
                if (held & mask) {
                    auto rows = rowsOf.find({svc.code, *groupCodeOfBit[bit]});
                    if (rows == rowsOf.end())
                        continue;
                    // A service may have several rows in the same group, and each of them has to
                    // go for the membership to end.
                    for (std::int64_t favourite : rows->second)
                        if (favourites.locate(*dm_.FavTableCode, favourite))
                            editor_.favourites().TBXItem6Click();
                } else if (services.locate(*dm_.ServiceTableCode, svc.code)) {
                    editor_.favourites().GrFavItemClick(*groupCodeOfBit[bit]);
                }
            }
        }
    }

    MainEditor& editor_;
    TDM_V2x& dm_;
    ApplyOrderOptions options_;
    Snapshot cur_;
    ReferenceMatch match_;
    ApplyOrderReport report_;
};

// The text with %1 and %2 replaced by the numbers.
std::string filled(const ApplyOrderTexts& texts, std::string text, std::size_t first,
                   std::size_t second = 0) {
    // Replaces the first occurrence of each marker. A text without %2 simply leaves the second
    // number unused, so callers with one number can omit it.
    for (const auto& [marker, value] : {std::pair{"%1", first}, std::pair{"%2", second}})
        if (const std::size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, 2, texts.number(value));
    return text;
}

void appendServices(std::string& out, const ApplyOrderTexts& texts, const std::string& heading,
                    const std::vector<UnmatchedService>& services, std::size_t listed) {
    // The heading gives the full count even if fewer are listed: of 30 services with a limit of
    // 20, the heading says 30, 20 lines follow and the last line says 10 more.
    out += filled(texts, heading, services.size()) + "\n";
    const std::size_t shown = std::min(listed, services.size());
    for (const UnmatchedService& s : std::span(services).first(shown)) {
        // A list that is neither key, such as the blank one of a text entry, is shown as it is.
        const std::string& list = s.list == "TV"      ? texts.tv
                                  : s.list == "Radio" ? texts.radio
                                                      : s.list;
        out += "  " + (list.empty() ? std::string() : list + " ") + std::to_string(s.place) +
               " \"" + printableText(s.name) + "\"";
        std::string context = printableText(s.satellite);
        if (!s.transponder.empty())
            context += (context.empty() ? "" : ", ") + printableText(s.transponder);
        if (!context.empty())
            out += " (" + context + ")";
        out += "\n";
    }
    if (shown < services.size())
        out += filled(texts, texts.more, services.size() - shown) + "\n";
}

}  // namespace

namespace {

// A sorted service table cannot take a new row order, but joining a group moves no services and is
// allowed there. An empty result means that the apply may go ahead.
std::optional<ApplyOrderReport> refusal(TDM_V2x& dm, const ApplyOrderOptions& options) {
    ApplyOrderReport refused;
    if (dm.ServiceTable.isSorted() && !options.group)
        refused.error = importText(UiText::ImportSorted);
    else if (options.group && !dm.GroupFavTable.containsCode(*options.group))
        refused.error = "There is no such favourite group.";
    else
        return std::nullopt;
    return refused;
}

}  // namespace

ApplyOrderReport applyOrder(MainEditor& editor, const TDM_V2x& reference,
                            const ApplyOrderOptions& options) {
    TDM_V2x& dm = editor.dm();
    if (auto refused = refusal(dm, options))
        return *refused;
    // Comes after the refusal, so a refused call leaves a pending edit as it was, and before the
    // snapshot, so that the edit is part of what is matched.
    postPendingEdits(dm);
    Snapshot current = Snapshot::read(dm);
    ReferenceMatch match = matchFileReference(Snapshot::read(reference), current, options.scope);
    return OrderApplier(editor, std::move(current), std::move(match), options).run();
}

ApplyOrderReport applyOrder(MainEditor& editor, const ReferenceList& reference,
                            const ApplyOrderOptions& options) {
    TDM_V2x& dm = editor.dm();
    if (auto refused = refusal(dm, options))
        return *refused;
    postPendingEdits(dm);
    Snapshot current = Snapshot::read(dm);
    ReferenceMatch match = matchTextReference(reference, current, dm, options.scope);
    return OrderApplier(editor, std::move(current), std::move(match), options).run();
}

namespace {

// The bit of FavIdx that stands for the group, if the group has a valid number.
std::optional<std::uint32_t> groupBitOfCode(const TDM_V2x& dm, std::int64_t groupCode) {
    // Gives the position of the bit, not its mask: group number 3 gives 2. Without a valid number
    // the preview counts nobody as joining, just as joinGroup adds nobody.
    const Value number =
        dm.GroupFavTable.storedValue(dm.GroupFavTable.rowIdByCode(groupCode), *dm.GroupFavTableN);
    if (number.isNull() || number.asInteger() < 1 ||
        number.asInteger() > static_cast<std::int64_t>(kGroupBits))
        return std::nullopt;
    return static_cast<std::uint32_t>(number.asInteger() - 1);
}

// Counts what an apply with the same options would do, working on the snapshot and its own copy of
// the match; the tables are only read.
ApplyOrderPreview preview(const TDM_V2x& dm, const Snapshot& cur, ReferenceMatch match,
                          const ApplyOrderOptions& options) {
    ApplyOrderPreview result;
    keepScope(match, cur, options.scope);
    const std::optional<std::uint32_t> groupBit =
        options.group ? groupBitOfCode(dm, *options.group) : std::nullopt;
    // Joining a group moves nothing, so the target stays empty and both moved counts come out as
    // 0.
    const std::vector<std::int64_t> target =
        options.group ? std::vector<std::int64_t>() : serviceTarget(cur, match, options);
    // Moved as the reordering moves them: those off the longest run kept in order.
    std::unordered_map<std::int64_t, int> targetPlace;
    // Numbers the target places separately for TV and radio. The type at index n may be read from
    // the current order, because serviceTarget puts only services of that same type there.
    for (std::size_t n = 0, places[2] = {0, 0}; n < target.size(); ++n)
        if (cur.services[n].typCh == 0 || cur.services[n].typCh == 1)
            targetPlace[target[n]] = static_cast<int>(places[cur.services[n].typCh]++);
    for (int typCh : {1, 0}) {
        std::vector<int> places;
        for (const Snapshot::Service& svc : cur.services)
            if (svc.typCh == typCh && !target.empty())
                places.push_back(targetPlace.at(svc.code));
        // For A, B, C, D with the target B, C, A, D the places are 2, 0, 1, 3. The longest rising
        // run is 0, 1, 3, so only A counts as moved.
        const std::vector<bool> kept = longestIncreasingRun(places);
        (typCh == 1 ? result.tvMoved : result.radioMoved) =
            static_cast<std::size_t>(std::count(kept.begin(), kept.end(), false));
    }
    for (std::size_t n = 0; n < cur.services.size(); ++n) {
        const Snapshot::Service& svc = cur.services[n];
        if (!inScope(options.scope, svc.typCh))
            continue;
        (svc.typCh == 1 ? result.tvTotal : result.radioTotal) += 1;
        if (!match.rankOf[n])
            ++result.notInReference;
        else if (groupBit && !(svc.favIdx & (1u << *groupBit)))
            ++result.joining;
    }
    // Others fill the numbers before the first matched service as far as they go.
    result.startsAt = options.startAt;
    for (int typCh : {1, 0}) {
        std::int64_t total = 0, others = 0;
        for (std::size_t n = 0; n < cur.services.size(); ++n)
            if (cur.services[n].typCh == typCh) {
                ++total;
                others += match.rankOf[n] ? 0 : 1;
            }
        // A type with no matched service has no first matched place and is left out. With startAt
        // 10, 4 other TV services and 20 other radio ones, TV starts at 5 and radio at 10, and the
        // lower one, 5, is reported.
        if (inScope(options.scope, typCh) && others < total)
            result.startsAt =
                std::min(result.startsAt, std::clamp<std::int64_t>(options.startAt, 1, others + 1));
    }
    return result;
}

}  // namespace

ApplyOrderPreview previewApplyOrder(const TDM_V2x& dm, const TDM_V2x& reference,
                                    const ApplyOrderOptions& options) {
    const Snapshot current = Snapshot::read(dm);
    // The database is const here, so unlike an apply the preview posts no pending edit first.
    return preview(dm, current,
                   matchFileReference(Snapshot::read(reference), current, options.scope), options);
}

ApplyOrderPreview previewApplyOrder(const TDM_V2x& dm, const ReferenceList& reference,
                                    const ApplyOrderOptions& options) {
    const Snapshot current = Snapshot::read(dm);
    return preview(dm, current, matchTextReference(reference, current, dm, options.scope), options);
}

std::string applyOrderText(const ApplyOrderReport& report, const ApplyOrderTexts& texts,
                           std::size_t listedPerSide) {
    if (!report.applied())
        return report.error + "\n";
    // The wording for a group is chosen by the outcome: only an apply that moved nothing and added
    // members gets it. Joining a group that all matched services already belong to therefore reads
    // as matched with 0 moved.
    std::string out = report.moved == 0 && report.joined > 0
                          ? filled(texts, texts.joined, report.matched, report.joined) + "\n"
                          : filled(texts, texts.matched, report.matched, report.moved) + "\n";
    appendServices(out, texts, texts.notInReference, report.unmatchedInDatabase, listedPerSide);
    appendServices(out, texts, texts.onlyInReference, report.unmatchedInReference, listedPerSide);
    // Ambiguous names are listed in full; the limit per side applies only to the two lists of
    // services above.
    if (!report.ambiguousNames.empty()) {
        out += filled(texts, texts.ambiguous, report.ambiguousNames.size()) + "\n";
        for (const AmbiguousName& name : report.ambiguousNames)
            out += "  " + ambiguousNameText(name, texts.tv, texts.radio) + "\n";
    }
    return out;
}

}  // namespace mivora
