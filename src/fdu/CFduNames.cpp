// The service-name and network-name sections.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduRowReader.h"

#include <algorithm>
#include <cstring>

namespace mivora {

namespace {

// A name whose bytes are all blanks or control bytes counts as no name.
bool isBlankName(const std::string& name) {
    // An empty string also counts as blank, since all_of is true for no elements. The cast matters
    // where char is signed: bytes from 0x80 up would otherwise compare as negative and look like
    // control bytes.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

}  // namespace

// Reads either kind of name section: a count, a table of 32-bit offsets, then the name bytes.
// Problems become findings and the result is true on every path. Service names are appended to
// NamesRead, while network names are held back with the number of rows read so far.
bool CFdu::ReadNames(const FduChunk& chunk) {
    const bool serviceNames = chunk.header.Tag == FduTag::ServiceNames;
    const std::string section = sectionName(chunk.header.Tag);
    if (serviceNames && serviceNamesRead_) {
        // Name indexes count within one section; a second one would shift them.
        note(fduMessage(FduText::SecondSection, fduMessage(FduText::SectionServiceNames)));
        return true;
    }
    std::uint16_t count = 0;
    read16(chunk.payload, 0, count);
    const std::size_t present = recordsPresent(chunk, 4, count);
    const std::span<const std::uint8_t> payload = chunk.payload;
    std::vector<std::size_t> outside;
    // The stored bytes of name i, up to the end of the section.
    auto nameAt = [&](std::size_t i) -> std::span<const std::uint8_t> {
        const std::uint32_t offset = get32(payload.data() + FduLayout::SectionHeaderSize + 4 * i);
        // Offsets count from the start of the payload, not from the end of the offset table. One
        // that points past the section gives an empty name and is remembered for a single note.
        if (offset >= payload.size()) {
            outside.push_back(i);
            return {};
        }
        return payload.subspan(offset);
    };
    auto decode = [](std::span<const std::uint8_t> stored) {
        // No length is stored with a name and the span runs to the end of the section, so
        // StoredNameSize caps what is decoded.
        return DecodeText(stored.data(), std::min(stored.size(), FduLayout::StoredNameSize));
    };

    if (serviceNames) {
        serviceNamesRead_ = true;
        NamesRead.reserve(NamesRead.size() + present);
        for (std::size_t i = 0; i < present; ++i) {
            std::span<const std::uint8_t> stored = nameAt(i);
            // One leading zero byte is skipped, so the name starts at the byte after it. Network
            // names are not treated this way.
            if (!stored.empty() && stored[0] == 0)
                stored = stored.subspan(1);
            // Pushed even when the offset was bad: services refer to names by position, and a gap
            // would shift all later ones.
            NamesRead.push_back(decode(stored));
        }
    } else {
        // Applied after the walk: a pass over the transponders per section would let a
        // file of many small sections multiply the work.
        const std::size_t rowsBefore =
            static_cast<std::size_t>(dm_->TrTable.totalCount()) + pendingTransponders_.size();
        networkNames_.reserve(present);
        for (std::size_t i = 0; i < present; ++i) {
            NetworkName name{decode(nameAt(i)), rowsBefore, true};
            // A later section overwrites the entries it has and leaves the rest. If the first
            // holds 6 names and the second 3, indexes 3 to 5 keep the first section's name and its
            // smaller rowsBefore.
            if (i < networkNames_.size())
                networkNames_[i] = std::move(name);
            else
                networkNames_.push_back(std::move(name));
        }
    }
    if (!outside.empty()) {
        std::sort(outside.begin(), outside.end());
        outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
        note(fduMessage(FduText::NamesOutside, sectionWord(chunk.header.Tag), outside.size(),
                        outside.front()));
    }
    // The cursor can be set at once only if no rows are pending; otherwise the flag leaves that
    // until they have been appended.
    if (pendingServices_.empty()) {
        dm_->ServiceTable.setFilter("");
        dm_->ServiceTable.first();
    } else {
        serviceCursorToFirst_ = true;
    }
    if (pendingTransponders_.empty())
        dm_->TrTable.first();
    else
        transponderCursorToFirst_ = true;
    return true;
}

// Finds the name for a row at a 1-based place, or null if there is none. With an entry read after
// 10 rows, place 10 gets the name and place 11 does not. The pointer leads into networkNames_ and
// is void once that list changes.
const std::string* CFdu::networkName(const Value& index, std::size_t place) const {
    if (index.isNull() || index.asInteger() < 0 ||
        static_cast<std::size_t>(index.asInteger()) >= networkNames_.size())
        return nullptr;
    const NetworkName& read = networkNames_[static_cast<std::size_t>(index.asInteger())];
    // Rows are in reading order: the newest section that knew a row names it.
    return read.read && place <= read.rowsBefore ? &read.name : nullptr;
}

// Used when transponders were not deferred. Places run from 1 in reading order, which networkName
// relies on; a row without a matching name keeps the one it has.
void CFdu::AssignNetworkNames() {
    if (networkNames_.empty())
        return;
    Table& transponders = dm_->TrTable;
    const Field& code = *dm_->TrTableCode;
    const Field& nameIndex = transponders.field("NameIndex");
    const Field& netName = transponders.field("NetName");
    const int rows = transponders.totalCount();
    for (int place = 1; place <= rows; ++place) {
        const RowId row = transponders.rowIdAtPlace(place);
        if (const std::string* name =
                networkName(transponders.valueOf(row, nameIndex), static_cast<std::size_t>(place)))
            transponders.setValueOf(
                transponders.rowIdByCode(transponders.valueOf(row, code).asInteger()), netName,
                *name);
    }
    // The names are used up here, so a second call does nothing.
    networkNames_.clear();
}

std::string CFdu::serviceName(const Value& index, const Value& svcId, Value& codePage) const {
    std::string made;
    // Copies the text before made goes out of scope, as the view may point into it.
    return std::string(serviceName(index, svcId, codePage, made));
}

// Returns a view either into NamesRead or into made, so both must outlive its use. codePage is
// changed only when the name carries a selector byte; otherwise the caller's value stands.
std::string_view CFdu::serviceName(const Value& index, const Value& svcId, Value& codePage,
                                   std::string& made) const {
    const bool known = !index.isNull() && index.asInteger() >= 0 &&
                       static_cast<std::size_t>(index.asInteger()) < NamesRead.size();
    const std::string* stored =
        known ? &NamesRead[static_cast<std::size_t>(index.asInteger())] : nullptr;
    if (!stored || isBlankName(*stored)) {
        // Missing, out-of-range and blank names all end here: service id 1234 becomes SVC_1234.
        made = "SVC_" + std::to_string(svcId.asInteger());
        return made;
    }
    // A first byte below 10 is the code page selector and not part of the text: byte 5 followed by
    // News gives code page 5 and the name News. The blank test above ensures that there is a first
    // byte to look at.
    if (static_cast<unsigned char>((*stored)[0]) < 10) {
        codePage = Value(static_cast<int>(static_cast<unsigned char>((*stored)[0])));
        return std::string_view(*stored).substr(1);
    }
    return *stored;
}

void CFdu::AssignServiceNames() {
    Table& services = dm_->ServiceTable;
    const Field& code = *dm_->ServiceTableCode;
    const Field& nameIndex = services.field("NameIndex");
    const Field& codePage = services.field("CodePage");
    const Field& name = *dm_->ServiceTableName;
    const Field& svcId = *dm_->ServiceTableSvcId;
    // Names and selectors are plain values: no rule of the service table watches them.
    RowReader row(services);
    for (int place = 1; place <= row.rows(); ++place) {
        row.moveTo(place);
        // Starts from the row's present value, so a name without a selector writes the same code
        // page back.
        Value newCodePage = row[codePage];
        const std::string newName = serviceName(row[nameIndex], row[svcId], newCodePage);
        const std::int64_t rowCode = row[code].asInteger();
        services.setValueOf(services.rowIdByCode(rowCode), name, newName);
        services.setValueOf(services.rowIdByCode(rowCode), codePage, newCodePage);
    }
    services.first();
}

// Writes the layout that ReadNames expects: selector 1 takes ServiceNames, any other value
// NetNames. On failure it returns false, and BuildImage then gives up.
bool CFdu::WriteNames(std::size_t position, int selector) {
    const bool serviceNames = selector == 1;
    const std::vector<std::string>& list = serviceNames ? ServiceNames : NetNames;
    const std::uint32_t tag = serviceNames ? FduTag::ServiceNames : FduTag::NetworkNames;
    const std::size_t n = list.size();
    // The count is stored in 16 bits, so 65535 names are the most a section can hold.
    if (n > 0xFFFF) {
        saveError_ = fduMessage(FduText::TooManyNames, sectionWord(tag), n);
        return false;
    }
    // The names start after the offset table, rounded up to a multiple of four: a sum of 14
    // becomes 16, while 16 stays 16.
    const std::size_t first = (FduLayout::SectionHeaderSize + 4 * n + 3) & ~std::size_t{3};
    std::size_t size = first;
    for (const std::string& entry : list)
        size += entry.size() + 1;
    std::uint8_t* payload = beginSection(position, tag, size);
    if (!payload)
        return false;
    put16(payload, static_cast<std::uint16_t>(n));
    std::size_t p = first;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string stored = EncodeText(list[i]);
        // Measured from the start of the payload, just as nameAt reads it back.
        put32(payload + FduLayout::SectionHeaderSize + 4 * i, static_cast<std::uint32_t>(p));
        std::memcpy(payload + p, stored.data(), stored.size());
        p += stored.size() + 1;  // the zero byte is already there
    }
    return true;
}

}  // namespace mivora
