/*
 * Builds small databases for the editor tests and supplies a fixture that runs the editor on them
 * without a window. A test adds groups, satellites, transponders and services in that order of
 * dependence, then has the favourites made from the services' bits. Builder, fixture and editor
 * share one data module and one array of favourite counters, so a test can read the effect of a
 * command straight from either. The remaining helpers turn table contents into lists of text that
 * are easy to compare.
 */
#pragma once

#include "FakeWindowFields.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace mivora::testing {

using Spin = WindowFields::SpinEdit;

// Builds small databases. Rows are posted straight away; the current rows of
// the other tables give the references, as the record rules do.
struct DatabaseBuilder {
    // Both members are references, so the data module and the counters must outlive the builder.
    TDM_V2x& dm;
    std::array<int, 16>& favCount;

    std::int64_t satellite(const std::string& name, int lnb = 255) {
        dm.SatelliteTable.append();
        dm.SatelliteTableName->setValue(name);
        dm.SatelliteTableLnb_Index->setValue(lnb);
        dm.SatelliteTable.post();
        return TDM_V2x::currentCode(dm.SatelliteTable);
    }
    std::int64_t transponder(int freq) {
        dm.TrTable.append();
        dm.TrTableFreq->setValue(freq);
        dm.TrTable.post();
        return TDM_V2x::currentCode(dm.TrTable);
    }
    // favIdx stores the group bits alone; the favourite rows appear when favouritesFromBits runs.
    std::int64_t service(const std::string& name, int typCh, std::int64_t favIdx = 0) {
        dm.ServiceTable.append();
        dm.ServiceTableName->setValue(name);
        dm.ServiceTableTypCh->setValue(typCh);
        dm.ServiceTableFavIdx->setValue(favIdx);
        dm.ServiceTable.post();
        return TDM_V2x::currentCode(dm.ServiceTable);
    }
    // Names count from 1 but codes and bits from 0: "Group 2" has Code 1 and bit 0x2. Ends with
    // the first group current.
    void groups(int count = 16) {
        for (int i = 0; i < count; ++i) {
            dm.GroupFavTable.append();
            dm.GroupFavTableName->setValue("Group " + std::to_string(i + 1));
            dm.GroupFavTable.post();
        }
        dm.GroupFavTable.first();
    }
    // Favourites as a load makes them: one row per group bit of each service,
    // numbered by the group's counter, in service order.
    void favouritesFromBits() {
        // Hidden services would be passed over, so both filters are cleared. They are not
        // restored; a test that needs a page's filter has to apply it afterwards.
        dm.FavTable.setFilter("");
        dm.ServiceTable.setFilter("");
        for (dm.ServiceTable.first(); !dm.ServiceTable.eof(); dm.ServiceTable.next()) {
            const auto bits = static_cast<std::uint32_t>(dm.ServiceTableFavIdx->asInteger());
            for (int g = 0; g < 16; ++g) {
                // Bits from 16 up are ignored. With 0x5 the loop adds a row for g = 0 and one for
                // g = 2.
                if (!(bits & (1u << g)))
                    continue;
                // The service code is not set here: the new row takes it from the current service,
                // which is why the outer loop moves the table's own current row.
                dm.FavTable.append();
                dm.FavTableGroupFav_Code->setValue(g);
                // Counting before storing makes the first number 1 and leaves the counter at the
                // last number given. A second call would add the rows again and number on.
                dm.FavTableN->setValue(++favCount[static_cast<std::size_t>(g)]);
                dm.FavTable.post();
            }
        }
    }
};

// A data module with the editor over it.
class EditorTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the editor already exists when the
    // data module creates its tables. The fixed clock keeps results independent of the time of the
    // run.
    EditorTest() {
        dm.DataModuleCreate();
        dm.setClock([] { return LocalNow{timeOfDay(23, 40, 12), 20000}; });
    }

    DatabaseBuilder builder() { return {dm, favCount}; }
    std::int64_t satellite(const std::string& name, int lnb = 255) {
        return builder().satellite(name, lnb);
    }
    std::int64_t transponder(int freq) { return builder().transponder(freq); }
    std::int64_t service(const std::string& name, int typCh, std::int64_t favIdx = 0) {
        return builder().service(name, typCh, favIdx);
    }
    void groups(int count = 16) { builder().groups(count); }
    void favouritesFromBits() { builder().favouritesFromBits(); }

    // The values of a field over the visible rows, or over all rows in order.
    static std::vector<std::string> shown(const Table& table, const Field& field) {
        std::vector<std::string> out;
        for (int row = 0; row < table.recordCount(); ++row)
            out.push_back(table.valueOf(table.rowIdAt(row), field).asText());
        return out;
    }
    static std::vector<std::string> inOrder(const Table& table, const Field& field) {
        std::vector<std::string> out;
        for (int place = 1; place <= table.totalCount(); ++place)
            out.push_back(table.valueOf(table.rowIdAtPlace(place), field).asText());
        return out;
    }
    static std::vector<std::string> split(const std::string& words) {
        std::vector<std::string> out;
        std::string word;
        // The added space ends the last word. Runs of spaces produce no empty entries.
        for (char c : words + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                out.push_back(word);
                word.clear();
            }
        }
        return out;
    }
    // Searches visible rows and makes the first match current. A row hidden by the filter gives
    // false, just like one that does not exist.
    bool locateByName(Table& table, const std::string& name) {
        for (int row = 0; row < table.recordCount(); ++row)
            if (table.valueOf(table.rowIdAt(row), table.field("Name")).asText() == name)
                return table.moveToVisibleRow(row);
        return false;
    }
    // Checks that a command which detached the grids for its work has attached them again: no
    // table has its controls disabled, and the three data sources point at their own tables.
    bool viewsAttached() {
        for (Table* table : dm.tables())
            if (table->controlsDisabled())
                return false;
        return dm.ServiceTable_DataSource.table() == &dm.ServiceTable &&
               dm.TrTable_DataSource.table() == &dm.TrTable &&
               dm.FavTable_DataSource.table() == &dm.FavTable;
    }
    void markSaved() { dm.setModified(false); }

    // The editor is initialised from the data module and the fields, so it must stay declared
    // after them.
    TDM_V2x dm;
    FakeWindowFields fields;
    std::array<int, 16> favCount{};
    MainEditor editor{dm, &fields};

    // The editor counts in this very array, so its changes show up in favCount. A derived SetUp
    // has to call this one before it uses the editor.
    void SetUp() override { editor.setFavCount(favCount); }
};

}  // namespace mivora::testing
