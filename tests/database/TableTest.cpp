/*
 * Pins down how a Table behaves by itself: numbering, posting, filters, moves, sorting, bookmarks,
 * deletes, and what its views and its journal are told. The tests share a fixture with one small
 * open table, fill it with short rows and mostly compare the joined names in visible order with an
 * expected string. Two ways of counting run through the checks: places start at 1 and include
 * hidden rows, while visible indexes start at 0 and skip them. The last tests compare filters on
 * an indexed field with the rows a plain pass would choose, first on fixed data and then through a
 * long run of random changes.
 */
#include "DatabaseTestSupport.h"
#include "database/ChangeJournal.h"
#include "database/DatabaseError.h"
#include "database/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace mivora;
using namespace mivora::testing;

namespace {

// A size of 0 is for types that need none; the text fields here pass the length their values are
// cut to.
FieldDef makeField(const char* name, FieldType type, int size = 0) {
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    return def;
}

// Code numbers itself, Kind serves the filters and Name is cut to five characters. Fields are
// added before the table is opened. Filtering is switched on for the whole fixture, since most
// tests set a filter.
class SmallTable : public ::testing::Test {
protected:
    SmallTable() {
        table.addField(makeField("Code", FieldType::AutoIncrement));
        table.addField(makeField("Kind", FieldType::Integer));
        table.addField(makeField("Name", FieldType::Text, 5));
        table.setFilterable(true);
        table.open();
    }

    // An empty kind leaves the field null, which is not the same as 0. An empty code keeps the
    // number the table generated at append. The posted row goes to the end and becomes current,
    // unless the filter hides it.
    void add(const std::string& name, std::optional<int> kind = 1, std::optional<int> code = {}) {
        table.append();
        if (kind)
            table.field("Kind").setValue(*kind);
        table.field("Name").setValue(name);
        if (code)
            table.field("Code").setValue(*code);
        table.post();
    }

    // Follows the visible order, so the result shows the effect of both filter and sort.
    std::string names() {
        std::string out;
        for (int i = 0; i < table.recordCount(); ++i)
            out += table.valueOf(table.rowIdAt(i), table.field("Name")).asText();
        return out;
    }

    // One row per letter, all of kind 1 and with generated codes.
    void addLetters(const std::string& letters) {
        for (char c : letters)
            add(std::string(1, c));
    }

