// The LNB, satellite and transponder sections.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduLoadedRow.h"
#include "fdu/FduRecordList.h"
#include "fdu/FduRowReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mivora {

namespace {

// Keeps the low eight bits, so a value out of range wraps rather than sticking at the limit: 300
// is stored as 44 and -1 as 255.
std::uint8_t low8(const Value& value) {
    return static_cast<std::uint8_t>(value.asInteger());
}

// The 16-bit counterpart of low8: 65537 is stored as 1 and -1 as FFFFh.
std::uint16_t low16(const Value& value) {
    return static_cast<std::uint16_t>(value.asInteger());
}

// USALS in tenths of a degree, rounded, cut to a signed 16-bit value.
std::uint16_t usalsTenths(double degrees) {
    double tenths = degrees * 10.0;
    // Rounding NaN or an infinity to an integer has no defined result, so these are written as 0.
    if (!std::isfinite(tenths))
        tenths = 0;
    // The bounds keep the value within what llround can return; the casts below then take the low
    // 16 bits. For -19.2 degrees this gives -192, stored as FF40h, which ReadSatellites turns back
    // into -19.2.
    tenths = std::fmax(-1e9, std::fmin(1e9, tenths));
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::llround(tenths)));
}

}  // namespace

// Walks the records of a section in which a record's position is its Code, and hands those not yet
// known to read. The first record with a given Code wins and later ones are skipped. The count is
// not checked against the payload again here, so callers pass what keptRecords returned.
void CFdu::readKeyedRecords(const FduChunk& chunk, Table& table, std::size_t recordSize,
                            std::size_t count, FduText what, bool skipEmptySlots,
                            const std::function<void(std::size_t, const std::uint8_t*)>& read) {
    // Skipped positions are gathered so that a section gives one note with a list, not one note
    // per record.
    std::vector<std::size_t> repeated;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + recordSize * i;
        // This test comes before the one for known codes, so an empty slot is not reported as a
        // repeat.
        if (skipEmptySlots && get16(r) == 0)
            continue;  // frequency 0 marks an empty slot
        // Asked afresh for each record, because read adds rows or held transponders while the walk
        // goes on.
        if (knownCode(table, static_cast<std::int64_t>(i))) {
            repeated.push_back(i);
            continue;
        }
        read(i, r);
    }
    if (!repeated.empty())
        note(fduMessage(FduText::RecordsRepeat, sectionWord(chunk.header.Tag), recordList(repeated),
                        fduMessage(what)));
}

// Tells whether a Code is taken, either by a row in the table or, for TrTable, by a transponder
// held back for later. Without the second part a repeated transponder section would be held twice,
// as held rows are not in the table yet.
bool CFdu::knownCode(const Table& table, std::int64_t code) const {
    if (table.containsCode(code))
        return true;
    // The range tests stand before the lookup, since the vector reaches only as far as the highest
    // slot held so far. An entry of -1 means that nothing is held for that Code.
    return &table == &dm_->TrTable && code >= 0 &&
           static_cast<std::size_t>(code) < pendingTransponderAt_.size() &&
           pendingTransponderAt_[static_cast<std::size_t>(code)] >= 0;
}

// Finds the last record that readKeyedRecords will pass on, using the same two tests, so the two
// must stay in step. With five records of which 3 and 4 are already known, the result is 2. If
// there is none, it returns count, which no record index equals.
std::size_t CFdu::lastNewRecord(const FduChunk& chunk, const Table& table, std::size_t recordSize,
                                std::size_t count, bool skipEmptySlots) const {
    // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping, and
    // a count of 0 skips the loop.
    for (std::size_t i = count; i-- > 0;) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + recordSize * i;
        if ((!skipEmptySlots || get16(r) != 0) && !knownCode(table, static_cast<std::int64_t>(i)))
            return i;
    }
    return count;
}

