#include "exchange/ApplyOrder.h"

#include "database/Cp1251.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/FavouriteOrder.h"
#include "exchange/Matcher.h"
#include "exchange/MovePlan.h"
#include "exchange/ShownText.h"
#include "exchange/StoredRows.h"
#include "fdu/FduDocument.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>

namespace mivora {

namespace {

constexpr std::size_t kGroupBits = 16;

using Snapshot = DatabaseSnapshot;

UnmatchedService unmatched(const Snapshot& db, const Snapshot::Service& svc) {
    return {svc.typCh == 1   ? "TV"
            : svc.typCh == 0 ? "Radio"
                             : "",
            svc.listPlace, utf8FromCp1251(svc.name), db.satelliteText(svc),
            db.transponderText(svc.tpCode)};
}

class OrderApplier {
public:
    OrderApplier(MainEditor& editor, const TDM_V2x& reference, const ApplyOrderOptions& options)
        : editor_(editor)
        , dm_(editor.dm())
        , options_(options)
        , ref_(Snapshot::read(reference))
        , cur_(Snapshot::read(dm_))
        , m_(matchDatabases(ref_, cur_)) {}

    ApplyOrderReport run() {
        report_.matched = m_.matchedServices();
        report_.ambiguousNames = m_.ambiguousNames;
        for (std::size_t o = 0; o < ref_.services.size(); ++o)
            if (!m_.serviceOfOld[o])
                report_.unmatchedInReference.push_back(unmatched(ref_, ref_.services[o]));
        for (std::size_t n = 0; n < cur_.services.size(); ++n)
            if (!m_.serviceOfNew[n])
                report_.unmatchedInDatabase.push_back(unmatched(cur_, cur_.services[n]));

        Table& services = dm_.ServiceTable;
        Table& favourites = dm_.FavTable;
        const std::string serviceFilter = services.filter();
        const std::string favouriteFilter = favourites.filter();
        const Bookmark currentService = services.bookmark();
        const Bookmark currentGroup = dm_.GroupFavTable.bookmark();
        {
            CommandScope command(dm_.journal(), "Apply order");
            DetachedViews detached(dm_);
            services.setFilter("");
            favourites.setFilter("");
            if (options_.names)
                takeNames();
            if (options_.favourites)
                takeFavourites();
            report_.moved = reorderByCode(services, *dm_.ServiceTableCode, serviceTarget());
            orderFavouritesAsLoaded(editor_);
            // N as the next save writes it, in the same undo step.
            editor_.renumberChannels();
            services.setFilter(serviceFilter);
            favourites.setFilter(favouriteFilter);
            services.gotoBookmark(currentService);
            dm_.GroupFavTable.gotoBookmark(currentGroup);
        }
        return std::move(report_);
    }

private:
    void takeNames() {
        for (std::size_t n = 0; n < cur_.services.size(); ++n)
            if (m_.serviceOfNew[n]) {
                const std::string& name = ref_.services[*m_.serviceOfNew[n]].name;
                if (name != cur_.services[n].name)
                    dm_.ServiceTable.setValueByCode(cur_.services[n].code, *dm_.ServiceTableName,
                                                    name);
            }
    }

    // Group names by number, then the memberships of the matched services
    // through the favourite commands, which keep rows, bits and counters in step.
    void takeFavourites() {
        Table& groups = dm_.GroupFavTable;
        std::array<std::optional<std::int64_t>, kGroupBits> groupCodeOfBit;
        for (int place = 1; place <= groups.totalCount(); ++place) {
            const std::int64_t n = groups.valueAtPlace(place, *dm_.GroupFavTableN).asInteger();
            if (n < 1 || n > static_cast<std::int64_t>(kGroupBits))
                continue;
            const std::int64_t code =
                groups.valueAtPlace(place, *dm_.GroupFavTableCode).asInteger();
            groupCodeOfBit[static_cast<std::size_t>(n - 1)] = code;
            const std::string& name = ref_.groupNames[static_cast<std::size_t>(n - 1)];
            if (groups.valueAtPlace(place, *dm_.GroupFavTableName).asText() != name)
                groups.setValueByCode(code, *dm_.GroupFavTableName, name);
        }

        // Favourite rows by service and group.
        Table& favourites = dm_.FavTable;
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> rowsOf;
        forEachStoredRow(favourites, [&](int, const std::vector<Value>& row) {
            rowsOf[{storedValue(row, *dm_.FavTableService_Code).asInteger(),
                    storedValue(row, *dm_.FavTableGroupFav_Code).asInteger()}]
                .push_back(storedValue(row, *dm_.FavTableCode).asInteger());
        });

        Table& services = dm_.ServiceTable;
        for (std::size_t n = 0; n < cur_.services.size(); ++n) {
            if (!m_.serviceOfNew[n])
                continue;
            const Snapshot::Service& svc = cur_.services[n];
            const std::uint32_t wanted = ref_.services[*m_.serviceOfNew[n]].favIdx & 0xFFFFu;
            const std::uint32_t held = svc.favIdx & 0xFFFFu;
            if (wanted == held)
                continue;
            for (std::size_t bit = 0; bit < kGroupBits; ++bit) {
                const std::uint32_t mask = 1u << bit;
                if (!groupCodeOfBit[bit] || (wanted & mask) == (held & mask))
                    continue;
                if (held & mask) {
                    auto rows = rowsOf.find({svc.code, *groupCodeOfBit[bit]});
                    if (rows == rowsOf.end())
                        continue;
                    for (std::int64_t favourite : rows->second)
                        if (favourites.locate(*dm_.FavTableCode, favourite))
                            editor_.TBXItem6Click();
                } else if (services.locate(*dm_.ServiceTableCode, svc.code)) {
                    editor_.GrFavItemClick(*groupCodeOfBit[bit]);
                }
            }
        }
    }

