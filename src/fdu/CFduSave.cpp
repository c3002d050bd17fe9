// Writing the tables back as an FDU file.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mivora {

// Runs before anything is built and stops at the first table over its limit, so one error is
// reported even if several are too large. A table exactly at its limit passes.
bool CFdu::checkLimits(FduSaveResult& result) {
    // A file holding more than the reader keeps would not read back whole.
    struct Limit {
        const char* table;
        std::size_t rows;
        std::size_t limit;
        FduText what;
    };
    std::size_t tv = 0, radio = 0;
    Table& services = dm_->ServiceTable;
    for (int row = 0; row < services.recordCount(); ++row) {
        // Only a type of 0 counts as radio. Null and all other values count as TV, so each row
        // falls under exactly one of the two service limits.
        const Value typCh = services.valueOf(services.rowIdAt(row), *dm_->ServiceTableTypCh);
        (!typCh.isNull() && typCh.asInteger() == 0 ? radio : tv) += 1;
    }
    const Limit limits[] = {
        {"SatelliteTable", static_cast<std::size_t>(dm_->SatelliteTable.recordCount()),
         FduLimit::Satellites, FduText::SectionSatellites},
        {"LnbTable", static_cast<std::size_t>(dm_->LnbTable.recordCount()), FduLimit::Lnbs,
         FduText::SectionLnbs},
        {"TrTable", static_cast<std::size_t>(dm_->TrTable.recordCount()),
         FduLimit::TransponderSlots, FduText::SectionTransponders},
        {"ServiceTable", tv, FduLimit::ServicesOfOneType, FduText::SectionTvServices},
        {"ServiceTable", radio, FduLimit::ServicesOfOneType, FduText::SectionRadioServices},
    };
    for (const Limit& limit : limits) {
        if (limit.rows <= limit.limit)
            continue;
        result.setError(fduMessage(FduText::TableOverLimit, limit.table, groupedNumber(limit.rows),
                                   fduMessage(limit.what), groupedNumber(limit.limit)));
        return false;
    }
    return true;
}

// Lays out the top chunk, its slot table and the sections one after another in image_. The result
// is the length of the directory payload, not of the file: the caller adds DirectoryPayload. On
// failure it returns nothing and the reason is in saveError_.
std::optional<std::uint32_t> CFdu::BuildImage(std::size_t imageSize) {
    imageSize_ = imageSize;
    image_.clear();
    // The image comes out about as large as the file read: taken in one go rather than
    // grown by copies section after section.
    try {
        image_.reserve(std::min<std::size_t>(imageSize, FileLength));
    } catch (const std::bad_alloc&) {
        // grown as the sections need it, which reports the section that found no memory
    }
    saveError_ = {};
    sectionAside_ = false;
    // These lists and the written marks belong to one build. Leftovers from a save that failed
    // would otherwise be applied to the tables by the next one.
    satelliteNumbers_.clear();
    transponderNumbers_.clear();
    serviceNumbers_.clear();
    servicePlaces_ = CodeMap<ServicePlace>();
    SatelliteMap.forEach([](SatelliteMapEntry& entry) { entry.written = false; });
    TransponderMap.forEach([](TransponderMapEntry& entry) { entry.written = false; });
    // The fixed part needs this much room, so the slot table can be filled below without further
    // checks.
    if (imageSize < FduLayout::DirectoryPayload + FduLayout::FirstSubChunk) {
        saveError_ = fduMessage(FduText::ImageTooSmall);
        return std::nullopt;
    }
    if (!imageBytes(0, FduLayout::DirectoryPayload + FduLayout::FirstSubChunk)) {
        saveError_ = fduMessage(FduText::NoMemoryToBuild, sectionWord(FduTag::Directory));
        return std::nullopt;
    }

    put32(image_.data() + FduLayout::LeadIn, FduTag::Directory);
    // Fills the whole slot table, so that slots beyond SavedSections stay 0xFF rather than looking
    // like an entry with offset 0.
    std::memset(image_.data() + FduLayout::DirectoryPayload + FduLayout::DirectorySlotTable, 0xFF,
                FduLayout::DirectorySlots * FduLayout::DirectorySlotSize);
    // Offset of the next section, counted from the directory payload. Position below is the same
    // spot counted from the start of the image.
    std::size_t p = FduLayout::FirstSubChunk;
    for (std::size_t slot = 0; slot < FduLayout::SavedSections; ++slot) {
        const std::size_t position = FduLayout::DirectoryPayload + p;
        bool written = false;
        // The slot number fixes the order of the sections in the file, and SavedSections must
        // match the number of cases: a slot without one leaves written false and ends the build.
        switch (slot) {
            case 0:
                written = WriteVersion(position);
                break;
            case 1:
                written = WriteLnbs(position);
                break;
            case 2:
                written = WriteSatellites(position);
                break;
            case 3:
                written = WriteTransponders(position);
                break;
            case 4:
                written = WriteServices(position, 1);
                break;
            case 5:
                written = WriteServices(position, 0);
                break;
            case 6:
                written = WriteNames(position, 1);
                break;
            case 7:
                written = WriteNames(position, 0);
                break;
            case 8:
                written = WriteOpaqueBlock(position);
                break;
            case 9:
                written = WriteTimers(position);
                break;
            case 10:
                written = WriteFavGroups(position);
                break;
            case 11:
                written = WriteOpaqueRecords(position);
                break;
        }
        // PackChunk works on the finished section and must come before the slot entry, whose tag
        // and size are read back from the chunk header in the image.
        if (!written || !PackChunk(position))
            return std::nullopt;
        // Worked out anew for each slot, because image_ can move in memory when a section makes it
        // grow.
        std::uint8_t* entry = image_.data() + FduLayout::DirectoryPayload +
                              FduLayout::DirectorySlotTable + FduLayout::DirectorySlotSize * slot;
        const std::size_t size = FduLayout::ChunkHeaderSize + get32(image_.data() + position + 4);
        put32(entry, get32(image_.data() + position));
        put32(entry + 4, static_cast<std::uint32_t>(p));
        put32(entry + 8, static_cast<std::uint32_t>(size));
        // Keeps each section on a four-byte boundary: a section at 100 with 21 bytes ends at 121,
        // so the next one starts at 124.
        p = (p + size + 3) & ~std::size_t{3};
    }
    put16(image_.data() + FduLayout::DirectoryPayload,
          static_cast<std::uint16_t>(FduLayout::SavedSections));
    // The length of the top chunk can be written only now, when the end of the last section is
    // known.
    put32(image_.data() + FduLayout::LeadIn + 4, static_cast<std::uint32_t>(p));
    return static_cast<std::uint32_t>(p);
}