    Table table{"Small"};
};

// Walks the counter through its cases: 0 and 1 in the first opening, then 0, 1 and 5 set by hand
// after the reopening. The next generated code is 6, and since deleting that row does not free the
// number, the one after it is 7.
TEST_F(SmallTable, NumberingRestartsOnReopenAndContinuesAfterExplicitCodes) {
    add("a");
    add("b");
    EXPECT_EQ(table.field("Code").asInteger(), 1);
    table.close();
    table.open();
    EXPECT_TRUE(table.isEmpty());
    add("x", 1, 0);
    add("y", 1, 1);
    add("z", 1, 5);
    add("n");
    EXPECT_EQ(table.field("Code").asInteger(), 6);
    table.deleteRecord();
    add("m");
    EXPECT_EQ(table.field("Code").asInteger(), 7) << "deleting never lowers the counter";
}

TEST_F(SmallTable, CodeIsKnownToTheAfterInsertHandler) {
    std::int64_t seen = -1;
    table.afterInsert = [&](Table& t) {
        seen = t.field("Code").asInteger();
    };
    add("a");
    add("b");
    // The second row has code 1, and the handler sees it before post. Handlers that build defaults
    // from the code depend on this order.
    EXPECT_EQ(seen, 1);
}

TEST_F(SmallTable, DuplicateCodeIsRefusedAndTheRecordStaysInInsertState) {
    add("a", 1, 3);
    table.append();
    table.field("Code").setValue(3);
    EXPECT_THROW(table.post(), DatabaseError);
    // The failed post keeps the typed values, so the user can correct the code or cancel;
    // cancelling leaves just the first row.
    EXPECT_EQ(table.state(), TableState::Insert);
    table.cancel();
    EXPECT_EQ(table.totalCount(), 1);
}

TEST_F(SmallTable, TextIsCutToTheFieldSize) {
    add("abcdefgh");
    EXPECT_EQ(table.field("Name").asText(), "abcde");
}

TEST_F(SmallTable, NullDiffersFromZeroAndFailsEveryComparison) {
    add("n", std::nullopt);
    add("z", 0);
    EXPECT_TRUE(table.valueOf(table.rowIdAt(0), table.field("Kind")).isNull());
    table.setFilter("Kind=0");
    EXPECT_EQ(names(), "z");
    // If null were read as 0, the row n would pass this filter too.
    table.setFilter("Kind>-1");
    EXPECT_EQ(names(), "z");
}

// Places count from 1. The record goes before the one that stands at the target place, counted
// before it is taken out, so with ten rows a target of 11 means the end.
struct MoveCase {
    int from, to;
    bool moved;
    const char* order;
};

class MoveRecordCases : public SmallTable, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRecordCases, MovesAsTheRuleSays) {
    addLetters("abcdefghij");
    const MoveCase c = GetParam();
    // With c at place 3, target 5 puts it before e and gives abdcefghij. Target 4 is accepted
    // though nothing shifts, while target 3, the record's own place, is refused, as are 12 and the
    // sources 0 and 11.
    EXPECT_EQ(table.moveRecord(c.from, c.to), c.moved);
    EXPECT_EQ(names(), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveRecordCases,
    ::testing::Values(MoveCase{3, 4, true, "abcdefghij"},  // lands where it stood
                      MoveCase{3, 5, true, "abdcefghij"}, MoveCase{3, 11, true, "abdefghijc"},
                      MoveCase{3, 12, false, "abcdefghij"}, MoveCase{3, 3, false, "abcdefghij"},
                      MoveCase{0, 2, false, "abcdefghij"}, MoveCase{11, 1, false, "abcdefghij"},
                      MoveCase{6, 2, true, "afbcdeghij"}, MoveCase{10, 1, true, "jabcdefghi"}));

TEST_F(SmallTable, MoveCountsHiddenRowsAndKeepsTheCurrentRecord) {
    add("a", 1);
    add("b", 0);
    add("c", 1);
    add("d", 1);
    table.setFilter("Kind=1");
    table.last();  // d, place 4
    EXPECT_EQ(table.recNo(), 4);
    EXPECT_TRUE(table.moveCurRecord(2));  // before b, which the filter hides
    // The order is now a, d, b, c. Since b is hidden the names read adc, but the place still
    // counts it.
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.field("Name").asText(), "d");
    EXPECT_EQ(names(), "adc");
}

TEST_F(SmallTable, RecNoCountsHiddenRowsAndRecordCountOnlyVisibleOnes) {
    // An empty table has no current record, which recNo reports as -1.
    EXPECT_EQ(table.recNo(), -1);
    add("a", 0);
    add("b", 1);
    add("c", 0);
    add("d", 1);
    table.setFilter("Kind = 1");
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.field("Name").asText(), "b") << "a filter change goes to the first passing row";
    EXPECT_EQ(table.recNo(), 2);
    table.next();
    EXPECT_EQ(table.recNo(), 4);
    // There is no visible row after d: the step sets eof and leaves the cursor on d at place 4.
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 4);
}

TEST_F(SmallTable, LocateFindsOnlyRowsThatPassTheFilter) {
    add("a", 0);
    add("b", 1);
    table.setFilter("Kind=1");
    EXPECT_FALSE(table.locate("Name", Value("a")));
    // A search by code must respect the filter as well, even though a code alone would identify
    // the hidden row.
    EXPECT_FALSE(table.locate("Code", Value(0)));
    EXPECT_TRUE(table.locate("Code", Value(1)));
    EXPECT_EQ(table.field("Name").asText(), "b");
}

TEST_F(SmallTable, EditThatHidesTheRowMovesTheCursorOn) {
    addLetters("abc");
    table.setFilter("Kind=1");
    table.locate("Name", Value("b"));
    table.edit();
    table.field("Kind").setValue(0);
    table.post();
    EXPECT_EQ(names(), "ac");
    // The post hides the row being edited, so the cursor passes to the next visible one, c,
    // instead of staying on a row nobody can see.
    EXPECT_EQ(table.field("Name").asText(), "c");
}

