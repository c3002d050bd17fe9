/*
 * Checks that the demo databases survive being saved and loaded, and that the committed example
 * still matches its builder. Databases are compared as JSON without the file's name and length;
 * the large one is checked by its row counts and by saving it again. A builder's database is saved
 * first, because saving numbers its names.
 */
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "fdu/FduJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace mivora::test {
namespace {

// The name and length tell where a database came from, not what it holds. They would differ
// between a file on disk, bytes in memory and a database just built.
nlohmann::ordered_json tablesOf(Database& db) {
    nlohmann::ordered_json json = databaseJson(db.dm, db.fdu);
    json.erase("FileName");
    json.erase("FileLength");
    return json;
}

TEST(DemoDatabase, TheCommittedFileHoldsWhatTheBuilderMakes) {
    const char* source = std::getenv("MIVORA_SOURCE_DIR");
    // Without the source folder the committed file cannot be found, so the test is skipped rather
    // than failed.
    if (!source)
        GTEST_SKIP() << "MIVORA_SOURCE_DIR is not set";
    const std::string committed =
        (std::filesystem::path(source) / "examples" / "demo.fdu").string();
    Database fromFile;
    const FduLoadResult result = loadFduFile(fromFile.dm, fromFile.fdu, committed);
    // Stops here on any finding, since a list of differences after a faulty load would hide the
    // cause.
    ASSERT_TRUE(result.clean()) << result.error
                                << (result.findings().empty() ? "" : result.findings().front());

    Database built;
    buildDemoDatabase(built.dm, built.fdu);
    Database fresh;
    // The built database goes through a save and a load too, so both sides of the comparison have
    // taken the same way.
    ASSERT_TRUE(fresh.load(built.save()).clean());
    EXPECT_TRUE(tablesOf(fromFile) == tablesOf(fresh))
        << "examples/demo.fdu is out of date (run mivora-fdu demo examples/demo.fdu):\n"
        << differences(tablesOf(fresh), tablesOf(fromFile));
}

TEST(DemoDatabase, HasEveryKindOfRowAndReadsBackAsBuilt) {
    Database built;
    buildDemoDatabase(built.dm, built.fdu);
    const Bytes file = built.save();  // numbers the names as the file does
    Database loaded;
    ASSERT_TRUE(loaded.load(file).clean());
    EXPECT_TRUE(tablesOf(loaded) == tablesOf(built))
        << differences(tablesOf(built), tablesOf(loaded));
    EXPECT_GE(loaded.dm.SatelliteTable.recordCount(), 5);
    EXPECT_EQ(loaded.dm.GroupFavTable.recordCount(), 16);
    EXPECT_GT(loaded.dm.FavTable.recordCount(), 16);
    EXPECT_GE(loaded.dm.AlarmTable.recordCount(), 3);
    const std::vector<Value> pages = loaded.column(loaded.dm.ServiceTable, "CodePage");
    // At least one service must carry a code page, or the demo would not show that kind of name.
    EXPECT_NE(std::find(pages.begin(), pages.end(), Value(1)), pages.end());
    for (const Value& name : loaded.column(loaded.dm.GroupFavTable, "Name"))
        EXPECT_FALSE(name.asText().empty());
}

TEST(DemoDatabase, TheLargeOneFillsTheFileAndReadsBackWhole) {
    Database built;
    buildLargeDemoDatabase(built.dm, built.fdu);
    const Bytes file = built.save();
    // The large demo must still fit into the size of an FDU file.
    EXPECT_LE(file.size(), 1048576u);
    Database loaded;
    const FduLoadResult result = loaded.load(file);
    EXPECT_TRUE(result.clean()) << (result.findings().empty() ? result.error
                                                              : result.findings().front());
    EXPECT_EQ(loaded.dm.SatelliteTable.recordCount(), 250);
    EXPECT_EQ(loaded.dm.LnbTable.recordCount(), 67);
    EXPECT_EQ(loaded.dm.TrTable.recordCount(), 8000);
    EXPECT_EQ(loaded.fdu.TvCount, 12000);
    EXPECT_EQ(loaded.fdu.RadioCount, 4000);
    EXPECT_EQ(loaded.dm.FavTable.recordCount(), 20000);
    EXPECT_EQ(loaded.dm.GroupFavTable.recordCount(), 16);
    EXPECT_EQ(loaded.dm.AlarmTable.recordCount(), 100);
    EXPECT_EQ(loaded.fdu.OpaqueRecords.count, 20u);
    // Saving what was loaded must give the same file byte for byte, which also covers what the
    // counts above do not look at.
    EXPECT_EQ(loaded.save(), file);
}

}  // namespace
}  // namespace mivora::test
