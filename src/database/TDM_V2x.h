#pragma once

#include "database/ChangeJournal.h"
#include "database/DataSource.h"
#include "database/Table.h"
#include "database/TimeValues.h"
#include "database/WindowFields.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mivora {

// Codes index the side tables; a code far beyond any real file is not cached.
inline constexpr std::int64_t kCacheCodeLimit = 1 << 24;

template <typename T>
void storeCacheEntry(std::vector<T>& cache, std::int64_t code, T value) {
    if (code < 0 || code >= kCacheCodeLimit)
        return;
    if (static_cast<std::size_t>(code) >= cache.size())
        cache.resize(static_cast<std::size_t>(code) + 1);
    cache[static_cast<std::size_t>(code)] = std::move(value);
}

// The five timer names of the constant store, in store order. Windows-1251.
struct TimerNames {
    std::string alarmMode1, alarmMode2, alarmMode3, alarmType1, alarmType2;
    static TimerNames builtIn();
};

// The satellite names and transponder frequencies by Code, which the rules fill as rows
// are posted; they keep the entries of rows since removed, so they travel with the rows
// whole (a copy of the database, a switch, a replacement of its contents), never rebuilt.
struct CodeCaches {
    std::vector<std::string> SatNameCache;
    std::vector<std::int64_t> TpFreqCache;
};

// The channel database of one opened file: seven tables with their record
// rules, the constant lookup lists and the data sources the window binds to.
class TDM_V2x : public CodeCaches {
public:
    TDM_V2x();
    TDM_V2x(const TDM_V2x&) = delete;
    TDM_V2x& operator=(const TDM_V2x&) = delete;

    // Fills the lookup lists; the timer names come from the language file.
    void DataModuleCreate(const TimerNames& names = TimerNames::builtIn());

    void ReopenTables();
    void DetachTables();
    void AttachTables();
    void ClearFilters();

    // Delete every row that passes the filter text. A text that is not a
    // valid filter throws FilterError before anything is deleted.
    void DeleteServicesWhere(const std::string& filterText);
    void DeleteTranspondersWhere(const std::string& filterText);

    // The seven tables, in the order of ReopenTables.
    std::array<Table*, 7> tables();

    void setWindowFields(WindowFields* fields) { windowFields_ = fields; }
    // Tests give a fixed clock; the program uses the local time.
    void setClock(std::function<LocalNow()> clock) { clock_ = std::move(clock); }

    ChangeJournal& journal() { return journal_; }
    bool isModified() const { return journal_.isModified(); }
    void setModified(bool modified) { journal_.setModified(modified); }

    // Undo and redo of whole commands through the journal. A pending edit is posted first
    // (and so becomes the command undone); one that cannot be posted is cancelled
    // instead. The caches follow the rows put back and large replays run with the views
    // detached, both as listeners of the journal; so does any state outside the tables.
    const ChangeJournal::Command* undo();
    const ChangeJournal::Command* redo();
    bool canUndo() const { return journal_.canUndo(); }
    bool canRedo() const { return journal_.canRedo(); }
    // Posts every pending edit; one that cannot be posted is cancelled (false then).
    bool settlePendingEdits();
    // The table holding a row edit or insert that posting would record; null when none does.
    Table* tableWithPendingChange();
    // Grows with every change of the tables, pending edits included, so that a copy of the
    // database can tell whether it is still current.
    std::uint64_t contentRevision();

    // Exchanges the rows of all seven tables, the caches and the recorded
    // history with another database, so that a file can be loaded into a
    // fresh one and switched in only when the load succeeded. Views, filters,
    // events and state hooks stay with each database; the views get a Reset.
    void swapContents(TDM_V2x& other);

    // Code of the row the cursor stands on, 0 when the table has none.
    static std::int64_t currentCode(const Table& table);

    // Name and frequency side tables, indexed by Code; they grow with the codes used.
    std::string satNameCacheEntry(std::int64_t code) const;
    std::int64_t tpFreqCacheEntry(std::int64_t code) const;
    CodeCaches& caches() { return *this; }
    const CodeCaches& caches() const { return *this; }

    // --- tables
    Table SatelliteTable{"SatelliteTable"};
    Table LnbTable{"LnbTable"};
    Table TrTable{"TrTable"};
    Table ServiceTable{"ServiceTable"};
    Table GroupFavTable{"GroupFavTable"};
    Table FavTable{"FavTable"};
    Table AlarmTable{"AlarmTable"};

    // --- lookup lists
    Table PolarName{"PolarName"};
    Table SoundMode{"SoundMode"};
    Table ChMode{"ChMode"};
    Table PositionerMode{"PositionerMode"};
    Table DiSEqC_10Mode{"DiSEqC_10Mode"};
    Table DiSEqC_11Mode{"DiSEqC_11Mode"};
    Table TypLNBMode{"TypLNBMode"};
    Table AlarmMode{"AlarmMode"};
    Table AlarmType{"AlarmType"};

    // --- data sources
    DataSource SatelliteTable_DataSource{"SatelliteTable_DataSource"};
    DataSource LnbTable_DataSource{"LnbTable_DataSource"};
    DataSource TrTable_DataSource{"TrTable_DataSource"};
    DataSource ServiceTable_DataSource{"ServiceTable_DataSource"};
    DataSource GroupFavTable_DataSource{"GroupFavTable_DataSource"};
    DataSource FavTable_DataSource{"FavTable_DataSource"};
    DataSource AlarmTableSource{"AlarmTableSource"};
    DataSource ChMode_DataSource{"ChMode_DataSource"};
    DataSource SoundMode_DataSource{"SoundMode_DataSource"};
    DataSource TypLNBMode_DataSource{"TypLNBMode_DataSource"};
    DataSource PositionerMode_DataSource{"PositionerMode_DataSource"};
    DataSource AlarmModeSource{"AlarmModeSource"};
    DataSource AlarmTypeSource{"AlarmTypeSource"};

