// The one matcher: satellites, transponders and services of two lists, and of one list
// against itself.
#include "exchange/Matcher.h"
#include "textcoding/Cp1251.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

constexpr std::int64_t kV = 0, kH = 1;

// A small list built in code; codes are the row indexes.
struct ListBuilder {
    // Rows go straight into the snapshot's vectors. Satellites and transponders hand back their
    // code, services their row index, which is what the matching's vectors are indexed by.
    DatabaseSnapshot db;

    std::int64_t satellite(double usals, const std::string& name) {
        DatabaseSnapshot::Satellite sat;
        sat.code = static_cast<std::int64_t>(db.satellites.size());
        sat.usals = usals;
        sat.name = name;
        db.satellites.push_back(sat);
        return sat.code;
    }
    // onid and tsid default to 0, a pair the matcher does not use, so a test that leaves them out
    // rules out matching by network identity.
    std::int64_t transponder(std::int64_t sat, std::int64_t freq, std::int64_t polar,
                             std::int64_t sr, std::int64_t onid = 0, std::int64_t tsid = 0) {
        DatabaseSnapshot::Transponder tp;
        tp.code = static_cast<std::int64_t>(db.transponders.size());
        tp.satCode = sat;
        tp.freq = freq;
        tp.polar = polar;
        tp.sr = sr;
        tp.onid = onid;
        tp.tsid = tsid;
        db.transponders.push_back(tp);
        return tp.code;
    }
    std::size_t service(std::int64_t tp, std::int64_t sid, const std::string& name, int typCh = 1) {
        DatabaseSnapshot::Service svc;
        svc.code = static_cast<std::int64_t>(db.services.size());
        svc.tpCode = tp;
        // The satellite is copied from the transponder, which therefore has to be added first. A
        // code past the end, such as 99 in an empty list, gives -1 instead of an out-of-range
        // read; tp must not be negative, as only the upper end is checked.
        svc.satCode = tp < static_cast<std::int64_t>(db.transponders.size())
                          ? db.transponders[static_cast<std::size_t>(tp)].satCode
                          : -1;
        svc.svcId = sid;
        svc.name = name;
        svc.typCh = typCh;
        db.services.push_back(svc);
        return db.services.size() - 1;
    }
    // To be called when the last row is in and before the matcher reads the list, so that reindex
    // sees all the rows. The reference points into the builder, which has to outlive its use.
    const DatabaseSnapshot& done() {
        db.reindex();
        return db;
    }
};

// Frequencies up to 2 MHz apart count as one when sr is 5000 or more on both sides; otherwise they
// must be equal. The polarisation must agree too. 11778 and 11780 match with 5000 on both sides,
// while 4999 on one side fails even at 1 MHz.
TEST(Matcher, TranspondersAMegahertzApartAreOneOnlyWhenBothCarriersAreWide) {
    struct Case {
        std::int64_t freqA, srA, polarA, freqB, srB, polarB;
        bool same;
    };
    const Case cases[] = {
        {11778, 27500, kH, 11779, 27500, kH, true},   // one channel, 1 MHz apart
        {11778, 27500, kH, 11780, 27500, kH, true},   // 2 MHz
        {11778, 27500, kH, 11781, 27500, kH, false},  // 3 MHz
        {11778, 2000, kH, 11779, 2000, kH, false},    // two narrow carriers stay two
        {11778, 27500, kH, 11779, 4999, kH, false},   // one of them narrow
        {11778, 5000, kV, 11780, 5000, kV, true},     // the limit itself is wide
        {11778, 2000, kH, 11778, 2000, kH, true},     // the same MHz always
        {11778, 27500, kH, 11778, 27500, kV, false},  // the other polarisation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.freqA << "/" << c.srA << " - " << c.freqB << "/" << c.srB);
        // The satellites share the position 13.0 under different names. The services share SID 101
        // but not a name, so they can pair only through their transponders and follow the same
        // expected value.
        ListBuilder a, b;
        a.service(a.transponder(a.satellite(13.0, "Hot Bird"), c.freqA, c.polarA, c.srA), 101,
                  "Rai 1");
        b.service(b.transponder(b.satellite(13.0, "HOTBIRD 13E"), c.freqB, c.polarB, c.srB), 101,
                  "Rai Uno");
        const DatabaseMatching m = matchDatabases(a.done(), b.done());
        EXPECT_EQ(m.transponderOfOld[0].has_value(), c.same);
        EXPECT_EQ(m.serviceOfOld[0].has_value(), c.same);

        // Within one list: the same class, and its services one channel.
        ListBuilder one;
        const std::int64_t sat = one.satellite(13.0, "Hot Bird");
        one.transponder(sat, c.freqA, c.polarA, c.srA);
        one.transponder(sat, c.freqB, c.polarB, c.srB);
        const DatabaseClasses classes = classifyDatabase(one.done());
        EXPECT_EQ(classes.transponder[0] == classes.transponder[1], c.same);
    }
}