bool CFdu::ReadSatellites(const FduChunk& chunk) {
    Table& table = dm_->SatelliteTable;
    Field& code = *dm_->SatelliteTableCode;
    Field& name = *dm_->SatelliteTableName;
    Field& lnbIndex = *dm_->SatelliteTableLnb_Index;
    Field& usals = *dm_->SatelliteTableUSALS;
    Field& position = *dm_->SatelliteTablePosition;
    const std::size_t n = keptRecords(chunk, FduLayout::SatelliteRecord, FduLimit::Satellites);
    // Taken before the first append: once this section's own rows are in the table, knownCode
    // would find them too and the answer would change.
    const std::size_t lastRead = lastNewRecord(chunk, table, FduLayout::SatelliteRecord, n, false);
    reserveRows(table, n);
    readKeyedRecords(chunk, table, FduLayout::SatelliteRecord, n, FduText::SectionSatellites, false,
                     [&](std::size_t i, const std::uint8_t* r) {
                         // USALS is read as a signed number of tenths, so FF40h is -192 and gives
                         // -19.2 degrees. The order of this list is not that of the bytes: the
                         // name comes first in the record, then USALS at 32, the position at 34
                         // and the LNB index at 36.
                         const std::pair<Field*, Value> read[] = {
                             {&code, static_cast<std::int64_t>(i)},
                             {&name, name.coerce(DecodeText(r, FduLayout::SatelliteNameSize))},
                             {&lnbIndex, r[36]},
                             {&usals, static_cast<std::int16_t>(get16(r + 32)) / 10.0},
                             {&position, get16(r + 34)},
                         };
                         // Even in a bulk load the last new satellite takes the slower way through
                         // the table's rules; the rows before it are appended as finished images.
                         // Outside a bulk load each row goes through the rules.
                         if (loadInBulk && i != lastRead) {
                             LoadedRow row(table);
                             // What the insert rule gives: N from the Code the row is inserted
                             // with.
                             row.set(*dm_->SatelliteTableN, table.nextCode() + 1);
                             row.set(read);
                             // What the post rule gives.
                             storeCacheEntry(dm_->SatNameCache, static_cast<std::int64_t>(i),
                                             row[name].asText());
                             // The row goes in without the rules running, which is why N and the
                             // name cache had to be filled by hand above.
                             table.appendLoaded(row.image());
                             return;
                         }
                         appendThroughRules(table, read);
                     });
    table.first();
    return true;
}

bool CFdu::ReadLnbs(const FduChunk& chunk) {
    Table& table = dm_->LnbTable;
    // The fields are looked up by name once here, so the loop over the records does no name
    // lookups.
    Field& code = *dm_->LnbTableCode;
    Field& type = table.field("Type");
    Field& resByte = table.field("ResByte");
    Field& freq = table.field("Freq");
    Field& lowFreq = table.field("LowFreq");
    Field& highFreq = table.field("HighFreq");
    Field& diseqc10 = table.field("Diseqc10");
    Field& diseqc11 = table.field("Diseqc11");
    Field& legacy = table.field("Legacy");
    Field& skewHor = table.field("SkewHor");
    Field& skewVer = table.field("SkewVer");
    Field& lnbPower = table.field("LnbPower");
    Field& v12 = table.field("V12");
    Field& kh22 = table.field("Kh22");
    Field& positioner = table.field("Positioner");
    Field& used = table.field("Used");
    Field& resBit = table.field("ResBit");
    Field& positionerIdx = table.field("PositionerIdx");

    const std::size_t n = keptRecords(chunk, FduLayout::LnbRecord, FduLimit::Lnbs);
    reserveRows(table, n);
    readKeyedRecords(chunk, table, FduLayout::LnbRecord, n, FduText::NounLnbs, false,
                     [&](std::size_t i, const std::uint8_t* r) {
                         // Byte 13 packs six fields: bits 0 to 2 are LnbPower, V12 and Kh22, bits
                         // 3 and 4 Positioner, bit 5 Used, bits 6 and 7 ResBit. For example 6Dh
                         // gives LnbPower, Kh22 and Used set, V12 clear, Positioner 1 and ResBit
                         // 1. WriteLnbs packs the same layout.
                         const std::uint8_t flags = r[13];
                         const std::pair<Field*, Value> read[] = {
                             {&code, static_cast<std::int64_t>(i)},
                             {&type, r[0]},
                             {&resByte, r[1]},
                             {&freq, get16(r + 2)},
                             {&lowFreq, get16(r + 4)},
                             {&highFreq, get16(r + 6)},
                             {&diseqc10, r[8]},
                             {&diseqc11, r[9]},
                             {&legacy, r[10]},
                             {&skewHor, r[11]},
                             {&skewVer, r[12]},
                             {&lnbPower, (flags & 0x01) != 0},
                             {&v12, (flags & 0x02) != 0},
                             {&kh22, (flags & 0x04) != 0},
                             {&positioner, (flags >> 3) & 0x03},
                             {&used, (flags & 0x20) != 0},
                             {&resBit, (flags >> 6) & 0x03},
                             {&positionerIdx, r[14]},
                         };
                         // No last row is singled out as in ReadSatellites: in a bulk load each
                         // new LNB is appended as an image.
                         if (loadInBulk) {
                             // The insert rule's only effect: N from the Code the row is
                             // inserted with.
                             LoadedRow row(table);
                             // nextCode is asked before the append that may change it. With a next
                             // Code of 4 the row gets N 5, whatever Code the record itself brings.
                             row.set(*dm_->LnbTableN, table.nextCode() + 1);
                             row.set(read);
                             table.appendLoaded(row.image());
                             return;
                         }
                         appendThroughRules(table, read);
                     });
    table.first();
    return true;
}

