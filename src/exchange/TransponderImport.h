#pragma once

#include "exchange/TransponderList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;

enum class TransponderChange { New, SymbolRate, Unchanged };

struct PlannedTransponder {
    MappedTransponder listed;
    TransponderChange change = TransponderChange::New;
    std::optional<std::int64_t> code;  // the transponder of the database it matched
    int symbolRate = 0;                // the database's, when matched
};

// A transponder of the database that the list does not hold.
struct MissingTransponder {
    std::int64_t code = 0;
    int freq = 0, polar = 0, symbolRate = 0;
    int channels = 0;
};

// The satellites of the list at one position (or of one name, without a
// position), matched to a satellite of the database.
struct SatelliteImport {
    std::vector<std::size_t> listSatellites;  // into MappedList::satellites
    std::string name;                         // the list's, Windows-1251
    int position = 0;                         // tenths
    std::optional<std::int64_t> code;         // the database's satellite
    std::string currentName;                  // its name, Windows-1251
    std::vector<PlannedTransponder> transponders;
    std::vector<MissingTransponder> onlyInDatabase;

    int count(TransponderChange change) const;
    bool renames() const { return code && currentName != name; }
};

struct TransponderImportPlan {
    std::vector<SatelliteImport> satellites;
    int satellitesBefore = 0;
    int transpondersBefore = 0;
};

// Matches the chosen satellites of the list (all when none are given) to the
// database's satellites and their transponders to the database's ones.
TransponderImportPlan planTransponderImport(const TDM_V2x& dm, const MappedList& list,
                                            const std::vector<std::size_t>& chosen = {});

struct TransponderImportOptions {
    bool addSatellites = false;
    bool addTransponders = true;
    bool updateSymbolRates = false;
    bool renameSatellites = false;
    bool removeMissing = false;       // those without channels
    bool removeWithChannels = false;  // with removeMissing: those with channels too
};

// What applying would leave, to be shown before it runs.
struct ImportTotals {
    int satellites = 0;
    int transponders = 0;
    int channelsRemoved = 0;
    bool withinLimits() const;
};
ImportTotals importTotals(const TransponderImportPlan& plan,
                          const TransponderImportOptions& options);

struct TransponderImportResult {
    std::string error;  // set when nothing was changed
    int satellitesAdded = 0;
    int satellitesRenamed = 0;
    int transpondersAdded = 0;
    int symbolRatesUpdated = 0;
    int transpondersRemoved = 0;
    int channelsRemoved = 0;

    bool applied() const { return error.empty(); }
    int changes() const {
        return satellitesAdded + satellitesRenamed + transpondersAdded + symbolRatesUpdated +
               transpondersRemoved;
    }
};

// One undo step. Channels stay on their transponders; a removed transponder
// takes its channels with it, as deleting it does.
TransponderImportResult applyTransponderImport(MainEditor& editor,
                                               const TransponderImportPlan& plan,
                                               const TransponderImportOptions& options);

// "3 satellites added, 120 transponders added, ..." or "0 changes"; and the
// refusal when the limits are passed.
std::string transponderImportText(const TransponderImportResult& result);

// The limits a file holds.
inline constexpr int kSatelliteLimit = 250;
inline constexpr int kTransponderLimit = 8000;

}  // namespace mivora
