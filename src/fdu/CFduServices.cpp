// The TV and radio service sections and the favourites read with them.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduFavouriteLoad.h"
#include "fdu/FduLoadedRow.h"
#include "fdu/FduRowReader.h"

#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

namespace mivora {

namespace {

// The fields of a service record, resolved once per section.
struct ServiceFields {
    // The data module already holds the common fields, and the rest are looked up by name in the
    // service table. Building this once keeps name lookups out of the loop over records.
    explicit ServiceFields(TDM_V2x& dm)
        : table(dm.ServiceTable)
        , code(*dm.ServiceTableCode)
        , n(*dm.ServiceTableN)
        , logicalChNum(*dm.ServiceTableLogicalChNum)
        , codePage(table.field("CodePage"))
        , name(*dm.ServiceTableName)
        , svcId(*dm.ServiceTableSvcId)
        , pmtPid(*dm.ServiceTablePmtPid)
        , pcrPid(*dm.ServiceTablePcrPid)
        , videoPid(*dm.ServiceTableVideoPid)
        , audioPid(*dm.ServiceTableAudioPid)
        , isAc3(table.field("IsAc3"))
        , audioAuto(table.field("AudioAuto"))
        , audioRes(table.field("AudioRes"))
        , nameIndex(table.field("NameIndex"))
        , tpIdx(*dm.ServiceTableTpIdx)
        , favIdx(*dm.ServiceTableFavIdx)
        , caSystemId(table.field("CaSystemId"))
        , curCaSystem(table.field("CurCaSystem"))
        , tunerNum(table.field("TunerNum"))
        , isSkip(table.field("IsSkip"))
        , isCas(table.field("IsCas"))
        , isLock(table.field("IsLock"))
        , isRenamed(table.field("IsRenamed"))
        , isEitAvail(table.field("IsEitAvail"))
        , soundMode(*dm.ServiceTableSoundMode)
        , soundLevel(*dm.ServiceTableSoundLevel)
        , markBit(table.field("MarkBit"))
        , delCheck(table.field("DelCheck"))
        , resBit(table.field("ResBit"))
        , typCh(*dm.ServiceTableTypCh)
        , satIdx(*dm.ServiceTableSatIdx)
        , caSystem(table.field("CaSystem")) {}
    // Members are initialised in declaration order and the lookups by name go through table, so
    // table has to stay declared before the fields.
    Table& table;
    LoadField code, n, logicalChNum, codePage, name, svcId, pmtPid, pcrPid, videoPid, audioPid;
    LoadField isAc3, audioAuto, audioRes, nameIndex, tpIdx, favIdx, caSystemId, curCaSystem;
    LoadField tunerNum, isSkip, isCas, isLock, isRenamed, isEitAvail, soundMode, soundLevel;
    LoadField markBit, delCheck, resBit, typCh, satIdx, caSystem;
};

// Keeps the low 16 bits, so -1 becomes FFFFh and 70000 becomes 4464.
std::uint16_t low16(const Value& value) {
    return static_cast<std::uint16_t>(value.asInteger());
}

// Masks before shifting, so a value too wide for its place cannot spill into neighbouring bits:
// bit(5, 2, 3) keeps 5 & 3 = 1 and gives 8.
int bit(const Value& value, int width, int shift) {
    return static_cast<int>((value.asInteger() & ((1 << width) - 1)) << shift);
}

}  // namespace

std::string CFdu::CaSystemName(std::uint32_t caSystemId) {
    return std::string(caSystemText(caSystemId));
}

// The whole number has to match one case. A combination such as 3h, or 0, gives an empty text. The
// views point at string literals, so a row may keep them without a copy.
std::string_view CFdu::caSystemText(std::uint32_t caSystemId) {
    switch (caSystemId) {
        case 0x1:
            return "SECA";
        case 0x2:
            return "VICS";
        case 0x4:
            return "IRDT";
        case 0x8:
            return "NDS";
        case 0x10:
            return "CONAX";
        case 0x20:
            return "CRYPTO";
        case 0x40:
            return "PWRVU";
        case 0x80:
            return "ALPHA";
        case 0x100:
            return "BETAD";
        case 0x200:
            return "BETA";
        case 0x400:
            return "NAGR";
        case 0x800:
            return "NAGR2";
        case 0x1000:
            return "SKY";
        case 0x2000:
            return "DCRYPT";
        case 0x4000:
            return "XCRYPT";
        case 0x8000:
            return "BEV";
        case 0x10000:
            return "BISS";
        case 0x100000:
            return "FCARD";
        case 0xCA000000:
            return "UNKNOWN";
    }
    return {};
}

namespace {

constexpr const char* kNewServiceName = "New Channel";  // what the insert rule names a service

// An ordinary function wins over the template below for a string_view, so text goes through a
// std::string and other types go straight to Value.
Value asValue(std::string_view text) {
    return Value(std::string(text));
}
template <typename V>
Value asValue(const V& value) {
    return Value(value);
}

// The values of a service record, handed to set(field, value) field by field;
// a text given as a string_view lasts as long as the program.
template <typename Set>
void serviceValues(ServiceFields& f, const std::uint8_t* r, bool tv, std::int64_t n,
                   std::optional<std::uint16_t> satIdx, Set&& set) {
    // The audio word holds three one-bit fields below a 13-bit PID. 0A0Bh gives IsAc3 true,
    // AudioAuto 1, AudioRes 0 and AudioPid 321; WriteServices packs them back the same way.
    const std::uint16_t audio = get16(r + 10);
    const std::uint32_t caSystemId = get32(r + 20);
    // From the low end: two bits of tuner number, then skip, CAS, lock and renamed with one bit
    // each, and two bits for IsEitAvail. 54h means skip and lock set, with IsEitAvail 1.
    const std::uint8_t flags = r[26];
    // Three bits of sound mode, two of sound level, then MarkBit and DelCheck; the top bit goes to
    // no field.
    const std::uint8_t sound = r[27];
    set(f.n, n);
    set(f.svcId, get16(r));
    set(f.logicalChNum, get16(r + 2));
    set(f.pmtPid, get16(r + 4));
    set(f.pcrPid, get16(r + 6));
    set(f.videoPid, get16(r + 8));
    set(f.isAc3, (audio & 0x01) != 0);
    set(f.audioAuto, (audio >> 1) & 0x01);
    set(f.audioRes, (audio >> 2) & 0x01);
    set(f.audioPid, audio >> 3);
    set(f.nameIndex, get16(r + 12));
    set(f.tpIdx, get16(r + 14));
    set(f.favIdx, get32(r + 16));
    set(f.caSystemId, caSystemId);
    set(f.caSystem, CFdu::caSystemText(caSystemId));
    set(f.curCaSystem, get16(r + 24));
    set(f.tunerNum, flags & 0x03);
    set(f.isSkip, (flags & 0x04) != 0);
    set(f.isCas, (flags & 0x08) != 0);
    set(f.isLock, (flags & 0x10) != 0);
    set(f.isRenamed, (flags >> 5) & 0x01);
    set(f.isEitAvail, (flags >> 6) & 0x03);
    set(f.soundMode, sound & 0x07);
    set(f.soundLevel, (sound >> 3) & 0x03);
    set(f.markBit, (sound >> 5) & 0x01);
    set(f.delCheck, (sound >> 6) & 0x01);
    set(f.resBit, get16(r + 28));
    set(f.typCh, tv ? 1 : 0);
    set(f.satIdx, satIdx ? Value(*satIdx) : Value());
}

}  // namespace

// Turns one section into service rows, or into held records when services are deferred, and adds
// their favourites. A tag other than TvServices counts as radio. Damage shortens the section or
// leaves a finding; the result is true either way.
bool CFdu::ReadServices(const FduChunk& chunk) {
    const bool tv = chunk.header.Tag == FduTag::TvServices;
    const FduMessage section = sectionWord(chunk.header.Tag);
    std::uint16_t count = 0;
    // The result can be ignored: a payload too short for the count leaves it at 0, and no records
    // are read.
    read16(chunk.payload, 0, count);
    std::size_t n = recordsPresent(chunk, FduLayout::ServiceRecord, count);
    // A reference, so the numbering carries on from services of this type already read.
    std::int32_t& running = tv ? TvCount : RadioCount;
    // TV and radio share one limit. The subtraction is unsigned, so the two counts together must
    // not exceed it; cutting n to room below keeps that true for the next section.
    const std::size_t room =
        FduLimit::ServicesInAll - static_cast<std::size_t>(TvCount + RadioCount);
    if (n > room) {
        note(fduMessage(FduText::ServicesLeftOut, section, groupedNumber(FduLimit::ServicesInAll),
                        groupedNumber(n - room)));
        n = room;
    }
    ServiceFields f(*dm_);
    // AddFavourites makes one row for each set group bit, so counting those bits first gives the
    // number of rows to reserve. A mask of 5h counts as two.
    if (loadInBulk) {
        std::size_t favourites = 0;
        for (std::size_t i = 0; i < n; ++i)
            favourites += static_cast<std::size_t>(
                std::popcount(get32(chunk.payload.data() + FduLayout::SectionHeaderSize +
                                    FduLayout::ServiceRecord * i + 16) &
                              ((1u << FduLayout::GroupSlots) - 1)));
        reserveRows(dm_->FavTable, favourites);
        if (deferServices_)
            pendingServices_.beginSection(n);
    }
    Table& transponders = dm_->TrTable;
    Field& transponderUsed = *dm_->TrTableUsed;
    // Lives until the method returns; its destructor then adds the line that counts the findings
    // beyond the first few.
    RecordFindings noTransponder(findings_, fduMessage(FduText::RestNoTransponder, section));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r =
            chunk.payload.data() + FduLayout::SectionHeaderSize + FduLayout::ServiceRecord * i;
        const std::uint16_t tpIdx = get16(r + 14);
        // The satellite comes from the transponder; a transponder this file did
        // not give leaves the service without one rather than with a stale value.
        const TransponderMapEntry* transponder = TransponderMap.find(tpIdx);
        // A found entry is not proof enough: CodeMap fills the gaps below its highest code with
        // default entries, so making entry 9 also makes entry 3. Only satIndexRead tells that this
        // load read the transponder.
        const bool onTransponder = transponder && transponder->satIndexRead;
        const Value satIdx = onTransponder ? Value(transponder->SatIndex) : Value();
        if (!onTransponder)
            noTransponder.add(
                fduMessage(FduText::ServiceNoTransponder, section, i, get16(r), tpIdx));
        ++running;
        std::int64_t code = 0;
        // A held service has no row yet, but its favourites need its code now, so the code is
        // predicted. With 5 as the next code and three services held, this one gets 8. The
        // prediction holds only if no other service is appended before the held ones.
        if (deferServices_) {
            // Appended once the walk is over, named: see appendPendingServices.
            code = f.table.nextCode() + static_cast<std::int64_t>(pendingServices_.size());
            HeldService& held = pendingServices_.add();
            // The bytes are copied so that the later append does not depend on the chunk's
            // payload.
            std::memcpy(held.record.data(), r, held.record.size());
            held.tv = tv;
            held.onTransponder = onTransponder;
            // The 0 is only a filler; onTransponder decides whether the number counts, since 0 is
            // also a real satellite position.
            held.satIdx = onTransponder ? transponder->SatIndex : 0;
            held.n = running;
            serviceCursorToFirst_ = false;
        } else {
            f.table.append();
            serviceValues(f, r, tv, running,
                          onTransponder ? std::optional(transponder->SatIndex) : std::nullopt,
                          [](Field& field, const auto& given) {
                              // A missing satellite arrives as a null Value and is cleared instead
                              // of being set.
                              Value value = asValue(given);
                              if (value.isNull())
                                  field.clear();
                              else
                                  field.setValue(std::move(value));
                          });
            f.table.post();
            // Here the row exists, so its code is read back after the post rather than predicted.
            code = f.code.field->asInteger();
        }
        serviceCodes_[tv ? 1 : 0].push_back(code);
        // The transponder may itself still be held back, in which case the flag goes to the held
        // entry; a negative position means it is not held. Otherwise its row is marked, if there
        // is one.
        if (tpIdx < pendingTransponderAt_.size() && pendingTransponderAt_[tpIdx] >= 0) {
            pendingTransponders_[static_cast<std::size_t>(pendingTransponderAt_[tpIdx])].used =
                true;
        } else if (transponders.containsCode(tpIdx)) {
            transponders.setValueOf(transponders.rowIdByCode(tpIdx), transponderUsed, true);
        }
        // Comes last because each favourite stores the service code settled above.
        AddFavourites(get32(r + 16), code, tv ? 1 : 0, satIdx);
    }
    if (loadInBulk && favouritesAppended_) {
        // Where a row-by-row load leaves the favourites' cursor: on the last one added.
        dm_->FavTable.last();
        // Reset so that a later section without favourites does not move the cursor.
        favouritesAppended_ = false;
    }
    return true;
}