// 12000 and 12002 are 2 MHz apart, 12002 and 12003 one; 12000 and 12003 are 3 apart and share a
// class only through 12002. The narrow 12001 lies 1 MHz from two of them, yet gets class 1 for
// itself.
TEST(Matcher, WideCarriersWithinTheToleranceChainIntoOneClassButANarrowOneStaysApart) {
    ListBuilder one;
    const std::int64_t sat = one.satellite(19.2, "Astra");
    one.transponder(sat, 12000, kH, 27500);
    one.transponder(sat, 12001, kH, 2000);  // narrow, between the two wide ones
    one.transponder(sat, 12002, kH, 27500);
    const std::int64_t other = one.satellite(19.2, "Astra 1N");  // the same position
    one.transponder(other, 12003, kH, 27500);
    const DatabaseClasses classes = classifyDatabase(one.done());
    // Both satellite rows fall into class 0, which lets a transponder under the second join those
    // under the first.
    EXPECT_EQ(classes.satellite[1], 0u);
    EXPECT_EQ(classes.transponder[0], 0u);
    EXPECT_EQ(classes.transponder[2], 0u);
    EXPECT_EQ(classes.transponder[3], 0u);
    EXPECT_EQ(classes.transponder[1], 1u);
}

TEST(Matcher, SatellitesPairByPositionAndByNameOnlyWhereAPositionIsZero) {
    struct Case {
        double usalsA;
        std::string nameA;
        double usalsB;
        std::string nameB;
        bool same;
    };
    // Two positions other than zero decide alone: 19.2 and 28.2 stay apart under one name, and so
    // do -0.8 and 0.8. With a zero position in the pair the names decide, compared without regard
    // to case or repeated blanks.
    const Case cases[] = {
        {19.2, "Astra 1", 19.2, "ASTRA 19.2E", true},
        {19.2, "Astra", 28.2, "Astra", false},  // a name never joins two positions
        {0.0, "Astra  1", 19.2, "astra 1", true},
        {0.0, "Amos", 0.0, "Thor", false},
        {-0.8, "Thor", 0.8, "Thor", false},  // west is negative
        {0.0, "", 0.0, "", true},
    };
    for (const Case& c : cases) {
        ListBuilder a, b;
        a.satellite(c.usalsA, c.nameA);
        b.satellite(c.usalsB, c.nameB);
        EXPECT_EQ(matchDatabases(a.done(), b.done()).satelliteOfOld[0].has_value(), c.same)
            << c.nameA << " " << c.usalsA << " / " << c.nameB << " " << c.usalsB;
        // The pairwise test and the list matcher must give the same answer for each case. The rows
        // are read from db directly, after done has run on both lists.
        EXPECT_EQ(matching::sameSatellite(a.db.satellites[0], b.db.satellites[0]), c.same);
    }
}

