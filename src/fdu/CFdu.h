#pragma once

#include "database/UninitialisedAllocator.h"
#include "database/Value.h"
#include "fdu/CodeMap.h"
#include "fdu/FduFileState.h"
#include "fdu/FduFindings.h"
#include "fdu/FduFormat.h"
#include "fdu/FduResults.h"
#include "fdu/FduStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mivora {

class TDM_V2x;
class Table;
class Field;
struct FavouriteLoad;

// Reads an FDU file into the tables of the data module and writes the tables
// back as an FDU file. One object lives for the whole run: it keeps between a
// load and the next save what the tables cannot hold (its FduFileState).
class CFdu : public FduFileState {
public:
    CFdu();
    virtual ~CFdu();
    CFdu(const CFdu&) = delete;
    CFdu& operator=(const CFdu&) = delete;

    // The open file's state, copied or switched whole. The rest of CFdu is its settings and
    // the working state of one load or save, which each of them starts afresh.
    FduFileState& fileState() { return *this; }
    const FduFileState& fileState() const { return *this; }

    // --- working state of one save or load, emptied by Reset
    std::vector<std::string> ServiceNames;  // saving: selector byte and Name per service
    std::vector<std::string> NetNames;      // saving: NetName per transponder
    std::vector<std::string> NamesRead;     // loading: decoded service names by NameIndex

    // --- settings of this object, not state of the file: a switch keeps them, a copy that
    // is to save the same bytes takes them over
    // How Save stores its sections; the receiver's files are compressed.
    FduPacking packing = FduPacking::Compressed;
    // Loads append the rows as they stand, with what the record rules give them, instead
    // of one insert at a time; the same tables either way (tests compare the two).
    bool loadInBulk = true;

    void Reset();

    // Reads the file into the tables, which the caller has emptied. Shows
    // nothing: the result says what to show.
    FduLoadResult Load(TDM_V2x& dm, const std::string& fileName);
    // The same for a file already in memory; name becomes FileName.
    FduLoadResult LoadFromMemory(TDM_V2x& dm, std::span<const std::uint8_t> bytes,
                                 const std::string& name);
    FduStatus ReadImage(const std::string& fileName, std::vector<std::uint8_t>& image,
                        FduLoadResult& result);
    static std::string StatusText(FduStatus status) { return fduStatusText(status); }

    // Writes the tables to fileName through a temporary file in the same folder.
    FduSaveResult Save(TDM_V2x& dm, const std::string& fileName);
    // The same bytes, into memory.
    FduSaveResult SaveToMemory(TDM_V2x& dm, std::vector<std::uint8_t>& bytes);
    static std::uint32_t ChunkCrc(const std::uint8_t* data, std::size_t length);
    static std::string DecodeText(const std::uint8_t* stored, std::size_t maxLength);
    static std::string EncodeText(std::string_view text);
    static std::string CaSystemName(std::uint32_t caSystemId);
    static std::string_view caSystemText(std::uint32_t caSystemId);  // the same, kept for good

private:
    // Where a chunk lies: the buffer (0 = the file, others unpacked copies) and
    // its offset there, and how messages name it.
    static FduMessage topChunk() { return fduMessage(FduText::TopChunk); }
    struct ChunkOrigin {
        std::uint32_t buffer = 0;
        std::size_t offset = 0;
        FduMessage label;
    };