// Turns the held services into rows in the order they were read. With named set, each gets its
// stored name and code page; without it, each gets the default name and CodePage is not set.
void CFdu::appendPendingServices(bool named) {
    Table& services = dm_->ServiceTable;
    // The held list is moved out and then cleared explicitly, because a moved-from object has no
    // guaranteed content.
    const HeldServices rows = std::move(pendingServices_);
    pendingServices_.clear();
    std::size_t section = 0;
    std::size_t inSection = 0;
    ServiceFields f(*dm_);
    // Row i gets firstCode + i, which has to equal the code ReadServices already gave to the
    // service's favourites and to serviceCodes_.
    const std::int64_t firstCode = services.nextCode();
    std::string madeName;  // a row's name when no stored one serves, until the row is stored
    appendRowsHeldBack(services, rows.size(), [&](std::size_t i, LoadedRow& row) {
        // Rows come in order, section after section.
        while (inSection == rows.sections[section].size()) {
            // A loop rather than a single step, because a section may be empty: with sizes 0 and
            // 3, the first row comes from the second section.
            ++section;
            inSection = 0;
        }
        const HeldService& held = rows.sections[section][inSection++];
        const std::uint8_t* r = held.record.data();
        row.set(f.code, firstCode + static_cast<std::int64_t>(i));
        serviceValues(
            f, r, held.tv, held.n, held.onTransponder ? std::optional(held.satIdx) : std::nullopt,
            [&](const LoadField& field, const auto& value) {
                // The string_view passed here is the CA system text, a literal, so it can take the
                // path for lasting text; other values are set in the ordinary way.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string_view>)
                    row.setLasting(field, value);
                else
                    row.set(field, value);
            });
        if (!named) {
            row.set(f.name, kNewServiceName);
            return;
        }
        // Filled in by serviceName, so it may be stored only after that call.
        Value codePage;
        row.setLasting(f.name, serviceName(get16(r + 12), get16(r), codePage, madeName));
        row.set(f.codePage, codePage);
    });
    if (!rows.empty() && !named && serviceCursorToFirst_) {
        services.setFilter("");
        services.first();
    }
    if (named)
        services.first();
}

