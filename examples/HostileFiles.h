#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// FDU files built to break a reader: each reproduces one way in which a file made the
// program slow, hungry or silent. Sizes are parameters, so that tests use small ones
// and the benchmark the sizes found.
namespace mivora::hostile {

using Bytes = std::vector<std::uint8_t>;

Bytes storedChunk(std::uint32_t tag, const Bytes& payload);
Bytes compressedChunk(std::uint32_t tag, const Bytes& payload);
// A directory of up to 64 chunks, in slot order.
Bytes directoryChunk(const std::vector<Bytes>& chunks, bool compressed = false);
// The lead-in and the top chunk.
Bytes fileOf(const Bytes& topChunk);

// A transponder section of one slot, so that services find their satellite.
Bytes oneTransponder();
// One satellite, its transponder and the 16 groups: what a file needs to load cleanly.
std::vector<Bytes> groundwork();
// A TV or radio section of count services on transponder 0, each in the groups of favIdx.
Bytes servicePayload(std::size_t count, std::uint32_t favIdx = 0);

// One directory: the groundwork, both service sections, then subDirectories (at most 61)
// directories of emptyPerSub (at most 64) empty directories each.
Bytes servicesWithManyDirectories(std::size_t servicesPerType, std::size_t subDirectories,
                                  std::size_t emptyPerSub);
// transponders transponders, then subDirectories (at most 63) directories of
// sectionsPerSub (at most 64) network-name sections of one name each.
Bytes networkNamesInManySections(std::size_t transponders, std::size_t subDirectories,
                                 std::size_t sectionsPerSub);
// copies timer sections of timersPerCopy timers each.
Bytes repeatedTimerSections(std::size_t copies, std::size_t timersPerCopy);
// servicesPerType TV and as many radio services, each in all 16 groups.
Bytes servicesInAllGroups(std::size_t servicesPerType);
// file followed by zero bytes up to size.
Bytes zeroPadded(Bytes file, std::size_t size);
// A compressed TV section of services whose stream ends early (cutShort) or is corrupt.
Bytes damagedServices(std::size_t services, bool cutShort);
// A version chunk holding a text of length characters.
Bytes versionOfLength(std::size_t length);

}  // namespace mivora::hostile