    // --- loading
    void beginLoad(TDM_V2x& dm);
    void clearKeptData();
    // Refuses what is no FDU file; detail says why in plain words.
    FduStatus checkImage(std::span<const std::uint8_t> bytes, FduMessage& detail) const;
    void noteDataBeyondImage(std::span<const std::uint8_t> bytes);
    void loadImage(std::span<const std::uint8_t> bytes, FduLoadResult& result);
    bool ProcessChunk(std::span<const std::uint8_t> available, const ChunkOrigin& origin);
    // A section unpacked: every byte is written by the inflate, so none is zeroed first.
    using UnpackedBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
    std::optional<UnpackedBytes> UnpackChunk(const FduChunk& chunk, const ChunkOrigin& origin);
    bool dispatch(const FduChunk& chunk, std::span<const std::uint8_t> afterHeader,
                  const ChunkOrigin& origin);
    bool chunkFails(const ChunkOrigin& origin, std::uint32_t tag, const FduMessage& reason);
    bool ReadDirectory(const FduChunk& chunk, std::span<const std::uint8_t> afterHeader,
                       const ChunkOrigin& origin);
    bool ReadVersion(const FduChunk& chunk);
    bool ReadLnbs(const FduChunk& chunk);
    bool ReadSatellites(const FduChunk& chunk);
    bool ReadTransponders(const FduChunk& chunk);
    bool ReadServices(const FduChunk& chunk);
    bool ReadNames(const FduChunk& chunk);
    bool ReadFavGroups(const FduChunk& chunk);
    bool ReadTimers(const FduChunk& chunk);
    bool ReadOpaqueBlock(const FduChunk& chunk);
    bool ReadOpaqueRecords(const FduChunk& chunk);
    void AssignServiceNames();
    // The name and code page the names read give a service with this NameIndex and SvcId;
    // codePage keeps its value unless the stored name starts with a selector.
    std::string serviceName(const Value& nameIndex, const Value& svcId, Value& codePage) const;
    // The same without a copy: in NamesRead, or in made when no stored name serves.
    std::string_view serviceName(const Value& nameIndex, const Value& svcId, Value& codePage,
                                 std::string& made) const;
    // Appends the services held back during the walk, named when named is set, and leaves
    // the cursor and the window fields as a row-by-row load does.
    void appendPendingServices(bool named);
    // The same for the transponders, with their network names.
    void appendPendingTransponders();
    // The network name the sections read give the row at this place, if any.
    const std::string* networkName(const Value& nameIndex, std::size_t place) const;
    // A Code of the table, or of a row held back for it.
    bool knownCode(const Table& table, std::int64_t code) const;
    // The network names of every section read, given to the transponders read
    // before each section, once the walk is over.
    void AssignNetworkNames();
    void AddFavourites(std::uint32_t favIdx, std::int64_t serviceCode, int typCh,
                       const Value& satIdx);
    // A group row with its Code, its N and its name, as the reader gives them.
    void appendGroup(std::int64_t code, std::string name);
    void completeFavGroups();
    void checkReferences();
    // The record count of a section cut to the limit the reader keeps and to
    // the records the payload holds, noting what is left out.
    std::size_t keptRecords(const FduChunk& chunk, std::size_t recordSize, std::size_t limit,
                            FduText unit = FduText::NounRecords);
    // Calls read for each record whose index is not yet a Code of the table;
    // the others repeat rows already read and are noted.
    void readKeyedRecords(const FduChunk& chunk, Table& table, std::size_t recordSize,
                          std::size_t count, FduText what, bool skipEmptySlots,
                          const std::function<void(std::size_t, const std::uint8_t*)>& read);
    // The last record readKeyedRecords reads, count when it reads none.
    std::size_t lastNewRecord(const FduChunk& chunk, const Table& table, std::size_t recordSize,
                              std::size_t count, bool skipEmptySlots) const;
    // Records the payload holds, noting those it does not.
    std::size_t recordsPresent(const FduChunk& chunk, std::size_t recordSize, std::size_t count);
    void note(std::string line) { findings_.add(std::move(line)); }
    void note(FduMessage line) { findings_.add(std::move(line)); }

    // --- saving
    // Assembles the sections into an image of imageSize bytes, zero where nothing is
    // written; the directory's DataSize, or nothing when they do not fit (saveError_
    // says why).
    std::optional<std::uint32_t> BuildImage(std::size_t imageSize);
    // The image's bytes [position, position + length), zero until written; null when
    // there is no memory for them. Pointers into the image last until the next call.
    std::uint8_t* imageBytes(std::size_t position, std::size_t length);
    std::optional<std::size_t> prepareImage(TDM_V2x& dm, FduSaveResult& result);
    bool checkLimits(FduSaveResult& result);
    void applyRenumbering();
    // The stored chunk for a writer to fill: in the image, or, when its unpacked form
    // does not fit the rest of the image, aside until PackChunk packs it into place.
    std::uint8_t* beginSection(std::size_t position, std::uint32_t tag, std::size_t payloadSize);
    FduMessage doesNotFit(std::uint32_t tag, std::size_t end) const;
    bool WriteVersion(std::size_t position);
    bool WriteLnbs(std::size_t position);
    bool WriteSatellites(std::size_t position);
    bool WriteTransponders(std::size_t position);
    bool WriteServices(std::size_t position, int type);
    bool WriteNames(std::size_t position, int selector);
    bool WriteOpaqueBlock(std::size_t position);
    bool WriteTimers(std::size_t position);
    bool WriteFavGroups(std::size_t position);
    bool WriteOpaqueRecords(std::size_t position);
    bool PackChunk(std::size_t position);

