#include "recovery/DatabaseCopy.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"

#include <vector>

namespace mivora {

DatabaseCopy::DatabaseCopy() = default;
DatabaseCopy::~DatabaseCopy() = default;
DatabaseCopy::DatabaseCopy(DatabaseCopy&&) noexcept = default;
DatabaseCopy& DatabaseCopy::operator=(DatabaseCopy&&) noexcept = default;

namespace {

void copyRows(const Table& from, Table& to) {
    std::vector<std::pair<const Field*, Field*>> fields;
    for (const auto& field : from.fields())
        if (field->isStored())
            fields.emplace_back(field.get(), &to.field(field->name()));
    const int rows = from.totalCount();
    for (int place = 1; place <= rows; ++place) {
        to.append();
        // Every stored value, the key among them, over what the insert rules put in.
        for (const auto& [source, target] : fields)
            target->setValue(from.valueAtPlace(place, *source));
        to.post();
    }
}

}  // namespace

std::optional<DatabaseCopy> copyDatabase(TDM_V2x& dm, const CFdu& fdu) {
    for (const Table* table : dm.tables())
        if (table->isEditing())
            return std::nullopt;
    DatabaseCopy copy;
    copy.dm = std::make_unique<TDM_V2x>();
    copy.dm->DataModuleCreate();
    copy.fdu = std::make_unique<CFdu>();
    TDM_V2x& to = *copy.dm;
    // In the order a load fills them, so that every rule finds the rows it looks up.
    const std::pair<Table*, Table*> tables[] = {
        {&dm.LnbTable, &to.LnbTable},
        {&dm.SatelliteTable, &to.SatelliteTable},
        {&dm.TrTable, &to.TrTable},
        {&dm.ServiceTable, &to.ServiceTable},
        {&dm.GroupFavTable, &to.GroupFavTable},
        {&dm.FavTable, &to.FavTable},
        {&dm.AlarmTable, &to.AlarmTable},
    };
    {
        DetachedViews detached(to);
        to.journal().suspend();
        for (const auto& [from, into] : tables)
            copyRows(*from, *into);
        to.journal().resume();
    }
    CFdu& kept = *copy.fdu;
    kept.FileLength = fdu.FileLength;
    kept.FileName = fdu.FileName;
    kept.VersionText = fdu.VersionText;
    kept.GroupNameBlock = fdu.GroupNameBlock;
    kept.OpaqueBlock = fdu.OpaqueBlock;
    kept.OpaqueRecords = fdu.OpaqueRecords;
    kept.SatelliteMap = fdu.SatelliteMap;
    kept.TransponderMap = fdu.TransponderMap;
    kept.FavCount = fdu.FavCount;
    kept.TvCount = fdu.TvCount;
    kept.RadioCount = fdu.RadioCount;
    kept.packing = fdu.packing;
    return copy;
}

}  // namespace mivora
