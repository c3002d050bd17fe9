#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;

// The other file as satellite -> transponder -> channel, each row marked with
// the row of the open database that the matcher finds for it.
struct MergeTree {
    struct Channel {
        std::int64_t code = 0;  // in the other file
        int typCh = -1;
        std::string name;                       // Windows-1251
        std::optional<std::int64_t> presentAs;  // Code of the open database's channel
    };
    struct Transponder {
        std::int64_t code = 0;
        int freq = 0, polar = 0, symbolRate = 0;
        std::optional<std::int64_t> presentAs;
        std::vector<Channel> channels;
    };
    struct Satellite {
        std::int64_t code = 0;
        std::string name;
        double usals = 0;
        std::optional<std::int64_t> presentAs;
        std::vector<Transponder> transponders;
    };
    std::vector<Satellite> satellites;
    // Channels of the other file on no transponder it holds.
    std::vector<Channel> unplaced;
    // Names that several channels share, so that a name alone finds none of them.
    std::vector<std::string> ambiguousNames;

    std::size_t channels() const;
    std::size_t present() const;
};

MergeTree mergeTree(const TDM_V2x& database, const TDM_V2x& other);

enum class ExistingChannels { Skip, Update, AddAll };

struct MergeOptions {
    std::optional<int> typCh;             // 1 TV only, 0 radio only
    std::vector<std::string> satellites;  // the other file's satellite names (UTF-8); empty: all
    // The other file's channels ticked, by Code; none: every channel the filters let through.
    std::optional<std::vector<std::int64_t>> chosen;
    ExistingChannels existing = ExistingChannels::Skip;
    bool afterCurrent = false;  // else at the end of the TV and radio lists
    bool groups = false;        // memberships of groups with the same name
};

struct MergeResult {
    std::string error;  // set when nothing was changed
    int added = 0, updated = 0, skipped = 0;
    int satellitesCreated = 0, transpondersCreated = 0;
    int memberships = 0;
    bool applied() const { return error.empty(); }
};

// Adds the chosen channels of the other file (creating the satellites and
// transponders that the open database lacks), or updates or skips those it
// has; one undo step. Refused, changing nothing, when the result would pass
// what a file holds.
MergeResult mergeChannels(MainEditor& editor, const TDM_V2x& other, const MergeOptions& options);

// "12 added, 3 updated, 40 already present; 1 satellite and 2 transponders created".
std::string mergeResultText(const MergeResult& result);

}  // namespace mivora