// Adds one favourite for each group whose bit is set in favIdx: 5h puts the service into groups 0
// and 2. Bits from GroupSlots upwards are ignored, as in the count that reserves the rows.
void CFdu::AddFavourites(std::uint32_t favIdx, std::int64_t serviceCode, int typCh,
                         const Value& satIdx) {
    if (favIdx == 0)
        return;
    Table& favourites = dm_->FavTable;
    if (loadInBulk) {
        if (!favouriteLoad_)
            favouriteLoad_ = std::make_unique<FavouriteLoad>(*dm_);
        // The service's satellite name as its calculated field gives it.
        const std::vector<std::string>& satNames = dm_->SatNameCache;
        // A null satellite becomes -1, which fails the range check below and gives a blank name.
        // The blank has to be set too, since the reused row still carries the previous service's
        // satellite.
        const std::int64_t sat = satIdx.isNull() ? -1 : satIdx.asInteger();
        favouriteLoad_->row.setLasting(
            favouriteLoad_->satName, sat >= 0 && static_cast<std::size_t>(sat) < satNames.size()
                                         ? std::string_view(satNames[static_cast<std::size_t>(sat)])
                                         : std::string_view());
    }
    for (std::size_t g = 0; g < FduLayout::GroupSlots; ++g) {
        if ((favIdx & (1u << g)) == 0)
            continue;
        // Counted up before use, so a group's first favourite is number 1, and numbering runs on
        // across services and sections.
        ++FavCount[g];
        if (loadInBulk) {
            // Every row sets the same fields, so the row before's values are overwritten.
            FavouriteLoad& load = *favouriteLoad_;
            load.row.set(load.code, favourites.nextCode())
                .set(load.group, static_cast<std::int64_t>(g))
                .set(load.service, serviceCode)
                .set(load.typCh, typCh)
                .set(load.n, FavCount[g]);
            favourites.appendLoaded(load.row.image());
            // Tells ReadServices to put the cursor on the last favourite once its section is done.
            favouritesAppended_ = true;
            continue;
        }
        favourites.append();
        dm_->FavTableGroupFav_Code->setValue(static_cast<std::int64_t>(g));
        dm_->FavTableService_Code->setValue(serviceCode);
        dm_->FavTableTypCh->setValue(typCh);
        dm_->FavTableN->setValue(FavCount[g]);
        favourites.post();
    }
}

