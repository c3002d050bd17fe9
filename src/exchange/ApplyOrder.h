#pragma once

#include "exchange/Matcher.h"
#include "fdu/FduFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;
struct ReferenceList;

enum class OrderScope { Both, Tv, Radio };

struct ApplyOrderOptions {
    bool favourites = false;  // group names and the matched services' memberships
    bool names = false;       // the matched services' names
    OrderScope scope = OrderScope::Both;
    // The Code of a favourite group: the matched services join it, in the
    // reference's order, and the list keeps its own order.
    std::optional<std::int64_t> group;
    // The first matched service takes this number in its list (TV or radio).
    std::int64_t startAt = 1;
};

// A service of one side that the other side lacks. Texts are UTF-8.
struct UnmatchedService {
    std::string list;  // "TV", "Radio" or empty
    int place = 0;     // in its list
    std::string name;
    std::string satellite;
    std::string transponder;
};

struct ApplyOrderReport {
    std::string error;  // set when nothing was changed
    std::size_t matched = 0;
    std::size_t moved = 0;   // services that changed place
    std::size_t joined = 0;  // services that joined the group
    std::vector<UnmatchedService> unmatchedInDatabase;
    std::vector<UnmatchedService> unmatchedInReference;
    // Names left unmatched because several services carry them (inOld: the reference).
    std::vector<AmbiguousName> ambiguousNames;

    bool applied() const { return error.empty(); }
    bool allMatched() const { return unmatchedInDatabase.empty() && unmatchedInReference.empty(); }
};

// Puts the services of the editor's database that match a service of the
// reference (as a comparison matches them) in the reference's order, within
// TV and within radio; the others follow in their own order. TV and radio
// keep the places they hold in the table. Favourite rows follow their
// services as a load of the saved file gives them. One command of the journal.
ApplyOrderReport applyOrder(MainEditor& editor, const TDM_V2x& reference,
                            const ApplyOrderOptions& options);
// The same with an order given as text: entries find their services by
// ONID-TSID-SID, or by satellite, frequency and SID, else by a name that only
// one service has; an entry that fits several services is left unmatched.
// Favourite groups are not part of a text.
ApplyOrderReport applyOrder(MainEditor& editor, const ReferenceList& reference,
                            const ApplyOrderOptions& options);

// What applying would do, counted within the lists in scope, without changing anything.
struct ApplyOrderPreview {
    std::size_t tvMoved = 0, tvTotal = 0;
    std::size_t radioMoved = 0, radioTotal = 0;
    std::size_t notInReference = 0;  // services of the lists in scope the reference lacks
    std::size_t joining = 0;         // into a group: matched services not yet members
    std::int64_t startsAt = 1;       // the number the first matched service takes
    bool anyMatched() const { return tvTotal + radioTotal > notInReference; }
};
ApplyOrderPreview previewApplyOrder(const TDM_V2x& dm, const TDM_V2x& reference,
                                    const ApplyOrderOptions& options);
ApplyOrderPreview previewApplyOrder(const TDM_V2x& dm, const ReferenceList& reference,
                                    const ApplyOrderOptions& options);

// The headings of the report; %1 and %2 stand for the numbers.
struct ApplyOrderTexts {
    std::string matched = "Matched: %1 services, %2 moved";
    std::string joined = "Matched: %1 services, %2 joined the group";
    std::string notInReference = "Not in the reference: %1";
    std::string onlyInReference = "Only in the reference: %1";
    std::string ambiguous = "Names that several channels share, not matched (reference / here): %1";
    std::string more = "  ... and %1 more (--verbose lists them all)";
    // The names of the lists, as UnmatchedService::list gives them in English.
    std::string tv = "TV";
    std::string radio = "Radio";
    // How counts are written: "16,058" by default.
    std::string (*number)(std::uint64_t) = groupedNumber;
};

inline constexpr std::size_t kAllUnmatched = static_cast<std::size_t>(-1);

// The report: the count matched, the unmatched services of both sides, at most
// listedPerSide of each followed by how many more there are, then the names that were
// not matched because they are ambiguous.
std::string applyOrderText(const ApplyOrderReport& report, const ApplyOrderTexts& texts = {},
                           std::size_t listedPerSide = kAllUnmatched);

}  // namespace mivora
