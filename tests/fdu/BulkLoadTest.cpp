// A load that appends rows as they stand gives what a load row by row gives: every
// field of every row, the findings, the window fields the rules write and the cursors.
#include "DemoDatabase.h"
#include "FduTestSupport.h"
#include "HostileFiles.h"
#include "database/WindowFields.h"
#include "fdu/FduJson.h"

#include <gtest/gtest.h>

#include <map>

namespace mivora::test {
namespace {

class RecordedFields : public WindowFields {
public:
    void setStatusPanelText(int panel, const std::string& text) override {
        shown["panel " + std::to_string(panel)] = text;
    }
    void setSpinEditText(SpinEdit edit, const std::string& text) override {
        shown["spin " + std::to_string(static_cast<int>(edit))] = text;
    }
    bool isWeekdayPanelVisible() const override { return true; }
    void setWeekdayBoxChecked(int day, bool checked) override {
        shown["day " + std::to_string(day)] = checked ? "1" : "0";
    }
    std::map<std::string, std::string> shown;
};

struct Loaded {
    nlohmann::ordered_json tables;
    std::vector<std::string> findings;
    std::map<std::string, std::string> fields;
    std::vector<Value> cursors;
    std::vector<std::int32_t> counters;
};

Loaded load(const Bytes& file, bool inBulk) {
    Database db;
    RecordedFields fields;
    db.dm.setWindowFields(&fields);
    db.fdu.loadInBulk = inBulk;
    Loaded loaded;
    loaded.findings = db.load(file).findings;
    loaded.tables = databaseJson(db.dm, db.fdu);
    loaded.fields = fields.shown;
    for (Table* table : db.dm.tables())
        loaded.cursors.push_back(table->hasCurrent() ? table->field("Code").value() : Value());
    loaded.counters.assign(db.fdu.FavCount.begin(), db.fdu.FavCount.end());
    db.dm.setWindowFields(nullptr);
    return loaded;
}

Bytes generated(const DemoSize& size) {
    Database db;
    buildGeneratedDatabase(db.dm, db.fdu, size);
    return db.save();
}

TEST(BulkLoad, GivesWhatARowByRowLoadGives) {
    Database demo;
    buildDemoDatabase(demo.dm, demo.fdu);
    const Bytes tvOnly = makeTopChunkFile(hostile::storedChunk(
        0xFD030100, hostile::servicePayload(5, 0x10003)));  // no directory: no name pass
    std::vector<hostile::Bytes> twice = hostile::groundwork();
    twice.push_back(hostile::storedChunk(0xFD030100, hostile::servicePayload(4, 5)));
    twice.push_back(hostile::storedChunk(0xFD030101, hostile::servicePayload(3, 0)));
    twice.push_back(hostile::storedChunk(0xFD030100, hostile::servicePayload(2, 1)));
    const std::pair<const char*, Bytes> files[] = {
        {"demo", demo.save()},
        {"generated", generated({3, 5, 40, 120, 30, 200, 6})},
        {"no favourites in the last service", hostile::fileOf(hostile::directoryChunk(twice))},
        {"services without a directory", tvOnly},
        {"services in every group", hostile::servicesInAllGroups(7)},
        {"many directories", hostile::servicesWithManyDirectories(9, 2, 3)},
        {"timers", hostile::repeatedTimerSections(2, 5)},
        {"cut short", hostile::damagedServices(12, true)},
    };
    for (const auto& [name, file] : files) {
        const Loaded rowByRow = load(file, false);
        const Loaded inBulk = load(file, true);
        EXPECT_TRUE(inBulk.tables == rowByRow.tables)
            << name << "\n"
            << differences(rowByRow.tables, inBulk.tables);
        EXPECT_EQ(inBulk.findings, rowByRow.findings) << name;
        EXPECT_EQ(inBulk.fields, rowByRow.fields) << name;
        EXPECT_EQ(inBulk.cursors, rowByRow.cursors) << name;
        EXPECT_EQ(inBulk.counters, rowByRow.counters) << name;
    }
}

}  // namespace
}  // namespace mivora::test
