// Undo and redo of recorded commands, the clean mark and what the journal keeps.
#include "DatabaseTestSupport.h"
#include "database/ChangeJournal.h"
#include "database/Table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace mivora;
using namespace mivora::testing;
using K = ViewChange::Kind;

namespace {

// Every row in the current order with its id and stored values.
using Snapshot = std::vector<std::pair<RowId, std::vector<Value>>>;

// The pointer from storedValues is dereferenced unchecked, so an id listed by rows() must have
// stored values. Two snapshots are equal when ids, order and values all agree; a row that came
// back under a new id would fail the comparison even with the same contents.
Snapshot snapshotOf(const Table& table) {
    Snapshot out;
    for (RowId id : table.rows())
        out.emplace_back(id, *table.storedValues(id));
    return out;
}

// Gives each test a fresh table that already reports its changes to a journal, so the setup of a
// test is itself history: after add("a") the journal stands at position 1, not 0.
class Journal : public ::testing::Test {
protected:
    Journal() {
        defineSmallTable(table);
        table.setChangeRecorder(&journal);
        table.open();
    }
    // The scope stays open until the function returns, so the append, both field values and the
    // post become a single step named "Add " plus the name. The new row is left as the current
    // one, which later tests build on.
    void add(const std::string& name, int kind = 1) {
        CommandScope command(journal, "Add " + name);
        table.append();
        table.field("Kind").setValue(kind);
        table.field("Name").setValue(name);
        table.post();
    }
    // Opens no command of its own: called alone the post becomes a step named "Edit Name", called
    // within a CommandScope it joins that command. The result of locate is not checked, so a row
    // named from has to exist.
    void rename(const std::string& from, const std::string& to) {
        table.locate("Name", Value(from));
        table.edit();
        table.field("Name").setValue(to);
        table.post();
    }
    Table table{"Small"};
    ChangeJournal journal;
};

// Takes a snapshot after each step and then compares the table with the matching snapshot at each
// stop on the way back and forward again. A fault in one kind of change is thereby reported with
// the step that caused it.
TEST_F(Journal, UndoAndRedoWalkBackAndForthThroughEveryKindOfChange) {
    const std::vector<std::function<void()>> steps = {
        [&] { add("a"); },
        [&] { add("b", 0); },
        [&] { add("c"); },
        [&] {
            CommandScope command(journal, "Insert");
            table.locate("Name", Value("b"));
            table.insert();
            table.field("Name").setValue("x");
            table.post();
        },
        [&] { rename("c", "cc"); },
        [&] {
            // By now there are four rows (a, b, cc and x), so places 4 and 1 are the two ends of
            // the table.
            CommandScope command(journal, "Move");
            table.moveRecord(4, 1);
        },
        [&] {
            // Both deletions share one scope, since the check below expects exactly one command
            // for each entry of steps.
            CommandScope command(journal, "Delete two");
            table.locate("Name", Value("x"));
            table.deleteRecord();
            table.locate("Name", Value("a"));
            table.deleteRecord();
        },
        [&] { add("d"); },
    };
    // Holds one entry more than steps: states[0] is the empty table and states[i + 1] the table
    // after step i. With the eight steps here that makes nine snapshots.
    std::vector<Snapshot> states{snapshotOf(table)};
    for (const auto& step : steps) {
        step();
        states.push_back(snapshotOf(table));
    }
    ASSERT_EQ(journal.commands().size(), steps.size());
    // The index is unsigned, so it is tested and then lowered in the condition: the body sees 7
    // down to 0 for eight steps. Undoing step i must give states[i], the table as it was before
    // that step.
    for (std::size_t i = steps.size(); i-- > 0;) {
        ASSERT_TRUE(journal.undo());
        EXPECT_EQ(snapshotOf(table), states[i]) << "after undoing step " << i;
    }
    EXPECT_FALSE(journal.canUndo());
    EXPECT_EQ(table.totalCount(), 0);
    // Here i counts the steps done again, so it starts at 1: after the first redo the table must
    // equal states[1].
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        ASSERT_TRUE(journal.redo());
        EXPECT_EQ(snapshotOf(table), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(journal.canRedo());
    // Numbering knows the codes that came back.
    table.append();
    EXPECT_EQ(table.field("Code").asInteger(), 5);
    // The record was started to read the Code it would get; cancelling drops it unposted.
    table.cancel();
}

TEST_F(Journal, ReplayingTellsTheViewsWhatTheChangeToldThemAndRunsNoEvents) {
    add("a");
    add("b");
    DataSource source("src", &table);
    RecordingLink link(source);
    int events = 0;
    // One handler is assigned to all three events, so a single counter catches whichever of them
    // would run.
    table.afterInsert = table.beforePost = table.beforeDelete = [&](Table&) {
        ++events;
    };
    // Runs a change, undoes it and redoes it, and returns the notifications of the first run
    // beside those of the redo. The list and the event counter are reset after the undo, because
    // the change itself may run events and the undo sends notifications of its own; what is
    // compared and counted comes from the redo alone.
    const auto replayed = [&](const std::function<void()>& change) {
        link.changes.clear();
        change();
        const auto original = link.kinds();
        journal.undo();
        link.changes.clear();
        events = 0;
        journal.redo();
        EXPECT_EQ(events, 0);
        return std::pair(original, link.kinds());
    };
    // The current row is b, the last one added. The helper ends with a redo, so b is gone
    // afterwards and a remains for the rename that follows.
    auto [removed, redoneRemove] = replayed([&] { table.deleteRecord(); });
    EXPECT_EQ(redoneRemove, removed);
    EXPECT_EQ(removed, (std::vector<K>{K::RowAboutToBeRemoved, K::RowRemoved}));
    auto [edited, redoneEdit] = replayed([&] { rename("a", "z"); });
    EXPECT_EQ(redoneEdit, edited);
    // This change makes two steps, the add and the move, while the helper undoes and redoes one.
    // The first list therefore also holds what the add sent, and just the end of the redone list
    // is checked.
    auto [moved, redoneMove] = replayed([&] {
        add("c");
        table.moveRecord(2, 1);
    });
    EXPECT_EQ(redoneMove.back(), K::RowMoved);

    // Undoing a move is told as one move, not as a removal and an insertion, so a view can keep
    // its row.
    link.changes.clear();
    journal.undo();
    EXPECT_EQ(link.kinds(), std::vector<K>{K::RowMoved});
}

// Replay is reached only through the recorder a table reports to: neither the table's
// interface nor any other recorder can drop, restore or change rows past the record rules.
template <typename T>
concept ReplaysRows = requires(T& table, RowId id) {
    // The alternatives are joined with ||, so one usable operation makes the concept true, and its
    // negation for Table says that none of the seven can be reached. Access is part of the check:
    // a private member makes the expression invalid and the answer false instead of stopping the
    // build.
    table.dropRow(id);
}
|| requires(T& table, RowId id, std::vector<Value> values) {
    table.restoreRow(id, values, 1, 0);
}
|| requires(T& table, std::vector<ReplayTarget::RestoredRow> rows) {
    table.restoreRows(rows);
}
|| requires(T& table, RowId id, std::vector<std::pair<int, Value>> fields) {
    table.replaceFields(id, fields);
}
|| requires(T& table, RowId id) {
    table.moveRowToPlace(id, 1);
}
|| requires(T& table) {
    table.restoreNextCode(0);
}
|| requires(T& table) {
    // Probes a data member rather than a call, so exposing the replay object itself would count as
    // well.
    table.replay_;
};
template <typename Recorder>
concept OpensReplayOf = requires(Recorder& recorder, Table& table) {
    recorder.replayTargetOf(table);
};
// The counterpart of the negative checks below: if the operations were all renamed, the concept
// would be false for Table too and those checks would pass without proving anything.
static_assert(ReplaysRows<ReplayTarget>, "the probe names the replay operations");
static_assert(!ReplaysRows<Table>);
// Closes the other route: a Table* that converted implicitly would hand out the replay operations
// through the converted pointer.
static_assert(!std::is_convertible_v<Table*, ReplayTarget*>);
static_assert(!OpensReplayOf<ChangeJournal>);

// The using declaration makes replayTargetOf public in this type, so the call compiles here and
// the refusal has to come at run time. It records nothing and is not set as the recorder of any
// table.
struct OtherRecorder : ChangeRecorder {
    using ChangeRecorder::replayTargetOf;
    void recordChange(Table&, const RowChange&) override {}
};

TEST_F(Journal, OnlyTheTablesOwnRecorderReplaysAndTheCursorFollowsAsAfterAnyMove) {
    OtherRecorder other;
    static_assert(OpensReplayOf<OtherRecorder>);
    EXPECT_EQ(other.replayTargetOf(table), nullptr) << "a recorder the table does not report to";

    add("a");
    add("b");
    int scrolls = 0;
    table.afterScroll = [&](Table&) {
        ++scrolls;
    };
    // The cursor is on b, the row this undo removes, so it has to move to a. The redo afterwards
    // brings b back without making it current.
    journal.undo();
    EXPECT_EQ(scrolls, 1) << "the current row went: the cursor moved once";
    EXPECT_EQ(table.field("Name").asText(), "a");
    scrolls = 0;
    journal.redo();
    EXPECT_EQ(scrolls, 0) << "the cursor stays where it stood";
}

// Covers how steps are formed and named: changes posted outside a scope, nested scopes that make a
// single command, and a description that takes the place of the name in the lists.
TEST_F(Journal, ChangesOutsideACommandAreStepsOfTheirOwnNamedAfterTheField) {
    add("a");
    rename("a", "b");
    table.edit();
    table.field("Kind").setValue(7);
    table.post();
    {
        CommandScope outer(journal, "Outer");
        // A scope opened inside another starts no second command. The description given through
        // the inner one below lands on the shared command, which keeps "Outer" as its name.
        CommandScope inner(journal, "Inner");
        rename("b", "c");
        inner.describe("Rename a to c", &table, table.currentRowId());
    }
    EXPECT_EQ(journal.commandNames(),
              (std::vector<std::string>{"Add a", "Edit Name", "Edit Kind", "Rename a to c"}));
    EXPECT_EQ(journal.commands().back().name, "Outer");
    EXPECT_EQ(journal.commands().back().row, table.currentRowId());
    EXPECT_EQ(journal.undoName(), "Rename a to c");
    journal.undo();
    EXPECT_EQ(journal.redoName(), "Rename a to c");
    EXPECT_EQ(journal.undoName(), "Edit Kind");

    // The argument is the number of steps left done, not an index: 1 keeps just "Add a", with the
    // Kind of 1 that add sets by default, 4 restores everything, and 5 is refused as there are
    // four steps.
    EXPECT_TRUE(journal.goTo(1));
    EXPECT_EQ(table.field("Name").asText(), "a");
    EXPECT_EQ(table.field("Kind").asInteger(), 1);
    EXPECT_TRUE(journal.goTo(4));
    EXPECT_EQ(table.field("Name").asText(), "c");
    EXPECT_FALSE(journal.goTo(5));

    // Two steps stay done, so the add becomes the third and the two steps after that point, "Edit
    // Kind" and "Rename a to c", are dropped.
    journal.goTo(2);
    add("n");
    EXPECT_EQ(journal.commandNames(), (std::vector<std::string>{"Add a", "Edit Name", "Add n"}))
        << "a new change drops what could be redone";
    EXPECT_FALSE(journal.canRedo());
}

// The journal counts as unmodified when its position is where markClean was called, so the same
// step back can lead either to a clean state or away from one.
TEST_F(Journal, TheCleanMarkFollowsTheCommandIndex) {
    add("a");
    journal.markClean();  // opened
    EXPECT_FALSE(journal.isModified());
    rename("a", "b");
    EXPECT_TRUE(journal.isModified());
    journal.undo();
    EXPECT_FALSE(journal.isModified()) << "edit, undo: unchanged";
    journal.redo();
    // The mark moves from position 1 to 2. The undo that follows returns to 1, which was clean a
    // moment ago and now differs from what was saved.
    journal.markClean();  // saved
    journal.undo();
    EXPECT_TRUE(journal.isModified()) << "edit, save, undo: changed";
    journal.redo();
    EXPECT_FALSE(journal.isModified());

    // The mark goes back to position 1. Both renames start there and replace what lies after it,
    // so dropping redo steps leaves the mark alone and each undo returns to it.
    journal.undo();
    journal.markClean();
    rename("a", "c");
    journal.undo();
    rename("a", "d");
    journal.undo();
    EXPECT_FALSE(journal.isModified()) << "saved, edit, undo, edit, undo: unchanged";

    // Now the mark is on position 2, after the rename to d. Undoing to 1 and adding c replaces
    // that step, so the saved state can no longer be reached by undo or redo.
    journal.redo();
    journal.markClean();
    journal.undo();
    add("c");
    journal.undo();
    EXPECT_TRUE(journal.isModified()) << "the saved state was dropped with the redo steps";
    journal.markClean();
    // Sets the modified state without a command, right after marking clean. clear() then resets
    // this as well as the history.
    journal.setModified(true);
    EXPECT_TRUE(journal.isModified());
    journal.clear();
    EXPECT_FALSE(journal.isModified());
    EXPECT_FALSE(journal.canUndo());
}

// Checks both sides of trimming: a mark older than the oldest kept step is lost, while one at the
// very start of what is kept survives.
TEST_F(Journal, OnlyTheNewestCommandsAreKeptAndADroppedCleanPointNeverReturns) {
    journal.markClean();
    const std::size_t total = ChangeJournal::kCommandsKept + 5;
    for (std::size_t i = 0; i < total; ++i) {
        CommandScope command(journal, "Add " + std::to_string(i));
        table.append();
        table.post();
    }
    EXPECT_EQ(journal.commands().size(), ChangeJournal::kCommandsKept);
    // Five commands too many drop "Add 0" to "Add 4". Their rows stay, since nothing is left to
    // undo them, which is why position 0 still shows five rows. The empty table marked clean at
    // the start is out of reach, so even there the journal is modified.
    EXPECT_EQ(journal.commands().front().name, "Add 5");
    EXPECT_TRUE(journal.goTo(0));
    EXPECT_EQ(table.totalCount(), 5);
    EXPECT_TRUE(journal.isModified());

    // A save exactly where the kept history now starts is still reachable.
    EXPECT_TRUE(journal.goTo(3));
    journal.markClean();
    EXPECT_TRUE(journal.goTo(journal.commands().size()));
    // Three more commands push three out at the front, and the mark has to shift with them: set at
    // position 3, it is now at 0.
    for (std::size_t i = 0; i < 3; ++i) {
        CommandScope command(journal, "Add more " + std::to_string(i));
        table.append();
        table.post();
    }
    EXPECT_EQ(journal.commands().size(), ChangeJournal::kCommandsKept);
    EXPECT_TRUE(journal.goTo(0));
    EXPECT_FALSE(journal.isModified()) << "the clean point sat on the trimmed boundary";
}

TEST_F(Journal, StateHooksArePutBackWithTheirCommand) {
    int counter = 0;
    // The first function reads the state and the second puts it back from the same values. Both
    // refer to a local variable while the journal belongs to the fixture and outlives it, so the
    // hook is removed before the test ends.
    const int hook = journal.addListener({[&] { return std::vector<std::int64_t>{counter}; },
                                          [&](const std::vector<std::int64_t>& v) {
                                              counter = static_cast<int>(v.at(0));
                                          }});
    {
        CommandScope command(journal, "Count");
        ++counter;
        table.append();
        table.post();
    }
    {
        // No table changes here; the command is kept because the counter differs between its start
        // (1) and its end (5).
        CommandScope command(journal, "Count only");
        counter = 5;
    }
    EXPECT_EQ(journal.commands().size(), 2u) << "a change of state alone is a command too";
    journal.undo();
    EXPECT_EQ(counter, 1);
    journal.undo();
    EXPECT_EQ(counter, 0);
    // Crosses both commands at once and must end with the value after the second, 5, not stop at
    // the 1 in between.
    journal.goTo(2);
    EXPECT_EQ(counter, 5);
    journal.removeListener(hook);
    journal.undo();
    EXPECT_EQ(counter, 5) << "a removed hook is left alone";
}

// The window and the views follow the journal through its listeners: every change of
// the history is told, and a replay of many changes is bracketed once, however many
// steps it takes.
TEST_F(Journal, ListenersHearEveryChangeAndEachLargeReplayOnce) {
    int changed = 0, begins = 0, ended = 0;
    // The members for reading and restoring state are left out, so a listener may supply just the
    // callbacks it needs.
    const int id = journal.addListener({.largeReplayBegins = [&] { ++begins; },
                                        .largeReplayEnded = [&] { ++ended; },
                                        .changed =
                                            [&] {
                                                ++changed;
                                            }});
    // Counts how often changed is called during one action, with the counter reset first so that
    // earlier actions do not add to it.
    const auto heard = [&](const std::function<void()>& change) {
        changed = 0;
        change();
        return changed;
    };
    EXPECT_EQ(heard([&] { add("a"); }), 1);
    EXPECT_EQ(heard([&] { rename("a", "b"); }), 1) << "a change outside a command";
    EXPECT_EQ(heard([&] { journal.undo(); }), 1);
    EXPECT_EQ(heard([&] { journal.redo(); }), 1);
    EXPECT_EQ(heard([&] { journal.markClean(); }), 1);
    EXPECT_EQ(heard([&] { journal.goTo(0); }), 1) << "two steps, told once";
    EXPECT_EQ(heard([&] { journal.goTo(0); }), 0) << "nothing to do";
    EXPECT_EQ(begins, 0);

    // Puts all its rows into one command, so the number of changes in a step can be chosen freely.
    const auto addRows = [&](int rows) {
        CommandScope command(journal, "Add rows");
        for (int i = 0; i < rows; ++i) {
            table.append();
            table.post();
        }
    };
    // Redoes the first two steps before adding, otherwise the new command would drop them and the
    // positions used below would not exist.
    journal.goTo(2);
    addRows(static_cast<int>(ChangeJournal::kManyChanges));
    journal.undo();
    EXPECT_EQ(begins, 0) << "a replay of up to kManyChanges changes follows them one by one";
    journal.redo();
    addRows(1);
    // Undoes the step of kManyChanges changes and the one with a single change together. Neither
    // is over the limit by itself; the limit applies to the sum over the whole replay, and the
    // pair is bracketed once.
    journal.goTo(2);
    EXPECT_EQ(begins, 1) << "two steps of kManyChanges + 1 changes in all";
    EXPECT_EQ(ended, 1);
    journal.removeListener(id);
    // The previous goTo left two steps to redo, so something does change here and the silence
    // comes from the removal.
    EXPECT_EQ(heard([&] { journal.redo(); }), 0) << "a removed listener hears nothing";
}

// Repetitions of one change (a spin button clicked again and again) join the newest
// step; anything in between, or a second's pause, starts a step of its own.
TEST_F(Journal, RepeatedChangesOfOneFieldJoinOneStep) {
    auto now = std::chrono::steady_clock::time_point{};
    // Replaces the clock with a variable, so the pauses between steps are exact and the test never
    // waits.
    journal.setClock([&] { return now; });
    add("a");
    add("b");
    const RowId a = table.rowIdAtPlace(1);
    const RowId b = table.rowIdAtPlace(2);
    const int name = table.field("Name").index();
    // Changes one field of one row as a repeatable command, by default 300 ms after the last one
    // and thus within the joining time. Table, row and field together form the key that two
    // changes must share to join.
    const auto set = [&](RowId row, int field, const Value& value,
                         std::chrono::milliseconds later = std::chrono::milliseconds(300)) {
        now += later;
        CommandScope command(journal, "Set");
        command.markRepeatable({&table, row, field});
        table.makeCurrent(row);
        table.edit();
        table.fields()[static_cast<std::size_t>(field)]->setValue(value);
        table.post();
    };
    const auto nameOf = [&](RowId row) {
        return table.valueOf(row, table.field("Name")).asText();
    };
    struct Case {
        const char* what;
        std::function<void()> between;  // after the first change
        std::size_t steps;              // steps added by the two changes
    };
    // Each case runs set, between, set. A step made in between counts too, so "another row" gives
    // 3 (x1, other, x2), while a pause, an undo with redo or a save adds no step and gives 2.
    const std::vector<Case> cases = {
        {"joined", [] {}, 1},
        {"another row", [&] { set(b, name, Value("other")); }, 3},
        {"another field", [&] { set(a, table.field("Kind").index(), Value(5)); }, 3},
        {"a step between", [&] { add("c"); }, 3},
        {"a second apart", [&] { now += ChangeJournal::kRepeatJoins; }, 2},
        {"an undo and redo between", [&] { journal.undo(), journal.redo(); }, 2},
        {"a save between", [&] { journal.markClean(); }, 2},
    };
    for (const Case& c : cases) {
        const std::size_t before = journal.commands().size();
        const std::string original = nameOf(a);
        set(a, name, Value("x1"));
        c.between();
        set(a, name, Value("x2"));
        EXPECT_EQ(journal.commands().size() - before, c.steps) << c.what;
        EXPECT_EQ(nameOf(a), "x2");
        if (c.steps == 1) {
            // The joined step keeps the old value of the first change and the new value of the
            // last, so one undo goes from x2 straight past x1 to the original.
            journal.undo();
            EXPECT_EQ(nameOf(a), original) << "undo puts back the value before the first";
            journal.redo();
            EXPECT_EQ(nameOf(a), "x2");
        }
        // Longer than the joining time, so the first change of the next case cannot join the last
        // one of this case, which has the same key.
        now += std::chrono::seconds(5);
    }
}

// The saved mark stays where the saved values are when repetitions join.
TEST_F(Journal, JoinedRepetitionsKeepTheSavedMarkRight) {
    auto now = std::chrono::steady_clock::time_point{};
    journal.setClock([&] { return now; });
    add("a");
    const RowId a = table.rowIdAtPlace(1);
    // The key is the same on each call and the calls are 200 ms apart, so whether two steps join
    // depends on the saved mark alone.
    const auto step = [&](const std::string& text) {
        now += std::chrono::milliseconds(200);
        CommandScope command(journal, "Set");
        command.markRepeatable({&table, a, ChangeJournal::RepeatKey::kPlace});
        table.makeCurrent(a);
        table.edit();
        table.field("Name").setValue(text);
        table.post();
    };
    journal.markClean();  // saved with "a"
    step("b");
    step("c");  // joins "b"
    ASSERT_EQ(journal.commands().size(), 2u);
    // The joined step still begins at position 1, where the mark was set, so a single undo reaches
    // the saved "a".
    journal.undo();
    EXPECT_FALSE(journal.isModified()) << "saved, change, change joined, undo";
    EXPECT_EQ(table.field("Name").asText(), "a");

    journal.redo();
    journal.markClean();  // saved with "c"
    // Joining here would turn the saved "c" into "d" within one step and leave no position with
    // the saved values to return to.
    step("d");            // after the save: a step of its own
    ASSERT_EQ(journal.commands().size(), 3u);
    journal.undo();
    EXPECT_FALSE(journal.isModified()) << "change, save, change, undo";
    EXPECT_EQ(table.field("Name").asText(), "c");
    // Back at position 1 with "a", which was clean earlier; the mark has moved on to "c" at
    // position 2.
    journal.undo();
    EXPECT_TRUE(journal.isModified());
}

// A step whose rows the tables no longer hold as it left them (changed behind the journal's
// back here) is reported and stops the replay: what was applied of it is taken back, it
// stays where it was, and the steps before it in the same replay stay done.
TEST_F(Journal, AStepThatCannotBeReplayedIsToldAndTakenBackWhole) {
    add("a");
    add("b");
    {
        // Undo takes the changes of a command in reverse, so the row renamed last is put back
        // first. With the order swapped, the missing row would fail at once and nothing would have
        // to be taken back.
        CommandScope command(journal, "Rename both");
        rename("b", "bb");
        rename("a", "aa");  // undone first, then taken back when b fails
    }
    rename("aa", "x");
    const RowId b = table.rowIdAtPlace(2);
    // While suspended the journal does not record the deletion, so its history still expects a row
    // that is gone.
    journal.suspend();
    ASSERT_TRUE(table.makeCurrent(b));
    table.deleteRecord();
    journal.resume();
    const Snapshot before = snapshotOf(table);

    // Four steps are done. The last one, aa to x, is undone and the position becomes 3; then
    // "Rename both" turns aa back to a, finds the other row missing, and restores aa.
    EXPECT_FALSE(journal.goTo(0));
    EXPECT_EQ(journal.position(), 3u) << "the rename of aa to x was undone, then it stopped";
    ASSERT_NE(journal.lastReplayed(), nullptr);
    EXPECT_EQ(journal.lastReplayed()->name, "Edit Name");
    ASSERT_TRUE(journal.replayFailure());
    EXPECT_EQ(journal.replayFailure()->step, "Rename both");
    EXPECT_TRUE(journal.replayFailure()->undoing);
    EXPECT_NE(journal.replayFailure()->reason.find("is missing"), std::string::npos);
    EXPECT_EQ(table.valueOf(table.rowIdAtPlace(1), table.field("Name")), Value("aa"))
        << "what was applied of the failed step is taken back";

    EXPECT_EQ(journal.undo(), nullptr) << "it fails again, and again stays";
    EXPECT_EQ(journal.position(), 3u);
    // Redoes the rename to x, the step that was undone before the failure. A replay that succeeds
    // also clears the reported failure.
    ASSERT_NE(journal.redo(), nullptr) << "the history around it still works";
    EXPECT_FALSE(journal.replayFailure());
    EXPECT_EQ(snapshotOf(table), before);
}

// Rows that come back together in one pass: one whose Code was taken meanwhile stops the
// step, and the others that came back go again.
TEST_F(Journal, RowsThatCannotComeBackStopTheirStepAndTheOthersGoAgain) {
    for (const char* name : {"a", "b", "c"})
        add(name);
    // Read now, because the row and its Code are gone once everything is deleted.
    const std::int64_t codeOfB =
        table.valueOf(table.rowIdAtPlace(2), table.field("Code")).asInteger();
    {
        CommandScope command(journal, "Delete all");
        while (table.totalCount() > 0) {
            table.first();
            table.deleteRecord();
        }
    }
    journal.suspend();
    std::vector<Value> squatter(table.fields().size());
    // This loaded row takes the Code of b while nothing is recorded. On undo a and c could return
    // but b could not, and the snapshot afterwards must hold this row alone.
    squatter[static_cast<std::size_t>(table.field("Code").index())] = Value(codeOfB);
    squatter[static_cast<std::size_t>(table.field("Name").index())] = Value("new");
    table.appendLoaded(squatter);
    journal.resume();
    const Snapshot before = snapshotOf(table);
    EXPECT_EQ(journal.undo(), nullptr);
    ASSERT_TRUE(journal.replayFailure());
    EXPECT_NE(journal.replayFailure()->reason.find("Code is taken"), std::string::npos);
    EXPECT_EQ(snapshotOf(table), before);
    EXPECT_EQ(journal.redoName(), "");
    EXPECT_EQ(journal.undoName(), "Delete all");
}

// Unlike clear(), which leaves the journal unmodified, closing the table leaves it modified with
// nothing to undo.
TEST_F(Journal, ClosingTheTableForgetsTheHistory) {
    add("a");
    table.close();
    table.open();
    EXPECT_FALSE(journal.canUndo());
    EXPECT_TRUE(journal.isModified());
}

class DataModuleUndo : public ::testing::Test {
protected:
    // Builds three services with a favourite each and then clears the journal, so that undo in a
    // test cannot reach into this setup and the module starts out unmodified.
    DataModuleUndo() {
        dm.DataModuleCreate();
        addSatellite(dm, "Astra");
        addTransponder(dm, 11000);
        addGroups(dm, 2);
        dm.GroupFavTable.first();
        for (int i = 0; i < 3; ++i) {
            addService(dm, "S" + std::to_string(i), 1, 1);
            addFavourite(dm, 0, i + 1);
        }
        dm.journal().clear();
    }
    TDM_V2x dm;
};

// Deleting a service also removes its favourite, from 3 to 2. Without any scope around it the
// whole cascade must still form one command, or a single undo would bring back just part of it.
TEST_F(DataModuleUndo, ADeleteWithItsCascadeIsOneStep) {
    const Snapshot services = snapshotOf(dm.ServiceTable);
    const Snapshot favourites = snapshotOf(dm.FavTable);
    dm.ServiceTable.first();
    dm.ServiceTable.deleteRecord();  // outside any command
    EXPECT_EQ(dm.FavTable.totalCount(), 2);
    ASSERT_EQ(dm.journal().commands().size(), 1u);
    dm.FavTable.setFilter("");
    ASSERT_TRUE(dm.undo());
    EXPECT_EQ(snapshotOf(dm.ServiceTable), services);
    EXPECT_EQ(snapshotOf(dm.FavTable), favourites);
    EXPECT_FALSE(dm.isModified());
}

// The cascade edits each service before it goes; those edits are kept within the removal,
// and the rows of both tables come back as they were, in their order, however the changes
// of the two tables took turns.
TEST_F(DataModuleUndo, EditsOfRowsTheCommandRemovesComeBackWithTheRows) {
    const Snapshot services = snapshotOf(dm.ServiceTable);
    const Snapshot favourites = snapshotOf(dm.FavTable);
    const auto rename = [&](const std::string& from, const std::string& to) {
        ASSERT_TRUE(dm.ServiceTable.locate("Name", Value(from)));
        dm.ServiceTable.edit();
        dm.ServiceTable.field("Name").setValue(to);
        dm.ServiceTable.post();
    };
    {
        CommandScope command(dm.journal(), "Delete channels");
        rename("S0", "first");
        rename("S1", "kept");
        rename("S2", "last");
        // Deletes in the opposite order to the rows' places, and each deletion also removes a
        // favourite. Putting rows back in their places thus cannot rely on the order in which they
        // went.
        for (const char* name : {"last", "first"}) {
            ASSERT_TRUE(dm.ServiceTable.locate("Name", Value(name)));
            dm.ServiceTable.deleteRecord();
        }
    }
    ASSERT_EQ(dm.journal().commands().size(), 1u);
    // Three services were renamed but two of them are removed in the same command. Their old names
    // come back with the rows, so a separate update remains for "kept" alone.
    std::size_t serviceUpdates = 0;
    for (const ChangeJournal::Entry& entry : dm.journal().commands()[0].entries)
        if (entry.table == &dm.ServiceTable && entry.change == ChangeRecorder::Change::Updated)
            ++serviceUpdates;
    EXPECT_EQ(serviceUpdates, 1u);  // the rename of the service that stays
    dm.FavTable.setFilter("");
    dm.ServiceTable.setFilter("");
    // The second round shows that a redo leaves the command in a state that can be undone again
    // with the same result.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(dm.undo());
        EXPECT_EQ(snapshotOf(dm.ServiceTable), services);
        EXPECT_EQ(snapshotOf(dm.FavTable), favourites);
        ASSERT_TRUE(dm.redo());
        ASSERT_EQ(dm.ServiceTable.totalCount(), 1);
        EXPECT_EQ(
            dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(1), dm.ServiceTable.field("Name")),
            Value("kept"));
        EXPECT_EQ(dm.FavTable.totalCount(), 1);
    }
}

