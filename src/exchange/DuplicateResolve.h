#pragma once

#include "exchange/DuplicateFinder.h"

#include <string>
#include <vector>

namespace mivora {

class MainEditor;

// What resolving groups of duplicates changes (or would change), counted.
struct ResolveCounts {
    int satellitesMerged = 0;    // satellites removed, their rows moved to the kept one
    int transpondersMerged = 0;  // likewise transponders
    int channelsRemoved = 0;
    int membershipsMoved = 0;  // group memberships the kept channel takes over
    int timersMoved = 0;       // timers that now tune to the kept channel

    bool empty() const { return satellitesMerged + transpondersMerged + channelsRemoved == 0; }
};

// The counts of resolving these groups, worked out without changing anything.
ResolveCounts previewResolve(const std::vector<DuplicateGroup>& groups);

// Merges each resolvable group into its keeper, as one undo step: satellites first (their
// transponders and channels move to the kept satellite), then transponders (their
// channels move to the kept transponder), then channels. The kept channel gets the union
// of the copies' group memberships, each at the earliest place a copy held in that group,
// the timers of the copies, Lock if any copy had it, Skip only if all had it, and a copy's
// name where its own is empty. Rows that are gone by now are left out.
ResolveCounts resolveDuplicates(MainEditor& editor, const std::vector<DuplicateGroup>& groups);

// Every pre-selected group, scanning again after the satellites and after the
// transponders, so that merged rows show their duplicates too. One undo step.
ResolveCounts resolvePreselected(MainEditor& editor);

// "Merged 2 satellites, 3 transponders; removed 12 channels; moved 4 memberships and 1
// timer", with the texts given (%1 the number).
struct ResolveTexts {
    std::string satellites = "satellites merged: %1";
    std::string transponders = "transponders merged: %1";
    std::string channels = "channels removed: %1";
    std::string memberships = "memberships moved: %1";
    std::string timers = "timers moved: %1";
    std::string nothing = "Nothing to resolve.";
};
std::string resolveCountsText(const ResolveCounts& counts, const ResolveTexts& texts = {});

}  // namespace mivora
