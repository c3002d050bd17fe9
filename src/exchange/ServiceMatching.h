#pragma once

#include "database/NameKey.h"
#include "exchange/DatabaseSnapshot.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace mivora {

// Which rows of two databases are the same satellite, transponder or service.
// Satellites pair by USALS position (when set) or name; transponders of paired
// satellites by polarisation and a frequency within 2 MHz; services by their
// key (transponder, type and SvcId), and where the key finds nothing by name
// within the same type. Every pairing is one to one and keeps the rows' order.
struct DatabaseMatching {
    static constexpr std::int64_t kFrequencyTolerance = 2;

    // Indexes into the other snapshot's vectors.
    std::vector<std::optional<std::size_t>> satelliteOfOld, satelliteOfNew;
    std::vector<std::optional<std::size_t>> transponderOfOld, transponderOfNew;
    std::vector<std::optional<std::size_t>> serviceOfOld, serviceOfNew;

    std::size_t matchedServices() const;
};

DatabaseMatching matchDatabases(const DatabaseSnapshot& oldDb, const DatabaseSnapshot& newDb);

}  // namespace mivora
