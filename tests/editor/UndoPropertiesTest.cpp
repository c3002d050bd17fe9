// Random sequences of the editor's commands on an opened file: undoing them
// all gives the opened state back, redoing them all the state before, and any
// mix of undo, redo and new commands agrees with replaying what survived.
#include "DemoDatabase.h"
#include "database/DatabaseError.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace mivora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares random editing, undo and redo with a plain replay of the same commands. One generated
// database is saved to bytes once, and each Session opens those bytes with its own tables,
// counters and editor. Session::run turns a seed into one command, so a list of seeds is a
// repeatable history. stateOf writes tables and counters as text, and the tests compare that text
// and the saved bytes of two sessions. This works only while a command depends on nothing but its
// seed and the tables.
const Bytes& openedFile() {
    static const Bytes file = [] {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        DemoSize size;
        size.lnbs = 4;
        size.satellites = 6;
        size.transponders = 30;
        size.tvServices = 60;
        size.radioServices = 20;
        size.favourites = 40;
        size.timers = 6;
        buildGeneratedDatabase(dm, fdu, size);
        Bytes bytes;
        // EXPECT and not ASSERT, since ASSERT would need a function that returns void.
        EXPECT_TRUE(saveFduBytes(dm, fdu, bytes).saved());
        return bytes;
    }();
    return file;
}

// Every field (stored, lookup, calculated) of every row of the seven tables,
// in row order, and the favourite counters.
std::string stateOf(TDM_V2x& dm, const CFdu& fdu) {
    std::ostringstream out;
    for (Table* table : dm.tables()) {
        out << table->name() << '\n';
        for (RowId id : table->rows()) {
            for (const auto& field : table->fields()) {
                const Value v = table->valueOf(id, *field);
                // Null is written as "~", so a field that undo leaves empty instead of null shows
                // up as a difference.
                out << (v.isNull() ? "~" : v.asText()) << '|';
            }
            out << '\n';
        }
    }
    // The counters are kept outside the tables, so a step that restored the rows alone would be
    // noticed here.
    for (int count : fdu.FavCount)
        out << count << ' ';
    return out.str();
}

// One opened file with the editor over it, as the window holds them.
struct Session {
    Session() {
        dm.DataModuleCreate();
        // A fixed clock: new timers take their default times from it, and a replay a moment later
        // must give the same rows.
        dm.setClock([] { return LocalNow{timeOfDay(10, 0, 0), 20000}; });
        // Hands the editor the counters of fdu, the same ones that stateOf prints and save writes.
        editor.setFavCount(FavouriteCounters(fdu.FavCount));
        const Bytes& file = openedFile();
        EXPECT_TRUE(loadFduBytes(dm, fdu, file, "test.fdu").loaded());
        // A save right after Open: the state and bytes every undo must return to.
        openedBytes = save();
        // Position 0 is now the opened file, and undo cannot go behind it.
        dm.journal().clear();
    }
    Bytes save() {
        Bytes bytes;
        EXPECT_TRUE(saveFduBytes(dm, fdu, bytes).saved());
        return bytes;
    }

