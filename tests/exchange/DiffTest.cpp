// Comparing two databases: matching, every kind of difference, moves by order.
#include "ExchangeTestSupport.h"
#include "exchange/ApplyOrder.h"
#include "exchange/DatabaseDiff.h"

#include <functional>
#include <map>

namespace mivora::exchange_test {
namespace {

// "subject kind" of every entry, counted.
std::map<std::string, int> kinds(const DatabaseDiff& diff) {
    // A missing key starts at 0, so the first entry of a kind counts as 1. Kinds that do not occur
    // have no key, so comparing the whole map also catches an unexpected kind.
    std::map<std::string, int> out;
    for (const DiffEntry& e : diff.entries)
        ++out[std::string(subjectName(e.subject)) + " " + kindName(e.kind)];
    return out;
}

// Goes from a place, counted from 1, to the row's id and from there to its code. The edits below
// address rows by code, because a place changes when rows move.
std::int64_t codeAt(const Table& table, const Field& code, int place) {
    return table.valueOf(table.rowIdAtPlace(place), code).asInteger();
}

// The place of the first row whose field holds the text.
int placeOf(const Table& table, const Field& field, const std::string& text) {
    // Places start at 1, which leaves 0 free to mean that no row holds the text. Numbers are
    // compared in their text form, so "10700" finds a frequency.
    for (int place = 1; place <= table.totalCount(); ++place)
        if (table.valueOf(table.rowIdAtPlace(place), field).asText() == text)
            return place;
    return 0;
}

// The place in the whole table of the service at a place among the TV services.
int tvPlace(const TDM_V2x& dm, int rank) {
    // The type is tested before the counter is raised, so other services do not count: with TV,
    // radio, TV in the table, rank 2 gives place 3. The result is 0 when there are fewer TV
    // services than the rank asks for.
    for (int place = 1, seen = 0; place <= dm.ServiceTable.totalCount(); ++place)
        if (dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableTypCh) ==
                Value(1) &&
            ++seen == rank)
            return place;
    return 0;
}

TEST(Diff, AFileAgainstItselfIsEqual) {
    // Two databases are opened separately, so equality has to come from their contents and not
    // from shared objects.
    OpenDatabase a{demoFile()}, b{demoFile()};
    const DatabaseDiff diff = diffDatabases(a.dm, b.dm);
    EXPECT_TRUE(diff.isEqual()) << diffText(diff);
    EXPECT_EQ(diffText(diff), "No differences.\n");
    EXPECT_EQ(diffJson(diff)["equal"], true);
}

// Holds the bytes of one prepared list. The tests open both the older and the newer database from
// them, so the edits a test makes are the only differences the comparison can find.
class ScriptedEdits : public ::testing::Test {
protected:
    ScriptedEdits() {
        // The demo with a satellite and a transponder that nothing uses, so
        // that removing them removes nothing else.
        OpenDatabase base{demoFile()};
        TDM_V2x& dm = base.dm;
        dm.SatelliteTable.append();
        dm.SatelliteTableName->setValue("Spare");
        dm.SatelliteTableUSALS->setValue(7.0);
        dm.SatelliteTable.post();
        // Moves the cursor off Spare before the transponder is added, since Spare has to stay a
        // satellite that nothing uses.
        dm.SatelliteTable.first();
        dm.TrTable.append();
        // The test that removes this transponder finds it again by this frequency.
        dm.TrTableFreq->setValue(10700);
        dm.TrTable.post();
        baseFile_ = base.save();
    }
    Bytes baseFile_;
};

TEST_F(ScriptedEdits, EachKindOfChangeAppearsExactlyOnce) {
    OpenDatabase older{baseFile_}, newer{baseFile_};
    TDM_V2x& dm = newer.dm;
    Table& sats = dm.SatelliteTable;
    Table& tps = dm.TrTable;
    Table& svcs = dm.ServiceTable;
    for (Table* t : dm.tables())
        t->setFilter("");

    // Satellites: one added, one removed (through the delete command), one renamed.
    sats.append();
    dm.SatelliteTableName->setValue("Fresh");
    dm.SatelliteTableUSALS->setValue(45.0);
    sats.post();
    // The delete command works on the current row, so the cursor has to stand on Spare. The
    // assertion stops the test before another satellite is deleted.
    ASSERT_TRUE(sats.locate(
        *dm.SatelliteTableCode,
        codeAt(sats, *dm.SatelliteTableCode, placeOf(sats, *dm.SatelliteTableName, "Spare"))));
    newer.editor.edits().TBXItem17Click();
    for (Table* t : dm.tables())
        t->setFilter("");  // the command shows the TV page again
    // 0 means not found: the command has really removed the row.
    ASSERT_EQ(placeOf(sats, *dm.SatelliteTableName, "Spare"), 0);
    // The position stays as it was, so the row still pairs with its older self and counts as
    // changed, not as one removed and one added.
    ASSERT_TRUE(sats.setValueOf(
        sats.rowIdByCode(codeAt(sats, *dm.SatelliteTableCode,
                                placeOf(sats, *dm.SatelliteTableName, "Astra 28.2E"))),
        *dm.SatelliteTableName, "Astra 2F"));
    // Transponders: one added, the unused one removed, one with a new symbol rate.
    sats.first();
    tps.append();
    dm.TrTableFreq->setValue(12000);
    tps.post();
    ASSERT_TRUE(tps.locate(*dm.TrTableCode,
                           codeAt(tps, *dm.TrTableCode, placeOf(tps, *dm.TrTableFreq, "10700"))));
    tps.deleteRecord();
    // Only the symbol rate is written. With its frequency untouched the transponder still pairs
    // and gives a single changed entry.
    ASSERT_TRUE(
        tps.setValueOf(tps.rowIdByCode(codeAt(tps, *dm.TrTableCode, 1)), *dm.TrTableSr, 27500));
    // Services: renamed, Skip set, a PID changed, one moved up, one deleted, one added.
    const Field& skip = svcs.field("IsSkip");
    // Each of the next edits takes a different TV service, so that no service collects two kinds
    // of change and every count stays at 1.
    ASSERT_TRUE(
        svcs.setValueOf(svcs.rowIdByCode(codeAt(svcs, *dm.ServiceTableCode, tvPlace(dm, 1))),
                        *dm.ServiceTableName, "Renamed"));
    ASSERT_TRUE(svcs.setValueOf(
        svcs.rowIdByCode(codeAt(svcs, *dm.ServiceTableCode, tvPlace(dm, 2))), skip, true));
    ASSERT_TRUE(
        svcs.setValueOf(svcs.rowIdByCode(codeAt(svcs, *dm.ServiceTableCode, tvPlace(dm, 3))),
                        *dm.ServiceTablePmtPid, 4242));
    // The services at ranks 5 to 7 slide down to 6 to 8, yet only the one carried from 8 to 5 may
    // be reported as moved.
    ASSERT_TRUE(svcs.moveRecord(tvPlace(dm, 8), tvPlace(dm, 5)));
    svcs.last();
    // The last row must not be a TV service: deleting it then leaves the order of the TV services,
    // and with it the one expected move, alone.
    ASSERT_EQ(dm.ServiceTableTypCh->value(), Value(0));
    svcs.deleteRecord();
    svcs.append();
    // Neither this name nor this SvcId may belong to an older service, or the row would be paired
    // and not count as added.
    dm.ServiceTableName->setValue("Brand new");
    dm.ServiceTableTypCh->setValue(1);
    dm.ServiceTableSvcId->setValue(4711);
    svcs.post();

    const DatabaseDiff diff = diffDatabases(older.dm, newer.dm);
    // The whole map is compared, so a side effect of an edit, such as a second moved service,
    // fails the test just as a missing entry does.
    const std::map<std::string, int> expected = {
        {"satellite added", 1},   {"satellite removed", 1},   {"satellite changed", 1},
        {"transponder added", 1}, {"transponder removed", 1}, {"transponder changed", 1},
        {"service added", 1},     {"service removed", 1},     {"service renamed", 1},
        {"service moved", 1},     {"service flags", 1},       {"service changed", 1}};
    EXPECT_EQ(kinds(diff), expected) << diffText(diff);

    for (const DiffEntry& e : diff.entries) {
        if (e.subject == DiffSubject::Service && e.kind == DiffKind::Moved) {
            EXPECT_EQ(e.oldPlace, 8);
            EXPECT_EQ(e.newPlace, 5);
        }
        if (e.kind == DiffKind::Renamed) {
            // Asserted before the first field is read. A rename carries the name and nothing else.
            ASSERT_EQ(e.fields.size(), 1u);
            EXPECT_EQ(e.fields[0].after, "Renamed");
        }
        // The new name of a satellite arrives as a Changed entry; the Renamed kind above is the
        // service's.
        if (e.subject == DiffSubject::Satellite && e.kind == DiffKind::Changed) {
            ASSERT_EQ(e.fields.size(), 1u);
            EXPECT_EQ(e.fields[0].before, "Astra 28.2E");
        }
    }
    const auto json = diffJson(diff);
    EXPECT_EQ(json["equal"], false);
    EXPECT_EQ(json["differences"].size(), diff.entries.size());
}

// A membership change is one groups entry with every group before and after,
// by name, or by number where the group has none.
TEST_F(ScriptedEdits, GroupChangesListTheGroupsBeforeAndAfter) {
    // The second round gives the group an empty name, so the lists must show its number instead.
    for (const std::string joinedName : {"Sport news", ""}) {
        SCOPED_TRACE(joinedName);
        OpenDatabase older{baseFile_}, newer{baseFile_};
        TDM_V2x& dm = newer.dm;
        dm.ServiceTable.setFilter("");
        const int place = tvPlace(dm, 4);
        const std::int64_t code = codeAt(dm.ServiceTable, *dm.ServiceTableCode, place);
        // FavIdx holds one bit for each group, with group 1 in the lowest bit. It is kept unsigned
        // for the shifts below.
        const auto favIdx = static_cast<std::uint32_t>(
            dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableFavIdx)
                .asInteger());
        // Joins the first group it is not in and leaves the first it is in.
        int joinNumber = 1;
        // Stops at the lowest clear bit: with the bits 0011 set, groups 1 and 2 are taken and the
        // service joins group 3.
        while (favIdx & (1u << (joinNumber - 1)))
            ++joinNumber;
        std::uint32_t leave = 0;
        // Isolates the lowest set bit among the sixteen groups. It stays 0 for a service in no
        // group, and clearing 0 later removes nothing.
        for (std::uint32_t bit = 1; bit < 0x10000u; bit <<= 1)
            if (favIdx & bit) {
                leave = bit;
                break;
            }
        // Finds the joined group by its number and writes the name into both databases. Written to
        // one side only, the name would itself be a difference and there would be more than one
        // entry.
        for (int g = 1; g <= dm.GroupFavTable.totalCount(); ++g)
            if (dm.GroupFavTable.valueOf(dm.GroupFavTable.rowIdAtPlace(g), *dm.GroupFavTableN)
                    .asInteger() == joinNumber)
                for (TDM_V2x* side : {&older.dm, &newer.dm})
                    ASSERT_TRUE(side->GroupFavTable.setValueOf(
                        side->GroupFavTable.rowIdByCode(
                            codeAt(side->GroupFavTable, *side->GroupFavTableCode, g)),
                        *side->GroupFavTableName, joinedName));
        // Joins and leaves in one write: from 0011, setting 0100 and clearing 0001 gives 0110.
        // Both must end up in a single entry.
        ASSERT_TRUE(dm.ServiceTable.setValueOf(
            dm.ServiceTable.rowIdByCode(code), *dm.ServiceTableFavIdx,
            static_cast<std::int64_t>((favIdx | (1u << (joinNumber - 1))) & ~leave)));
        const DatabaseDiff diff = diffDatabases(older.dm, newer.dm);
        ASSERT_EQ(diff.entries.size(), 1u) << diffText(diff);
        const DiffEntry& e = diff.entries[0];
        EXPECT_EQ(e.kind, DiffKind::Groups);
        EXPECT_EQ(e.newCode, code);
        ASSERT_EQ(e.fields.size(), 1u);
        EXPECT_EQ(e.fields[0].name, "Groups");
        const std::string joined = joinedName.empty() ? std::to_string(joinNumber) : joinedName;
        // Puts separators around the list and the wanted item, so that only a whole item matches:
        // group 1 is not found in "11, 12".
        const auto listed = [&joined](const std::string& list) {
            return (", " + list + ", ").find(", " + joined + ", ") != std::string::npos;
        };
        EXPECT_FALSE(listed(e.fields[0].before)) << e.fields[0].before;
        EXPECT_TRUE(listed(e.fields[0].after)) << e.fields[0].after;
        // A service that was in no group before has an empty list there; otherwise the two lists
        // must differ.
        if (leave) {
            EXPECT_NE(e.fields[0].before, e.fields[0].after);
        } else {
            EXPECT_EQ(e.fields[0].before, "");
        }
        EXPECT_NE(diffText(diff).find("service groups: "), std::string::npos) << diffText(diff);
        EXPECT_EQ(diffJson(diff)["differences"][0]["kind"], "groups");
    }
}

