// Row identities, reads that move nothing, the caller's row filter, switching
// contents and the loaders' append.
#include "DatabaseTestSupport.h"
#include "database/DatabaseError.h"
#include "database/Table.h"

#include <gtest/gtest.h>

#include <set>

using namespace mivora;
using namespace mivora::testing;

namespace {

// Fixture with one open table of the columns Code, Kind and Name, in that order; Name holds five
// characters at most.
class Rows : public ::testing::Test {
protected:
    Rows() {
        defineSmallTable(table);
        table.open();
    }
    // The id is read after the post because a row still being inserted has none. The new row is
    // left current, which several tests rely on.
    RowId add(const std::string& name, int kind = 1) {
        table.append();
        table.field("Kind").setValue(kind);
        table.field("Name").setValue(name);
        table.post();
        return table.currentRowId();
    }
    std::string nameOf(RowId id) { return table.valueOf(id, table.field("Name")).asText(); }
    // Joins the names in visible order, so a single comparison covers both which rows show and how
    // they are ordered.
    std::string visibleNames() {
        std::string out;
        for (RowId id : table.visibleRows())
            out += nameOf(id);
        return out;
    }
    Table table{"Small"};
};

TEST_F(Rows, AnIdFollowsItsRowThroughInsertsMovesSortsAndCodeEdits) {
    const RowId a = add("a"), b = add("b"), c = add("c");
    // Four distinct values in the set prove that the three ids differ from one another and from
    // kNoRow.
    EXPECT_EQ(std::set<RowId>({a, b, c, kNoRow}).size(), 4u);
    table.makeCurrent(b);
    table.insert();
    table.field("Name").setValue("x");
    table.post();
    // The new row x went in before b and pushed it from place 2 to place 3; its id still finds it.
    EXPECT_EQ(table.placeOfRow(b), 3);
    EXPECT_TRUE(table.moveRecord(3, 1));
    // Moving place 3 before place 1 gives the order b, a, x, c.
    EXPECT_EQ(table.rowIdAtPlace(1), b);
    EXPECT_EQ(nameOf(b), "b");

    table.makeCurrent(b);
    table.edit();
    table.field("Code").setValue(40);
    table.post();
    EXPECT_EQ(table.rowIdByCode(40), b);
    // The old code must leave the code lookup when the new one enters, or code 1 would still lead
    // to b.
    EXPECT_EQ(table.rowIdByCode(1), kNoRow);

    table.setSortFields("Name");
    table.setSortDescending(true);
    table.sortDefault();
    EXPECT_EQ(table.rowIdAt(0), table.rowIdByCode(3)) << "x sorts first";
    // Descending by name the rows read x, c, b, a, so a has index 3.
    EXPECT_EQ(table.visibleIndexOfRow(a), 3);

    table.makeCurrent(c);
    table.deleteRecord();
    // An id of a deleted row stays harmless to ask about: it is not contained, has place -1 and
    // reads as null.
    EXPECT_FALSE(table.containsRow(c));
    EXPECT_EQ(table.placeOfRow(c), -1);
    EXPECT_TRUE(table.valueOf(c, table.field("Name")).isNull());
    const RowId d = add("d");
    EXPECT_NE(d, c) << "ids are never given again";

    // Closing drops the rows, and ids taken before it must not match rows added after the
    // reopening.
    table.close();
    table.open();
    const RowId e = add("e");
    EXPECT_FALSE(table.containsRow(a)) << "a reopened table has new ids";
    EXPECT_NE(e, a);
    EXPECT_NE(e, d);
}

TEST_F(Rows, HiddenRowsKeepTheirPlaceButCannotBeMadeCurrent) {
    const RowId a = add("a", 1), b = add("b", 0), c = add("c", 1);
    int scrolls = 0;
    table.afterScroll = [&](Table&) {
        ++scrolls;
    };
    table.setFilter("Kind=1");
    // Cleared here so that the count covers the moves below and not the one the filter change
    // makes.
    scrolls = 0;
    EXPECT_EQ(table.visibleIndexOfRow(b), -1);
    // Places count hidden rows too, so b keeps place 2 while its visible index is -1.
    EXPECT_EQ(table.placeOfRow(b), 2);
    EXPECT_FALSE(table.makeCurrent(b));
    EXPECT_EQ(table.currentRowId(), a);

    // A pending edit is posted first, as by any move.
    table.edit();
    table.field("Name").setValue("z");
    EXPECT_TRUE(table.makeCurrent(c));
    EXPECT_EQ(nameOf(a), "z");
    EXPECT_EQ(table.state(), TableState::Browse);
    EXPECT_EQ(table.recNo(), 3);
    // The refused move to b adds no scroll; the move to c adds one, even though it also posts the
    // edit.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(table.bookmark().row, c);
    table.append();
    EXPECT_EQ(table.currentRowId(), kNoRow) << "a row being inserted has no id yet";
    table.cancel();
}

TEST(RowReads, ReadingByIdMovesNothingAndLeavesAPendingEditPending) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    addSatellite(dm, "Astra");
    for (int freq : {10700, 11000, 12000})
        addTransponder(dm, freq);
    Table& tr = dm.TrTable;
    // Hides the 10700 row, so first() stops at 11000, the row edited below.
    tr.setFilter("Freq > 10800");
    tr.first();
    tr.edit();
    dm.TrTableFreq->setValue(11111);
    DataSource source("src", &tr);
    // The link and the scroll counter are attached after the edit has begun, so whatever they
    // record comes from the reads.
    RecordingLink link(source);
    int scrolls = 0;
    tr.afterScroll = [&](Table&) {
        ++scrolls;
    };
    const int recNo = tr.recNo();

