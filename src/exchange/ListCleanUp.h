#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;

// Clean-up by rule. Each rule either keeps only some channels or removes some; a channel
// goes when any rule chosen removes it.
struct CleanUpRules {
    bool keepFavouritesOnly = false;  // channels in no favourite group go
    bool dropCas = false;             // scrambled channels go
    bool dropRadio = false;
    bool dropTv = false;
    // Channels of other satellites go. Names (Windows-1251) compare by their name key.
    std::vector<std::string> keepSatellites;
    bool dropEmptyTransponders = false;  // transponders left without channels
    bool dropEmptySatellites = false;    // satellites left without transponders and channels

    bool any() const {
        return keepFavouritesOnly || dropCas || dropRadio || dropTv || !keepSatellites.empty() ||
               dropEmptyTransponders || dropEmptySatellites;
    }
};

// A timer that would lose its channel. Texts UTF-8.
struct LostTimer {
    std::int64_t code = 0;
    int place = 0;
    std::string when;     // "dd/mm/yy H:MM"
    std::string mode;     // the repeat mode as the grid shows it
    std::string channel;  // the channel it tunes to now
    bool active = false;  // not off: switched off by the clean-up
};

// What the rules would remove, worked out without changing anything.
struct CleanUpPlan {
    std::vector<std::int64_t> channels;  // Codes, in table order
    int tvChannels = 0, radioChannels = 0;
    int favourites = 0;  // favourite rows that go with the channels
    std::vector<LostTimer> timers;
    std::vector<std::int64_t> transponders;      // Codes
    std::vector<std::int64_t> satellites;        // Codes
    std::vector<std::string> unknownSatellites;  // names given that name no satellite

    bool empty() const { return channels.empty() && transponders.empty() && satellites.empty(); }
};

CleanUpPlan planCleanUp(const TDM_V2x& dm, const CleanUpRules& rules);

// Switches the plan's active timers off, then deletes its channels, transponders and
// satellites with the cascades of a delete, as one undo step. Returns the plan carried out.
CleanUpPlan applyCleanUp(MainEditor& editor, const CleanUpPlan& plan);

// "Remove 120 channels (100 TV, 20 radio), 14 favourites, 3 transponders, 1 satellite;
// 2 timers lose their channel", with texts given (%1 to %3 the numbers).
struct CleanUpTexts {
    std::string channels = "channels: %1 (TV %2, radio %3)";
    std::string favourites = "favourites: %1";
    std::string transponders = "transponders: %1";
    std::string satellites = "satellites: %1";
    std::string timers = "timers that lose their channel: %1";
    std::string nothing = "Nothing to remove.";
};
std::string cleanUpPlanText(const CleanUpPlan& plan, const CleanUpTexts& texts = {});

}  // namespace mivora