TEST_F(SmallTable, CursorMovesPostAPendingEdit) {
    addLetters("ab");
    table.first();
    table.edit();
    table.field("Name").setValue("x");
    // Leaving the row posts the edit; without that, the typed name would be lost on every move.
    table.next();
    EXPECT_EQ(table.state(), TableState::Browse);
    EXPECT_EQ(names(), "xb");
}

TEST_F(SmallTable, FilterTextsOfEveryShapeAreAccepted) {
    // The service-like fields of the program's own texts are not in this table;
    // the shapes are checked on the data module's tables in RecordRulesTest.
    for (const char* text :
         {"Kind=1", "Kind = 1", "Kind=1 and Code>0", "Kind =1 and Code= 2", "", "  "})
        EXPECT_NO_THROW(table.setFilter(text)) << text;
}

TEST_F(SmallTable, BadFilterTextIsRefusedNamingItAndTheOldFilterStays) {
    addLetters("ab");
    table.setFilter("Kind=1");
    // Covers an unknown field, a lone name, a value left out or not a number, operators and joins
    // the grammar lacks, a dangling "and", a text field, and two conditions with nothing between
    // them.
    for (const char* text : {"Nope=1", "Kind", "Kind=", "Kind=x", "Kind<1", "Kind=1 or Code=1",
                             "Kind=1 and", "Name=1", "Kind=1 Code=2"}) {
        // Written as try and catch because the message matters too: it must quote the refused
        // text.
        try {
            table.setFilter(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FilterError& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
        EXPECT_EQ(table.filter(), "Kind=1");
    }
}

TEST_F(SmallTable, TheFilterInForceSetAgainStillFiltersAndMovesToTheFirstRow) {
    add("a", 1);
    add("b", 2);
    add("c", 1);
    table.setFilter("Kind=1");
    table.last();
    // Setting the same text must not be skipped as a change of nothing: callers count on the
    // cursor going back to the first row.
    table.setFilter("Kind=1");
    EXPECT_EQ(names(), "ac");
    EXPECT_EQ(table.field("Name").asText(), "a");
    table.close();
    table.open();
    add("d", 2);
    add("e", 1);
    EXPECT_EQ(table.filter(), "Kind=1");
    EXPECT_EQ(names(), "e") << "the filter survives a reopen";
}

TEST_F(SmallTable, FieldsAddedWhileClosedAreStoredAfterTheReopen) {
    addLetters("ab");
    table.close();
    // The reopened table starts without rows, so no old row has to be fitted to the longer record.
    table.addField(makeField("Note", FieldType::Text, 3));
    table.addField(makeField("Flag", FieldType::Boolean));
    table.open();
    EXPECT_TRUE(table.isEmpty());
    table.append();
    table.field("Kind").setValue(7);
    table.field("Name").setValue("abcdefgh");
    table.field("Note").setValue("abcdefgh");
    table.field("Flag").setValue(true);
    table.post();
    EXPECT_EQ(table.valueOf(table.rowIdAt(0), table.field("Kind")).asInteger(), 7);
    // The older text field keeps its limit of 5 while the new one has its own of 3; a mix-up of
    // field positions would show in these lengths.
    EXPECT_EQ(table.valueOf(table.rowIdAt(0), table.field("Name")).asText(), "abcde");
    EXPECT_EQ(table.valueOf(table.rowIdAt(0), table.field("Note")).asText(), "abc");
    EXPECT_TRUE(table.valueOf(table.rowIdAt(0), table.field("Flag")).asBoolean());
}

TEST_F(SmallTable, EveryViewIsToldHoweverManyThereAre) {
    // A table usually has one or two views; more take another path.
    for (std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{7}}) {
        std::vector<std::unique_ptr<DataSource>> sources;
        std::vector<std::unique_ptr<RecordingLink>> links;
        for (std::size_t i = 0; i < count; ++i) {
            // A link is tied to its source, so both are kept in vectors and the links are cleared
            // first at the end of the round.
            sources.push_back(std::make_unique<DataSource>("src", &table));
            links.push_back(std::make_unique<RecordingLink>(*sources.back()));
        }
        add("a");
        table.disableControls();
        table.enableControls();
        using K = ViewChange::Kind;
        // One insert, then one reset for the disabling and one for the enabling, the same for each
        // view whatever their number.
        for (const auto& link : links)
            EXPECT_EQ(link->kinds(), (std::vector<K>{K::RowInserted, K::Reset, K::Reset}))
                << count << " views";
        links.clear();
        sources.clear();
    }
}

TEST_F(SmallTable, SortAscendingDescendingAndBackToRowOrder) {
    addLetters("cab");
    table.setSortFields("Name");
    table.sortDefault();
    EXPECT_EQ(names(), "abc");
    EXPECT_TRUE(table.isSorted());
    // While sorted, the visible order is not the place order, so a move by place has no clear
    // meaning and is refused.
    EXPECT_FALSE(table.moveRecord(1, 3)) << "no moves while sorted";
    table.setSortDescending(true);
    table.sortDefault();
    EXPECT_EQ(names(), "cba");
    table.setSortFields("");
    table.sortDefault();
    // Sorting does not disturb the places, which is why clearing the sort fields brings back the
    // order of entry.
    EXPECT_EQ(names(), "cab");
    EXPECT_FALSE(table.isSorted());
}

TEST_F(SmallTable, SortKeepsTheCurrentRecordAndUsesSeveralKeys) {
    add("b", 2);
    add("a", 1);
    add("c", 1);
    table.locate("Name", Value("c"));
    table.setSortFields("Kind;Name");
    table.sortDefault();
    // Kind decides first: a and c have kind 1 and come before b with kind 2; within kind 1 the
    // name decides.
    EXPECT_EQ(names(), "acb");
    EXPECT_EQ(table.field("Name").asText(), "c");
    // While sorted, recNo counts in the sorted order. Row c was entered third but stands second
    // here.
    EXPECT_EQ(table.recNo(), 2);
}

TEST_F(SmallTable, ATextRankingOrdersTheTextKeysOnceEachAndLeavesNumbersAlone) {
    addLetters("bcab");
    add("", 0);
    int calls = 0;
    // Ranks the reverse of byte order: the table must follow the ranks, not the bytes.
    table.setTextRanking([&calls](const std::vector<std::string>& texts) {
        ++calls;
        // Five rows hold four texts, b, c, a and the empty one, as b occurs twice.
        EXPECT_EQ(texts.size(), 4u) << "each distinct text once";
        std::vector<std::uint32_t> ranks;
        // Gives c rank 23, b 24, a 25 and the empty text 100, so c comes before a.
        for (const std::string& text : texts)
            ranks.push_back(text.empty() ? 100u : static_cast<std::uint32_t>('z' - text[0]));
        return ranks;
    });
    table.setSortFields("Kind;Name");
    table.sortDefault();
    EXPECT_EQ(names(), "cbba");  // Kind 0 (the empty name) first, by number
    EXPECT_EQ(calls, 1);
    table.setSortDescending(true);
    table.sortDefault();
    // Descending turns round both keys: a has the highest rank within kind 1, and the empty name
    // of kind 0 now comes last.
    EXPECT_EQ(names(), "abbc");
}

TEST_F(SmallTable, InsertPutsTheNewRecordBeforeTheCurrentOne) {
    addLetters("ac");
    table.last();
    table.insert();
    table.field("Name").setValue("b");
    table.post();
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(table.recNo(), 2);
    // Unlike insert, append ignores the cursor: b is current, yet d goes to the end.
    add("d");
    EXPECT_EQ(names(), "abcd");
}

TEST_F(SmallTable, BookmarkReturnsToTheRecord) {
    addLetters("abc");
    table.locate("Name", Value("b"));
    const Bookmark mark = table.bookmark();
    table.first();
    EXPECT_TRUE(table.gotoBookmark(mark));
    EXPECT_EQ(table.field("Name").asText(), "b");
    table.deleteRecord();
    // The bookmark names the row itself and not a position, so it does not slide on to the row
    // that took b's place.
    EXPECT_FALSE(table.gotoBookmark(mark));
}

TEST_F(SmallTable, DeletingMovesToTheNextRowOrThePreviousAtTheEnd) {
    addLetters("abc");
    table.locate("Name", Value("b"));
    table.deleteRecord();
    EXPECT_EQ(table.field("Name").asText(), "c");
    table.deleteRecord();
    // After b and c are gone there is no next row, so the cursor falls back to a.
    EXPECT_EQ(table.field("Name").asText(), "a");
    table.deleteRecord();
    EXPECT_FALSE(table.hasCurrent());
    EXPECT_EQ(table.recNo(), -1);
    table.deleteRecord();  // nothing to delete
}

TEST_F(SmallTable, ManyDeletesKeepPlacesRight) {
    // Every third row has kind 0: 100 hidden and 200 visible rows, mixed throughout so that places
    // and visible indexes differ.
    for (int i = 0; i < 300; ++i)
        add("r", i % 3 == 0 ? 0 : 1);
    table.setFilter("Kind=1");
    table.first();
    for (int i = 0; i < 150; ++i)
        table.deleteRecord();
    // All 150 deletes hit visible rows: 200 less 150 leaves 50, and with the 100 hidden ones 150
    // in total.
    EXPECT_EQ(table.recordCount(), 50);
    EXPECT_EQ(table.totalCount(), 150);
    // Every visible row's place equals its position among all rows.
    int expectedPlace = 0;
    for (int i = 0; i < table.recordCount(); ++i) {
        // Hidden rows may lie between visible ones, so the check asks that places rise strictly
        // and that the last one does not pass the row count.
        EXPECT_GT(table.placeOfRow(table.rowIdAt(i)), expectedPlace);
        expectedPlace = table.placeOfRow(table.rowIdAt(i));
    }
    EXPECT_LE(expectedPlace, 150);
}

TEST_F(SmallTable, ViewsFollowRowChangesAndSeeNothingWhileDisabled) {
    DataSource source("src", &table);
    RecordingLink link(source);
    addLetters("ab");
    table.first();
    table.edit();
    table.field("Name").setValue("x");
    table.post();
    table.deleteRecord();
    using K = ViewChange::Kind;
    // Moving to the first row adds nothing to the list. A delete is announced before and after, so
    // a view can still read the row at the first notice.
    EXPECT_EQ(link.kinds(), (std::vector<K>{K::RowInserted, K::RowInserted, K::RowUpdated,
                                            K::RowAboutToBeRemoved, K::RowRemoved}));

    link.changes.clear();
    table.disableControls();
    table.disableControls();
    EXPECT_FALSE(source.isActive());
    addLetters("cd");
    table.enableControls();
    EXPECT_FALSE(source.isActive()) << "disable calls nest";
    table.enableControls();
    EXPECT_TRUE(source.isActive());
    // Four calls give two resets, one when the first disable takes effect and one at the last
    // enable; the two rows added in between are not reported singly.
    EXPECT_EQ(link.kinds(), (std::vector<K>{K::Reset, K::Reset}));

    link.changes.clear();
    source.setTable(nullptr);
    EXPECT_FALSE(source.isActive());
    add("e");
    source.setTable(&table);
    // Detaching and attaching each reset the view, and the row added while it was detached is
    // covered by the second reset.
    EXPECT_EQ(link.kinds(), (std::vector<K>{K::Reset, K::Reset}));
}

TEST_F(SmallTable, EveryRowChangeReachesTheJournalAndCommandsGroupThem) {
    ChangeJournal journal;
    table.setChangeRecorder(&journal);
    EXPECT_FALSE(journal.isModified());
    {
        CommandScope command(journal, "add two");
        addLetters("ab");
        // An inner scope joins the outer one instead of opening a command of its own, so the
        // inserts and the move can be undone in one step.
        CommandScope nested(journal, "inner");
        table.moveRecord(2, 1);
    }
    EXPECT_TRUE(journal.isModified());
    ASSERT_EQ(journal.commands().size(), 1u);
    const auto& entries = journal.commands()[0].entries;
    // Two inserts, then the move, in the order they were made.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].change, ChangeRecorder::Change::Moved);
    EXPECT_EQ(entries[2].place, 2);
    EXPECT_EQ(entries[2].toPlace, 1);

    journal.setModified(false);
    table.first();
    table.edit();
    // An edit that changes no value must neither mark the journal as modified nor add a command;
    // the count of 2 below confirms the latter.
    table.post();  // nothing changed
    EXPECT_FALSE(journal.isModified());

    {
        CommandScope rename(journal, "rename");
        table.edit();
        table.field("Name").setValue("z");
        table.post();
    }
    ASSERT_EQ(journal.commands().size(), 2u);
    const auto& update = journal.commands()[1].entries.at(0);
    ASSERT_EQ(update.fields.size(), 1u) << "an update keeps only what changed";
    EXPECT_EQ(update.fields[0].field, table.field("Name").index());
    EXPECT_EQ(update.fields[0].after, Value("z"));
    // The whole old record is not kept for an update; the changed field's entry carries what is
    // needed.
    EXPECT_TRUE(update.before.empty());
}

}  // namespace