    std::vector<std::string> seen;
    // rows() takes in the row the filter hides, which is why 10700 is in the expected list.
    for (RowId id : tr.rows())
        seen.push_back(tr.valueOf(id, *dm.TrTableFreq).asText() + " " +
                       tr.valueOf(id, *dm.TrTableSatName).asText() + " " +
                       tr.valueOf(id, tr.field("Polar_Lookup")).asText());
    EXPECT_EQ(seen, (std::vector<std::string>{"10700 Astra V", "11111 Astra V", "12000 Astra V"}))
        << "stored, calculated and lookup fields; the edited row shows its pending value";
    int visible = 0;
    // A row whose index matches its turn adds 1 and any other adds 100, so exactly 2 means two
    // visible rows in the right order.
    for (RowId id : tr.visibleRows())
        visible += tr.visibleIndexOfRow(id) == visible ? 1 : 100;
    EXPECT_EQ(visible, 2);

    EXPECT_EQ(tr.state(), TableState::Edit);
    EXPECT_EQ(dm.TrTableFreq->asInteger(), 11111);
    // storedValues gives the posted record, still 11000, while valueOf above showed the pending
    // 11111.
    EXPECT_EQ(tr.storedValues(tr.currentRowId())->at(dm.TrTableFreq->index()), Value(11000));
    EXPECT_EQ(tr.recNo(), recNo);
    EXPECT_EQ(tr.filter(), "Freq > 10800");
    EXPECT_TRUE(link.changes.empty());
    EXPECT_EQ(scrolls, 0);
}

