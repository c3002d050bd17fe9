// Reading a whole FDU file into the tables.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduFavouriteLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace mivora {

namespace {

// Shared by Load paths for files and memory, so both report an oversized input with the same two
// figures: the length found and the image size.
FduMessage tooLargeDetail(std::uint64_t length) {
    return fduMessage(FduText::FileTooLarge, groupedNumber(length),
                      groupedNumber(FduLayout::ImageSize));
}

}  // namespace

CFdu::CFdu() = default;
CFdu::~CFdu() = default;

// Empties the name lists and counters only. The opaque blocks belong to clearKeptData and the
// state of a single load to beginLoad, so calling this does not replace either of them.
void CFdu::Reset() {
    ServiceNames.clear();
    NetNames.clear();
    NamesRead.clear();
    FavCount.fill(0);
    TvCount = 0;
    RadioCount = 0;
}

void CFdu::clearKeptData() {
    // Data of one file must never reach the save of another.
    GroupNameBlock.fill(0);
    // Load and LoadFromMemory get here before they look at the new input, so these blocks are gone
    // even when that input is then refused.
    OpaqueBlock.fill(0);
    OpaqueRecords = OpaqueRecordList{};
}

// Puts the state of a single load back to its start. It runs only after the image has passed
// checkImage, so a refused file leaves the earlier findings alone. The pointer to dm is borrowed:
// both callers set it back to null once loadImage returns.
void CFdu::beginLoad(TDM_V2x& dm) {
    dm_ = &dm;
    findings_.clear();
    processedChunks_.clear();
    nextBuffer_ = 1;
    // One budget for the whole load, not one per chunk, so many small packed chunks draw on the
    // same amount.
    unpackBudget_ = FduLimit::UnpackedPerLoad;
    directoryDepth_ = 0;
    aborted_ = false;
    stopReason_ = {};
    directoryRead_ = false;
    timersRead_ = 0;
    timersLeftOut_ = 0;
    timerSectionsLeftOut_ = 0;
    networkNames_.clear();
    serviceNamesRead_ = false;
    serviceCodes_[0].clear();
    serviceCodes_[1].clear();
    // Transponders are gathered for a bulk append only while their table has neither a filter nor
    // a row predicate; either one turns the bulk path off. Services follow the same rule with
    // their own flag, so one table may be deferred and the other not.
    deferTransponders_ = loadInBulk && dm.TrTable.filter().empty() && !dm.TrTable.hasRowPredicate();
    pendingTransponders_.clear();
    pendingTransponderAt_.clear();  // grows with the codes read
    nextTransponderCode_ = dm.TrTable.nextCode();
    transponderCursorToFirst_ = false;
    deferServices_ =
        loadInBulk && dm.ServiceTable.filter().empty() && !dm.ServiceTable.hasRowPredicate();
    pendingServices_.clear();
    serviceCursorToFirst_ = false;
    groupsRead_ = false;
    favouritesAppended_ = false;
    favouriteLoad_.reset();  // the data module may be another one
    // The map entries outlive a load. Without this, an entry from the file before would still
    // count as read in this one.
    TransponderMap.forEach([](TransponderMapEntry& entry) { entry.satIndexRead = false; });
}

