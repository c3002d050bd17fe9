// Applying the order of a reference file: round trips, extra and missing services.
#include "ExchangeTestSupport.h"
#include "exchange/ApplyOrder.h"

#include <random>

namespace mivora::exchange_test {
namespace {

// Favourites as (service name, group code, N) in row order.
std::vector<std::string> favouriteRows(const TDM_V2x& dm) {
    std::vector<std::string> out;
    const Table& fav = dm.FavTable;
    const Field& name = fav.field("SeviceName");
    // The module is const here, so rows are read by their places, counted from 1, instead of by
    // stepping the cursor.
    for (int place = 1; place <= fav.totalCount(); ++place)
        out.push_back(fav.valueOf(fav.rowIdAtPlace(place), name).asText() + " g" +
                      fav.valueOf(fav.rowIdAtPlace(place), *dm.FavTableGroupFav_Code).asText() +
                      " n" + fav.valueOf(fav.rowIdAtPlace(place), *dm.FavTableN).asText());
    return out;
}

// Services moved about at random and, when asked, memberships and group names
// changed, all through the editor's rules.
void shuffle(OpenDatabase& db, bool favourites, unsigned seed) {
    // mt19937 gives the same sequence for a seed on every platform. The numbers are cut down by
    // remainder because the results of the library's distributions may differ between
    // implementations.
    std::mt19937 random(seed);
    TDM_V2x& dm = db.dm;
    Table& services = dm.ServiceTable;
    // Both filters are lifted first, so that the moves and clicks below work on the whole lists
    // and not on what a page shows.
    services.setFilter("");
    dm.FavTable.setFilter("");
    const int count = services.totalCount();
    for (int i = 0; i < count; ++i) {
        // The target may also be one past the last row: with 5 services, from is 1 to 5 and to is
        // 1 to 6.
        const int from = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
        const int to = static_cast<int>(random() % static_cast<unsigned>(count + 1)) + 1;
        services.moveRecord(from, to);
    }
    if (!favourites)
        return;
    // GrFavItemClick is given only a group, 0 to 15, and works on the current service, so the
    // service drawn has to be located first.
    for (int i = 0; i < 40; ++i) {
        const int place = static_cast<int>(random() % static_cast<unsigned>(count)) + 1;
        services.locate(*dm.ServiceTableCode,
                        services.valueOf(services.rowIdAtPlace(place), *dm.ServiceTableCode));
        db.editor.favourites().GrFavItemClick(static_cast<std::int64_t>(random() % 16));
    }
    // The total is tested before each round, so an empty favourites list ends the loop before
    // first() and the click.
    for (int i = 0; i < 10 && dm.FavTable.totalCount() > 0; ++i) {
        dm.FavTable.first();
        db.editor.favourites().TBXItem6Click();
    }
    // The name now differs from the reference's, so restoring group names has something to
    // restore.
    dm.GroupFavTable.setValueOf(dm.GroupFavTable.rowIdByCode(3), *dm.GroupFavTableName,
                                "Renamed group");
}

// The parameter is the favourites option: true also takes memberships and group names from the
// reference, false takes the order and leaves those alone.
class ApplyOrderTest : public ::testing::TestWithParam<bool> {};

TEST_P(ApplyOrderTest, ShuffledCopyComesBackToTheReference) {
    const bool favourites = GetParam();
    OpenDatabase reference{demoFile()};
    OpenDatabase db{demoFile()};
    // Favourites are disturbed in both runs. With the option off the disturbed memberships must
    // survive, and if they still equalled the reference's, kept and restored ones could not be
    // told apart.
    shuffle(db, true, 7);
    // FavIdx of each service as the shuffle left it, keyed by Code because places change when the
    // order is applied. The run without favourites compares against it.
    std::map<std::int64_t, std::int64_t> favIdxByCode;
    for (int place = 1; place <= db.dm.ServiceTable.totalCount(); ++place)
        favIdxByCode[db.dm.ServiceTable
                         .valueOf(db.dm.ServiceTable.rowIdAtPlace(place), *db.dm.ServiceTableCode)
                         .asInteger()] =
            db.dm.ServiceTable
                .valueOf(db.dm.ServiceTable.rowIdAtPlace(place), *db.dm.ServiceTableFavIdx)
                .asInteger();

    ApplyOrderOptions options;
    options.favourites = favourites;
    const ApplyOrderReport report = applyOrder(db.editor, reference.dm, options);
    ASSERT_TRUE(report.applied()) << report.error;
    // Both databases come from the same file, so every service must find its partner in spite of
    // the shuffle.
    EXPECT_TRUE(report.allMatched()) << applyOrderText(report);
    EXPECT_EQ(report.matched, static_cast<std::size_t>(reference.dm.ServiceTable.totalCount()));
    EXPECT_EQ(db.dm.journal().commands().back().name, "Apply order");
    // Rows and counters are copied before anything is saved, so the reload check at the end
    // compares what applyOrder itself left behind.
    const std::vector<std::string> rows = favouriteRows(db.dm);
    const std::vector<int> counters(db.fdu.FavCount.begin(), db.fdu.FavCount.end());

    EXPECT_EQ(serviceNames(db.dm, 1), serviceNames(reference.dm, 1));
    EXPECT_EQ(serviceNames(db.dm, 0), serviceNames(reference.dm, 0));
    if (favourites) {
        // Services, memberships and group names as the reference holds them:
        // the saved file is the reference's, byte for byte.
        EXPECT_EQ(favouriteRows(db.dm), favouriteRows(reference.dm));
        EXPECT_TRUE(db.save() == reference.save());
    } else {
        // The services stand at new places now, so each is looked up by its Code and must still
        // have the FavIdx it had before.
        for (int place = 1; place <= db.dm.ServiceTable.totalCount(); ++place)
            EXPECT_EQ(
                db.dm.ServiceTable
                    .valueOf(db.dm.ServiceTable.rowIdAtPlace(place), *db.dm.ServiceTableFavIdx)
                    .asInteger(),
                favIdxByCode[db.dm.ServiceTable
                                 .valueOf(db.dm.ServiceTable.rowIdAtPlace(place),
                                          *db.dm.ServiceTableCode)
                                 .asInteger()]);
    }
    // Either way the favourite rows are what a load of the saved file gives.
    const Bytes saved = db.save();
    // A fresh load is the yardstick: group, N and FavCount must already be what the loader makes
    // of the same bytes, or the list would look different after reopening.
    OpenDatabase reloaded{saved};
    EXPECT_EQ(rows, favouriteRows(reloaded.dm));
    EXPECT_EQ(counters,
              std::vector<int>(reloaded.fdu.FavCount.begin(), reloaded.fdu.FavCount.end()));
}

// Everything a user sees of the services and favourites.
std::vector<std::string> state(const OpenDatabase& db) {
    std::vector<std::string> out = favouriteRows(db.dm);
    const Table& services = db.dm.ServiceTable;
    // Favourite rows, then each service's name and FavIdx in order, then the group names go into
    // one flat list, so a single comparison notices a changed place, membership or name.
    for (int place = 1; place <= services.totalCount(); ++place)
        out.push_back(
            services.valueOf(services.rowIdAtPlace(place), *db.dm.ServiceTableName).asText() + " " +
            services.valueOf(services.rowIdAtPlace(place), *db.dm.ServiceTableFavIdx).asText());
    const auto groups = db.column(db.dm.GroupFavTable, *db.dm.GroupFavTableName);
    out.insert(out.end(), groups.begin(), groups.end());
    return out;
}

TEST(ApplyOrderUndo, IsOneStepBackAndForth) {
    OpenDatabase reference{demoFile()};
    OpenDatabase db{demoFile()};
    shuffle(db, true, 9);
    const std::vector<std::string> before = state(db);
    ApplyOrderOptions options;
    options.favourites = true;
    ASSERT_TRUE(applyOrder(db.editor, reference.dm, options).applied());
    const std::vector<std::string> after = state(db);
    // Without a difference here, the undo and redo checks below would pass even if applyOrder had
    // done nothing.
    ASSERT_NE(after, before);

    // A single undo() must take back moves, memberships and group names together, and a single
    // redo() must bring them all back.
    ASSERT_NE(db.dm.undo(), nullptr);
    EXPECT_EQ(state(db), before);
    ASSERT_NE(db.dm.redo(), nullptr);
    EXPECT_EQ(state(db), after);
}

// Bool() supplies false and true, so the parameterised test runs once with each setting.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutFavourites, ApplyOrderTest, ::testing::Bool());

// A small list: reference TV A B C D with radio R1 R2, file TV D X B A Y and
// radio R2 Z R1, interleaved.
class ExtraAndMissing : public ::testing::Test {
protected:
    // Builds a list in a module of its own and returns it as saved bytes. The services share one
    // satellite and one transponder, so the SvcId is what tells them apart in matching.
    static Bytes file(const std::vector<std::pair<const char*, int>>& services) {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        dm.SatelliteTable.append();
        dm.SatelliteTableName->setValue("Sat");
        dm.SatelliteTableUSALS->setValue(13.0);
        dm.SatelliteTable.post();
        dm.TrTable.append();
        dm.TrTableFreq->setValue(11000);
        dm.TrTable.post();
        for (int g = 0; g < 16; ++g) {
            dm.GroupFavTable.append();
            dm.GroupFavTable.post();
        }
        // In a one-letter name the second character is the terminating zero, so A gets 65 * 100 +
        // 0 = 6500, while R1 gets 82 * 100 + 49 = 8249. Names must have at least one character.
        for (const auto& [name, typCh] : services) {
            dm.ServiceTable.append();
            dm.ServiceTableName->setValue(name);
            dm.ServiceTableTypCh->setValue(typCh);
            // The SvcId is the name's first letter and digit, so that equal names share a key.
            dm.ServiceTableSvcId->setValue(name[0] * 100 + (name[1] ? name[1] : 0));
            dm.ServiceTable.post();
        }
        Bytes bytes;
        EXPECT_TRUE(saveFduBytes(dm, fdu, bytes).saved());
        return bytes;
    }
};

TEST_F(ExtraAndMissing, MatchedFirstInReferenceOrderThenTheRestAndAReport) {
    OpenDatabase reference{file({{"A", 1}, {"B", 1}, {"R1", 0}, {"C", 1}, {"D", 1}, {"R2", 0}})};
    // Saving writes TV before radio; the file's own row order mixes them.
    OpenDatabase db{
        file({{"D", 1}, {"X", 1}, {"B", 1}, {"A", 1}, {"Y", 1}, {"R2", 0}, {"Z", 0}, {"R1", 0}})};
    Table& services = db.dm.ServiceTable;
    services.setFilter("");
    // The file loads as D X B A Y R2 Z R1. Moving row 6 to place 2 gives D R2 X B A Y Z R1, the
    // type pattern checked next.
    ASSERT_TRUE(services.moveRecord(6, 2));  // R2 between D and X
    const std::vector<std::string> types = {"1", "0", "1", "1", "1", "1", "0", "0"};
    ASSERT_EQ(db.column(services, *db.dm.ServiceTableTypCh), types);

    // TV slots 1, 3, 4, 5 and 6 take A B D and then X Y; radio slots 2, 7 and 8 take R1 R2 and
    // then Z. The reference's C has no partner and leaves no gap.
    const ApplyOrderReport report = applyOrder(db.editor, reference.dm, {});
    ASSERT_TRUE(report.applied());
    // TV and radio keep their slots; within each the reference's order, then the rest.
    EXPECT_EQ(db.column(services, *db.dm.ServiceTableName),
              (std::vector<std::string>{"A", "R1", "B", "D", "X", "Y", "R2", "Z"}));
    EXPECT_EQ(db.column(services, *db.dm.ServiceTableTypCh), types);
    // A, B, D, R1 and R2 are in both files. X, Y and Z are left over, listed with TV before radio.
    EXPECT_EQ(report.matched, 5u);
    ASSERT_EQ(report.unmatchedInDatabase.size(), 3u);
    EXPECT_EQ(report.unmatchedInDatabase[0].name, "X");
    EXPECT_EQ(report.unmatchedInDatabase[2].name, "Z");
    ASSERT_EQ(report.unmatchedInReference.size(), 1u);
    EXPECT_EQ(report.unmatchedInReference[0].name, "C");
    EXPECT_EQ(report.unmatchedInReference[0].list, "TV");
    EXPECT_FALSE(report.allMatched());
    const std::string text = applyOrderText(report);
    EXPECT_NE(text.find("Matched: 5 services"), std::string::npos) << text;
    // The number is the place within the reference's TV list, A B C, not the row in the table.
    EXPECT_NE(text.find("Only in the reference: 1\n  TV 3 \"C\" (Sat, 11000 V)"), std::string::npos)
        << text;
}

// A long list of unmatched services is cut to the number asked for, saying how many more.
TEST(ApplyOrderReportText, ListsAtMostTheServicesAskedForASide) {
    ApplyOrderReport report;
    // The report is filled by hand, so the text is tested without a database. A count above a
    // thousand shows the grouping comma.
    report.matched = 12000;
    for (int i = 1; i <= 25; ++i)
        report.unmatchedInDatabase.push_back({"TV", i, "S" + std::to_string(i), "", ""});
    report.unmatchedInReference.push_back({"Radio", 1, "R", "", ""});
    const auto lines = [](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    const std::string cut = applyOrderText(report, {}, 20);
    // The matched line, a heading, 20 services, the line for the 5 left out, then the second
    // heading and its one service make 25 lines. Without a limit all 25 services are listed and
    // the line for the rest goes, which makes 29.
    EXPECT_EQ(lines(cut), 1u + 1u + 20u + 1u + 1u + 1u) << cut;
    EXPECT_NE(cut.find("Matched: 12,000 services"), std::string::npos) << cut;
    EXPECT_NE(cut.find("  TV 20 \"S20\"\n  ... and 5 more"), std::string::npos) << cut;
    EXPECT_NE(cut.find("Only in the reference: 1\n  Radio 1 \"R\"\n"), std::string::npos) << cut;
    const std::string all = applyOrderText(report);
    EXPECT_EQ(lines(all), 1u + 1u + 25u + 1u + 1u) << all;
    EXPECT_EQ(all.find("more"), std::string::npos);
}

TEST_F(ExtraAndMissing, NamesAreTakenOnlyWhenAsked) {
    OpenDatabase reference{file({{"A", 1}, {"B", 1}})};
    OpenDatabase db{file({{"B", 1}, {"A", 1}})};
    db.dm.ServiceTable.setFilter("");
    // B was saved first and so has Code 0. Its new name differs from the reference's, so a match
    // by name alone would fail.
    db.dm.ServiceTable.setValueOf(db.dm.ServiceTable.rowIdByCode(0), *db.dm.ServiceTableName,
                                  "B renamed");
    // Still matched by its key (transponder and SvcId).
    applyOrder(db.editor, reference.dm, {});
    EXPECT_EQ(db.column(db.dm.ServiceTable, *db.dm.ServiceTableName),
              (std::vector<std::string>{"A", "B renamed"}));
    ApplyOrderOptions names;
    names.names = true;
    // The order is already right by now, so this second run has only the name left to change.
    applyOrder(db.editor, reference.dm, names);
    EXPECT_EQ(db.column(db.dm.ServiceTable, *db.dm.ServiceTableName),
              (std::vector<std::string>{"A", "B"}));
}

TEST_F(ExtraAndMissing, ASortedListIsRefusedAndLeftAlone) {
    OpenDatabase reference{file({{"A", 1}, {"B", 1}})};
    OpenDatabase db{file({{"B", 1}, {"A", 1}})};
    db.dm.ServiceTable.setSortFields("Name");
    db.dm.ServiceTable.sortDefault();
    // Counted after the sorting, so the comparison covers applyOrder alone: a refusal must leave
    // no step in the journal.
    const std::size_t commands = db.dm.journal().commands().size();
    const ApplyOrderReport report = applyOrder(db.editor, reference.dm, {});
    EXPECT_FALSE(report.applied());
    EXPECT_EQ(db.dm.journal().commands().size(), commands);
}

}  // namespace
}  // namespace mivora::exchange_test
