/*
 * Copies one database's satellites, transponders, services and group names into memory, where they
 * can be compared without going back to the tables. read() fills the vectors and maps satellite
 * and transponder Codes to vector positions as it goes; the lookups and the text methods depend on
 * those maps. After satellites or transponders are erased or reordered, reindex() has to run
 * before the next lookup. Names stay in CP1251 until satelliteText() or a caller converts them.
 */
#include "exchange/DatabaseSnapshot.h"

#include "database/TDM_V2x.h"
#include "exchange/StoredRows.h"
#include "textcoding/Cp1251.h"

namespace mivora {

// The order matters: compared holds its values in the same order, so position i here names value i
// there.
const std::vector<const char*> DatabaseSnapshot::kSatelliteFields = {"Name", "USALS", "Position",
                                                                     "Lnb_Index"};
const std::vector<const char*> DatabaseSnapshot::kTransponderFields = {
    "Freq", "Polar", "Sr", "NetName", "OrgNetId", "TsId"};
// Name, the key fields and the flags have kinds of their own.
const std::vector<const char*> DatabaseSnapshot::kServiceFields = {
    "PmtPid", "PcrPid", "VideoPid", "AudioPid", "IsAc3", "SoundMode", "CaSystemId", "CaSystem"};

namespace {

// Looks the names up once per table instead of once per row. The pointers refer to the table's own
// fields and are good only while those exist.
std::vector<const Field*> fieldsOf(const Table& table, const std::vector<const char*>& names) {
    std::vector<const Field*> fields;
    for (const char* name : names)
        fields.push_back(&table.field(name));
    return fields;
}

std::vector<Value> valuesOf(const std::vector<Value>& row,
                            const std::vector<const Field*>& fields) {
    std::vector<Value> values;
    values.reserve(fields.size());
    for (const Field* field : fields)
        values.push_back(storedValue(row, *field));
    return values;
}

// A null never reaches asInteger() here: read() passes -1 for references to other rows and 0 for
// plain numbers.
std::int64_t integerOr(const Value& value, std::int64_t none) {
    return value.isNull() ? none : value.asInteger();
}

}  // namespace

DatabaseSnapshot DatabaseSnapshot::read(const TDM_V2x& dm) {
    DatabaseSnapshot snapshot;

    const Table& sats = dm.SatelliteTable;
    const auto satFields = fieldsOf(sats, kSatelliteFields);
    snapshot.satellites.reserve(static_cast<std::size_t>(sats.totalCount()));
    forEachStoredRow(sats, [&](int place, const std::vector<Value>& row) {
        Satellite sat;
        sat.code = storedValue(row, *dm.SatelliteTableCode).asInteger();
        sat.place = place;
        sat.name = storedValue(row, *dm.SatelliteTableName).asText();
        sat.usals = storedValue(row, *dm.SatelliteTableUSALS).asFloat();
        sat.compared = valuesOf(row, satFields);
        // Taken before push_back, the size is the index this row is about to get. emplace() keeps
        // an existing entry, so of rows that share a Code only the first is found by it.
        snapshot.satelliteByCode.emplace(sat.code, snapshot.satellites.size());
        snapshot.satellites.push_back(std::move(sat));
    });

    const Table& tps = dm.TrTable;
    const auto tpFields = fieldsOf(tps, kTransponderFields);
    const Field& onid = tps.field("OrgNetId");
    const Field& tsid = tps.field("TsId");
    snapshot.transponders.reserve(static_cast<std::size_t>(tps.totalCount()));
    forEachStoredRow(tps, [&](int place, const std::vector<Value>& row) {
        Transponder tp;
        tp.code = storedValue(row, *dm.TrTableCode).asInteger();
        tp.place = place;
        tp.satCode = integerOr(storedValue(row, *dm.TrTableSatIdx), -1);
        tp.freq = storedValue(row, *dm.TrTableFreq).asInteger();
        tp.polar = storedValue(row, *dm.TrTablePolar).asInteger();
        tp.sr = integerOr(storedValue(row, *dm.TrTableSr), 0);
        tp.onid = integerOr(storedValue(row, onid), 0);
        tp.tsid = integerOr(storedValue(row, tsid), 0);
        tp.compared = valuesOf(row, tpFields);
        snapshot.transponderByCode.emplace(tp.code, snapshot.transponders.size());
        snapshot.transponders.push_back(std::move(tp));
    });

    const Table& svcs = dm.ServiceTable;
    const auto svcFields = fieldsOf(svcs, kServiceFields);
    const Field& skip = svcs.field("IsSkip");
    const Field& lock = svcs.field("IsLock");
    const Field& cas = svcs.field("IsCas");
    int tvCount = 0, radioCount = 0, otherCount = 0;
    snapshot.services.reserve(static_cast<std::size_t>(svcs.totalCount()));
    forEachStoredRow(svcs, [&](int place, const std::vector<Value>& row) {
        Service svc;
        svc.code = storedValue(row, *dm.ServiceTableCode).asInteger();
        svc.place = place;
        const Value& typCh = storedValue(row, *dm.ServiceTableTypCh);
        svc.typCh = typCh == Value(1) ? 1 : typCh == Value(0) ? 0 : -1;
        // Each type has its own count from 1: TV, radio, TV gives places 1, 1, 2. Services of
        // neither type share a third count.
        svc.listPlace = svc.typCh == 1 ? ++tvCount : svc.typCh == 0 ? ++radioCount : ++otherCount;
        svc.name = storedValue(row, *dm.ServiceTableName).asText();
        svc.svcId = storedValue(row, *dm.ServiceTableSvcId).asInteger();
        svc.tpCode = integerOr(storedValue(row, *dm.ServiceTableTpIdx), -1);
        svc.satCode = integerOr(storedValue(row, *dm.ServiceTableSatIdx), -1);
        // Kept as unsigned 32 bits so that groups can be tested with masks and shifts.
        svc.favIdx =
            static_cast<std::uint32_t>(storedValue(row, *dm.ServiceTableFavIdx).asInteger());
        svc.skip = storedValue(row, skip).asBoolean();
        svc.lock = storedValue(row, lock).asBoolean();
        svc.cas = storedValue(row, cas).asBoolean();
        svc.compared = valuesOf(row, svcFields);
        snapshot.services.push_back(std::move(svc));
    });

    forEachStoredRow(dm.GroupFavTable, [&](int, const std::vector<Value>& row) {
        const std::int64_t n = storedValue(row, *dm.GroupFavTableN).asInteger();
        // The array starts at 0 while N starts at 1; a row with N outside 1 to 16 is skipped so
        // that the index stays in range.
        if (n >= 1 && n <= 16)
            snapshot.groupNames[static_cast<std::size_t>(n - 1)] =
                storedValue(row, *dm.GroupFavTableName).asText();
    });
    return snapshot;
}

// Clearing first is essential, since emplace() would leave old positions standing. The place and
// listPlace values stay as read() set them.
void DatabaseSnapshot::reindex() {
    satelliteByCode.clear();
    transponderByCode.clear();
    for (std::size_t i = 0; i < satellites.size(); ++i)
        satelliteByCode.emplace(satellites[i].code, i);
    for (std::size_t i = 0; i < transponders.size(); ++i)
        transponderByCode.emplace(transponders[i].code, i);
}

// Null when no row has the Code. The pointer goes into the vector, so adding or erasing rows can
// leave it dangling.
const DatabaseSnapshot::Satellite* DatabaseSnapshot::satellite(std::int64_t code) const {
    auto it = satelliteByCode.find(code);
    return it == satelliteByCode.end() ? nullptr : &satellites[it->second];
}

const DatabaseSnapshot::Transponder* DatabaseSnapshot::transponder(std::int64_t code) const {
    auto it = transponderByCode.find(code);
    return it == transponderByCode.end() ? nullptr : &transponders[it->second];
}

// The transponder's satellite wins, and the service's own satCode is used only when the
// transponder is not found. A transponder whose satellite is unknown gives an empty text, with no
// second try.
std::string DatabaseSnapshot::satelliteText(const Service& service) const {
    const Transponder* tp = transponder(service.tpCode);
    const Satellite* sat = satellite(tp ? tp->satCode : service.satCode);
    return sat ? utf8FromCp1251(sat->name) : std::string();
}

// Polar 1 gives H and any other value V; an unknown Code gives an empty text, which callers take
// as no transponder.
std::string DatabaseSnapshot::transponderText(std::int64_t tpCode) const {
    const Transponder* tp = transponder(tpCode);
    if (!tp)
        return {};
    return std::to_string(tp->freq) + (tp->polar == 1 ? " H" : " V");
}

}  // namespace mivora