// Reports failure in two ways. A file that cannot be opened or is not a regular file gives status
// Ok with the error text set, while later failures give another status and at most a detail.
// Callers must therefore test the error text before the status.
FduStatus CFdu::ReadImage(const std::string& fileName, std::vector<std::uint8_t>& image,
                          FduLoadResult& result) {
    auto cannotOpen = [&](int error) {
        result.setError(fduMessage(FduText::CannotOpenFile, fileName));
        result.setDetail(systemReason(error));
        return FduStatus::Ok;
    };
    // Not blocking: a FIFO would wait for a writer before its type could be refused.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return cannotOpen(errno);
    struct stat info {};
    const bool stated = ::fstat(fd, &info) == 0;
    // Opening a directory read-only succeeds, so the type has to be checked on the open
    // descriptor.
    if (!stated || !S_ISREG(info.st_mode)) {
        // Picked before close, which may overwrite errno. A directory reports EISDIR; another
        // non-regular file gets EINVAL here and a clearer detail below.
        const int error = !stated ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        cannotOpen(error);
        if (stated && !S_ISDIR(info.st_mode))
            result.setDetail(fduMessage(FduText::NotRegularFile));
        return FduStatus::Ok;
    }
    const auto length = static_cast<std::uint64_t>(info.st_size);
    // Tested before the allocation, so that a huge length never turns into a request for memory.
    // The narrowing to 32 bits below also relies on this limit.
    if (length > FduLimit::FileSize) {
        ::close(fd);
        result.setDetail(tooLargeDetail(length));
        return FduStatus::InvalidFormat;
    }
    FileLength = static_cast<std::uint32_t>(length);
    try {
        image.assign(static_cast<std::size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return FduStatus::InsufficientMemory;
    }
    std::size_t got = 0;
    while (got < image.size()) {
        // A read may deliver less than was asked for, so the loop goes on from got. An interrupted
        // call is repeated; end of file and real errors both leave the loop and show up as a short
        // read.
        const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Happens when the file shrinks after fstat or a read fails. With 1000 bytes expected and 600
    // read, the detail names 600 and 1000 and the partial image is dropped.
    if (got < image.size()) {
        image.clear();
        result.setDetail(
            fduMessage(FduText::FileReadShort, groupedNumber(got), groupedNumber(length)));
        return FduStatus::FileCrashed;
    }
    FduMessage detail;
    const FduStatus status = checkImage(image, detail);
    if (!detail.empty())
        result.setDetail(std::move(detail));
    if (status != FduStatus::Ok) {
        image.clear();
        return status;
    }
    // Set only once the image is accepted, so a refused file does not replace the former name.
    FileName = fileName;
    return FduStatus::Ok;
}

// The length test has to come first, because the marker is read at a fixed offset and a shorter
// input would be read past its end.
FduStatus CFdu::checkImage(std::span<const std::uint8_t> bytes, FduMessage& detail) const {
    // A file too short to hold the top chunk's tag is no FDU file either.
    if (bytes.size() < FduLayout::MinimumFileSize) {
        detail = fduMessage(FduText::FileTooShort, groupedNumber(bytes.size()),
                            groupedNumber(FduLayout::MinimumFileSize));
        return FduStatus::InvalidFormat;
    }
    if (!hasChunkMarker(get32(bytes.data() + FduLayout::LeadIn))) {
        detail = fduMessage(FduText::NotFduFile, groupedNumber(FduLayout::LeadIn));
        return FduStatus::InvalidFormat;
    }
    return FduStatus::Ok;
}

// Only adds a finding; the bytes past ImageSize do not stop the load. It must run after beginLoad,
// which clears the findings.
void CFdu::noteDataBeyondImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= FduLayout::ImageSize)
        return;
    const auto beyond = bytes.subspan(FduLayout::ImageSize);
    // Padding runs to megabytes: skip it a block of words at a time.
    constexpr std::size_t kBlock = 64;
    // Counts the leading bytes known to be zero, in whole blocks. If the first non-zero byte is at
    // 130, blocks 0 and 64 pass, the block at 128 stops the loop, and the search below starts at
    // 128 and finds 130.
    std::size_t zeros = 0;
    for (; zeros + kBlock <= beyond.size(); zeros += kBlock) {
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < kBlock; k += sizeof any) {
            std::uint64_t word;
            // Copied rather than cast, since the data past the image need not be aligned for a
            // 64-bit read.
            std::memcpy(&word, beyond.data() + zeros + k, sizeof word);
            any |= word;
        }
        if (any != 0)
            break;
    }
    const auto data = std::find_if(beyond.begin() + static_cast<std::ptrdiff_t>(zeros),
                                   beyond.end(), [](std::uint8_t b) { return b; });
    if (data == beyond.end())
        return;  // zero padding, which a save writes again
    note(fduMessage(
        FduText::DataBeyondImage, groupedNumber(FduLayout::ImageSize),
        groupedNumber(FduLayout::ImageSize + static_cast<std::size_t>(data - beyond.begin()))));
}