// A multiplex moved to another frequency: found by its ONID/TSID only where that pair
// names one transponder on each side.
TEST(Matcher, AMovedMultiplexMatchesByNetworkIdentityOnlyWhereThePairIsUsableAndUnique) {
    struct Case {
        const char* what;
        std::int64_t onid, tsid;
        bool sharedOnNewSide;
        bool matched;
    };
    const Case cases[] = {
        {"usable", 1, 1051, false, true},
        {"ONID 0", 0, 1051, false, false},
        {"TSID 0", 1, 0, false, false},
        {"ONID 65535", 65535, 1051, false, false},
        {"used by two frequencies", 1, 1051, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListBuilder a, b;
        // The transponders are 460 MHz apart (11954 and 11494) and the names differ, so neither
        // the transponder nor the name can pair the services. What is left is ONID, TSID and the
        // shared SID 28006.
        a.service(a.transponder(a.satellite(19.2, "Astra"), 11954, kH, 27500, c.onid, c.tsid),
                  28006, "Das Erste");
        const std::int64_t sat = b.satellite(19.2, "Astra");
        const std::size_t moved =
            b.service(b.transponder(sat, 11494, kH, 22000, c.onid, c.tsid), 28006, "Erste HD");
        // A second transponder with the same ONID and TSID leaves open which one the multiplex
        // moved to, so the pair must not be used.
        if (c.sharedOnNewSide)
            b.transponder(sat, 12110, kV, 27500, c.onid, c.tsid);
        const DatabaseMatching m = matchDatabases(a.done(), b.done());
        EXPECT_EQ(m.serviceOfNew[moved].has_value(), c.matched);
        if (c.matched) {
            EXPECT_EQ(m.ruleOfNew[moved], ServiceRule::NetworkIdentity);
        }
    }
}

TEST(Matcher, NamesMatchByKeyWhereUniqueAndAnAmbiguousNameIsReportedNotGuessed) {
    ListBuilder a, b;
    // 36.0 and 75.0 are different positions and the SIDs differ as well, so only names can pair
    // these services.
    const std::int64_t tpA = a.transponder(a.satellite(36.0, "Eutelsat 36B"), 12226, kH, 27500);
    const std::size_t first = a.service(tpA, 1, cp1251FromUtf8("Первый канал"));
    a.service(tpA, 2, "BBC World");
    a.service(tpA, 3, "Radio 1", 0);
    // The other list knows them on another satellite under other SIDs.
    const std::int64_t tpB = b.transponder(b.satellite(75.0, "ABS"), 11044, kV, 45000);
    // Differs from the old name in case, a doubled blank and a trailing one; the key evens out all
    // three, for Cyrillic letters too.
    const std::size_t firstB = b.service(tpB, 11, cp1251FromUtf8("ПЕРВЫЙ  КАНАЛ "));
    b.service(tpB, 12, "BBC WORLD");
    b.service(tpB, 13, "bbc world");
    const std::size_t tvOfRadioName = b.service(tpB, 14, "Radio 1", 1);

    const DatabaseMatching m = matchDatabases(a.done(), b.done());
    EXPECT_EQ(m.serviceOfOld[first], firstB);
    EXPECT_EQ(m.ruleOfNew[firstB], ServiceRule::Name);
    EXPECT_FALSE(m.serviceOfOld[1]) << "BBC World is ambiguous on the new side";
    EXPECT_FALSE(m.serviceOfNew[tvOfRadioName]) << "TV and radio never pair";
    EXPECT_EQ(m.matchedServices(), 1u);
    ASSERT_EQ(m.ambiguousNames.size(), 1u);
    // The new side writes BBC WORLD and bbc world, so the report takes the old side's spelling.
    // The counts come old first: 1 / 2.
    EXPECT_EQ(m.ambiguousNames[0].name, "BBC World");
    EXPECT_EQ(m.ambiguousNames[0].inOld, 1u);
    EXPECT_EQ(m.ambiguousNames[0].inNew, 2u);
    EXPECT_EQ(ambiguousNameText(m.ambiguousNames[0]), "TV \"BBC World\" (1 / 2)");
}

TEST(Matcher, ARowPairedByTransponderAndSidIsNotOfferedToTheNameRuleAgain) {
    // Two copies of a name on each side, one pair found by transponder and SID: the name
    // is then unique among the rest and pairs the second copies.
    ListBuilder a, b;
    // The first copies share transponder 10992 and SID 1. The second copies sit at 11766 and 12000
    // with SIDs 2 and 9, so only the name can pair them; were the first pair still counted, the
    // name would stand twice on each side and be ambiguous.
    const std::int64_t tpA = a.transponder(a.satellite(13.0, "Hot Bird"), 10992, kV, 27500);
    a.service(tpA, 1, "Rai 1");
    a.service(a.transponder(0, 11766, kH, 27500), 2, "Rai 1");
    const std::int64_t tpB = b.transponder(b.satellite(13.0, "Hot Bird"), 10992, kV, 27500);
    b.service(tpB, 1, "RAI 1");
    b.service(b.transponder(0, 12000, kH, 27500), 9, "Rai 1");
    const DatabaseMatching m = matchDatabases(a.done(), b.done());
    EXPECT_EQ(m.ruleOfNew[0], ServiceRule::Transponder);
    EXPECT_EQ(m.ruleOfNew[1], ServiceRule::Name);
    EXPECT_TRUE(m.ambiguousNames.empty());
}

TEST(Matcher, RowsPointingAtMissingSatellitesOrTranspondersAreMatchedByNameOrNotAtAll) {
    ListBuilder a, b;
    // The new list has a transponder with the same frequency, polarisation and sr, but without a
    // known satellite this one must not match it.
    a.transponder(57, 11000, kH, 27500);  // a satellite code that names nothing
    a.service(99, 5, "Lost");             // a transponder code that names nothing
    a.service(98, 6, "");
    b.service(b.transponder(b.satellite(0.0, ""), 11000, kH, 27500), 5, "lost");
    b.service(0, 6, "   ");
    const DatabaseMatching m = matchDatabases(a.done(), b.done());
    EXPECT_FALSE(m.transponderOfOld[0]);
    // serviceOfOld holds optionals, so comparing with 0 asks for a match with new row 0; an entry
    // without a match is not equal to 0.
    EXPECT_EQ(m.serviceOfOld[0], 0u);
    EXPECT_FALSE(m.serviceOfOld[1]) << "empty names never match";
    const DatabaseClasses classes = classifyDatabase(a.db);
    EXPECT_FALSE(classes.transponder[0]);
}

}  // namespace
}  // namespace mivora