namespace {

// The fields of a transponder record, resolved once per section.
struct TransponderFields {
    // Each member serves both ways of loading: as a Field for setValue on the table, and as a
    // LoadField for a LoadedRow.
    explicit TransponderFields(TDM_V2x& dm)
        : code(*dm.TrTableCode)
        , freq(*dm.TrTableFreq)
        , sr(*dm.TrTableSr)
        , orgNetId(dm.TrTable.field("OrgNetId"))
        , tsId(dm.TrTable.field("TsId"))
        , satIdx(*dm.TrTableSatIdx)
        , nameIndex(dm.TrTable.field("NameIndex"))
        , polar(*dm.TrTablePolar)
        , echoEit(dm.TrTable.field("EchoEit"))
        , bellEit(dm.TrTable.field("BellEit"))
        , resBit(dm.TrTable.field("ResBit"))
        , n(*dm.TrTableN)
        , used(*dm.TrTableUsed)
        , netName(dm.TrTable.field("NetName")) {}
    LoadField code, freq, sr, orgNetId, tsId, satIdx, nameIndex, polar, echoEit, bellEit, resBit, n,
        used, netName;
};

// The values of a transponder record, handed to set(field, value) field by field.
template <typename Set>
void transponderValues(TransponderFields& f, const std::uint8_t* r, std::int64_t code, Set&& set) {
    // Bit 0 is Polar, bit 1 EchoEit, bits 2 and 3 BellEit, and the upper twelve bits ResBit. For
    // example 012Dh gives Polar 1, EchoEit 0, BellEit 3 and ResBit 18. Both ways of loading decode
    // through this function, so a change of layout is made once here and once in
    // WriteTransponders.
    const std::uint16_t flags = get16(r + 12);
    set(f.code, code);
    set(f.freq, get16(r));
    set(f.sr, get16(r + 2));
    set(f.orgNetId, get16(r + 4));
    set(f.tsId, get16(r + 6));
    set(f.satIdx, get16(r + 8));
    set(f.nameIndex, get16(r + 10));
    set(f.polar, flags & 0x01);
    set(f.echoEit, (flags >> 1) & 0x01);
    set(f.bellEit, (flags >> 2) & 0x03);
    set(f.resBit, flags >> 4);
}

}  // namespace

