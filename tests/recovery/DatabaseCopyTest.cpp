#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/DatabaseCopy.h"

#include <gtest/gtest.h>

#include <functional>

namespace mivora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed save is recorded as a test failure but does not end the test, so the caller's
// comparison still runs on whatever bytes were filled in.
Bytes saved(TDM_V2x& dm, CFdu& fdu) {
    Bytes bytes;
    const FduSaveResult result = saveFduBytes(dm, fdu, bytes);
    EXPECT_TRUE(result.saved()) << result.error;
    return bytes;
}

// Edits that a save renumbers and that leave the tables out of their file order.
void edit(TDM_V2x& dm) {
    dm.ServiceTable.first();
    dm.ServiceTable.edit();
    dm.ServiceTable.field("Name").setValue(std::string("Renamed"));
    dm.ServiceTable.post();
    dm.ServiceTable.moveRecord(1, 5);
    // The deletion comes after the move, so it takes the record that the move left at the end.
    dm.ServiceTable.last();
    dm.ServiceTable.deleteRecord();
    dm.SatelliteTable.moveRecord(2, 1);
    dm.AlarmTable.append();
    dm.AlarmTable.post();
}

TEST(DatabaseCopy, SavesToTheSameBytesAndLeavesTheOriginalAsItWas) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "largest database" : "demo database");
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        large ? buildLargeDemoDatabase(dm, fdu) : buildDemoDatabase(dm, fdu);
        edit(dm);
        // The user's view: a filter and a current row, which the copy must not touch.
        dm.TrTable.setFilter("SatIdx=1");
        dm.TrTable.last();
        const int recNo = dm.TrTable.recNo();
        const bool modified = dm.isModified();
        const std::uint64_t revision = dm.journal().revision();

        DatabaseCopy copy = copyDatabase(dm, fdu);

        EXPECT_EQ(dm.TrTable.filter(), "SatIdx=1");
        EXPECT_EQ(dm.TrTable.recNo(), recNo);
        EXPECT_EQ(dm.isModified(), modified);
        EXPECT_EQ(dm.journal().revision(), revision);
        EXPECT_EQ(copy.fdu->FavCount, fdu.FavCount);
        const Bytes fromCopy = saved(*copy.dm, *copy.fdu);
        dm.TrTable.setFilter("");
        EXPECT_EQ(fromCopy, saved(dm, fdu));
    }
}

// A record being edited or inserted is the user's too: the copy holds it as typed, as
// posting it would store it, and the original stays in its edit.
TEST(DatabaseCopy, APendingEditOrInsertIsCopiedAsTyped) {
    const auto start = [](TDM_V2x& dm, CFdu& fdu) {
        dm.DataModuleCreate();
        buildDemoDatabase(dm, fdu);
    };
    const std::function<void(TDM_V2x&)> edits[] = {
        [](TDM_V2x& dm) {  // an edit of the third satellite
            dm.SatelliteTable.first();
            dm.SatelliteTable.next();
            dm.SatelliteTable.next();
            dm.SatelliteTable.edit();
            dm.SatelliteTable.field("Name").setValue(std::string("Typed"));
        },
        [](TDM_V2x& dm) {  // a channel inserted before the second
            dm.ServiceTable.first();
            dm.ServiceTable.next();
            dm.ServiceTable.insert();
            dm.ServiceTable.field("Name").setValue(std::string("Inserted"));
        },
        [](TDM_V2x& dm) {  // a timer appended
            dm.AlarmTable.append();
        },
    };
    for (const auto& editPending : edits) {
        TDM_V2x dm, posted;
        CFdu fdu, postedFdu;
        start(dm, fdu);
        start(posted, postedFdu);
        editPending(dm);
        editPending(posted);
        posted.settlePendingEdits();
        const Table* pending = dm.tableWithPendingChange();
        ASSERT_TRUE(pending);
        const std::uint64_t revision = dm.contentRevision();

        DatabaseCopy copy = copyDatabase(dm, fdu);
        EXPECT_TRUE(pending->isEditing());
        EXPECT_EQ(dm.contentRevision(), revision);
        EXPECT_EQ(saved(*copy.dm, *copy.fdu), saved(posted, postedFdu)) << pending->name();
    }
}

TEST(DatabaseCopy, TheRevisionTellsACopyIsOutOfDateAlsoAfterUndoAndRedo) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    buildDemoDatabase(dm, fdu);
    ChangeJournal& journal = dm.journal();
    std::uint64_t seen = journal.revision();
    auto changed = [&] {
        const bool grew = journal.revision() > seen;
        seen = journal.revision();
        return grew;
    };
    {
        CommandScope command(journal, "rename");
        dm.SatelliteTable.first();
        dm.SatelliteTable.edit();
        dm.SatelliteTable.field("Name").setValue(std::string("Renamed"));
        dm.SatelliteTable.post();
    }
    EXPECT_TRUE(changed());
    ASSERT_TRUE(journal.undo());
    EXPECT_TRUE(changed());
    ASSERT_TRUE(journal.redo());
    EXPECT_TRUE(changed());
    copyDatabase(dm, fdu);
    EXPECT_FALSE(changed());

    // A value typed into a pending edit changes what a copy holds.
    const std::uint64_t content = dm.contentRevision();
    dm.SatelliteTable.edit();
    dm.SatelliteTable.field("Name").setValue(std::string("Typed"));
    EXPECT_GT(dm.contentRevision(), content);
}

}  // namespace
}  // namespace mivora