namespace {

// Filters served by a field index must show exactly what a full pass shows.
TEST_F(SmallTable, IndexedFiltersAgreeWithAFullPass) {
    table.addFilterIndex("Kind");
    // Kind repeats every 50 rows, so each value has exactly four rows and the code equals i: kind
    // 3 belongs to codes 3, 53, 103 and 153.
    for (int i = 0; i < 200; ++i)
        add(std::to_string(i % 10), i % 50);
    auto codes = [this] {
        std::vector<std::int64_t> out;
        for (int i = 0; i < table.recordCount(); ++i)
            out.push_back(table.valueOf(table.rowIdAt(i), table.field("Code")).asInteger());
        return out;
    };
    table.setFilter("Kind=3");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{3, 53, 103, 153}));
    table.setFilter("Kind = 4");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{4, 54, 104, 154}));
    table.locate("Code", Value(54));
    table.edit();
    // Row 54 has to leave the index entry of kind 4 and join that of kind 5.
    table.field("Kind").setValue(5);
    table.post();
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{4, 104, 154}));
    table.setFilter("Kind=5");
    // Row 54 joined last but is shown between 5 and 55, so rows from the index must be put in the
    // table's order.
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{5, 54, 55, 105, 155}));
    table.deleteRecord();  // the first row, Code 5
    table.setFilter("Kind=5 and Code>54");
    // The index can answer the first condition only; the second still has to drop row 54.
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{55, 105, 155}));
    table.setFilter("Kind=49");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{49, 99, 149, 199}));
    table.setFilter("");
    EXPECT_EQ(table.recordCount(), 199);
}