// Common first half of both saves. It leaves dm_ set even on failure, since the writers and
// applyRenumbering need it; the caller clears it.
std::optional<std::size_t> CFdu::prepareImage(TDM_V2x& dm, FduSaveResult& result) {
    dm_ = &dm;
    if (!checkLimits(result))
        return std::nullopt;
    const std::optional<std::uint32_t> size = BuildImage(FduLayout::ImageSize);
    if (!size) {
        result.setError(saveError_);
        return std::nullopt;
    }
    // Never cut a section off at the length of the file read.
    return std::max<std::size_t>(FileLength, FduLayout::DirectoryPayload + *size);
}

// Carries the numbers given out during the build over to the tables. It is called only after the
// output is complete, so a failed save leaves the rows with their old numbers. Rows are found by
// code, which this does not change.
void CFdu::applyRenumbering() {
    for (const Renumbering& r : satelliteNumbers_)
        dm_->SatelliteTable.setValueOf(dm_->SatelliteTable.rowIdByCode(r.code),
                                       *dm_->SatelliteTableN, r.n);
    Field& trNameIndex = dm_->TrTable.field("NameIndex");
    for (const Renumbering& r : transponderNumbers_) {
        dm_->TrTable.setValueOf(dm_->TrTable.rowIdByCode(r.code), *dm_->TrTableN, r.n);
        // For transponders and services the name index must have been set during the build,
        // because it is read without a test. Satellites have none to carry over.
        dm_->TrTable.setValueOf(dm_->TrTable.rowIdByCode(r.code), trNameIndex, *r.nameIndex);
    }
    Field& svcNameIndex = dm_->ServiceTable.field("NameIndex");
    for (const Renumbering& r : serviceNumbers_) {
        dm_->ServiceTable.setValueOf(dm_->ServiceTable.rowIdByCode(r.code), *dm_->ServiceTableN,
                                     r.n);
        dm_->ServiceTable.setValueOf(dm_->ServiceTable.rowIdByCode(r.code), svcNameIndex,
                                     *r.nameIndex);
    }
    satelliteNumbers_.clear();
    transponderNumbers_.clear();
    serviceNumbers_.clear();
}

FduSaveResult CFdu::Save(TDM_V2x& dm, const std::string& fileName) {
    FduSaveResult result;
    // Refused before the build, so neither the tables nor the image are touched.
    if (fileName.empty()) {
        result.setError(fduMessage(FduText::CannotCreateFile, ""));
        result.setDetail(fduMessage(FduText::NoFileName));
        return result;
    }
    const std::optional<std::size_t> length = prepareImage(dm, result);
    if (length) {
        // The length may exceed image_, so it is passed separately.
        const ReplaceResult written = replaceFile(fileName, image_, *length);
        if (written.written) {
            applyRenumbering();
            result.bytesWritten = *length;
        } else if (written.refused) {
            result.setError(written.reason);
        } else {
            result.setError(fduMessage(FduText::CannotCreateFile, fileName));
            result.setDetail(written.reason);
        }
    }
    dm_ = nullptr;
    return result;
}

// Same build as Save, with the result placed in the caller's vector, whose former content is
// replaced.
FduSaveResult CFdu::SaveToMemory(TDM_V2x& dm, std::vector<std::uint8_t>& bytes) {
    FduSaveResult result;
    const std::optional<std::size_t> length = prepareImage(dm, result);
    if (length) {
        try {
            // What was built, then the zero bytes up to the length.
            bytes.assign(image_.begin(), image_.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(*length, image_.size())));
            // Both steps that can run out of memory come before applyRenumbering, so a failed
            // allocation leaves the table numbers as they were.
            bytes.resize(*length, 0);
            applyRenumbering();
            result.bytesWritten = *length;
        } catch (const std::bad_alloc&) {
            result.status = FduStatus::InsufficientMemory;
            result.error = StatusText(result.status);
        }
    }
    dm_ = nullptr;
    return result;
}

}  // namespace mivora
