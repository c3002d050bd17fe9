// Several moves at once: the same order, the same journal entries as one by one.
#include "database/ChangeJournal.h"
#include "database/Table.h"

#include <gtest/gtest.h>

#include <random>

namespace mivora {
namespace {

struct Numbered {
    Table table{"Numbers"};
    ChangeJournal journal;
    Field* code;
    explicit Numbered(int rows) {
        FieldDef def;
        def.name = "Code";
        def.type = FieldType::AutoIncrement;
        code = &table.addField(def);
        table.open();
        table.setChangeRecorder(&journal);
        for (int i = 0; i < rows; ++i) {
            table.append();
            table.post();
        }
    }
    std::vector<std::int64_t> order() const {
        std::vector<std::int64_t> out;
        for (int place = 1; place <= table.totalCount(); ++place)
            out.push_back(table.valueOf(table.rowIdAtPlace(place), *code).asInteger());
        return out;
    }
    std::vector<std::pair<int, int>> recordedMoves() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& command : journal.commands())
            for (const auto& entry : command.entries)
                out.emplace_back(entry.place, entry.toPlace);
        return out;
    }
};

class TableMoveRecords : public ::testing::TestWithParam<int> {};

TEST_P(TableMoveRecords, AgreesWithMovesOneByOne) {
    const int rows = GetParam();
    std::mt19937 random(5);
    std::vector<std::pair<int, int>> moves;
    // Valid moves, moves that land where they stood, and places outside the table.
    // Every other move goes to the front, so that the first rows pile up there.
    for (int i = 0; i < 3 * rows; ++i)
        moves.emplace_back(
            static_cast<int>(random() % static_cast<unsigned>(rows + 2)),
            i % 2 ? 1 : static_cast<int>(random() % static_cast<unsigned>(rows + 3)));
    Numbered single(rows), bulk(rows);
    single.journal.beginCommand("one by one");
    int movedSingly = 0;
    for (const auto& [from, to] : moves)
        if (from != to - 1 && single.table.moveRecord(from, to))
            ++movedSingly;
    single.journal.endCommand();
    bulk.journal.beginCommand("at once");
    const int movedInBulk = bulk.table.moveRecords(moves);
    bulk.journal.endCommand();

    EXPECT_EQ(bulk.order(), single.order());
    EXPECT_EQ(movedInBulk, movedSingly);
    EXPECT_EQ(bulk.recordedMoves(), single.recordedMoves());
    EXPECT_EQ(bulk.table.recNo(), single.table.recNo());

    // Undone, both come back to the first order and number a new row alike.
    const std::vector<std::int64_t> first = Numbered(rows).order();
    ASSERT_TRUE(single.journal.undo());
    ASSERT_TRUE(bulk.journal.undo());
    EXPECT_EQ(bulk.order(), first);
    EXPECT_EQ(single.order(), first);
    for (Numbered* numbers : {&single, &bulk}) {
        numbers->table.append();
        EXPECT_NO_THROW(numbers->table.post());
    }
    EXPECT_EQ(bulk.order(), single.order());
}

// One block, and many that split as rows gather at the front.
INSTANTIATE_TEST_SUITE_P(Sizes, TableMoveRecords, ::testing::Values(30, 1500));

TEST(TableMoveRecordsSorted, ASortedTableMovesNothing) {
    Numbered numbers(5);
    numbers.table.setSortFields("Code");
    numbers.table.setSortDescending(true);
    numbers.table.sortDefault();
    EXPECT_EQ(numbers.table.moveRecords({{1, 3}}), 0);
}

}  // namespace
}  // namespace mivora