TEST_F(Rows, TheRowPredicateComposesWithTheFilterAndFollowsChanges) {
    add("ab", 1);
    const RowId b = add("b", 1);
    add("ac", 0);
    const RowId d = add("ad", 1);
    DataSource source("src", &table);
    RecordingLink link(source);
    // Kind=1 leaves ab, b and ad; ac is hidden from here until the filter is cleared.
    table.setFilter("Kind=1");
    table.makeCurrent(b);
    link.changes.clear();

    table.setRowPredicate([](const Table& t, RowId id) {
        return t.valueOf(id, t.field("Name")).asText().starts_with("a");
    });
    // A row has to pass both tests: b fails the predicate and ac fails the filter.
    EXPECT_EQ(visibleNames(), "abad");
    EXPECT_EQ(link.kinds(), std::vector<ViewChange::Kind>{ViewChange::Kind::Reset});
    EXPECT_EQ(table.currentRowId(), table.rowIdAt(0)) << "the hidden current row gives way";

    table.makeCurrent(d);
    table.setRowPredicate([](const Table& t, RowId id) {
        return t.valueOf(id, t.field("Name")).asText().size() == 2;
    });
    EXPECT_EQ(table.currentRowId(), d) << "a current row that still passes stays";

    add("ae", 1);
    add("zzz", 1);
    // New rows are judged as they are posted: ae has two letters and shows, zzz has three and does
    // not.
    EXPECT_EQ(visibleNames(), "abadae");
    table.makeCurrent(d);
    table.edit();
    table.field("Name").setValue("long");
    table.post();
    // Renaming ad to "long" makes it fail the length test, so the post takes it out of view.
    EXPECT_EQ(visibleNames(), "abae");
    table.setFilter("");
    EXPECT_EQ(visibleNames(), "abacae") << "the predicate outlives a new filter text";
    table.clearRowPredicate();
    EXPECT_EQ(visibleNames(), "abbaclongaezzz");
}

TEST_F(Rows, SwappedContentsTakeTheirIdsAndCursorAndMeetTheOtherFilter) {
    const RowId a = add("a", 1);
    Table fresh{"Fresh"};
    defineSmallTable(fresh);
    fresh.open();
    // One row of kind 0 and two of kind 1, so the filter of the other table has something to hide
    // after the swap.
    for (int kind : {0, 1, 1}) {
        fresh.append();
        fresh.field("Kind").setValue(kind);
        fresh.field("Name").setValue(kind ? "y" : "n");
        fresh.post();
    }
    const RowId last = fresh.currentRowId();
    table.setFilter("Kind=1");
    DataSource source("src", &table);
    RecordingLink link(source);

    table.swapContents(fresh);
    EXPECT_EQ(table.totalCount(), 3);
    EXPECT_EQ(table.recordCount(), 2) << "the live table's filter judges the new rows";
    EXPECT_EQ(table.currentRowId(), last);
    EXPECT_FALSE(table.containsRow(a));
    EXPECT_TRUE(fresh.containsRow(a));
    // The old row goes to fresh, which has no filter and so shows it.
    EXPECT_EQ(fresh.recordCount(), 1);
    EXPECT_EQ(link.kinds(), std::vector<ViewChange::Kind>{ViewChange::Kind::Reset});
    table.append();
    // The rows from fresh used codes 0 to 2. Had the counter stayed behind, the next code would be
    // 1 and clash with one of them.
    EXPECT_EQ(table.field("Code").asInteger(), 3) << "numbering goes with the rows";
    table.cancel();

    Table other{"Other"};
    other.open();
    // A table without these fields cannot take the rows, so the swap is refused.
    EXPECT_THROW(table.swapContents(other), DatabaseError);
}

TEST_F(Rows, LoadedRowsKeepTheirCodesAndRunNoEvents) {
    table.setFilter("Kind=1");
    int events = 0;
    table.afterInsert = table.beforePost = table.afterScroll = [&](Table&) {
        ++events;
    };
    DataSource source("src", &table);
    RecordingLink link(source);
    table.reserve(3);
    // Values are given in field order: Code, Kind, Name.
    const RowId first = table.appendLoaded({Value(5), Value(1), Value("abcdefgh")});
    table.appendLoaded({Value(2), Value(0), Value("b")});
    table.appendLoaded({Value(), Value(1), Value("c")});
    // Code 2 is already taken by a row the filter hides, so the duplicate check must cover all
    // rows. The next call is refused for giving one value where there are three fields.
    EXPECT_THROW(table.appendLoaded({Value(2), Value(1), Value("d")}), DatabaseError);
    EXPECT_THROW(table.appendLoaded({Value(7)}), DatabaseError);

    EXPECT_EQ(events, 0);
    EXPECT_TRUE(link.changes.empty());
    EXPECT_FALSE(table.hasCurrent()) << "the cursor does not move";
    EXPECT_EQ(table.totalCount(), 3);
    EXPECT_EQ(visibleNames(), "abcdec");
    EXPECT_EQ(nameOf(first), "abcde") << "values are brought to the field's type";
    EXPECT_EQ(table.rowIdByCode(5), first);
    table.append();
    // The largest code is 5. The row loaded with a null code did not push the counter further, so
    // the next one is 6.
    EXPECT_EQ(table.field("Code").asInteger(), 6) << "numbering continues after the largest";
    table.field("Kind").setValue(1);
    table.post();
    EXPECT_EQ(table.placeOfRow(table.currentRowId()), 4);
}

