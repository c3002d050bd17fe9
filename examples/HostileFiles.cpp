/*
 * Makes file images in memory that are unusually laborious or awkward to read: many nested
 * directories, repeated sections, services in every group, padding and damaged streams. A payload
 * is laid out first, wrapped as a stored or compressed chunk, gathered with others by
 * directoryChunk and placed behind the file's leading block by fileOf. groundwork() supplies the
 * satellite, transponder and group sections that the service and timer files are built on. Numbers
 * are written low byte first.
 */
#include "HostileFiles.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace mivora::hostile {

namespace {

constexpr std::uint32_t kDirectory = 0xFD010000;
constexpr std::uint32_t kVersion = 0xFD020100;
constexpr std::uint32_t kTvServices = 0xFD030100;
constexpr std::uint32_t kRadioServices = 0xFD030101;
constexpr std::uint32_t kTransponders = 0xFD030300;
constexpr std::uint32_t kSatellites = 0xFD030200;
constexpr std::uint32_t kFavGroups = 0xFD030500;
constexpr std::uint32_t kNetworkNames = 0xFD040001;
constexpr std::uint32_t kTimers = 0xFD050200;

// Keeps the low 16 bits of value. at() throws std::out_of_range if the position lies outside the
// buffer, so the buffer must have its full size first.
void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// The 16-byte header holds the tag at 0, the payload size without the header at 4, check at 8 and
// method at 12; the last three bytes stay 0. Compressed chunks put the unpacked size in check,
// stored ones 0.
Bytes chunk(std::uint32_t tag, std::uint32_t check, std::uint8_t method, const Bytes& payload) {
    Bytes bytes(16, 0);
    put32(bytes, 0, tag);
    put32(bytes, 4, static_cast<std::uint32_t>(payload.size()));
    put32(bytes, 8, check);
    bytes[12] = method;
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Records start at byte 16 and are zero until the caller fills them. count must fit 16 bits: 65536
// would be written as 0 in front of 65536 records.
Bytes sectionPayload(std::size_t count, std::size_t recordSize) {
    Bytes payload(16 + recordSize * count, 0);
    put16(payload, 0, static_cast<std::uint32_t>(count));
    return payload;
}

// A count of 0 and no slot table, so the whole chunk is 24 bytes.
Bytes emptyDirectory() {
    return storedChunk(kDirectory, Bytes(8, 0));
}

}  // namespace

Bytes storedChunk(std::uint32_t tag, const Bytes& payload) {
    return chunk(tag, 0, 0, payload);
}

Bytes compressedChunk(std::uint32_t tag, const Bytes& payload) {
    // compressBound gives the largest size the result can have; compress2 then sets length to the
    // real one, and the buffer is cut to it.
    uLongf length = compressBound(static_cast<uLong>(payload.size()));
    Bytes packed(length);
    if (compress2(packed.data(), &length, payload.data(), static_cast<uLong>(payload.size()), 9) !=
        Z_OK)
        throw std::runtime_error("compress2 failed");
    packed.resize(length);
    return chunk(tag, static_cast<std::uint32_t>(payload.size()), 1, packed);
}

Bytes directoryChunk(const std::vector<Bytes>& chunks, bool compressed) {
    if (chunks.size() > 64)
        throw std::invalid_argument("a directory has 64 slots");
    // An 8-byte head and 64 slots of 92 bytes, 5896 bytes in all, come before the first child.
    // Slots without a chunk stay filled with 0xFF, as do bytes 12 to 91 of a used one.
    Bytes payload(8 + 64 * 92, 0xFF);
    std::fill(payload.begin(), payload.begin() + 8, 0);
    put16(payload, 0, static_cast<std::uint32_t>(chunks.size()));
    for (std::size_t slot = 0; slot < chunks.size(); ++slot) {
        // Padding comes before the offset is taken, so each child starts on a multiple of 4,
        // counted from the start of the unpacked payload.
        while (payload.size() % 4)
            payload.push_back(0);
        const std::size_t entry = 8 + 92 * slot;
        put32(payload, entry,
              chunks[slot].at(0) | chunks[slot].at(1) << 8 | chunks[slot].at(2) << 16 |
                  static_cast<std::uint32_t>(chunks[slot].at(3)) << 24);
        put32(payload, entry + 4, static_cast<std::uint32_t>(payload.size()));
        put32(payload, entry + 8, static_cast<std::uint32_t>(chunks[slot].size()));
        payload.insert(payload.end(), chunks[slot].begin(), chunks[slot].end());
    }
    return compressed ? compressedChunk(kDirectory, payload) : storedChunk(kDirectory, payload);
}

Bytes fileOf(const Bytes& topChunk) {
    Bytes file(1024, 0);
    file.insert(file.end(), topChunk.begin(), topChunk.end());
    return file;
}

Bytes oneTransponder() {
    Bytes payload = sectionPayload(1, 16);
    put16(payload, 16, 11778);
    return storedChunk(kTransponders, payload);
}

// The order matters to networkNamesInManySections, which replaces the transponder section at index
// 1.
std::vector<Bytes> groundwork() {
    Bytes satellite = sectionPayload(1, 48);
    satellite[16] = 'S';
    satellite[16 + 36] = 255;  // no LNB
    Bytes groups(16 + 2048 + 3, 0);
    put16(groups, 0, 2048);
    return {storedChunk(kSatellites, satellite), oneTransponder(), storedChunk(kFavGroups, groups)};
}

Bytes servicePayload(std::size_t count, std::uint32_t favIdx) {
    Bytes payload = sectionPayload(count, 40);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = 16 + 40 * i;
        put16(payload, r, static_cast<std::uint32_t>(i + 1));  // SvcId
        put32(payload, r + 16, favIdx);
    }
    return payload;
}

