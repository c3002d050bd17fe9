// Rules that run inside the table events of the channel database.
#include "database/TDM_V2x.h"

namespace mivora {

namespace {

// Null becomes an empty string, so the status panels, the spin edits and the name cache get plain
// text for a field without a value.
std::string textOf(const Value& v) {
    return v.isNull() ? std::string() : v.asText();
}

}  // namespace

// The satellite's Code is used directly as the index into the cache. A code below zero or past the
// end gives an empty name, so a SatIdx outside the cache shows as blank.
std::string TDM_V2x::satNameCacheEntry(std::int64_t code) const {
    if (code < 0 || static_cast<std::size_t>(code) >= SatNameCache.size())
        return {};
    return SatNameCache[static_cast<std::size_t>(code)];
}

std::int64_t TDM_V2x::tpFreqCacheEntry(std::int64_t code) const {
    if (code < 0 || static_cast<std::size_t>(code) >= TpFreqCache.size())
        return 0;
    return TpFreqCache[static_cast<std::size_t>(code)];
}

void TDM_V2x::setStatusPanel(int panel, const Value& value) {
    if (windowFields_)
        windowFields_->setStatusPanelText(panel, textOf(value));
}

void TDM_V2x::setSpinEdit(WindowFields::SpinEdit edit, const std::string& text) {
    if (windowFields_)
        windowFields_->setSpinEditText(edit, text);
}

// Code must already be assigned when this runs, since N is derived from it: Code 4 gives N 5.
void TDM_V2x::SatelliteTableAfterInsert(Table&) {
    SatelliteTableN->setValue(SatelliteTableCode->asInteger() + 1);
    SatelliteTableName->setValue("New_Satellite");
    SatelliteTableUSALS->setValue(0.0);
    SatelliteTablePosition->setValue(0);
    SatelliteTableLnb_Index->setValue(255);
    setStatusPanel(1, SatelliteTableN->value());
}

// Calculated SatName fields read the cache and not this table, so the name has to be stored under
// its Code with each post. Without it, a renamed satellite would keep its old name in the
// transponder and service rows.
void TDM_V2x::SatelliteTableBeforePost(Table&) {
    storeCacheEntry(SatNameCache, SatelliteTableCode->asInteger(),
                    textOf(SatelliteTableName->value()));
}

void TDM_V2x::SatelliteTableAfterScroll(Table& table) {
    const int place = table.recNo();
    setSpinEdit(WindowFields::SpinEdit::TBXSpinEditItem3,
                place > 0 ? std::to_string(place) : std::string());
}

void TDM_V2x::LnbTableAfterInsert(Table&) {
    LnbTableN->setValue(LnbTableCode->asInteger() + 1);
}

void TDM_V2x::TrTableAfterInsert(Table&) {
    TrTableN->setValue(TrTableCode->asInteger() + 1);
    TrTableSatIdx->setValue(currentCode(SatelliteTable));
    TrTableFreq->setValue(0);
    TrTableSr->setValue(0);
    TrTablePolar->setValue(0);
    TrTableUsed->setValue(false);
    setStatusPanel(3, TrTableN->value());
}

void TDM_V2x::TrTableBeforePost(Table&) {
    storeCacheEntry(TpFreqCache, TrTableCode->asInteger(), TrTableFreq->asInteger());
}

void TDM_V2x::TrTableAfterScroll(Table& table) {
    const int place = table.recNo();
    setSpinEdit(WindowFields::SpinEdit::TBXSpinEditItem4,
                place > 0 ? std::to_string(place) : std::string());
}

void TDM_V2x::TrTableCalcFields(CalcRecord& record) {
    record.set(*TrTableSatName, TrTableCalcField(record, *TrTableSatName));
}

// Fields are told apart by address, and a field other than SatName gives a null value.
// TrTableCalcFields goes through here as well, so a whole record and a single field get the same
// result.
Value TDM_V2x::TrTableCalcField(const CalcRecord& record, const Field& field) const {
    if (&field != TrTableSatName)
        return {};
    const Value satIdx = record.get(*TrTableSatIdx);
    return satIdx.isNull() ? std::string() : satNameCacheEntry(satIdx.asInteger());
}

void TDM_V2x::ServiceTableAfterInsert(Table& table) {
    ServiceTableLogicalChNum->setValue(table.recordCount());
    ServiceTableN->setValue(ServiceTableCode->asInteger() + 1);
    ServiceTableName->setValue("New Channel");
    for (Field* pid : {ServiceTableSvcId, ServiceTablePmtPid, ServiceTablePcrPid,
                       ServiceTableVideoPid, ServiceTableAudioPid})
        pid->setValue(0);
    ServiceTableTpIdx->setValue(currentCode(TrTable));
    ServiceTableFavIdx->setValue(0);
    ServiceTableSoundMode->setValue(0);
    ServiceTableSoundLevel->setValue(0);
    ServiceTableSatIdx->setValue(currentCode(SatelliteTable));
    setStatusPanel(5, ServiceTableLogicalChNum->value());
}

void TDM_V2x::ServiceTableBeforeDelete(Table&) {
    // The favourites go first, while the service row still exists, because FavTableBeforeDelete
    // looks the service up to clear its group bit. The filter narrows FavTable to this service and
    // is still set on return.
    FavTable.setFilter("Service_Code = " + std::to_string(ServiceTableCode->asInteger()));
    FavTable.first();
    // Each deletion takes a row out of the filtered view, so the loop ends when the service has no
    // favourites left.
    while (!FavTable.isEmpty())
        FavTable.deleteRecord();
}

void TDM_V2x::ServiceTableAfterScroll(Table&) {
    const std::string n = textOf(ServiceTableN->value());
    setSpinEdit(WindowFields::SpinEdit::TBXSpinEditItem1, n);
    setSpinEdit(WindowFields::SpinEdit::TBXSpinEditItem2, n);
}

void TDM_V2x::ServiceTableCalcFields(CalcRecord& record) {
    for (const Field* field : {ServiceTableSatName, ServiceTableTpName})
        record.set(*field, ServiceTableCalcField(record, *field));
}

Value TDM_V2x::ServiceTableCalcField(const CalcRecord& record, const Field& field) const {
    if (&field == ServiceTableSatName) {
        const Value satIdx = record.get(*ServiceTableSatIdx);
        return satIdx.isNull() ? std::string() : satNameCacheEntry(satIdx.asInteger());
    }
    if (&field == ServiceTableTpName) {
        const Value tpIdx = record.get(*ServiceTableTpIdx);
        // Without a transponder index the value is null, while an index outside the cache gives 0.
        return tpIdx.isNull() ? Value() : Value(tpFreqCacheEntry(tpIdx.asInteger()));
    }
    return {};
}

void TDM_V2x::GroupFavTableAfterInsert(Table&) {
    GroupFavTableN->setValue(GroupFavTableCode->asInteger() + 1);
}

void TDM_V2x::FavTableAfterInsert(Table&) {
    FavTableGroupFav_Code->setValue(currentCode(GroupFavTable));
    FavTableService_Code->setValue(currentCode(ServiceTable));
    FavTableTypCh->setValue(ServiceTableTypCh->value());
    // A stored copy of the text calculated for the service; this rule does not update it if the
    // satellite is renamed later.
    FavTableSatName->setValue(ServiceTableSatName->value());
}

void TDM_V2x::FavTableBeforeDelete(Table&) {
    const std::int64_t serviceCode = FavTableService_Code->asInteger();
    // locate also makes the service the current row, which the edit further down depends on. When
    // it fails, containsCode tells a hidden service from one that does not exist.
    const bool located =
        !FavTableService_Code->isNull() && ServiceTable.locate(*ServiceTableCode, serviceCode);
    if (!located && !ServiceTable.containsCode(serviceCode))
        return;
    // The bit follows the group's N, not its Code. The group is read by row id and not through the
    // current record of GroupFavTable.
    const Value groupN = GroupFavTable.storedValue(
        GroupFavTable.rowIdByCode(FavTableGroupFav_Code->asInteger()), *GroupFavTableN);
    if (groupN.isNull())
        return;
    const std::int64_t n = groupN.asInteger();
    // N 1 to 16 maps to bits 0 to 15. N 3 gives mask 4, and FavIdx 0x10005 becomes 0x10001. An N
    // of 0 would shift by -1, which is undefined, and 17 would reach the receiver data.
    if (n < 1 || n > 16)
        return;  // no group bit to clear
    // Only the group's bit goes; bits 16 to 31 are receiver data and stay.
    const std::uint32_t mask = 1u << (n - 1);
    if (located) {
        const std::uint32_t favIdx = static_cast<std::uint32_t>(ServiceTableFavIdx->asInteger());
        ServiceTable.edit();
        ServiceTableFavIdx->setValue(static_cast<std::int64_t>(favIdx & ~mask));
        ServiceTable.post();
    } else {
        // The service exists but the page filter hides it: clear the bit all
        // the same, or the favourite would come back with the next load.
        const RowId service = ServiceTable.rowIdByCode(serviceCode);
        const std::uint32_t bits = static_cast<std::uint32_t>(
            ServiceTable.storedValue(service, *ServiceTableFavIdx).asInteger());
        ServiceTable.setValueOf(service, *ServiceTableFavIdx,
                                static_cast<std::int64_t>(bits & ~mask));
    }
}

}  // namespace mivora