FduLoadResult CFdu::Load(TDM_V2x& dm, const std::string& fileName) {
    FduLoadResult result;
    clearKeptData();
    std::vector<std::uint8_t> image;
    result.status = ReadImage(fileName, image, result);
    // Covers the open failures, whose status is Ok; without this test an empty image would go on
    // to loadImage.
    if (!result.error.empty())
        return result;
    if (result.status != FduStatus::Ok) {
        result.error = StatusText(result.status);
        return result;
    }
    beginLoad(dm);
    loadImage(image, result);
    dm_ = nullptr;
    return result;
}

// Works on the caller's bytes without copying them, so they must stay valid until the call
// returns. It goes through the same checks and the same loadImage as a file, except for those that
// need a descriptor.
FduLoadResult CFdu::LoadFromMemory(TDM_V2x& dm, std::span<const std::uint8_t> bytes,
                                   const std::string& name) {
    FduLoadResult result;
    clearKeptData();
    if (bytes.size() > FduLimit::FileSize) {
        result.status = FduStatus::InvalidFormat;
        result.error = StatusText(result.status);
        result.setDetail(tooLargeDetail(bytes.size()));
        return result;
    }
    FileLength = static_cast<std::uint32_t>(bytes.size());
    FduMessage detail;
    result.status = checkImage(bytes, detail);
    if (!detail.empty())
        result.setDetail(std::move(detail));
    if (result.status != FduStatus::Ok) {
        result.error = StatusText(result.status);
        return result;
    }
    FileName = name;
    beginLoad(dm);
    loadImage(bytes, result);
    dm_ = nullptr;
    return result;
}

// Walks the chunks from the top one, then finishes what had to wait for the whole file: names,
// deferred rows, missing groups and reference checks. An aborted load keeps its rows and still
// gets the finishing steps apart from service names; a walk that fails without an abort empties
// the tables and skips them.
void CFdu::loadImage(std::span<const std::uint8_t> bytes, FduLoadResult& result) {
    noteDataBeyondImage(bytes);
    const bool read =
        ProcessChunk(bytes.subspan(FduLayout::LeadIn), {0, FduLayout::LeadIn, topChunk()});
    if (aborted_) {
        // The message of the compression layer; what was read so far stays.
        result.setError(fduMessage(FduText::LoadStopped));
        result.setDetail(stopReason_);
    } else if (!read) {
        // Dropped before the tables are reopened, so no row of the failed walk is left waiting.
        pendingServices_.clear();
        pendingTransponders_.clear();
        dm_->ReopenTables();
        result.tablesEmptied = true;
        result.setDetail(stopReason_);
        note(fduMessage(FduText::NothingLoaded));
    }
    if (!result.tablesEmptied) {
        // Once per load, however many directories and name sections the file has.
        const bool named = directoryRead_ && !aborted_;
        // Deferred services get their names while they are appended; rows already in the table
        // need a pass of their own. Transponders are split the same way below.
        if (deferServices_)
            appendPendingServices(named);
        else if (named)
            AssignServiceNames();
        if (deferTransponders_)
            appendPendingTransponders();
        else
            AssignNetworkNames();
        completeFavGroups();
        // Comes after the appends, because it looks up codes in the tables and pending rows are
        // not there yet.
        checkReferences();
    }
    if (timersLeftOut_ > 0)
        note(fduMessage(FduText::TimersLeftOut, groupedNumber(FduLimit::Timers),
                        groupedNumber(timersLeftOut_)));
    if (timerSectionsLeftOut_ > 0)
        note(fduMessage(FduText::TimerSectionsLeftOut, groupedNumber(FduLimit::Timers),
                        groupedNumber(timerSectionsLeftOut_)));
    result.findingMessages = findings_.messages();
}

