/*
 * Fills the tables of a database in memory, one row at a time, and leaves it looking freshly
 * opened and unmodified. The constructor detaches the tables and suspends the journal, the add
 * methods append and post rows, and finish() undoes both, so finish() has to be the last call.
 * Rows go in parents first, because a satellite takes the code of its LNB, a transponder that of
 * its satellite, and a service that of its transponder. The running count of favourites per group
 * is kept in the builder and handed to CFdu only at the end.
 */
#include "DemoBuilder.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "textcoding/Cp1251.h"

namespace mivora {

// favCount_ needs the round brackets: they give sixteen zeros, one per group, where braces would
// give a vector of the two values 16 and 0.
DemoBuilder::DemoBuilder(TDM_V2x& dm, CFdu& fdu) : dm_(dm), fdu_(fdu), favCount_(16, 0) {
    dm_.ClearFilters();
    dm_.DetachTables();
    dm_.ReopenTables();
    dm_.journal().suspend();
    fdu_.Reset();
    fdu_.fileState() = FduFileState{};  // a new file, with nothing of any read before
    fdu_.VersionText = "V2X 2.13.07";
}

// Groups are referred to by code, not by name: addService writes the bit numbers 0 to 15 as group
// codes, so the order of the names matters.
void DemoBuilder::addGroups(const std::vector<std::string>& utf8Names) {
    Table& groups = dm_.GroupFavTable;
    for (const std::string& name : utf8Names) {
        groups.append();
        dm_.GroupFavTableName->setValue(cp1251FromUtf8(name));
        groups.post();
    }
    groups.first();
}

std::int64_t DemoBuilder::addLnb(const DemoLnb& lnb) {
    Table& t = dm_.LnbTable;
    t.append();
    t.field("Type").setValue(lnb.type);
    t.field("ResByte").setValue(0);
    t.field("Freq").setValue(lnb.freq);
    t.field("LowFreq").setValue(lnb.lowFreq);
    t.field("HighFreq").setValue(lnb.highFreq);
    t.field("Diseqc10").setValue(lnb.diseqc10);
    t.field("Diseqc11").setValue(lnb.diseqc11);
    t.field("Legacy").setValue(0);
    t.field("SkewHor").setValue(0);
    t.field("SkewVer").setValue(0);
    t.field("LnbPower").setValue(lnb.power);
    t.field("V12").setValue(lnb.v12);
    t.field("Kh22").setValue(lnb.kh22);
    t.field("Positioner").setValue(lnb.positioner);
    t.field("Used").setValue(true);
    t.field("ResBit").setValue(0);
    t.field("PositionerIdx").setValue(0);
    // The code exists as soon as the row is appended, so it is read while that row is still the
    // current one.
    const std::int64_t code = dm_.LnbTableCode->asInteger();
    t.post();
    return code;
}

std::int64_t DemoBuilder::addSatellite(const std::string& utf8Name, double usals,
                                       std::int64_t lnb) {
    Table& t = dm_.SatelliteTable;
    t.append();
    const std::int64_t code = dm_.SatelliteTableCode->asInteger();
    dm_.SatelliteTableName->setValue(cp1251FromUtf8(utf8Name));
    dm_.SatelliteTableUSALS->setValue(usals);
    // Position takes the row's own code, so callers don't supply one.
    dm_.SatelliteTablePosition->setValue(code);
    dm_.SatelliteTableLnb_Index->setValue(lnb);
    t.post();
    return code;
}

std::int64_t DemoBuilder::addTransponder(std::int64_t satellite, int freq, int sr, int polar,
                                         int orgNetId, int tsId, const std::string& utf8Network) {
    Table& t = dm_.TrTable;
    t.append();
    const std::int64_t code = dm_.TrTableCode->asInteger();
    t.field("NetName").setValue(cp1251FromUtf8(utf8Network));
    dm_.TrTableFreq->setValue(freq);
    dm_.TrTableSr->setValue(sr);
    t.field("OrgNetId").setValue(orgNetId);
    t.field("TsId").setValue(tsId);
    dm_.TrTableSatIdx->setValue(satellite);
    t.field("NameIndex").setValue(code);
    dm_.TrTablePolar->setValue(polar);
    t.field("EchoEit").setValue(0);
    t.field("BellEit").setValue(0);
    t.field("ResBit").setValue(0);
    t.post();
    return code;
}

std::int64_t DemoBuilder::addService(std::int64_t transponder, const DemoService& s) {
    // The satellite is read from the transponder's row rather than passed in, so the two
    // references of a service agree. The transponder must already have been added.
    const Value satellite =
        dm_.TrTable.storedValue(dm_.TrTable.rowIdByCode(transponder), *dm_.TrTableSatIdx);
    Table& t = dm_.ServiceTable;
    t.append();
    const std::int64_t code = dm_.ServiceTableCode->asInteger();
    dm_.ServiceTableLogicalChNum->setValue(s.logicalChNum);
    // With no code page the field is not written and keeps what append() gave it.
    if (s.codePage > 0)
        t.field("CodePage").setValue(s.codePage);
    dm_.ServiceTableName->setValue(cp1251FromUtf8(s.name));
    dm_.ServiceTableSvcId->setValue(s.svcId);
    dm_.ServiceTablePmtPid->setValue(s.pmtPid);
    dm_.ServiceTablePcrPid->setValue(s.pcrPid);
    dm_.ServiceTableVideoPid->setValue(s.videoPid);
    dm_.ServiceTableAudioPid->setValue(s.audioPid);
    t.field("IsAc3").setValue(s.ac3);
    t.field("AudioAuto").setValue(0);
    t.field("AudioRes").setValue(0);
    t.field("NameIndex").setValue(0);
    dm_.ServiceTableTpIdx->setValue(transponder);
    dm_.ServiceTableFavIdx->setValue(s.favIdx);
    t.field("CaSystemId").setValue(s.caSystemId);
    t.field("CaSystem").setValue(CFdu::CaSystemName(s.caSystemId));
    t.field("CurCaSystem").setValue(0);
    t.field("TunerNum").setValue(0);
    t.field("IsSkip").setValue(false);
    t.field("IsCas").setValue(s.caSystemId != 0);
    t.field("IsLock").setValue(false);
    t.field("IsRenamed").setValue(0);
    t.field("IsEitAvail").setValue(1);
    dm_.ServiceTableSoundMode->setValue(0);
    dm_.ServiceTableSoundLevel->setValue(0);
    t.field("MarkBit").setValue(0);
    t.field("DelCheck").setValue(0);
    t.field("ResBit").setValue(0);
    // 1 is TV and 0 is radio; the favourite rows below repeat the same value.
    dm_.ServiceTableTypCh->setValue(s.radio ? 0 : 1);
    dm_.ServiceTableSatIdx->setValue(satellite);
    t.post();
    dm_.TrTable.setValueOf(dm_.TrTable.rowIdByCode(transponder), *dm_.TrTableUsed, true);
    // Each set bit gives one favourite row: favIdx 5 (bits 0 and 2) puts the service in groups 0
    // and 2. Bits from 16 up add no row.
    for (int g = 0; g < 16; ++g) {
        if ((s.favIdx & (1u << g)) == 0)
            continue;
        dm_.FavTable.append();
        dm_.FavTableGroupFav_Code->setValue(g);
        dm_.FavTableService_Code->setValue(code);
        dm_.FavTableTypCh->setValue(s.radio ? 0 : 1);
        // Numbering starts at 1 in each group and runs on through TV and radio services together.
        dm_.FavTableN->setValue(++favCount_[static_cast<std::size_t>(g)]);
        dm_.FavTable.post();
    }
    return code;
}

std::int64_t DemoBuilder::addTimer(std::int64_t service, int year, unsigned month, unsigned day,
                                   int hour, int minute, int lengthMinutes, int mode, int type,
                                   int days) {
    const RowId serviceRow = dm_.ServiceTable.rowIdByCode(service);
    // A timer whose service is not found is still added, as a TV one.
    const Value typCh = serviceRow == kNoRow
                            ? Value(1)
                            : dm_.ServiceTable.storedValue(serviceRow, *dm_.ServiceTableTypCh);
    Table& t = dm_.AlarmTable;
    t.append();
    const std::int64_t code = dm_.AlarmTableCode->asInteger();
    dm_.AlarmTableSTime->setValue(timeOfDay(hour, minute));
    // The length is stored as a time counted from midnight, passed wholly as minutes: 90 goes in
    // as 0 hours and 90 minutes.
    dm_.AlarmTableLongTime->setValue(timeOfDay(0, lengthMinutes));
    dm_.AlarmTableSDate->setValue(dayNumber(year, month, day));
    dm_.AlarmTablealarmDays->setValue(days);
    dm_.AlarmTablealarmType->setValue(type);
    dm_.AlarmTablealarmMode->setValue(mode);
    dm_.AlarmTablealarmSvcType->setValue(typCh);
    dm_.AlarmTableSvcIdx->setValue(service);
    t.post();
    return code;
}

void DemoBuilder::finish() {
    for (std::size_t g = 0; g < favCount_.size(); ++g)
        fdu_.FavCount[g] = favCount_[g];
    for (Table* table : dm_.tables())
        table->first();
    dm_.journal().resume();
    // Cleared after the last row is in, so that the building itself does not count as an unsaved
    // change.
    dm_.setModified(false);
    dm_.AttachTables();
}

}  // namespace mivora
