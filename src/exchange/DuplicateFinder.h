#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;

// The kinds of duplicates the finder lists, each a tab of its dialog.
enum class DuplicateKind {
    SameChannel,    // same type and SID on transponders the matcher calls the same
    SameBroadcast,  // same satellite, type, SID and ONID/TSID on two frequencies: review
    SameName,       // the name key only: information
    Transponders,   // the matcher's transponder rule within one satellite
    Satellites,     // the same non-zero position
    TvAndRadio,     // one SID as TV and as radio on one transponder: review
};
inline constexpr int kDuplicateKinds = 6;

enum class DuplicateSubject { Service, Transponder, Satellite };

// One row as the finder shows it. Texts are UTF-8.
struct DuplicateRow {
    DuplicateSubject subject = DuplicateSubject::Service;
    std::int64_t code = 0;
    int place = 0;  // services: among TV or radio; others: in the table
    std::string satellite;
    std::int64_t freq = 0;
    std::string polar;  // "H" or "V"
    std::int64_t sr = 0;
    std::int64_t sid = 0;
    std::int64_t onid = 0, tsid = 0;
    std::string name;
    std::string cas;          // the CA system of a scrambled channel, "CAS" without one, else empty
    int typCh = -1;           // 1 TV, 0 radio
    std::vector<int> groups;  // favourite group numbers, 1 to 16
    int timers = 0;
    int channels = 0;      // transponders and satellites: the channels on them
    int transponders = 0;  // satellites: their transponders
    bool lock = false, skip = false;
};

struct DuplicateGroup {
    DuplicateKind kind = DuplicateKind::SameChannel;
    std::vector<DuplicateRow> rows;  // in table order
    std::size_t keeper = 0;          // index into rows
    bool preselected = false;
    // Whether resolving may merge the group (channels, transponders, satellites).
    bool resolvable() const;
};

struct DuplicateScan {
    std::vector<DuplicateGroup> groups;
    int channelsScanned = 0;
    int hiddenChannels = 0;  // rows the filter or the search hides; scanned as well
    int channelsWithoutTransponder = 0;

    std::size_t count(DuplicateKind kind) const;
    // Duplicates to act on: anything but information and review.
    bool found() const;
};

// Scans every row of the database, whatever filter or search hides.
DuplicateScan findDuplicates(const TDM_V2x& dm);

const char* duplicateKindName(DuplicateKind kind);  // "same-channel", ...
std::string duplicateScanText(const DuplicateScan& scan);
nlohmann::ordered_json duplicateScanJson(const DuplicateScan& scan);

}  // namespace mivora