// Ensures that each code from 0 to GroupSlots - 1 has a row, adding the absent ones with an empty
// name.
void CFdu::completeFavGroups() {
    Table& groups = dm_->GroupFavTable;
    std::vector<int> added;
    for (int g = 0; g < static_cast<int>(FduLayout::GroupSlots); ++g) {
        if (groups.containsCode(g))
            continue;
        appendGroup(g, std::string());
        // Codes count from 0 but the messages from 1: if codes 2 and 3 are absent, the note names
        // 3 and 4.
        added.push_back(g + 1);
    }
    groups.first();
    if (added.empty())
        return;
    if (added.size() > 1)
        note(fduMessage(FduText::GroupsUnnamed, added.front(), added.back()));
    else
        note(fduMessage(FduText::GroupUnnamed, added.front()));
}

// Reports links that lead nowhere and changes no row. It covers visible rows only.
void CFdu::checkReferences() {
    Table& satellites = dm_->SatelliteTable;
    Table& lnbs = dm_->LnbTable;
    Table& transponders = dm_->TrTable;
    {
        const Field& n = *dm_->SatelliteTableN;
        const Field& lnbIndex = *dm_->SatelliteTableLnb_Index;
        RecordFindings noLnb(findings_, fduMessage(FduText::RestNoLnb));
        for (const RowId row : satellites.visibleRows()) {
            const Value lnb = satellites.storedValue(row, lnbIndex);
            // Null and 255 pass without a finding. An index of 3 is reported only if no LNB row
            // has code 3.
            if (lnb.isNull() || lnb.asInteger() == 255 || lnbs.containsCode(lnb.asInteger()))
                continue;
            noLnb.add(fduMessage(FduText::SatelliteNoLnb, satellites.storedValue(row, n).asText(),
                                 lnb.asText()));
        }
    }
    const Field& n = *dm_->TrTableN;
    const Field& satIdx = *dm_->TrTableSatIdx;
    const Field& freq = *dm_->TrTableFreq;
    RecordFindings noSatellite(findings_, fduMessage(FduText::RestNoSatellite));
    for (const RowId row : transponders.visibleRows()) {
        const Value sat = transponders.storedValue(row, satIdx);
        // Stricter than the LNB check: a null satellite index is reported as well.
        if (!sat.isNull() && satellites.containsCode(sat.asInteger()))
            continue;
        noSatellite.add(fduMessage(FduText::TransponderNoSatellite,
                                   transponders.storedValue(row, n).asText(),
                                   transponders.storedValue(row, freq).asText(), sat.asText()));
    }
}

// Applies the limit first and the payload size second, each with its own note. A count of 300 with
// a limit of 256 and 200 whole records present is noted as 300 cut to 256, then 256 with 200
// present, and returns 200.
std::size_t CFdu::keptRecords(const FduChunk& chunk, std::size_t recordSize, std::size_t limit,
                              FduText unit) {
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    std::size_t n = count;
    if (n > limit) {
        note(fduMessage(FduText::RecordsKept, sectionWord(chunk.header.Tag), n, fduMessage(unit),
                        limit));
        n = limit;
    }
    return recordsPresent(chunk, recordSize, n);
}

// Callers should loop to the returned number, not to the count stored in the section, which may
// promise more records than the payload holds.
std::size_t CFdu::recordsPresent(const FduChunk& chunk, std::size_t recordSize, std::size_t count) {
    const std::size_t present =
        wholeRecords(chunk.payload, FduLayout::SectionHeaderSize, recordSize, count);
    if (present < count)
        note(fduMessage(FduText::RecordsMissing, sectionWord(chunk.header.Tag), count, present));
    return present;
}

}  // namespace mivora