    // --- field objects the rules use
    Field* SatelliteTableCode;
    Field* SatelliteTableN;
    Field* SatelliteTableName;
    Field* SatelliteTableUSALS;
    Field* SatelliteTablePosition;
    Field* SatelliteTableLnb_Index;
    Field* LnbTableCode;
    Field* LnbTableN;
    Field* TrTableCode;
    Field* TrTableN;
    Field* TrTableFreq;
    Field* TrTableSr;
    Field* TrTableSatIdx;
    Field* TrTablePolar;
    Field* TrTableUsed;
    Field* TrTableSatName;
    Field* ServiceTableCode;
    Field* ServiceTableN;
    Field* ServiceTableLogicalChNum;
    Field* ServiceTableName;
    Field* ServiceTableSvcId;
    Field* ServiceTablePmtPid;
    Field* ServiceTablePcrPid;
    Field* ServiceTableVideoPid;
    Field* ServiceTableAudioPid;
    Field* ServiceTableSatName;
    Field* ServiceTableTpName;
    Field* ServiceTableTpIdx;
    Field* ServiceTableFavIdx;
    Field* ServiceTableSoundMode;
    Field* ServiceTableSoundLevel;
    Field* ServiceTableTypCh;
    Field* ServiceTableSatIdx;
    Field* GroupFavTableCode;
    Field* GroupFavTableN;
    Field* GroupFavTableName;
    Field* FavTableCode;
    Field* FavTableN;
    Field* FavTableGroupFav_Code;
    Field* FavTableService_Code;
    Field* FavTableTypCh;
    Field* FavTableSatName;
    Field* AlarmTableCode;
    Field* AlarmTableSTime;
    Field* AlarmTableETime;
    Field* AlarmTableLongTime;
    Field* AlarmTableSDate;
    Field* AlarmTablealarmDays;
    Field* AlarmTablealarmDaysName;
    Field* AlarmTablealarmType;
    Field* AlarmTablealarmTypeName;
    Field* AlarmTablealarmSvcType;
    Field* AlarmTablealarmMode;
    Field* AlarmTablealarmModeName;
    Field* AlarmTableSvcIdx;
    Field* AlarmTableSvcName;

    // --- record rules
    void SatelliteTableAfterInsert(Table& table);
    void SatelliteTableBeforePost(Table& table);
    void SatelliteTableAfterScroll(Table& table);
    void LnbTableAfterInsert(Table& table);
    void TrTableAfterInsert(Table& table);
    void TrTableBeforePost(Table& table);
    void TrTableAfterScroll(Table& table);
    void TrTableCalcFields(CalcRecord& record);
    Value TrTableCalcField(const CalcRecord& record, const Field& field) const;
    void ServiceTableAfterInsert(Table& table);
    void ServiceTableBeforeDelete(Table& table);
    void ServiceTableAfterScroll(Table& table);
    void ServiceTableCalcFields(CalcRecord& record);
    Value ServiceTableCalcField(const CalcRecord& record, const Field& field) const;
    void GroupFavTableAfterInsert(Table& table);
    void FavTableAfterInsert(Table& table);
    void FavTableBeforeDelete(Table& table);

    // --- timer rules
    void AlarmTableCalcFields(CalcRecord& record);
    Value AlarmTableCalcField(const CalcRecord& record, const Field& field) const;
    void AlarmTableLongTimeChange(Field& field);
    void AlarmTableAfterInsert(Table& table);
    void AlarmTableAfterScroll(Table& table);

    // Weekday abbreviations of alarmDays bits 1 to 7 ("Mo.We.Fr."), Monday first.
    using WeekdayNames = std::array<std::string, 7>;
    static const WeekdayNames& builtInWeekdayNames();
    static std::string weekdayNames(std::int64_t alarmDays,
                                    const WeekdayNames& names = builtInWeekdayNames());
    // Gives the entry of a constant lookup list another name (the user's language).
    static void renameListEntry(Table& list, std::int64_t code, const std::string& name);
    // The abbreviations the timer grid shows, in the user's language.
    void setWeekdayNames(WeekdayNames names) { weekdayNames_ = std::move(names); }

private:
    WeekdayNames weekdayNames_ = builtInWeekdayNames();

    void defineTables();
    void bindRules();
    void setStatusPanel(int panel, const Value& value);
    void setSpinEdit(WindowFields::SpinEdit edit, const std::string& text);
    void deleteAllWhere(Table& table, const std::string& filterText);
    void refreshCaches(const ChangeJournal::Command& step);

    ChangeJournal journal_;
    WindowFields* windowFields_ = nullptr;
    std::function<LocalNow()> clock_;
};

// DetachTables for as long as it lives; the views are attached again however
// the bulk operation ends.
class DetachedViews {
public:
    explicit DetachedViews(TDM_V2x& dm) : dm_(dm) { dm_.DetachTables(); }
    ~DetachedViews() { dm_.AttachTables(); }
    DetachedViews(const DetachedViews&) = delete;
    DetachedViews& operator=(const DetachedViews&) = delete;

private:
    TDM_V2x& dm_;
};

}  // namespace mivora