// Depending on deferTransponders_, a record is either held as raw bytes until
// appendPendingTransponders or appended and posted at once. Both ways fill TransponderMap, so the
// satellite index is at hand even before the row exists.
bool CFdu::ReadTransponders(const FduChunk& chunk) {
    Table& table = dm_->TrTable;
    TransponderFields f(*dm_);
    // This counts slots, not transponders in use. Empty slots leave gaps in the codes: if slots 0
    // and 2 are filled and 1 is empty, the rows get Codes 0 and 2.
    const std::size_t n = keptRecords(chunk, FduLayout::TransponderRecord,
                                      FduLimit::TransponderSlots, FduText::NounSlots);
    // Room is made only for the first section held; a further one lets the vector grow as usual.
    if (deferTransponders_ && pendingTransponders_.empty())
        pendingTransponders_.reserve(n);
    readKeyedRecords(chunk, table, FduLayout::TransponderRecord, n, FduText::SectionTransponders,
                     true, [&](std::size_t i, const std::uint8_t* r) {
                         if (deferTransponders_) {
                             // Appended once the walk is over, with the flags and names the
                             // later sections give: see appendPendingTransponders. N and the
                             // frequency cache as the insert and post rules give them.
                             HeldTransponder& held = pendingTransponders_.emplace_back();
                             // The bytes are kept undecoded; transponderValues takes them apart
                             // when the row is built.
                             std::memcpy(held.record.data(), r, held.record.size());
                             held.code = static_cast<std::uint16_t>(i);
                             held.used = false;
                             // This must come before nextTransponderCode_ moves on below. Starting
                             // from 0, slot 5 gets N 1 and the counter becomes 6; slot 7 then gets
                             // N 7 and the counter becomes 8.
                             held.n = nextTransponderCode_ + 1;
                             // Growing fills the gap with -1, so the slots passed over still count
                             // as unknown in knownCode.
                             if (i >= pendingTransponderAt_.size())
                                 pendingTransponderAt_.resize(i + 1, -1);
                             pendingTransponderAt_[i] =
                                 static_cast<std::int32_t>(pendingTransponders_.size() - 1);
                             storeCacheEntry(dm_->TpFreqCache, static_cast<std::int64_t>(i),
                                             static_cast<std::int64_t>(get16(r)));
                             // The larger value is kept, so a later section that brings a lower
                             // slot does not turn the counter back.
                             nextTransponderCode_ =
                                 std::max(nextTransponderCode_, static_cast<std::int64_t>(i) + 1);
                             // With a transponder held, appendPendingTransponders leaves out its
                             // move to the first row unless the flag is set again before then.
                             transponderCursorToFirst_ = false;
                         } else {
                             table.append();
                             transponderValues(f, r, static_cast<std::int64_t>(i),
                                               [](Field& field, Value value) {
                                                   field.setValue(std::move(value));
                                               });
                             table.post();
                         }
                         // The raw index from the file is kept here. satIndexRead sets an index
                         // that was read apart from an entry made for another reason, such as the
                         // one WriteTransponders makes.
                         TransponderMapEntry& entry = TransponderMap[static_cast<std::int64_t>(i)];
                         entry.SatIndex = get16(r + 8);
                         entry.satIndexRead = true;
                     });
    return true;
}

// Turns the held transponders into rows of TrTable. It has to run after the sections that supply
// flags and network names, and it uses up both the held list and the names.
void CFdu::appendPendingTransponders() {
    Table& transponders = dm_->TrTable;
    const std::vector<HeldTransponder> rows = std::move(pendingTransponders_);
    // A moved-from vector has no promised content, so it is cleared to make the held list surely
    // empty.
    pendingTransponders_.clear();
    TransponderFields f(*dm_);
    // Counted before any append, as the network name lookup below works from row numbers starting
    // at 1: with 10 rows present, the first held row is number 11.
    const auto before = static_cast<std::size_t>(transponders.totalCount());
    appendRowsHeldBack(transponders, rows.size(), [&](std::size_t i, LoadedRow& row) {
        const HeldTransponder& held = rows[i];
        // N and Used have no place in the file record, so they come from the held entry and not
        // from transponderValues.
        row.set(f.n, held.n);
        row.set(f.used, held.used);
        transponderValues(f, held.record.data(), held.code,
                          [&](const LoadField& field, auto value) { row.set(field, value); });
        // A null result leaves NetName unset for this row.
        if (const std::string* name = networkName(get16(held.record.data() + 10), before + i + 1))
            row.set(f.netName, *name);
    });
    // The names may go only now, since the callback above looks them up for each row.
    networkNames_.clear();
    if (!rows.empty() && transponderCursorToFirst_)
        transponders.first();
}