    // Runs one command chosen by the seed. It sets up the page, filter and
    // cursors it needs first, so the same seed on the same tables does the same.
    void run(std::uint32_t seed) {
        std::mt19937 rng(seed);
        // Gives 0 to n - 1, or 0 without drawing a number when n is not positive. The later draws
        // therefore depend on the table sizes, and a replay matches only if the tables do.
        auto pick = [&](int n) {
            return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
        };
        // Commands leave filters behind (a delete filters the favourites).
        editor.views().FilterItemClick(false);
        editor.views().setFavouritesPage(pick(2));
        editor.views().PageControl1Change(pick(4));
        editor.views().FilterItemClick(pick(3) == 0);
        // Puts the cursor of each table that has visible rows on a random one, so no position left
        // by an earlier command, perhaps one since undone, decides what is changed.
        for (Table* table : dm.tables())
            if (table->recordCount() > 0)
                table->moveToVisibleRow(pick(table->recordCount()));
        // The favourites filter follows the current group, so it is applied after the cursors have
        // moved.
        if (editor.views().activePage() == PageViews::kFavouritesPage) {
            editor.views().glPageControl2Change(pick(2));
            editor.views().ApplyFavouriteFilter();
        }
        Table* tables[] = {&dm.SatelliteTable, &dm.TrTable,  &dm.ServiceTable, &dm.FavTable,
                           &dm.AlarmTable,     &dm.LnbTable, &dm.GroupFavTable};
        // Draws 0 to 21. Cell edits have three of the 22 chances, and 21 falls to the default, the
        // drag of a group.
        switch (pick(22)) {
            case 0:
            case 1:
            case 2:
                cellEdit(*tables[pick(7)], rng);
                break;
            case 3:
                // Typed positions start at 0 and may pass the last row: 0 to 7 here, for six
                // satellites at the start. Refused or pointless moves are thus tried too.
                editor.positions().TBXSpinEditItem3Change(std::to_string(pick(8)));
                break;
            case 4:
                editor.positions().TBXSpinEditItem4Change(std::to_string(pick(32)));
                break;
            case 5:
                editor.positions().TBXSpinEditItem1Change(std::to_string(pick(70)));
                break;
            case 6: {
                Table& table = *tables[pick(4)];
                if (table.totalCount() == 0)
                    break;
                // A drag needs the old position and a cursor on the target, so recNo is read
                // before the cursor moves.
                const int from = table.recNo();
                if (table.recordCount() > 0)
                    table.moveToVisibleRow(pick(table.recordCount()));
                editor.positions().MoveDraggedRecord(table, from);
                break;
            }
            case 7:
                editor.edits().TBXItem16Click();
                break;
            case 8:
                editor.edits().TBXItem7Click();
                break;
            case 9:
                editor.edits().TBXItem12Click();
                break;
            case 10:
                editor.edits().TBXItem2Click();
                break;
            case 11:
                editor.edits().TBXItem5Click();
                break;
            case 12:
                editor.edits().TBXItem17Click();
                break;
            case 13:
                pick(2) ? editor.edits().TBXItem4Click() : editor.edits().TBXItem19Click();
                break;
            case 14:
                editor.favourites().GrFavItemClick(pick(16));
                break;
            case 15:
                editor.favourites().TBXItem6Click();
                break;
            case 16:
                pick(2) ? editor.favourites().UPItemClick() : editor.favourites().DownItemClick();
                break;
            case 17:
                pick(2) ? editor.favourites().RenumberFavourites()
                        : editor.favourites().RebuildFavouriteBits();
                break;
            case 18:
                editor.timers().TBXItem20Click();
                break;
            case 19:
                editor.timers().TBXItem21Click();
                break;
            case 20:
                editor.timers().DBCheckBoxEh_1Click(1 + pick(7), pick(2) == 0);
                break;
            default: {
                dm.GroupFavTable.last();
                editor.gridEvents().DBGridEh6MouseDown();
                dm.GroupFavTable.moveToVisibleRow(pick(dm.GroupFavTable.recordCount()));
                editor.gridEvents().DBGridEh6MouseUp();
                break;
            }
        }
        // Posts rows a command left open, so that its change reaches the journal now and not in
        // the middle of the next command.
        for (Table* table : dm.tables())
            if (table->isEditing())
                table->post();
    }

    // A value typed into a grid cell: a stored field other than the key.
    void cellEdit(Table& table, std::mt19937& rng) {
        // Without a current row, or with an edit already open, nothing is typed and the journal
        // stays as it is.
        if (!table.hasCurrent() || table.state() != TableState::Browse)
            return;
        std::vector<Field*> editable;
        // The key is left out because other tables refer to rows by it. Lookup and calculated
        // fields are not stored, so they cannot be typed into.
        for (const auto& field : table.fields())
            if (field->isStored() && field.get() != table.codeField())
                editable.push_back(field.get());
        Field& field = *editable[rng() % editable.size()];
        table.edit();
        switch (field.type()) {
            case FieldType::Text:
                field.setValue("T" + std::to_string(rng() % 100));
                break;
            case FieldType::Boolean:
                field.setValue(rng() % 2 == 0);
                break;
            case FieldType::Float:
                field.setValue(static_cast<double>(rng() % 1800) / 10);
                break;
            case FieldType::Time:
                // A whole minute of the day in milliseconds: the largest draw, 1439, gives
                // 86340000, which is 23:59.
                field.setValue(static_cast<int>(rng() % 1440) * 60000);
                break;
            default:
                field.setValue(static_cast<int>(rng() % 20));
                break;
        }
        try {
            table.post();
        } catch (const DatabaseError&) {
            // A refused value has to be cancelled. The row would otherwise stay in edit state, and
            // the loop at the end of run would post it again, outside this try block.
            table.cancel();
        }
    }

