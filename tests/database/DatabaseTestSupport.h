/*
 * Builds small tables and rows for the database tests and reads back what came of them. The row
 * helpers follow one sequence on the data module's tables: append opens a new row, setValue fills
 * its fields, and post finishes it, so the values have to be set between the two calls. A link
 * attached to a data source gathers change notifications while a test edits, and a column can be
 * read out as texts for comparison.
 */
#pragma once

#include "FakeWindowFields.h"
#include "database/DataSource.h"
#include "database/TDM_V2x.h"
#include "database/WindowFields.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace mivora::testing {

// Collects the notifications a view of a table receives.
class RecordingLink : public DataLink {
public:
    // Registers itself with the source and unregisters in the destructor, so the source must
    // outlive the link. Changes made before construction are not recorded.
    explicit RecordingLink(DataSource& source) : source_(source) { source_.addLink(this); }
    ~RecordingLink() override { source_.removeLink(this); }
    void dataChanged(const ViewChange& change) override { changes.push_back(change); }
    std::vector<ViewChange::Kind> kinds() const {
        std::vector<ViewChange::Kind> out;
        // Moves of the current record are left out, so a test can compare the remaining kinds in
        // order of arrival; the full record stays in changes.
        for (const auto& c : changes)
            if (c.kind != ViewChange::Kind::CurrentChanged)
                out.push_back(c.kind);
        return out;
    }
    std::vector<ViewChange> changes;

private:
    DataSource& source_;
};

// Code, Kind and a five-character Name, filterable.
inline void defineSmallTable(Table& table) {
    for (auto [name, type, size] :
         {std::tuple{"Code", FieldType::AutoIncrement, 0},
          std::tuple{"Kind", FieldType::Integer, 0}, std::tuple{"Name", FieldType::Text, 5}}) {
        FieldDef def;
        def.name = name;
        def.type = type;
        def.size = size;
        table.addField(def);
    }
    table.setFilterable(true);
}

inline void addSatellite(TDM_V2x& dm, const std::string& name) {
    dm.SatelliteTable.append();
    dm.SatelliteTableName->setValue(name);
    dm.SatelliteTable.post();
}

inline void addTransponder(TDM_V2x& dm, int freq) {
    dm.TrTable.append();
    dm.TrTableFreq->setValue(freq);
    dm.TrTable.post();
}

// favIdx is written even when the caller omits it, so the field is set to 0 explicitly.
inline void addService(TDM_V2x& dm, const std::string& name, int typCh, std::int64_t favIdx = 0) {
    dm.ServiceTable.append();
    dm.ServiceTableName->setValue(name);
    dm.ServiceTableTypCh->setValue(typCh);
    dm.ServiceTableFavIdx->setValue(favIdx);
    dm.ServiceTable.post();
}

// Numbering starts at 1 on every call: a count of 3 gives "Group 1" to "Group 3", and a second
// call repeats those names. A count of 0 adds nothing.
inline void addGroups(TDM_V2x& dm, int count) {
    for (int i = 0; i < count; ++i) {
        dm.GroupFavTable.append();
        dm.GroupFavTableName->setValue("Group " + std::to_string(i + 1));
        dm.GroupFavTable.post();
    }
}

// A favourite row as the reader makes it: group by Code, the current service.
inline void addFavourite(TDM_V2x& dm, std::int64_t groupCode, int n) {
    dm.FavTable.append();
    dm.FavTableGroupFav_Code->setValue(groupCode);
    dm.FavTableN->setValue(n);
    dm.FavTable.post();
}

// Goes by row position, turning each into a row id, so the texts come in the table's present row
// order; an empty table gives an empty vector.
inline std::vector<std::string> columnOf(Table& table, const Field& field) {
    std::vector<std::string> out;
    for (int i = 0; i < table.recordCount(); ++i)
        out.push_back(table.valueOf(table.rowIdAt(i), field).asText());
    return out;
}

}  // namespace mivora::testing