// The service shows the satellite's name and the transponder's frequency from other tables, so
// undoing a change there has to show up here without the service itself being touched.
TEST_F(DataModuleUndo, CachesFollowUndoAndAPendingEditIsUndoneFirst) {
    dm.SatelliteTable.first();
    dm.SatelliteTable.edit();
    dm.SatelliteTableName->setValue("Hotbird");
    dm.SatelliteTable.post();
    dm.TrTable.first();
    dm.TrTable.edit();
    dm.TrTableFreq->setValue(12000);
    dm.TrTable.post();
    dm.ServiceTable.first();
    EXPECT_EQ(dm.ServiceTableSatName->asText(), "Hotbird");
    EXPECT_EQ(dm.ServiceTableTpName->asInteger(), 12000);

    dm.ServiceTable.edit();
    dm.ServiceTableName->setValue("Pending");
    // The unposted name is not thrown away: it becomes a step, is undone at once, and can be
    // redone as "Edit Name". The two earlier steps are untouched, so the next undo takes back the
    // frequency and the one after it the satellite name.
    ASSERT_TRUE(dm.undo());
    EXPECT_EQ(dm.ServiceTable.state(), TableState::Browse);
    EXPECT_EQ(dm.ServiceTableName->asText(), "S0");
    EXPECT_EQ(dm.journal().redoName(), "Edit Name");

    dm.undo();
    EXPECT_EQ(dm.ServiceTableTpName->asInteger(), 11000);
    dm.undo();
    EXPECT_EQ(dm.ServiceTableSatName->asText(), "Astra");
    EXPECT_EQ(dm.TrTableSatName->asText(), "Astra");
    dm.redo();
    EXPECT_EQ(dm.TrTableSatName->asText(), "Hotbird");
}