bool CFdu::WriteLnbs(std::size_t position) {
    Table& table = dm_->LnbTable;
    const std::size_t count = static_cast<std::size_t>(table.totalCount());
    std::uint8_t* payload = beginSection(
        position, FduTag::Lnbs, FduLayout::SectionHeaderSize + FduLayout::LnbRecord * count);
    if (!payload)
        return false;
    const Field& type = table.field("Type");
    const Field& resByte = table.field("ResByte");
    const Field& freq = table.field("Freq");
    const Field& lowFreq = table.field("LowFreq");
    const Field& highFreq = table.field("HighFreq");
    const Field& diseqc10 = table.field("Diseqc10");
    const Field& diseqc11 = table.field("Diseqc11");
    const Field& legacy = table.field("Legacy");
    const Field& skewHor = table.field("SkewHor");
    const Field& skewVer = table.field("SkewVer");
    const Field& lnbPower = table.field("LnbPower");
    const Field& v12 = table.field("V12");
    const Field& kh22 = table.field("Kh22");
    const Field& positioner = table.field("Positioner");
    const Field& used = table.field("Used");
    const Field& resBit = table.field("ResBit");
    const Field& positionerIdx = table.field("PositionerIdx");

    // The count is stored in 16 bits and stands at the head of the section, before the first
    // record.
    put16(payload, static_cast<std::uint16_t>(count));
    RowReader row(table);
    for (std::size_t k = 0; k < count; ++k) {
        // Row numbers start at 1 here while record positions start at 0.
        row.moveTo(static_cast<int>(k) + 1);
        std::uint8_t* r = payload + FduLayout::SectionHeaderSize + FduLayout::LnbRecord * k;
        r[0] = low8(row[type]);
        r[1] = low8(row[resByte]);
        put16(r + 2, low16(row[freq]));
        put16(r + 4, low16(row[lowFreq]));
        put16(r + 6, low16(row[highFreq]));
        r[8] = low8(row[diseqc10]);
        r[9] = low8(row[diseqc11]);
        r[10] = low8(row[legacy]);
        r[11] = low8(row[skewHor]);
        r[12] = low8(row[skewVer]);
        // The reverse of the unpacking in ReadLnbs. The masks keep Positioner and ResBit to two
        // bits, so a larger value cannot spill into its neighbours: a Positioner of 5 is stored as
        // 1.
        r[13] = static_cast<std::uint8_t>(
            (row[lnbPower].asBoolean() ? 0x01 : 0) | (row[v12].asBoolean() ? 0x02 : 0) |
            (row[kh22].asBoolean() ? 0x04 : 0) | ((row[positioner].asInteger() & 0x03) << 3) |
            (row[used].asBoolean() ? 0x20 : 0) | ((row[resBit].asInteger() & 0x03) << 6));
        r[14] = low8(row[positionerIdx]);
    }
    return true;
}

// Has to run before WriteTransponders, which turns satellite codes into the new positions recorded
// here.
bool CFdu::WriteSatellites(std::size_t position) {
    Table& table = dm_->SatelliteTable;
    const std::size_t count = static_cast<std::size_t>(table.totalCount());
    std::uint8_t* payload =
        beginSection(position, FduTag::Satellites,
                     FduLayout::SectionHeaderSize + FduLayout::SatelliteRecord * count);
    if (!payload)
        return false;
    put16(payload, static_cast<std::uint16_t>(count));
    RowReader row(table);
    for (std::size_t k = 0; k < count; ++k) {
        row.moveTo(static_cast<int>(k) + 1);
        const std::int64_t code = row[*dm_->SatelliteTableCode].asInteger();
        // The map goes from the satellite's Code to its position in this file. Codes may have
        // gaps, but the positions written have none.
        SatelliteMapEntry& entry = SatelliteMap[code];
        entry.NewIndex = static_cast<std::uint16_t>(k);
        entry.written = true;
        const std::int64_t n = static_cast<std::int64_t>(k) + 1;
        // The table is not touched while the image is built. A row whose N differs from its new
        // place is only noted, and applyRenumbering changes it once the output is complete.
        // Satellites have no name index, hence the empty last value.
        if (row[*dm_->SatelliteTableN] != Value(n))
            satelliteNumbers_.push_back({code, n, std::nullopt});

        std::uint8_t* r = payload + FduLayout::SectionHeaderSize + FduLayout::SatelliteRecord * k;
        const std::string name = EncodeText(row[*dm_->SatelliteTableName].asText());
        // A name longer than its field is cut, counted in encoded bytes and not in characters.
        std::memcpy(r, name.data(), std::min(name.size(), FduLayout::SatelliteNameSize));
        put16(r + 32, usalsTenths(row[*dm_->SatelliteTableUSALS].asFloat()));
        put16(r + 34, low16(row[*dm_->SatelliteTablePosition]));
        r[36] = low8(row[*dm_->SatelliteTableLnb_Index]);
    }
    return true;
}