    // --- state of the load or save running now
    TDM_V2x* dm_ = nullptr;
    FduFindings findings_;
    std::unordered_set<std::uint64_t> processedChunks_;
    std::uint32_t nextBuffer_ = 1;
    std::size_t unpackBudget_ = 0;
    int directoryDepth_ = 0;
    bool aborted_ = false;
    FduMessage stopReason_;  // why the load stopped or read nothing, in plain words
    bool directoryRead_ = false;
    std::size_t timersRead_ = 0;
    std::size_t timersLeftOut_ = 0;
    std::size_t timerSectionsLeftOut_ = 0;
    // By NameIndex: the newest network name read for it, and how many transponder
    // rows existed when its section was read (only those get it).
    struct NetworkName {
        std::string name;
        std::size_t rowsBefore = 0;
        bool read = false;
    };
    std::vector<NetworkName> networkNames_;
    bool serviceNamesRead_ = false;
    std::vector<std::int64_t> serviceCodes_[2];  // Code by N - 1, radio [0] and TV [1], as read
    // A bulk load holds the transponder and service records back until the walk is over,
    // when their flags and names are known, so that each row is stored once, complete:
    // the records as read, with what the reader worked out for them.
    struct HeldTransponder {
        std::array<std::uint8_t, FduLayout::TransponderRecord> record;
        std::uint16_t code;
        bool used;
        std::int64_t n;
    };
    struct HeldService {
        std::array<std::uint8_t, FduLayout::ServiceRecord> record;
        bool tv;
        bool onTransponder;
        std::uint16_t satIdx;
        std::int64_t n;
    };
    bool deferTransponders_ = false;
    std::vector<HeldTransponder> pendingTransponders_;
    std::vector<std::int32_t> pendingTransponderAt_;  // by Code: place in the list, or -1
    std::int64_t nextTransponderCode_ = 0;            // the numbering of the rows held back
    bool transponderCursorToFirst_ = false;
    bool deferServices_ = false;
    // Held a section at a time, so that a later section does not move the ones before.
    struct HeldServices {
        std::vector<std::vector<HeldService>> sections;
        std::size_t count = 0;
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        void clear() {
            sections.clear();
            count = 0;
        }
        void beginSection(std::size_t records) { sections.emplace_back().reserve(records); }
        HeldService& add() {
            ++count;
            return sections.back().emplace_back();
        }
    };
    HeldServices pendingServices_;
    bool serviceCursorToFirst_ = false;  // a name section moved the cursor after the last service
    bool groupsRead_ = false;
    bool favouritesAppended_ = false;
    std::unique_ptr<FavouriteLoad> favouriteLoad_;  // made for the first favourite of a load

    struct Renumbering {
        std::int64_t code;
        std::int64_t n;
        std::optional<std::int64_t> nameIndex;
    };
    struct ServicePlace {
        bool written = false;
        bool radio = false;
        std::uint16_t position = 0;
    };
    // The image being built holds imageSize_ bytes; image_ has them up to the last one
    // written, the rest is zero. Its memory is kept for the next save.
    std::size_t imageSize_ = 0;
    std::vector<std::uint8_t> image_;
    FduMessage saveError_;
    std::vector<std::uint8_t> packed_;
    std::vector<std::uint8_t> scratch_;
    bool sectionAside_ = false;
    std::vector<Renumbering> satelliteNumbers_;
    std::vector<Renumbering> transponderNumbers_;
    std::vector<Renumbering> serviceNumbers_;
    CodeMap<ServicePlace> servicePlaces_;
};

}  // namespace mivora