    // The editor is built on dm, so dm must be declared before it: members are made in this order
    // and destroyed in reverse.
    TDM_V2x dm;
    CFdu fdu;
    MainEditor editor{dm};
    Bytes openedBytes;
};

class UndoProperties : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(UndoProperties, UndoingEverythingGivesTheOpenedFileAndRedoingEverythingTheEditedOne) {
    Session session;
    TDM_V2x& dm = session.dm;
    const std::string opened = stateOf(dm, session.fdu);
    std::mt19937 rng(GetParam());
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < 200; ++i) {
        seeds.push_back(rng());
        session.run(seeds.back());
    }
    const std::string edited = stateOf(dm, session.fdu);
    // Guards against an empty proof: if few of the 200 commands changed anything, the comparisons
    // below would say little.
    ASSERT_GT(dm.journal().position(), 100u) << "most commands change something";

    while (dm.canUndo())
        ASSERT_TRUE(dm.undo());
    EXPECT_FALSE(dm.isModified());
    ASSERT_EQ(stateOf(dm, session.fdu), opened);
    // Saving in the undone state must give the first bytes and leave the tables alone, and it must
    // keep the undone steps, since they are redone next.
    EXPECT_EQ(session.save(), session.openedBytes);
    EXPECT_EQ(stateOf(dm, session.fdu), opened);

    while (dm.canRedo())
        ASSERT_TRUE(dm.redo());
    EXPECT_EQ(stateOf(dm, session.fdu), edited);

    // The bytes before the undo: the same commands on a fresh open.
    Session model;
    for (std::uint32_t seed : seeds)
        model.run(seed);
    ASSERT_EQ(stateOf(model.dm, model.fdu), edited);
    // Equal text could still hide a difference in the file, so the bytes are compared as well.
    EXPECT_EQ(session.save(), model.save());
}

TEST_P(UndoProperties, UndoAndRedoAmongNewCommandsAgreeWithReplayingWhatSurvived) {
    Session session;
    TDM_V2x& dm = session.dm;
    // The changed seed gives this test other commands than the one above for the same parameter.
    std::mt19937 rng(GetParam() ^ 0x5eedu);
    std::vector<std::uint32_t> commands;  // as the journal's steps: done, then undone
    std::size_t done = 0;
    for (int i = 0; i < 200; ++i) {
        // One chance in five each for undo and redo. With nothing to undo or redo, the draw falls
        // through to a new command.
        const unsigned choice = rng() % 5;
        if (choice == 0 && dm.canUndo()) {
            dm.undo();
            --done;
        } else if (choice == 1 && dm.canRedo()) {
            dm.redo();
            ++done;
        } else {
            const std::uint32_t seed = rng();
            const std::size_t position = dm.journal().position();
            session.run(seed);
            // Without a new step the journal keeps its undone steps, so the list of seeds must not
            // be cut either.
            if (dm.journal().position() == position)
                continue;  // the command changed nothing
            ASSERT_EQ(dm.journal().position(), position + 1) << "one step per command";
            // A new step discards the undone ones. With 8 seeds and done at 5, the last 3 are
            // dropped and the new seed becomes the sixth.
            commands.resize(done);
            commands.push_back(seed);
            done = commands.size();
        }
        ASSERT_EQ(dm.journal().position(), done);
    }
    // Replays only the steps still done. The undone commands never ran here, so any trace they
    // left in the other session shows as a difference.
    Session model;
    for (std::size_t i = 0; i < done; ++i)
        model.run(commands[i]);
    EXPECT_EQ(stateOf(dm, session.fdu), stateOf(model.dm, model.fdu));
    EXPECT_EQ(session.save(), model.save());
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoProperties, ::testing::Values(1u, 2u, 3u));

// The clean mark belongs to a position in the journal, not to the last action. After a save at
// step 1, undo to step 0 counts as a change, and redo to step 1 is clean again.
TEST(UndoCleanMark, EditUndoIsUnchangedAndEditSaveUndoIsChanged) {
    Session session;
    TDM_V2x& dm = session.dm;
    EXPECT_FALSE(dm.isModified());
    session.editor.edits().TBXItem16Click();
    EXPECT_TRUE(dm.isModified());
    dm.undo();
    EXPECT_FALSE(dm.isModified());

    session.editor.edits().TBXItem16Click();
    session.save();
    EXPECT_FALSE(dm.isModified());
    dm.undo();
    EXPECT_TRUE(dm.isModified());
    dm.redo();
    EXPECT_FALSE(dm.isModified());
}

}  // namespace
