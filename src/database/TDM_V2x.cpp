/*
 * Builds the channel database and offers the operations that span its tables. The constructor
 * defines the fields, attaches the record rules, opens the tables and binds the data sources, in
 * that order; DataModuleCreate then fills the lookup lists that the lookup fields search. Changes
 * to the seven data tables go to one journal, which undo and redo play back. Replay runs no record
 * rules, so a listener brings the name and frequency caches into line afterwards. Large replays
 * run with the views detached, and swapContents exchanges rows, caches and history with another
 * module.
 */
#include "database/TDM_V2x.h"

#include "database/DatabaseError.h"
#include "textcoding/Cp1251.h"

#include <optional>
#include <utility>

namespace mivora {

namespace {

// Labels are written here as UTF-8 and converted to CP1251. An empty label makes the column show
// the field name.
FieldDef data(const char* name, FieldType type, bool shown, int width = 0, const char* label = "",
              int size = 0) {
    FieldDef def;
    def.name = name;
    def.type = type;
    def.shown = shown;
    def.width = width;
    def.label = cp1251FromUtf8(label);
    def.size = size;
    return def;
}

FieldDef integer(const char* name, bool shown, int width = 0, const char* label = "") {
    return data(name, FieldType::Integer, shown, width, label);
}

FieldDef centred(const char* name, bool shown, int width = 0) {
    FieldDef def = integer(name, shown, width);
    def.alignment = FieldAlignment::Centre;
    return def;
}

FieldDef boolean(const char* name, bool shown, int width = 0, const char* label = "") {
    return data(name, FieldType::Boolean, shown, width, label);
}

FieldDef text(const char* name, int size, bool shown, int width = 0, const char* label = "") {
    return data(name, FieldType::Text, shown, width, label, size);
}

FieldDef key(bool shown, int width = 0, const char* label = "") {
    return data("Code", FieldType::AutoIncrement, shown, width, label);
}

// lookupKeyField and lookupResultField keep their defaults, so the list must have the fields Code
// and Name. With Polar 1, for example, Polar_Lookup finds Code 1 in PolarName and gives "H".
FieldDef lookup(const char* name, int size, const char* keyField, Table& list, bool shown,
                int width = 0, const char* label = "") {
    FieldDef def = text(name, size, shown, width, label);
    def.kind = FieldKind::Lookup;
    def.keyField = keyField;
    def.lookupTable = &list;
    def.readOnly = true;
    return def;
}

FieldDef calculated(FieldDef def) {
    def.kind = FieldKind::Calculated;
    def.readOnly = true;
    return def;
}

FieldDef timeField(const char* name, int width, const char* label, bool readOnly = false) {
    FieldDef def = data(name, FieldType::Time, true, width, label);
    def.editMask = "!90:00;1;_";
    def.readOnly = readOnly;
    return def;
}

// Code is a plain integer and not an AutoIncrement key, because fillList writes the codes itself,
// starting at 0.
void defineLookupList(Table& list, int nameSize) {
    list.addField(integer("Code", true));
    list.addField(text("Name", nameSize, true));
}

// Only appends: entries already in the list stay. The list must be open, and its first entry is
// current afterwards.
void fillList(Table& list, std::initializer_list<std::pair<int, std::string>> entries) {
    for (const auto& [code, name] : entries) {
        list.append();
        list.field("Code").setValue(code);
        list.field("Name").setValue(name);
        list.post();
    }
    list.first();
}

}  // namespace

// CP1251 uses one byte per letter, so "Еженедельно" takes 11 bytes here instead of 22 in UTF-8.
// The order must match the members of TimerNames, as the names are assigned by position.
TimerNames TimerNames::builtIn() {
    return {cp1251FromUtf8("Один раз"), cp1251FromUtf8("Ежедневно"), cp1251FromUtf8("Еженедельно"),
            cp1251FromUtf8("Просмотр"), cp1251FromUtf8("Запись")};
}

TDM_V2x::TDM_V2x() : clock_(localNow) {
    // The fields must exist before the rules are bound, since bindRules sets onChange through the
    // field pointers stored here. The rules are in place before the tables open, so an event
    // raised while opening already reaches them.
    defineTables();
    bindRules();
    // The lookup lists get no change recorder, so filling them or renaming an entry does not
    // become an undo step.
    for (Table* list : {&PolarName, &SoundMode, &ChMode, &PositionerMode, &DiSEqC_10Mode,
                        &DiSEqC_11Mode, &TypLNBMode, &AlarmMode, &AlarmType})
        list->open();
    for (Table* table : tables()) {
        table->setChangeRecorder(&journal_);
        table->open();
    }
    // Views that follow thousands of single changes cost far more than the changes.
    journal_.addListener(
        {.replayed = [this](const ChangeJournal::Command& step) { refreshCaches(step); },
         .largeReplayBegins = [this] { DetachTables(); },
         .largeReplayEnded =
             [this] {
                 AttachTables();
             }});
    const std::pair<DataSource*, Table*> sources[] = {
        {&SatelliteTable_DataSource, &SatelliteTable},
        {&LnbTable_DataSource, &LnbTable},
        {&TrTable_DataSource, &TrTable},
        {&ServiceTable_DataSource, &ServiceTable},
        {&GroupFavTable_DataSource, &GroupFavTable},
        {&FavTable_DataSource, &FavTable},
        {&AlarmTableSource, &AlarmTable},
        {&ChMode_DataSource, &ChMode},
        {&SoundMode_DataSource, &SoundMode},
        {&TypLNBMode_DataSource, &TypLNBMode},
        {&PositionerMode_DataSource, &PositionerMode},
        {&AlarmModeSource, &AlarmMode},
        {&AlarmTypeSource, &AlarmType},
    };
    for (const auto& [source, table] : sources)
        source->setTable(table);
}

// The order matters: swapContents pairs the tables of two modules by position. The lookup lists
// are left out, so reopening, recording and swapping do not touch them.
std::array<Table*, 7> TDM_V2x::tables() {
    return {&SatelliteTable, &LnbTable, &TrTable,   &ServiceTable,
            &GroupFavTable,  &FavTable, &AlarmTable};
}

// The addresses of the fields are kept for the rules, so addField must leave earlier fields where
// they are when it adds more.
void TDM_V2x::defineTables() {
    defineLookupList(PolarName, 1);
    defineLookupList(SoundMode, 10);
    defineLookupList(ChMode, 10);
    defineLookupList(PositionerMode, 10);
    defineLookupList(DiSEqC_10Mode, 10);
    defineLookupList(DiSEqC_11Mode, 10);
    defineLookupList(TypLNBMode, 13);
    defineLookupList(AlarmMode, 15);
    defineLookupList(AlarmType, 10);

    Table& sat = SatelliteTable;
    sat.setIndexName("SatelliteTableIndex2");
    SatelliteTableCode = &sat.addField(key(false, 8, "N"));
    SatelliteTableN = &sat.addField(centred("N", true, 6));
    SatelliteTableName = &sat.addField(text("Name", 32, true, 27));
    SatelliteTableUSALS = &sat.addField(data("USALS", FieldType::Float, true, 10));
    SatelliteTablePosition = &sat.addField(integer("Position", false, 12));
    SatelliteTableLnb_Index = &sat.addField(integer("Lnb_Index", false, 12));

    Table& lnb = LnbTable;
    lnb.setIndexName("LnbTableIndex2");
    LnbTableCode = &lnb.addField(key(false, 0, "N"));
    LnbTableN = &lnb.addField(centred("N", true, 3));
    lnb.addField(integer("Type", false, 0, "type"));
    lnb.addField(integer("ResByte", false));
    lnb.addField(integer("Freq", true, 5, "Freq\\Single"));
    lnb.addField(integer("LowFreq", true, 10, "LowFreq\\Universal"));
    lnb.addField(integer("HighFreq", true, 4, "HighFreq\\Universal"));
    lnb.addField(lookup("Diseqc10Name", 10, "Diseqc10", DiSEqC_10Mode, true, 6, "Diseqc 1.0 "));
    lnb.addField(lookup("Diseqc11Name", 10, "Diseqc11", DiSEqC_11Mode, true, 6, "Diseqc 1.1"));
    lnb.addField(integer("Diseqc10", false));
    lnb.addField(integer("Diseqc11", false));
    lnb.addField(integer("Legacy", false));
    lnb.addField(integer("SkewHor", false));
    lnb.addField(integer("SkewVer", false));
    lnb.addField(boolean("LnbPower", true, 5));
    lnb.addField(boolean("V12", true, 3));
    lnb.addField(boolean("Kh22", true, 4));
    lnb.addField(integer("Positioner", false));
    lnb.addField(boolean("Used", true, 3));
    lnb.addField(integer("ResBit", false));
    lnb.addField(integer("PositionerIdx", false));

    Table& tr = TrTable;
    tr.setIndexName("TrTableIndex2");
    tr.setFilterable(true);
    TrTableCode = &tr.addField(key(false));
    TrTableN = &tr.addField(centred("N", true, 3));
    tr.addField(text("NetName", 32, true, 5));
    TrTableFreq = &tr.addField(integer("Freq", true, 5));
    TrTableSr = &tr.addField(integer("Sr", true, 4));
    tr.addField(integer("OrgNetId", false));
    tr.addField(integer("TsId", true, 4));
    TrTableSatIdx = &tr.addField(integer("SatIdx", false));
    tr.addField(integer("NameIndex", false));
    TrTablePolar = &tr.addField(integer("Polar", false));
    tr.addField(integer("EchoEit", false));
    tr.addField(integer("BellEit", false));
    tr.addField(integer("ResBit", false));
    tr.addField(lookup("Polar_Lookup", 1, "Polar", PolarName, true, 4, "Polar"));
    TrTableSatName = &tr.addField(calculated(text("SatName", 32, true, 7)));
    TrTableUsed = &tr.addField(boolean("Used", false));

    Table& svc = ServiceTable;
    svc.setIndexName("ServiceTableIndex2");
    svc.setFilterable(true);
    ServiceTableCode = &svc.addField(key(false, 6));
    ServiceTableN = &svc.addField(centred("N", true, 4));
    ServiceTableLogicalChNum = &svc.addField(integer("LogicalChNum", false, 3, "N"));
    svc.addField(integer("CodePage", false));
    ServiceTableName = &svc.addField(text("Name", 32, true, 8));
    ServiceTableSvcId = &svc.addField(integer("SvcId", true, 5));
    ServiceTablePmtPid = &svc.addField(integer("PmtPid", true, 6));
    ServiceTablePcrPid = &svc.addField(integer("PcrPid", true, 5));
    ServiceTableVideoPid = &svc.addField(integer("VideoPid", true, 7));
    ServiceTableAudioPid = &svc.addField(integer("AudioPid", true, 6));
    ServiceTableSatName = &svc.addField(calculated(text("SatName", 32, true, 8)));
    // Holds the transponder's frequency, not a text: ServiceTableCalcField reads it from
    // TpFreqCache under TpIdx.
    ServiceTableTpName = &svc.addField(calculated(integer("TpName", true, 7)));
    svc.addField(boolean("IsAc3", false, 3, "Ac3"));
    svc.addField(integer("AudioAuto", false, 10));
    svc.addField(integer("AudioRes", false, 10));
    svc.addField(integer("NameIndex", false, 10));
    ServiceTableTpIdx = &svc.addField(integer("TpIdx", false, 10));
    ServiceTableFavIdx = &svc.addField(integer("FavIdx", false, 10));
    svc.addField(integer("CaSystemId", false, 10));
    svc.addField(integer("CurCaSystem", false, 10));
    svc.addField(integer("TunerNum", false, 10));
    svc.addField(boolean("IsSkip", false, 4, "Skip"));
    svc.addField(boolean("IsCas", false, 3, "Cas"));
    svc.addField(boolean("IsLock", false, 4, "Lock"));
    svc.addField(integer("IsRenamed", false, 10));
    svc.addField(integer("IsEitAvail", false, 10));
    ServiceTableSoundMode = &svc.addField(integer("SoundMode", false, 10));
    ServiceTableSoundLevel = &svc.addField(integer("SoundLevel", false, 10));
    svc.addField(integer("MarkBit", false, 10));
    svc.addField(integer("DelCheck", false, 10));
    svc.addField(integer("ResBit", false, 10));
    ServiceTableTypCh = &svc.addField(integer("TypCh", false, 10));
    ServiceTableSatIdx = &svc.addField(integer("SatIdx", false, 10));
    svc.addField(text("CaSystem", 10, true, 7));

    Table& group = GroupFavTable;
    group.setIndexName("GroupFavTableIndex2");
    GroupFavTableCode = &group.addField(key(false));
    GroupFavTableN = &group.addField(centred("N", true));
    GroupFavTableName = &group.addField(text("Name", 127, true));

    Table& fav = FavTable;
    fav.setIndexName("FavTableIndex2");
    fav.setFilterable(true);
    FavTableCode = &fav.addField(key(true, 10));
    FavTableN = &fav.addField(centred("N", true));
    FavTableGroupFav_Code = &fav.addField(integer("GroupFav_Code", true, 16));
    FavTableService_Code = &fav.addField(integer("Service_Code", true, 20));
    FavTableTypCh = &fav.addField(integer("TypCh", true));
    // Searches the service table itself, with Service_Code matched against Code, so the name is
    // not stored with the favourite. SatName below is a stored field that the insert rule fills.
    fav.addField(lookup("SeviceName", 32, "Service_Code", ServiceTable, true, 0, "Sevice Name"));
    FavTableSatName = &fav.addField(text("SatName", 32, true));
    // Deleting a service filters the favourites by it, once per service.
    fav.addFilterIndex("Service_Code");
    fav.addFilterIndex("GroupFav_Code");
    svc.addFilterIndex("SatIdx");
    svc.addFilterIndex("TpIdx");
    tr.addFilterIndex("SatIdx");

    Table& alarm = AlarmTable;
    AlarmTableCode = &alarm.addField(key(false, 8));
    AlarmTableSTime = &alarm.addField(timeField("STime", 9, "Время начала"));
    // Views edit the start and the duration but not the end. Writing either of those two runs
    // AlarmTableLongTimeChange.
    AlarmTableETime = &alarm.addField(timeField("ETime", 9, "Время конца", true));
    AlarmTableLongTime = &alarm.addField(timeField("LongTime", 10, "Длит."));
    FieldDef sdate = data("SDate", FieldType::Date, true, 8, "Дата начала");
    sdate.editMask = "!99/99/00;1;_";
    AlarmTableSDate = &alarm.addField(sdate);
    AlarmTablealarmDays = &alarm.addField(integer("alarmDays", false, 10));
    AlarmTablealarmDaysName =
        &alarm.addField(calculated(text("alarmDaysName", 50, true, 0, "Дни недели")));
    AlarmTablealarmType = &alarm.addField(integer("alarmType", false, 9, "Тип"));
    AlarmTablealarmTypeName =
        &alarm.addField(lookup("alarmTypeName", 10, "alarmType", AlarmType, true, 0, "Тип"));
    AlarmTablealarmSvcType = &alarm.addField(integer("alarmSvcType", false, 10));
    // The service type shares the channel mode list: alarmSvcType 1 shows "TV" and 0 shows
    // "Radio".
    alarm.addField(lookup("SvcTypeName", 10, "alarmSvcType", ChMode, true));
    AlarmTablealarmMode = &alarm.addField(integer("alarmMode", false, 10, "Режим"));
    AlarmTablealarmModeName =
        &alarm.addField(lookup("alarmModeName", 20, "alarmMode", AlarmMode, true, 0, "Режим"));
    AlarmTableSvcIdx = &alarm.addField(integer("SvcIdx", false, 10));
    AlarmTableSvcName =
        &alarm.addField(lookup("SvcName", 32, "SvcIdx", ServiceTable, true, 0, "Канал"));
}

// The handlers capture this, so the module must stay at its address while its tables can raise
// events.
void TDM_V2x::bindRules() {
    SatelliteTable.afterInsert = [this](Table& t) {
        SatelliteTableAfterInsert(t);
    };
    SatelliteTable.beforePost = [this](Table& t) {
        SatelliteTableBeforePost(t);
    };
    SatelliteTable.afterScroll = [this](Table& t) {
        SatelliteTableAfterScroll(t);
    };
    LnbTable.afterInsert = [this](Table& t) {
        LnbTableAfterInsert(t);
    };
    TrTable.afterInsert = [this](Table& t) {
        TrTableAfterInsert(t);
    };
    TrTable.beforePost = [this](Table& t) {
        TrTableBeforePost(t);
    };
    TrTable.afterScroll = [this](Table& t) {
        TrTableAfterScroll(t);
    };
    // Calculated fields have two entries: onCalcFields fills a whole record, onCalcField gives one
    // value. A new calculated field has to be answered by both, or its value would depend on which
    // one is asked.
    TrTable.onCalcFields = [this](CalcRecord& r) {
        TrTableCalcFields(r);
    };
    TrTable.onCalcField = [this](const CalcRecord& r, const Field& f) {
        return TrTableCalcField(r, f);
    };
    ServiceTable.afterInsert = [this](Table& t) {
        ServiceTableAfterInsert(t);
    };
    // Deleting a service sets off a chain: this rule deletes its favourites, and each of those
    // runs FavTable.beforeDelete, which clears a group bit in the service's FavIdx while the
    // service row still exists.
    ServiceTable.beforeDelete = [this](Table& t) {
        ServiceTableBeforeDelete(t);
    };
    ServiceTable.afterScroll = [this](Table& t) {
        ServiceTableAfterScroll(t);
    };
    ServiceTable.onCalcFields = [this](CalcRecord& r) {
        ServiceTableCalcFields(r);
    };
    ServiceTable.onCalcField = [this](const CalcRecord& r, const Field& f) {
        return ServiceTableCalcField(r, f);
    };
    GroupFavTable.afterInsert = [this](Table& t) {
        GroupFavTableAfterInsert(t);
    };
    FavTable.afterInsert = [this](Table& t) {
        FavTableAfterInsert(t);
    };
    FavTable.beforeDelete = [this](Table& t) {
        FavTableBeforeDelete(t);
    };
    AlarmTable.onCalcFields = [this](CalcRecord& r) {
        AlarmTableCalcFields(r);
    };
    AlarmTable.onCalcField = [this](const CalcRecord& r, const Field& f) {
        return AlarmTableCalcField(r, f);
    };
    AlarmTable.afterInsert = [this](Table& t) {
        AlarmTableAfterInsert(t);
    };
    AlarmTable.afterScroll = [this](Table& t) {
        AlarmTableAfterScroll(t);
    };
    // Start time and duration share one handler, which is given the field that was written. It
    // runs after writes by code too, not only after edits in a view.
    AlarmTableSTime->onChange = [this](Field& f) {
        AlarmTableLongTimeChange(f);
    };
    AlarmTableLongTime->onChange = [this](Field& f) {
        AlarmTableLongTimeChange(f);
    };
}

// The lists must be open, which the constructor sees to. Call it once, as entries are only
// appended. The timer names are stored without conversion, so they have to arrive in CP1251, as
// builtIn gives them.
void TDM_V2x::DataModuleCreate(const TimerNames& names) {
    fillList(PolarName, {{0, "V"}, {1, "H"}});
    fillList(SoundMode, {{0, "Stereo"}, {1, "Mono"}, {2, "Left"}, {3, "Right"}});
    fillList(ChMode, {{0, "Radio"}, {1, "TV"}});
    fillList(PositionerMode, {{0, "Off"}, {1, "DiSEqC 1.2"}, {2, "USALS"}});
    fillList(DiSEqC_10Mode, {{0, "Off"}, {1, "1/4"}, {2, "2/4"}, {3, "3/4"}, {4, "4/4"}});
    fillList(DiSEqC_11Mode, {{0, "Off"}});
    // Adds Code 1 as "1/16" up to Code 16 as "16/16" after the "Off" entry with Code 0.
    for (int i = 1; i <= 16; ++i) {
        DiSEqC_11Mode.append();
        DiSEqC_11Mode.field("Code").setValue(i);
        DiSEqC_11Mode.field("Name").setValue(std::to_string(i) + "/16");
        DiSEqC_11Mode.post();
    }
    DiSEqC_11Mode.first();
    fillList(TypLNBMode, {{0, "Single"},
                          {1, "Universal"},
                          {2, "OCS-DP"},
                          {3, "Legacy Twin 1"},
                          {4, "Legacy Twin 2"},
                          {5, "Legacy Quad 1"},
                          {6, "Legacy Quad 2"}});
    fillList(AlarmMode,
             {{0, "Off"}, {1, names.alarmMode1}, {2, names.alarmMode2}, {3, names.alarmMode3}});
    fillList(AlarmType, {{0, names.alarmType1}, {1, names.alarmType2}});
}

void TDM_V2x::renameListEntry(Table& list, std::int64_t code, const std::string& name) {
    // locate must come first, since edit acts on the row it made current. An unknown code or a
    // refused edit leaves the names unchanged.
    if (!list.locate("Code", Value(static_cast<long long>(code))) || !list.edit())
        return;
    list.field("Name").setValue(name);
    list.post();
    // The cursor ends on the first entry, not on the renamed one or the one that was current
    // before.
    list.first();
}

void TDM_V2x::ReopenTables() {
    for (Table* table : tables()) {
        table->close();
        table->open();
    }
}

// Calls may nest, and each needs a matching AttachTables; otherwise the controls stay disabled and
// the sources unbound.
void TDM_V2x::DetachTables() {
    const std::pair<Table*, DataSource*> pairs[] = {
        {&SatelliteTable, &SatelliteTable_DataSource},
        {&LnbTable, &LnbTable_DataSource},
        {&TrTable, &TrTable_DataSource},
        {&ServiceTable, &ServiceTable_DataSource},
        {&GroupFavTable, &GroupFavTable_DataSource},
        {&FavTable, &FavTable_DataSource},
    };
    for (const auto& [table, source] : pairs) {
        table->disableControls();
        source->setTable(nullptr);
    }
    // The timer grid stays bound during a load.
    AlarmTable.disableControls();
}

void TDM_V2x::AttachTables() {
    const std::pair<Table*, DataSource*> pairs[] = {
        {&SatelliteTable, &SatelliteTable_DataSource},
        {&LnbTable, &LnbTable_DataSource},
        {&TrTable, &TrTable_DataSource},
        {&ServiceTable, &ServiceTable_DataSource},
        {&GroupFavTable, &GroupFavTable_DataSource},
        {&FavTable, &FavTable_DataSource},
    };
    for (const auto& [table, source] : pairs) {
        table->enableControls();
        // After two DetachTables calls the first AttachTables still finds the controls disabled
        // and leaves the source unbound; the second binds it. Binding earlier would let the views
        // follow the rest of the outer operation.
        if (!table->controlsDisabled())
            source->setTable(table);
    }
    AlarmTable.enableControls();
}

void TDM_V2x::ClearFilters() {
    for (Table* table :
         {&SatelliteTable, &LnbTable, &TrTable, &ServiceTable, &GroupFavTable, &FavTable})
        table->setFilter("");
}

void TDM_V2x::deleteAllWhere(Table& table, const std::string& filterText) {
    table.parseFilter(filterText);  // refuse a bad text before anything changes
    DetachedViews detached(*this);
    table.setFilter(filterText);
    table.first();
    // Each deletion shrinks the filtered view until it is empty. With "SatIdx = 2" only rows with
    // that value go, and a before-delete rule of the table runs for each. The filter is still set
    // on return, so the remaining rows show again only after it is changed or cleared.
    while (!table.isEmpty())
        table.deleteRecord();
}

void TDM_V2x::DeleteServicesWhere(const std::string& filterText) {
    deleteAllWhere(ServiceTable, filterText);
}

// TrTable has no before-delete rule, so services that point at a deleted transponder keep their
// TpIdx and have to be removed by a DeleteServicesWhere of their own.
void TDM_V2x::DeleteTranspondersWhere(const std::string& filterText) {
    deleteAllWhere(TrTable, filterText);
}

// Returns 0 without a Code field or a current row. The insert rules store the result as it is, so
// a record added while the parent table is empty gets 0 as its parent code.
std::int64_t TDM_V2x::currentCode(const Table& table) {
    const Field* code = table.codeField();
    if (!code || !table.hasCurrent())
        return 0;
    return code->asInteger();
}

// A pending edit is a change of its own: it is posted so that undo takes it
// back first. False when it could not be posted and was cancelled instead.
bool TDM_V2x::settlePendingEdits() {
    bool posted = true;
    for (Table* table : tables()) {
        if (!table->isEditing())
            continue;
        // The failure is caught per table, so one refused post does not keep the later tables from
        // being settled. Errors other than DatabaseError pass through.
        try {
            table->post();
        } catch (const DatabaseError&) {
            table->cancel();
            posted = false;
        }
    }
    return posted;
}

Table* TDM_V2x::tableWithPendingChange() {
    for (Table* table : tables())
        if (table->hasPendingChange())
            return table;
    return nullptr;
}

std::uint64_t TDM_V2x::contentRevision() {
    // Adds up the journal's counter and those of the seven tables, so a caller compares one
    // number. It is of use only against an earlier reading of the same module.
    std::uint64_t revision = journal_.revision();
    for (const Table* table : tables())
        revision += table->editRevision();
    return revision;
}

// The name and frequency caches hold what the rows put back hold.
void TDM_V2x::refreshCaches(const ChangeJournal::Command& step) {
    // Replay skips the before-post rules that normally fill the caches. If a satellite with Code 3
    // goes back from "B" to "A", slot 3 would still say "B" and its transponders would show that
    // name.
    for (const ChangeJournal::Entry& entry : step.entries) {
        // An undone insert leaves an entry whose row is gone, so there is nothing to read; its
        // cache slot keeps the old value.
        if (entry.table == &SatelliteTable && SatelliteTable.containsRow(entry.row)) {
            const Value code = SatelliteTable.valueOf(entry.row, *SatelliteTableCode);
            storeCacheEntry(SatNameCache, code.asInteger(),
                            SatelliteTable.valueOf(entry.row, *SatelliteTableName).asText());
        } else if (entry.table == &TrTable && TrTable.containsRow(entry.row)) {
            const Value code = TrTable.valueOf(entry.row, *TrTableCode);
            storeCacheEntry(TpFreqCache, code.asInteger(),
                            TrTable.valueOf(entry.row, *TrTableFreq).asInteger());
        }
    }
}

// A pending edit that can be posted becomes the newest step, and that is the step undone here.
const ChangeJournal::Command* TDM_V2x::undo() {
    if (!settlePendingEdits())
        return nullptr;  // the cancelled edit was the step taken back
    return journal_.undo();
}

const ChangeJournal::Command* TDM_V2x::redo() {
    // Settled first as in undo, since replay would cancel a pending edit. If it had to be
    // cancelled here, nothing is redone.
    if (!settlePendingEdits())
        return nullptr;
    return journal_.redo();
}

void TDM_V2x::swapContents(TDM_V2x& other) {
    auto mine = tables();
    auto theirs = other.tables();
    for (std::size_t i = 0; i < mine.size(); ++i)
        mine[i]->swapContents(*theirs[i]);
    // The caches go with the rows: calculated names and frequencies are looked up in them by the
    // codes those rows hold.
    std::swap(caches(), other.caches());
    // A journal entry names its table by pointer. After the swap the rows recorded for mine[i]
    // live in theirs[i] and the other way round, so each pointer is exchanged for its counterpart;
    // otherwise undo would act on the wrong module's rows.
    journal_.swapHistory(other.journal_, [&](Table* table) -> Table* {
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (table == mine[i])
                return theirs[i];
            if (table == theirs[i])
                return mine[i];
        }
        return table;
    });
}

}  // namespace mivora
