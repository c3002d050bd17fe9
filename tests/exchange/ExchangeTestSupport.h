/*
 * Lends the exchange tests a demo database as file bytes and a way to open, read and save such
 * bytes. demoFile builds the bytes once and hands out a const reference; OpenDatabase loads them
 * into its own TDM_V2x and CFdu, so a test can change rows without touching what another test
 * opens. Load and save failures are recorded as test failures, while demoFile throws, having no
 * bytes to return. Places in a table count from 1 to totalCount.
 */
#pragma once

#include "CsvReader.h"
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mivora::exchange_test {
using mivora::parseCsv;
using mivora::Records;

using Bytes = std::vector<std::uint8_t>;

// A database opened from file bytes, with the editor over it, as the window holds them.
struct OpenDatabase {
    // The editor is built from dm, and members are initialised in declaration order, so dm has to
    // stay above it.
    TDM_V2x dm;
    CFdu fdu;
    MainEditor editor{dm};

    explicit OpenDatabase(const Bytes& file) {
        dm.DataModuleCreate();
        editor.setFavCount(FavouriteCounters(fdu.FavCount));
        // gtest's ASSERT macros return from the function and cannot stand in a constructor, so a
        // failed load is recorded and the test goes on.
        const FduLoadResult result = loadFduBytes(dm, fdu, file, "test.fdu");
        EXPECT_TRUE(result.loaded()) << result.error;
    }
    Bytes save() {
        Bytes bytes;
        const FduSaveResult result = saveFduBytes(dm, fdu, bytes);
        EXPECT_TRUE(result.saved()) << result.error;
        return bytes;
    }
    // Takes the first row whose name equals the argument and locates it by its code; false when no
    // row has the name.
    bool selectService(const std::string& name) {
        dm.ServiceTable.setFilter("");
        for (int place = 1; place <= dm.ServiceTable.totalCount(); ++place)
            if (dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableName)
                    .asText() == name)
                return dm.ServiceTable.locate(
                    *dm.ServiceTableCode,
                    dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place),
                                            *dm.ServiceTableCode));
        return false;
    }
    std::vector<std::string> column(const Table& table, const Field& field) const {
        std::vector<std::string> out;
        for (int place = 1; place <= table.totalCount(); ++place)
            out.push_back(table.valueOf(table.rowIdAtPlace(place), field).asText());
        return out;
    }
};

// The static is built on the first call; if the lambda throws, it stays uninitialised and the next
// call builds again.
inline const Bytes& demoFile() {
    static const Bytes bytes = [] {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        buildDemoDatabase(dm, fdu);
        Bytes out;
        if (!saveFduBytes(dm, fdu, out).saved())
            throw std::runtime_error("the demo database could not be saved");
        return out;
    }();
    return bytes;
}

// The names of the services of one type (TypCh: 1 TV, 0 radio), in row order.
inline std::vector<std::string> serviceNames(const TDM_V2x& dm, int typCh) {
    std::vector<std::string> out;
    for (int place = 1; place <= dm.ServiceTable.totalCount(); ++place)
        if (dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableTypCh) ==
            Value(typCh))
            out.push_back(
                dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableName)
                    .asText());
    return out;
}

// Windows-1251 bytes of a UTF-8 text.
inline std::string cp(const char* utf8) {
    return cp1251FromUtf8(utf8);
}

}  // namespace mivora::exchange_test
