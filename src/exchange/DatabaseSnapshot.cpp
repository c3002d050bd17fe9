#include "exchange/DatabaseSnapshot.h"

#include "database/Cp1251.h"
#include "database/TDM_V2x.h"

namespace mivora {

const std::vector<const char*> DatabaseSnapshot::kSatelliteFields = {"Name", "USALS", "Position",
                                                                     "Lnb_Index"};
const std::vector<const char*> DatabaseSnapshot::kTransponderFields = {
    "Freq", "Polar", "Sr", "NetName", "OrgNetId", "TsId"};
// Name, the key fields and the flags have kinds of their own.
const std::vector<const char*> DatabaseSnapshot::kServiceFields = {
    "PmtPid", "PcrPid", "VideoPid", "AudioPid", "IsAc3", "SoundMode", "CaSystemId", "CaSystem"};

namespace {

std::vector<const Field*> fieldsOf(const Table& table, const std::vector<const char*>& names) {
    std::vector<const Field*> fields;
    for (const char* name : names)
        fields.push_back(&table.field(name));
    return fields;
}

std::vector<Value> valuesAt(const Table& table, int place,
                            const std::vector<const Field*>& fields) {
    std::vector<Value> values;
    values.reserve(fields.size());
    for (const Field* field : fields)
        values.push_back(table.valueAtPlace(place, *field));
    return values;
}

std::int64_t integerOr(const Value& value, std::int64_t none) {
    return value.isNull() ? none : value.asInteger();
}

}  // namespace

DatabaseSnapshot DatabaseSnapshot::read(const TDM_V2x& dm) {
    DatabaseSnapshot snapshot;

    const Table& sats = dm.SatelliteTable;
    const auto satFields = fieldsOf(sats, kSatelliteFields);
    snapshot.satellites.reserve(static_cast<std::size_t>(sats.totalCount()));
    for (int place = 1; place <= sats.totalCount(); ++place) {
        Satellite sat;
        sat.code = sats.valueAtPlace(place, *dm.SatelliteTableCode).asInteger();
        sat.place = place;
        sat.name = sats.valueAtPlace(place, *dm.SatelliteTableName).asText();
        sat.usals = sats.valueAtPlace(place, *dm.SatelliteTableUSALS).asFloat();
        sat.compared = valuesAt(sats, place, satFields);
        snapshot.satelliteByCode.emplace(sat.code, snapshot.satellites.size());
        snapshot.satellites.push_back(std::move(sat));
    }

    const Table& tps = dm.TrTable;
    const auto tpFields = fieldsOf(tps, kTransponderFields);
    snapshot.transponders.reserve(static_cast<std::size_t>(tps.totalCount()));
    for (int place = 1; place <= tps.totalCount(); ++place) {
        Transponder tp;
        tp.code = tps.valueAtPlace(place, *dm.TrTableCode).asInteger();
        tp.place = place;
        tp.satCode = integerOr(tps.valueAtPlace(place, *dm.TrTableSatIdx), -1);
        tp.freq = tps.valueAtPlace(place, *dm.TrTableFreq).asInteger();
        tp.polar = tps.valueAtPlace(place, *dm.TrTablePolar).asInteger();
        tp.compared = valuesAt(tps, place, tpFields);
        snapshot.transponderByCode.emplace(tp.code, snapshot.transponders.size());
        snapshot.transponders.push_back(std::move(tp));
    }

    const Table& svcs = dm.ServiceTable;
    const auto svcFields = fieldsOf(svcs, kServiceFields);
    const Field& skip = svcs.field("IsSkip");
    const Field& lock = svcs.field("IsLock");
    const Field& cas = svcs.field("IsCas");
    int tvCount = 0, radioCount = 0, otherCount = 0;
    snapshot.services.reserve(static_cast<std::size_t>(svcs.totalCount()));
    for (int place = 1; place <= svcs.totalCount(); ++place) {
        Service svc;
        svc.code = svcs.valueAtPlace(place, *dm.ServiceTableCode).asInteger();
        svc.place = place;
        const Value typCh = svcs.valueAtPlace(place, *dm.ServiceTableTypCh);
        svc.typCh = typCh.isNull() ? -1 : (typCh.asInteger() == 1 ? 1 : 0);
        if (!typCh.isNull() && typCh.asInteger() != 0 && typCh.asInteger() != 1)
            svc.typCh = -1;
        svc.listPlace = svc.typCh == 1 ? ++tvCount : svc.typCh == 0 ? ++radioCount : ++otherCount;
        svc.name = svcs.valueAtPlace(place, *dm.ServiceTableName).asText();
        svc.svcId = svcs.valueAtPlace(place, *dm.ServiceTableSvcId).asInteger();
        svc.tpCode = integerOr(svcs.valueAtPlace(place, *dm.ServiceTableTpIdx), -1);
        svc.satCode = integerOr(svcs.valueAtPlace(place, *dm.ServiceTableSatIdx), -1);
        svc.favIdx = static_cast<std::uint32_t>(
            svcs.valueAtPlace(place, *dm.ServiceTableFavIdx).asInteger());
        svc.skip = svcs.valueAtPlace(place, skip).asBoolean();
        svc.lock = svcs.valueAtPlace(place, lock).asBoolean();
        svc.cas = svcs.valueAtPlace(place, cas).asBoolean();
        svc.compared = valuesAt(svcs, place, svcFields);
        snapshot.services.push_back(std::move(svc));
    }

    const Table& groups = dm.GroupFavTable;
    for (int place = 1; place <= groups.totalCount(); ++place) {
        const std::int64_t n = groups.valueAtPlace(place, *dm.GroupFavTableN).asInteger();
        if (n >= 1 && n <= 16)
            snapshot.groupNames[static_cast<std::size_t>(n - 1)] =
                groups.valueAtPlace(place, *dm.GroupFavTableName).asText();
    }
    return snapshot;
}

const DatabaseSnapshot::Satellite* DatabaseSnapshot::satellite(std::int64_t code) const {
    auto it = satelliteByCode.find(code);
    return it == satelliteByCode.end() ? nullptr : &satellites[it->second];
}

const DatabaseSnapshot::Transponder* DatabaseSnapshot::transponder(std::int64_t code) const {
    auto it = transponderByCode.find(code);
    return it == transponderByCode.end() ? nullptr : &transponders[it->second];
}

std::string DatabaseSnapshot::satelliteText(const Service& service) const {
    const Transponder* tp = transponder(service.tpCode);
    const Satellite* sat = satellite(tp ? tp->satCode : service.satCode);
    return sat ? utf8FromCp1251(sat->name) : std::string();
}

std::string DatabaseSnapshot::transponderText(std::int64_t tpCode) const {
    const Transponder* tp = transponder(tpCode);
    if (!tp)
        return {};
    return std::to_string(tp->freq) + (tp->polar == 1 ? " H" : " V");
}

}  // namespace mivora