TEST(CalculatedFields, ThePerFieldFormWorksOutOnlyTheFieldRead) {
    Table table{"Calc"};
    defineSmallTable(table);
    FieldDef twice;
    twice.name = "Twice";
    twice.kind = FieldKind::Calculated;
    FieldDef label;
    label.name = "Label";
    label.type = FieldType::Text;
    label.size = 4;
    label.kind = FieldKind::Calculated;
    const Field& twiceField = table.addField(twice);
    const Field& labelField = table.addField(label);
    table.open();
    // The two calculated fields still need a slot each in a loaded row, given here as nulls.
    table.appendLoaded({Value(0), Value(21), Value("a"), Value(), Value()});
    table.first();

    int wholeRecords = 0;
    // The whole-record form fills both fields in one run, and the second can read what the first
    // just set: 21 gives 42, then "L42".
    table.onCalcFields = [&](CalcRecord& r) {
        ++wholeRecords;
        r.set(twiceField, r.get(table.field("Kind")).asInteger() * 2);
        r.set(labelField, "L" + r.get(twiceField).asText());
    };
    EXPECT_EQ(labelField.asText(), "L42");
    EXPECT_EQ(wholeRecords, 1);

    std::vector<std::string> asked;
    // Once this handler is set it takes over from onCalcFields, whose counter stays at 1 below.
    table.onCalcField = [&](const CalcRecord& r, const Field& f) -> Value {
        asked.push_back(f.name());
        if (&f == &twiceField)
            return r.get(table.field("Kind")).asInteger() * 2;
        return "Label " + r.get(twiceField).asText();  // cut to the field's size
    };
    EXPECT_EQ(table.valueOf(table.currentRowId(), twiceField), Value(42));
    EXPECT_EQ(labelField.asText(), "Labe");
    // Reading Twice asks once. Reading Label asks for Label, which asks for Twice again, so an
    // earlier result is not reused between reads.
    EXPECT_EQ(asked, (std::vector<std::string>{"Twice", "Label", "Twice"}));
    EXPECT_EQ(wholeRecords, 1);
}

}  // namespace

namespace {

// Generations fill 32 bits and wrap back to 1; the start is set near the wrap so that a
// test reaches it without four thousand million openings.
TEST(RowGenerations, IdsStayValidAcrossTheWrapOfGenerations) {
    // The first start takes the openings past 2^24, the second takes them past the end of the 32
    // bits.
    for (const std::uint64_t start : {(std::uint64_t(1) << 24) - 1, (std::uint64_t(1) << 32) - 2}) {
        Table::setNextGeneration(start);
        Table table{"Small"};
        defineSmallTable(table);
        // Kept across the four openings, so an id that returns in a later one is caught.
        std::set<RowId> seen;
        for (int opening = 0; opening < 4; ++opening) {
            table.close();
            table.open();
            std::vector<RowId> ids;
            for (const char* name : {"a", "b", "c"}) {
                table.append();
                table.field("Name").setValue(std::string(name));
                table.post();
                ids.push_back(table.currentRowId());
            }
            for (std::size_t i = 0; i < ids.size(); ++i) {
                EXPECT_NE(ids[i], kNoRow);
                EXPECT_TRUE(seen.insert(ids[i]).second) << "an id came back at opening " << opening;
                EXPECT_EQ(table.valueOf(ids[i], table.field("Name")).asText(),
                          std::string(1, char('a' + i)));
                EXPECT_EQ(table.rowIdAtPlace(static_cast<int>(i) + 1), ids[i]);
            }
        }
    }
    // The counter is static and shared by the tables of this process, so it is put back for the
    // tests that follow.
    Table::setNextGeneration(1);
}

}  // namespace