// Random edits of the indexed field, deletes, undos of them and new rows (which
// take the places of removed ones), with few rows per value so that filters go
// through the index: it keeps showing exactly the rows a full pass finds, in the
// table's order.
TEST_F(SmallTable, IndexedFiltersAgreeWithAFullPassAfterRandomChanges) {
    ChangeJournal journal;
    // Attached before the rows are added, so the undos below can reach those inserts as well.
    table.setChangeRecorder(&journal);
    table.addFilterIndex("Kind");
    // 600 rows over 40 kinds make 15 rows a kind.
    for (int i = 0; i < 600; ++i)
        add("r", i % 40);
    // A fixed seed gives the same sequence in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(11);
    for (int step = 0; step < 400; ++step) {
        const int kind = static_cast<int>(random() % 40);
        table.setFilter("Kind=" + std::to_string(kind));
        std::vector<std::int64_t> expected;
        // Builds the expected list from the stored values of all rows in table order, without
        // touching the filter or its index.
        for (RowId id : table.rows())
            if (table.storedValue(id, table.field("Kind")) == Value(kind))
                expected.push_back(table.storedValue(id, table.field("Code")).asInteger());
        std::vector<std::int64_t> shown;
        for (int i = 0; i < table.recordCount(); ++i)
            shown.push_back(table.valueOf(table.rowIdAt(i), table.field("Code")).asInteger());
        ASSERT_EQ(shown, expected) << "step " << step;
        // With no visible row there is nothing to pick, and the remainder below would divide by
        // zero.
        if (table.isEmpty())
            continue;
        // The cursor goes to a random visible row, so a delete or an edit strikes inside the index
        // entry just compared.
        table.moveToVisibleRow(static_cast<int>(random() % table.recordCount()));
        switch (random() % 4) {
            case 0:
                table.deleteRecord();
                break;
            case 1:
                journal.undo();
                break;
            case 2:
                add("n", static_cast<int>(random() % 40));
                break;
            default:
                table.edit();
                table.field("Kind").setValue(static_cast<int>(random() % 40));
                table.post();
        }
    }
}

}  // namespace