bool CFdu::WriteTransponders(std::size_t position) {
    Table& table = dm_->TrTable;
    const std::size_t count = static_cast<std::size_t>(table.totalCount());
    std::uint8_t* payload =
        beginSection(position, FduTag::Transponders,
                     FduLayout::SectionHeaderSize + FduLayout::TransponderRecord * count);
    if (!payload)
        return false;
    const Field& netName = table.field("NetName");
    const Field& orgNetId = table.field("OrgNetId");
    const Field& tsId = table.field("TsId");
    const Field& nameIndex = table.field("NameIndex");
    const Field& echoEit = table.field("EchoEit");
    const Field& bellEit = table.field("BellEit");
    const Field& resBit = table.field("ResBit");

    put16(payload, static_cast<std::uint16_t>(count));
    // Names are added behind those already in NetNames, so the room asked for covers both.
    NetNames.reserve(NetNames.size() + count);
    RowReader row(table);
    for (std::size_t k = 0; k < count; ++k) {
        row.moveTo(static_cast<int>(k) + 1);
        const std::int64_t code = row[*dm_->TrTableCode].asInteger();
        TransponderMapEntry& entry = TransponderMap[code];
        entry.NewIndex = static_cast<std::uint16_t>(k);
        entry.written = true;
        // Each transponder gets an entry of its own, even if its name is empty or equal to
        // another's. With three names already listed, this one gets index 3.
        NetNames.push_back(row[netName].asText());
        const std::int64_t newNameIndex = static_cast<std::int64_t>(NetNames.size()) - 1;
        const std::int64_t n = static_cast<std::int64_t>(k) + 1;
        // One difference is enough to note the row, and then both numbers are noted. As with
        // satellites, the table changes only after the output is complete.
        if (row[*dm_->TrTableN] != Value(n) || row[nameIndex] != Value(newNameIndex))
            transponderNumbers_.push_back({code, n, newNameIndex});

        // A satellite not written in this save is named by FFFFh, which names nothing.
        std::uint16_t satellite = 0xFFFF;
        // FFFFh stays if SatIdx is null, if its Code has no map entry, or if the entry was not
        // written in this save. Otherwise the new position is stored: with satellites of Codes 4
        // and 9 written in that order, a SatIdx of 9 becomes 1.
        if (const Value sat = row[*dm_->TrTableSatIdx]; !sat.isNull())
            if (const SatelliteMapEntry* written = SatelliteMap.find(sat.asInteger());
                written && written->written)
                satellite = written->NewIndex;

        std::uint8_t* r = payload + FduLayout::SectionHeaderSize + FduLayout::TransponderRecord * k;
        put16(r, low16(row[*dm_->TrTableFreq]));
        put16(r + 2, low16(row[*dm_->TrTableSr]));
        put16(r + 4, low16(row[orgNetId]));
        put16(r + 6, low16(row[tsId]));
        put16(r + 8, satellite);
        put16(r + 10, static_cast<std::uint16_t>(newNameIndex));
        // ResBit is masked to twelve bits so that, moved up by four, it just fills the word beside
        // the three smaller fields.
        put16(r + 12, static_cast<std::uint16_t>((row[*dm_->TrTablePolar].asInteger() & 0x01) |
                                                 ((row[echoEit].asInteger() & 0x01) << 1) |
                                                 ((row[bellEit].asInteger() & 0x03) << 2) |
                                                 ((row[resBit].asInteger() & 0xFFF) << 4)));
    }
    return true;
}

}  // namespace mivora