// How rows are paired: tolerance of frequencies, satellites by position or name.
TEST_F(ScriptedEdits, MatchingFollowsPositionNameAndFrequency) {
    // The edit is applied to the newer database only, and the expected map has to match
    // completely.
    struct Case {
        const char* what;
        std::function<void(TDM_V2x&)> edit;
        std::map<std::string, int> expected;
    };
    // Shifts the first transponder by a number of MHz. The code is read first, as the write goes
    // by code.
    const auto firstTpFreq = [](TDM_V2x& dm, int delta) {
        const std::int64_t code = codeAt(dm.TrTable, *dm.TrTableCode, 1);
        const std::int64_t freq =
            dm.TrTable.valueOf(dm.TrTable.rowIdAtPlace(1), *dm.TrTableFreq).asInteger();
        dm.TrTable.setValueOf(dm.TrTable.rowIdByCode(code), *dm.TrTableFreq, freq + delta);
    };
    // The first two cases stand on either side of the tolerance: 2 MHz off is still a pair, 3 MHz
    // off is not. In the second the transponder counts as removed and added, while the three
    // services on it stay paired by name and are only changed.
    const std::vector<Case> cases = {
        {"frequency 2 MHz off: the same transponder",
         [&](TDM_V2x& dm) { firstTpFreq(dm, 2); },
         {{"transponder changed", 1}}},
        {"frequency 3 MHz off: another transponder, its services found by name",
         [&](TDM_V2x& dm) { firstTpFreq(dm, -3); },
         {{"transponder added", 1}, {"transponder removed", 1}, {"service changed", 3}}},
        {"satellite renamed at the same position",
         [](TDM_V2x& dm) {
             dm.SatelliteTable.setValueOf(dm.SatelliteTable.rowIdByCode(
                                              codeAt(dm.SatelliteTable, *dm.SatelliteTableCode, 1)),
                                          *dm.SatelliteTableName, "Astra 1KR");
         },
         {{"satellite changed", 1}}},
        {"satellite moved to another position: another satellite, its services found by name",
         [](TDM_V2x& dm) {
             // The name stays the same, yet the satellite is not paired, so a differing position
             // outweighs an equal name. Its 6 transponders are removed and added with it, and its
             // 17 services, found by name, count as changed.
             dm.SatelliteTable.setValueOf(dm.SatelliteTable.rowIdByCode(
                                              codeAt(dm.SatelliteTable, *dm.SatelliteTableCode, 1)),
                                          *dm.SatelliteTableUSALS, 19.0);
         },
         {{"satellite added", 1},
          {"satellite removed", 1},
          {"transponder added", 6},
          {"transponder removed", 6},
          {"service changed", 17}}},
        {"a service's SvcId changed: found by name",
         [](TDM_V2x& dm) {
             // With a new SvcId the service no longer matches by number, so only the name can pair
             // it.
             dm.ServiceTable.setValueOf(
                 dm.ServiceTable.rowIdByCode(codeAt(dm.ServiceTable, *dm.ServiceTableCode, 1)),
                 *dm.ServiceTableSvcId, 9999);
         },
         {{"service changed", 1}}},
        {"a service's transponder missing in the new file: found by name",
         [](TDM_V2x& dm) {
             // The code 65000 names no transponder, which leaves the name as the only way to pair
             // the service.
             dm.ServiceTable.setValueOf(
                 dm.ServiceTable.rowIdByCode(codeAt(dm.ServiceTable, *dm.ServiceTableCode, 1)),
                 *dm.ServiceTableTpIdx, 65000);
         },
         {{"service changed", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each case, so that the edits do not add up.
        OpenDatabase older{baseFile_}, newer{baseFile_};
        for (Table* t : newer.dm.tables())
            t->setFilter("");
        c.edit(newer.dm);
        const DatabaseDiff diff = diffDatabases(older.dm, newer.dm);
        EXPECT_EQ(kinds(diff), c.expected) << diffText(diff);
    }
}

// Two services that lost their SIDs and now share one name: neither is paired by the
// name, and both the comparison and the apply order report say which name stopped them.
TEST_F(ScriptedEdits, ANameThatTwoServicesShareIsReportedByCompareAndApplyOrder) {
    OpenDatabase older{baseFile_}, newer{baseFile_};
    TDM_V2x& dm = newer.dm;
    const std::int64_t first = codeAt(dm.ServiceTable, *dm.ServiceTableCode, 1);
    const std::int64_t second = codeAt(dm.ServiceTable, *dm.ServiceTableCode, 2);
    const std::string name =
        dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(1), *dm.ServiceTableName).asText();
    // The new numbers differ from the old ones and from each other, so neither service can be
    // paired by SvcId and the comparison has to try the names.
    dm.ServiceTable.setValueOf(dm.ServiceTable.rowIdByCode(first), *dm.ServiceTableSvcId, 9998);
    dm.ServiceTable.setValueOf(dm.ServiceTable.rowIdByCode(second), *dm.ServiceTableSvcId, 9999);
    // The trailing spaces check that names are compared without them: the two count as one name.
    dm.ServiceTable.setValueOf(dm.ServiceTable.rowIdByCode(second), *dm.ServiceTableName,
                               name + "  ");

    const DatabaseDiff diff = diffDatabases(older.dm, dm);
    ASSERT_EQ(diff.ambiguousNames.size(), 1u);
    // The older list has the name once, because the second service still had its own there; the
    // newer has it twice.
    EXPECT_EQ(diff.ambiguousNames[0].inOld, 1u);
    EXPECT_EQ(diff.ambiguousNames[0].inNew, 2u);
    // Names are stored in code page 1251 and reported in UTF-8, so the expected text is converted.
    // The numbers in brackets are the older count and the newer one.
    const std::string line =
        "ambiguous name, not matched: TV \"" + utf8FromCp1251(name) + "\" (1 / 2)\n";
    EXPECT_NE(diffText(diff).find(line), std::string::npos) << diffText(diff);
    EXPECT_EQ(diffJson(diff)["ambiguousNames"][0]["new"], 2);
    // Since the name decides nothing, both services are listed as new ones.
    EXPECT_EQ(kinds(diff)["service added"], 2);

    // Here the older database is the reference and the newer one is worked on, so this comes after
    // the comparison.
    const ApplyOrderReport report = applyOrder(newer.editor, older.dm, {});
    ASSERT_EQ(report.ambiguousNames.size(), 1u);
    EXPECT_NE(applyOrderText(report).find("not matched (reference / here): 1\n  TV \""),
              std::string::npos)
        << applyOrderText(report);
}

}  // namespace
}  // namespace mivora::exchange_test