    // Within each type, the typeSlots its services hold get the matched services
    // in the reference's order, then the others in their own order.
    std::vector<std::int64_t> serviceTarget() const {
        std::vector<std::int64_t> target(cur_.services.size());
        for (std::size_t i = 0; i < cur_.services.size(); ++i)
            target[i] = cur_.services[i].code;
        for (int typCh : {1, 0}) {
            std::vector<std::size_t> typeSlots;
            std::vector<std::pair<int, std::size_t>> matched;  // reference place, index
            std::vector<std::size_t> others;
            for (std::size_t i = 0; i < cur_.services.size(); ++i) {
                if (cur_.services[i].typCh != typCh)
                    continue;
                typeSlots.push_back(i);
                if (m_.serviceOfNew[i])
                    matched.emplace_back(ref_.services[*m_.serviceOfNew[i]].place, i);
                else
                    others.push_back(i);
            }
            std::sort(matched.begin(), matched.end());
            std::size_t slot = 0;
            for (const auto& [place, i] : matched)
                target[typeSlots[slot++]] = cur_.services[i].code;
            for (std::size_t i : others)
                target[typeSlots[slot++]] = cur_.services[i].code;
        }
        return target;
    }

    MainEditor& editor_;
    TDM_V2x& dm_;
    ApplyOrderOptions options_;
    Snapshot ref_, cur_;
    DatabaseMatching m_;
    ApplyOrderReport report_;
};

// The text with %1 and %2 replaced by the numbers.
std::string filled(const ApplyOrderTexts& texts, std::string text, std::size_t first,
                   std::size_t second = 0) {
    for (const auto& [marker, value] : {std::pair{"%1", first}, std::pair{"%2", second}})
        if (const std::size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, 2, texts.number(value));
    return text;
}

void appendServices(std::string& out, const ApplyOrderTexts& texts, const std::string& heading,
                    const std::vector<UnmatchedService>& services, std::size_t listed) {
    out += filled(texts, heading, services.size()) + "\n";
    const std::size_t shown = std::min(listed, services.size());
    for (const UnmatchedService& s : std::span(services).first(shown)) {
        out += "  " + (s.list.empty() ? std::string() : s.list + " ") + std::to_string(s.place) +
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

ApplyOrderReport applyOrder(MainEditor& editor, const TDM_V2x& reference,
                            const ApplyOrderOptions& options) {
    TDM_V2x& dm = editor.dm();
    if (dm.ServiceTable.isSorted()) {
        ApplyOrderReport refused;
        refused.error = "The channel list is sorted by a column; switch the sort off first.";
        return refused;
    }
    postPendingEdits(dm);
    return OrderApplier(editor, reference, options).run();
}

std::string applyOrderText(const ApplyOrderReport& report, const ApplyOrderTexts& texts,
                           std::size_t listedPerSide) {
    if (!report.applied())
        return report.error + "\n";
    std::string out = filled(texts, texts.matched, report.matched, report.moved) + "\n";
    appendServices(out, texts, texts.notInReference, report.unmatchedInDatabase, listedPerSide);
    appendServices(out, texts, texts.onlyInReference, report.unmatchedInReference, listedPerSide);
    if (!report.ambiguousNames.empty()) {
        out += filled(texts, texts.ambiguous, report.ambiguousNames.size()) + "\n";
        for (const AmbiguousName& name : report.ambiguousNames)
            out += "  " + ambiguousNameText(name) + "\n";
    }
    return out;
}

}  // namespace mivora
