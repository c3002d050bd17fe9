// The dump and the section writers read the tables without moving a cursor or changing
// a filter; the dump streams what the JSON tree would print.
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "fdu/FduJson.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mivora::test {
namespace {

std::string streamed(Database& db) {
    std::ostringstream out;
    writeDatabaseJson(out, db.dm, db.fdu);
    return out.str();
}

std::string tree(Database& db) {
    return databaseJson(db.dm, db.fdu)
        .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(Dump, StreamsTheBytesTheTreePrints) {
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    ASSERT_TRUE(db.load(db.save(), "demo \xFF.fdu").clean());
    EXPECT_EQ(streamed(db), tree(db));

    // Texts that need escapes, a pending edit, null values and an empty table.
    db.dm.SatelliteTable.first();
    db.dm.SatelliteTable.edit();
    db.dm.SatelliteTableName->setValue(std::string("A \"quoted\" \\ name\x01\t") + cp("ё"));
    db.dm.AlarmTable.first();
    while (!db.dm.AlarmTable.isEmpty())
        db.dm.AlarmTable.deleteRecord();
    db.fdu.VersionText = "v\n2";
    EXPECT_EQ(streamed(db), tree(db));
}

TEST(Dump, ReadingLeavesCursorsFiltersAndAPendingEditAsTheyWere) {
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    ASSERT_TRUE(db.load(db.save()).clean());
    Table& services = db.dm.ServiceTable;
    services.setFilter("TypCh = 1");
    services.first();
    services.next();
    services.next();
    const int recNo = services.recNo();
    const Value code = db.dm.ServiceTableCode->value();
    services.edit();
    db.dm.ServiceTableName->setValue(std::string("Pending"));
    Table& transponders = db.dm.TrTable;
    transponders.last();
    const Value lastTransponder = db.dm.TrTableCode->value();

    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(streamed(db));

    EXPECT_EQ(services.filter(), "TypCh = 1");
    EXPECT_EQ(services.state(), TableState::Edit);
    EXPECT_EQ(services.recNo(), recNo);
    EXPECT_EQ(db.dm.ServiceTableCode->value(), code);
    EXPECT_EQ(db.dm.ServiceTableName->value(), Value("Pending"));
    EXPECT_EQ(db.dm.TrTableCode->value(), lastTransponder);
    // Every row, whatever the filter; the row being edited as it stands.
    EXPECT_EQ(json["ServiceTable"].size(), static_cast<std::size_t>(services.totalCount()));
    bool pendingShown = false;
    for (const auto& row : json["ServiceTable"])
        pendingShown = pendingShown || row["Name"] == "Pending";
    EXPECT_TRUE(pendingShown);
}

TEST(Save, WritingMovesNoCursorBeyondWhatClearingTheFiltersDoes) {
    Database db;
    buildDemoDatabase(db.dm, db.fdu);
    ASSERT_TRUE(db.load(db.save()).clean());
    for (Table* table : db.dm.tables())
        table->last();
    db.dm.AlarmTable.first();
    db.dm.AlarmTable.next();
    ASSERT_GT(db.dm.AlarmTable.recordCount(), 2);
    const Value timer = db.dm.AlarmTable.field("Code").value();
    db.save();
    // Clearing the filters puts each filtered table on its first row; the timers,
    // which have no filter, stay where they were.
    for (Table* table : db.dm.tables()) {
        if (table != &db.dm.AlarmTable) {
            EXPECT_EQ(table->recNo(), 1) << table->name();
        }
    }
    EXPECT_EQ(db.dm.AlarmTable.field("Code").value(), timer);
}

}  // namespace
}  // namespace mivora::test
