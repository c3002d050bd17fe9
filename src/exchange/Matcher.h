#pragma once

#include "exchange/DatabaseSnapshot.h"
#include "textcoding/NameKey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

// The one set of rules by which Mivora decides that two rows are the same satellite,
// transponder or service: comparing two files, applying the order of one to another,
// finding duplicates in one list, and bringing rows of other lists in.
//
// - Satellites: the same USALS position (tenths of a degree, west negative); where
//   either position is 0, the same name key.
// - Transponders: on the same satellite, the same polarisation and the same MHz, or at
//   most 2 MHz apart when both symbol rates are at least 5,000 kS/s (narrow carriers a
//   MHz apart are different signals).
// - Services, within TV or within radio, in this order: the same transponder and SID;
//   then the same satellite, ONID, TSID and SID, where the ONID/TSID pair is usable
//   (neither is 0 or 65535) and used by one transponder only on that satellite on each
//   side; then the name key, where it names one service only on each side among those
//   not yet matched. A name that several services share is reported, never guessed.
namespace matching {

inline constexpr std::int64_t kFrequencyTolerance = 2;        // MHz
inline constexpr std::int64_t kWideCarrierSymbolRate = 5000;  // kS/s

// USALS in tenths of a degree, as the file stores it; 0 is no position.
std::int64_t positionTenths(double usals);

bool sameSatellite(const DatabaseSnapshot::Satellite& a, const DatabaseSnapshot::Satellite& b);

// Polarisation and frequency only: the caller knows that both lie on the same satellite.
bool sameTransponderOnSatellite(const DatabaseSnapshot::Transponder& a,
                                const DatabaseSnapshot::Transponder& b);

// Neither 0 nor 65535: an ONID/TSID pair that can identify a multiplex.
bool usableNetworkIdentity(std::int64_t onid, std::int64_t tsid);

}  // namespace matching

// Rows of one database that the rules call the same. Each vector holds, for every row
// of the snapshot, the index of the first row (in table order) of its class, so that
// two rows are the same exactly when their classes are equal.
struct DatabaseClasses {
    // Satellites share a class only by the same non-zero position.
    std::vector<std::size_t> satellite;
    // Transponders of one satellite class and polarisation, linked by the frequency
    // rule (a chain of neighbours counts as one). None for a transponder whose
    // satellite is missing.
    std::vector<std::optional<std::size_t>> transponder;
    // Per transponder: its ONID/TSID pair is usable, and how many transponder classes of
    // its satellite class use that pair (0 where the pair is not usable).
    std::vector<std::size_t> identityUsers;

    bool identityUnique(std::size_t transponder) const { return identityUsers[transponder] == 1; }
};

DatabaseClasses classifyDatabase(const DatabaseSnapshot& db);

// A name key that stopped the last rule, because several services of one side carry it.
struct AmbiguousName {
    int typCh = -1;                    // 1 TV, 0 radio, -1 none
    std::string name;                  // the first such service's name, Windows-1251
    std::size_t inOld = 0, inNew = 0;  // services of each side, not matched otherwise
};

// `TV "BBC One" (2 / 3)`: the list, the name and the services of each side, UTF-8; the
// names of the lists are English unless given.
std::string ambiguousNameText(const AmbiguousName& name, const std::string& tv = "TV",
                              const std::string& radio = "Radio");

enum class ServiceRule { Transponder, NetworkIdentity, Name };

// Which rows of two databases are the same satellite, transponder or service. Every
// pairing is one to one; where several candidates are equally good, rows pair in the
// order of both sides.
struct DatabaseMatching {
    // Indexes into the other snapshot's vectors.
    std::vector<std::optional<std::size_t>> satelliteOfOld, satelliteOfNew;
    std::vector<std::optional<std::size_t>> transponderOfOld, transponderOfNew;
    std::vector<std::optional<std::size_t>> serviceOfOld, serviceOfNew;
    // The rule that paired each service of the new side.
    std::vector<std::optional<ServiceRule>> ruleOfNew;
    std::vector<AmbiguousName> ambiguousNames;

    std::size_t matchedServices() const;
};

DatabaseMatching matchDatabases(const DatabaseSnapshot& oldDb, const DatabaseSnapshot& newDb);

}  // namespace mivora