// Walks the table twice, because the section's size must be known before its payload can be
// requested: first to count the services of this type, then to pack them. Type 0 means radio, any
// other type TV. Fails only when no payload is given.
bool CFdu::WriteServices(std::size_t position, int type) {
    const bool radio = type == 0;
    ServiceFields f(*dm_);
    RowReader row(f.table);
    // A service without a type goes with the TV services.
    auto ofThisType = [&] {
        const Value typCh = row[f.typCh];
        return (!typCh.isNull() && typCh.asInteger() == 0) == radio;
    };
    std::size_t count = 0;
    for (int at = 1; at <= row.rows(); ++at) {
        row.moveTo(at);
        count += ofThisType() ? 1 : 0;
    }
    std::uint8_t* payload =
        beginSection(position, radio ? FduTag::RadioServices : FduTag::TvServices,
                     FduLayout::SectionHeaderSize + FduLayout::ServiceRecord * count);
    if (!payload)
        return false;
    put16(payload, static_cast<std::uint16_t>(count));
    ServiceNames.reserve(ServiceNames.size() + count);
    std::size_t k = 0;
    // The test on k keeps the writes inside a payload sized for exactly count records.
    for (int at = 1; at <= row.rows() && k < count; ++at) {
        row.moveTo(at);
        if (!ofThisType())
            continue;
        const std::int64_t code = row[f.code].asInteger();
        std::string stored;
        // The low byte of a positive code page goes in front of the name: 261 (105h) gives a byte
        // 5, while 256 gives none because its low byte is 0.
        const std::int64_t codePage = row[f.codePage].asInteger();
        if (codePage > 0 && (codePage & 0xFF) != 0)
            stored.push_back(static_cast<char>(codePage & 0xFF));
        stored += row[f.name].asText();
        // An empty entry would start with its end byte, and a load reads such an entry
        // from the next name's bytes: a blank reads back as every blank name does.
        if (stored.empty())
            stored = " ";
        ServiceNames.push_back(std::move(stored));
        // The name's position in the list shared by both types. If the TV services left three
        // names there, the first radio service gets 3.
        const std::int64_t nameIndex = static_cast<std::int64_t>(ServiceNames.size()) - 1;
        const std::int64_t n = static_cast<std::int64_t>(k) + 1;
        // Only rows whose numbers differ are noted, and they are noted rather than changed here,
        // while the reader is walking the table.
        if (row[f.n] != Value(n) || row[f.nameIndex] != Value(nameIndex))
            serviceNumbers_.push_back({code, n, nameIndex});
        // Remembers by code where the service lands: k counts from 0, while the number N of the
        // same service is k + 1.
        ServicePlace& place = servicePlaces_[code];
        place = {true, radio, static_cast<std::uint16_t>(k)};

        // A transponder not written in this save is named by FFFFh, which names nothing.
        std::uint16_t transponder = 0xFFFF;
        // Entries left from loading are in the map as well, so the written flag decides. The
        // transponders must therefore be written before the services.
        if (const Value tp = row[f.tpIdx]; !tp.isNull())
            if (const TransponderMapEntry* written = TransponderMap.find(tp.asInteger());
                written && written->written)
                transponder = written->NewIndex;

        std::uint8_t* r = payload + FduLayout::SectionHeaderSize + FduLayout::ServiceRecord * k;
        put16(r, low16(row[f.svcId]));
        put16(r + 2, low16(row[f.logicalChNum]));
        put16(r + 4, low16(row[f.pmtPid]));
        put16(r + 6, low16(row[f.pcrPid]));
        put16(r + 8, low16(row[f.videoPid]));
        // The reverse of the split in serviceValues: AC3 on, AudioAuto 1, AudioRes 0 and PID 321
        // give 1 + 2 + 2568 = 0A0Bh. A PID is cut to 13 bits, so 8193 is stored as 1.
        put16(r + 10, static_cast<std::uint16_t>(
                          (row[f.isAc3].asBoolean() ? 1 : 0) | bit(row[f.audioAuto], 1, 1) |
                          bit(row[f.audioRes], 1, 2) | bit(row[f.audioPid], 13, 3)));
        put16(r + 12, static_cast<std::uint16_t>(nameIndex));
        put16(r + 14, transponder);
        put32(r + 16, static_cast<std::uint32_t>(row[f.favIdx].asInteger()));
        put32(r + 20, static_cast<std::uint32_t>(row[f.caSystemId].asInteger()));
        put16(r + 24, low16(row[f.curCaSystem]));
        // Tuner 2 with skip and lock set gives 2 + 4 + 16 = 16h.
        r[26] = static_cast<std::uint8_t>(
            bit(row[f.tunerNum], 2, 0) | (row[f.isSkip].asBoolean() ? 0x04 : 0) |
            (row[f.isCas].asBoolean() ? 0x08 : 0) | (row[f.isLock].asBoolean() ? 0x10 : 0) |
            bit(row[f.isRenamed], 1, 5) | bit(row[f.isEitAvail], 2, 6));
        r[27] =
            static_cast<std::uint8_t>(bit(row[f.soundMode], 3, 0) | bit(row[f.soundLevel], 2, 3) |
                                      bit(row[f.markBit], 1, 5) | bit(row[f.delCheck], 1, 6));
        put16(r + 28, low16(row[f.resBit]));
        // Advances only for a written service, so rows of the other type leave no gap between
        // records.
        ++k;
    }
    return true;
}

}  // namespace mivora