// The rename is recorded in dm before the swap and must be undoable from fresh afterwards, acting
// on the tables that fresh now holds, while dm receives the cleared, unmodified history of the
// other.
TEST_F(DataModuleUndo, SwappedDatabasesTakeTheirHistoryAlong) {
    TDM_V2x fresh;
    fresh.DataModuleCreate();
    addSatellite(fresh, "Fresh");
    fresh.journal().clear();
    dm.SatelliteTable.first();
    dm.SatelliteTable.edit();
    dm.SatelliteTableName->setValue("Renamed");
    dm.SatelliteTable.post();

    dm.swapContents(fresh);
    EXPECT_EQ(dm.SatelliteTable.totalCount(), 1);
    EXPECT_EQ(dm.TrTable.totalCount(), 0);
    EXPECT_FALSE(dm.canUndo());
    EXPECT_FALSE(dm.isModified());
    // A new record is enough to read the satellite name shown for it; it is cancelled, so no
    // transponder is added.
    dm.TrTable.append();
    EXPECT_EQ(dm.TrTableSatName->asText(), "Fresh") << "the caches came along";
    dm.TrTable.cancel();
    ASSERT_TRUE(fresh.undo());
    fresh.SatelliteTable.first();
    EXPECT_EQ(fresh.SatelliteTableName->asText(), "Astra");
}

}  // namespace

namespace {

// Undo puts rows back in their holes while the table keeps them, and still
// in their places once the holes were compacted away.
TEST_F(Journal, RowsComeBackInOrderWhetherOrNotTheirHolesWereCompacted) {
    for (int i = 0; i < 300; ++i) {
        table.append();
        table.field("Kind").setValue(i % 3);
        table.field("Name").setValue(std::to_string(i));
        table.post();
    }
    const Snapshot full = snapshotOf(table);
    // Each pass ends with all 300 rows back, so the second size starts from the same table as the
    // first. The passes leave 280 and 50 rows before the undo.
    for (int deleted : {20, 250}) {
        {
            CommandScope command(journal, "Delete");
            table.first();
            for (int i = 0; i < deleted; ++i) {
                // Stepping on before each deletion makes the first one hit the second row, so a
                // row remains ahead of the holes.
                table.next();
                table.deleteRecord();
            }
        }
        ASSERT_EQ(table.totalCount(), 300 - deleted);
        journal.undo();
        EXPECT_EQ(snapshotOf(table), full) << deleted << " deleted";
        journal.redo();
        journal.undo();
        EXPECT_EQ(snapshotOf(table), full) << deleted << " deleted, redone and undone";
    }
}

}  // namespace