// The three chunks in front leave room for 61 subdirectories, and each of those takes up to 64
// empty ones; more makes directoryChunk throw. At the limits that is 3904 empty directories, in
// subdirectories of 7432 bytes before packing.
Bytes servicesWithManyDirectories(std::size_t servicesPerType, std::size_t subDirectories,
                                  std::size_t emptyPerSub) {
    // The groundwork in a directory of its own leaves the top one 61 slots for the rest.
    std::vector<Bytes> top = {directoryChunk(groundwork()),
                              compressedChunk(kTvServices, servicePayload(servicesPerType)),
                              compressedChunk(kRadioServices, servicePayload(servicesPerType))};
    const std::vector<Bytes> empties(emptyPerSub, emptyDirectory());
    for (std::size_t d = 0; d < subDirectories; ++d)
        top.push_back(directoryChunk(empties, true));
    return fileOf(directoryChunk(top));
}

Bytes networkNamesInManySections(std::size_t transponders, std::size_t subDirectories,
                                 std::size_t sectionsPerSub) {
    Bytes slots = sectionPayload(transponders, 16);
    for (std::size_t i = 0; i < transponders; ++i) {
        put16(slots, 16 + 16 * i, static_cast<std::uint32_t>(10700 + i % 2000));
        put16(slots, 16 + 16 * i + 10, 0);  // every transponder names network 0
    }
    std::vector<Bytes> first = groundwork();
    first[1] = compressedChunk(kTransponders, slots);
    std::vector<Bytes> top = {directoryChunk(first)};
    for (std::size_t d = 0; d < subDirectories; ++d) {
        std::vector<Bytes> sections;
        for (std::size_t s = 0; s < sectionsPerSub; ++s) {
            Bytes names = sectionPayload(1, 4);
            // The text offset, 20, is the 16-byte head plus this one 4-byte entry. Each section
            // gives entry 0 another text, such as "Net 0.1", and all the transponders refer to
            // that entry.
            put32(names, 16, 20);
            const std::string name = "Net " + std::to_string(d) + "." + std::to_string(s);
            names.insert(names.end(), name.begin(), name.end());
            names.push_back(0);
            sections.push_back(storedChunk(kNetworkNames, names));
        }
        top.push_back(directoryChunk(sections, true));
    }
    return fileOf(directoryChunk(top));
}

// The groundwork and one service section take four slots, so at most 60 copies fit. The copies are
// byte for byte the same.
Bytes repeatedTimerSections(std::size_t copies, std::size_t timersPerCopy) {
    Bytes timers = sectionPayload(timersPerCopy, 20);
    for (std::size_t i = 0; i < timersPerCopy; ++i) {
        const std::size_t r = 16 + 20 * i;
        timers[r + 1] = 20;           // 20:00
        put16(timers, r + 2, 60000);  // a date in 2022
        timers[r + 5] = 21;           // to 21:00
        timers[r + 16] = 0x10;        // once, TV
    }
    std::vector<Bytes> top = groundwork();
    top.push_back(storedChunk(kTvServices, servicePayload(1)));
    for (std::size_t c = 0; c < copies; ++c)
        top.push_back(compressedChunk(kTimers, timers));
    return fileOf(directoryChunk(top));
}

// 0xFFFF sets all 16 group bits, so 1000 services per type stand for 32000 favourites entries.
Bytes servicesInAllGroups(std::size_t servicesPerType) {
    std::vector<Bytes> top = groundwork();
    top.push_back(compressedChunk(kTvServices, servicePayload(servicesPerType, 0xFFFF)));
    top.push_back(compressedChunk(kRadioServices, servicePayload(servicesPerType, 0xFFFF)));
    return fileOf(directoryChunk(top));
}

// The zeros lie behind the top chunk and are not counted in its size field. A file already long
// enough is returned as it is, not cut.
Bytes zeroPadded(Bytes file, std::size_t size) {
    if (file.size() < size)
        file.resize(size, 0);
    return file;
}

Bytes damagedServices(std::size_t services, bool cutShort) {
    Bytes section = compressedChunk(kTvServices, servicePayload(services));
    if (cutShort) {
        section.resize(16 + (section.size() - 16) / 2);
        // The size field is corrected to the shorter payload, so the chunk itself is consistent
        // and the missing data shows only on unpacking. A packed payload of 100 bytes becomes 50,
        // while the unpacked size at 8 stays the full one.
        put32(section, 4, static_cast<std::uint32_t>(section.size() - 16));
    } else {
        // The last byte belongs to the Adler-32 value that ends a zlib stream; the packed data
        // before it is untouched.
        section.back() ^= 0xFF;  // the stream's check value no longer matches
    }
    std::vector<Bytes> top = groundwork();
    top.push_back(section);
    return fileOf(directoryChunk(top));
}

// Returns a bare chunk that still needs directoryChunk and fileOf. The text is digits, 0 to 9
// repeated, with at least one zero byte after it, and the payload is at least 19 bytes: length 12
// gives 12 digits and 7 zeros.
Bytes versionOfLength(std::size_t length) {
    Bytes payload(std::max<std::size_t>(length + 1, 19), 0);
    for (std::size_t i = 0; i < length; ++i)
        payload[i] = static_cast<std::uint8_t>('0' + i % 10);
    return storedChunk(kVersion, payload);
}

}  // namespace mivora::hostile
