// The duplicate finder, resolving duplicates and clean-up by rule, on small lists built in
// code and read back from their saved bytes.
#include "DemoBuilder.h"
#include "ExchangeTestSupport.h"
#include "ToolRunSupport.h"
#include "exchange/DuplicateFinder.h"
#include "exchange/DuplicateResolve.h"
#include "exchange/ListCleanUp.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace mivora::exchange_test {
namespace {

constexpr int kV = 0, kH = 1;

// Group numbers start at 1 and group 1 is the lowest bit, so groups 1 and 3 give 5. A group of 0
// would shift by a negative count, which is undefined.
std::uint32_t groupBits(std::initializer_list<int> groups) {
    std::uint32_t bits = 0;
    for (int g : groups)
        bits |= 1u << (g - 1);
    return bits;
}

// A list as a file gives it, built row by row.
class ListFile {
public:
    // The data module is created before the builder is set up on it. All sixteen groups get a
    // name, so any bit of a favourites mask has its group, and the satellites share one LNB.
    ListFile() {
        dm_.DataModuleCreate();
        builder_.emplace(dm_, fdu_);
        std::vector<std::string> names;
        for (int g = 1; g <= 16; ++g)
            names.push_back("Group " + std::to_string(g));
        builder_->addGroups(names);
        lnb_ = builder_->addLnb({});
    }
    std::int64_t satellite(const std::string& name, double usals) {
        return builder_->addSatellite(name, usals, lnb_);
    }
    // Transponders made with the defaults share onid 1 and tsid 1000. Pass other values where two
    // of them must not be linked by these, or where a different pair has to be.
    std::int64_t transponder(std::int64_t sat, int freq, int polar, int sr, int onid = 1,
                             int tsid = 1000) {
        // The builder takes the symbol rate before the polarisation, the reverse of this method.
        // Both are plain integers, so the compiler would not notice a swap.
        return builder_->addTransponder(sat, freq, sr, polar, onid, tsid, "");
    }
    // Returns the service's code, which the tests use to set fields, attach timers and find the
    // row later.
    std::int64_t tv(std::int64_t tp, const std::string& name, int sid, std::uint32_t favIdx = 0,
                    std::uint32_t caSystem = 0) {
        DemoService s;
        s.name = name;
        s.svcId = sid;
        s.videoPid = 100;
        s.favIdx = favIdx;
        s.caSystemId = caSystem;
        return builder_->addService(tp, s);
    }
    std::int64_t radio(std::int64_t tp, const std::string& name, int sid,
                       std::uint32_t favIdx = 0) {
        DemoService s;
        s.name = name;
        s.svcId = sid;
        s.radio = true;
        s.favIdx = favIdx;
        return builder_->addService(tp, s);
    }
    // Only the hour can be chosen. The date is fixed at 15 January 2027, which a test expects as
    // "15/01/27".
    std::int64_t timer(std::int64_t service, int hour) {
        return builder_->addTimer(service, 2027, 1, 15, hour, 0, 60, 1, 0, 0);
    }
    // Sets, by field name, what the builder calls above do not offer. It has to run before the
    // list is saved.
    void set(std::int64_t service, const char* field, const Value& value) {
        dm_.ServiceTable.setValueOf(dm_.ServiceTable.rowIdByCode(service),
                                    dm_.ServiceTable.field(field), value);
    }
    // Finishes the list and returns it as saved. The tests look up rows in the reopened list by
    // the codes handed out above, so they rely on the codes surviving the save. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    Bytes bytes() {
        builder_->finish();
        Bytes out;
        EXPECT_TRUE(saveFduBytes(dm_, fdu_, out).saved());
        return out;
    }

private:
    TDM_V2x dm_;
    CFdu fdu_;
    // Declared after the two members it is built on, so that it is destroyed before them. It
    // starts empty because the data module has to be created first.
    std::optional<DemoBuilder> builder_;
    std::int64_t lnb_ = 0;
};

// Gives the first group of the kind, or null when there is none. The pointer leads into the scan
// and is valid only as long as the scan lives.
const DuplicateGroup* firstOf(const DuplicateScan& scan, DuplicateKind kind) {
    auto it = std::find_if(scan.groups.begin(), scan.groups.end(),
                           [kind](const DuplicateGroup& g) { return g.kind == kind; });
    return it == scan.groups.end() ? nullptr : &*it;
}

// Keeps the order of the rows, so the tests also check the order in which the copies are listed.
std::vector<std::string> namesOf(const DuplicateGroup& group) {
    std::vector<std::string> names;
    for (const DuplicateRow& row : group.rows)
        names.push_back(row.name);
    return names;
}

// The favourites of a group in row order, by their channel's name, with their numbers.
std::vector<std::string> favouritesOf(const TDM_V2x& dm, std::int64_t groupCode) {
    // Group codes count from 0 here: code 0 is group 1 and code 2 is group 3. An entry reads like
    // "ZDF 1", the channel's name and its number within the group, so one comparison covers
    // membership, order and numbering.
    std::vector<std::string> out;
    const Table& favourites = dm.FavTable;
    for (int place = 1; place <= favourites.totalCount(); ++place) {
        if (favourites.valueOf(favourites.rowIdAtPlace(place), *dm.FavTableGroupFav_Code) !=
            Value(groupCode))
            continue;
        // A favourite stores only the code of its channel, so the name has to be looked up in the
        // service table.
        const std::int64_t service =
            favourites.valueOf(favourites.rowIdAtPlace(place), *dm.FavTableService_Code)
                .asInteger();
        out.push_back(
            dm.ServiceTable.storedValue(dm.ServiceTable.rowIdByCode(service), *dm.ServiceTableName)
                .asText() +
            " " + favourites.valueOf(favourites.rowIdAtPlace(place), *dm.FavTableN).asText());
    }
    return out;
}

// One list with a copy of each kind the finder knows.
Bytes listWithEveryKind() {
    ListFile f;
    const std::int64_t astra = f.satellite("Astra 19.2E", 19.2);
    f.satellite("Astra 1KR", 19.2);  // the same position
    const std::int64_t hotBird = f.satellite("Hot Bird", 13.0);
    f.satellite("Unknown", 0.0);
    f.satellite("Unknown", 0.0);  // position 0 is no position: not the same satellite
    // Both of the next pairs lie 1 MHz apart. At 27500 that counts as one transponder, while at
    // 2000 the two remain separate carriers.
    const std::int64_t wide1 = f.transponder(astra, 11778, kH, 27500);
    const std::int64_t wide2 = f.transponder(astra, 11779, kH, 27500);  // the same by the rule
    const std::int64_t narrow1 = f.transponder(astra, 10800, kV, 2000, 0, 0);
    const std::int64_t narrow2 = f.transponder(astra, 10801, kV, 2000, 0, 0);
    // These two differ in frequency and polarisation but share 318 and 5000, which is what lets
    // the same SID on them count as one broadcast.
    const std::int64_t old = f.transponder(hotBird, 12000, kH, 27500, 318, 5000);
    const std::int64_t moved = f.transponder(hotBird, 12500, kV, 27500, 318, 5000);
    f.tv(wide1, "Das Erste", 28106);
    f.tv(wide2, "DAS  ERSTE", 28106);  // same channel
    f.tv(narrow1, "Feed", 7);
    f.tv(narrow2, "Feed", 7);  // different carriers: same name only
    f.tv(old, "Rai 1", 3401);
    f.tv(moved, "Rai Uno", 3401);  // same broadcast on another transponder
    f.tv(wide1, "Sport", 50);
    f.radio(wide1, "Sport", 50);  // one SID as TV and radio
    f.tv(wide1, "New Channel", 60);
    f.tv(narrow1, "New Channel", 61);  // the default name says nothing
    return f.bytes();
}

TEST(DuplicateFinder, EachKindIsFoundAndOnlyActualCopiesArePreselected) {
    OpenDatabase db{listWithEveryKind()};
    const DuplicateScan scan = findDuplicates(db.dm);
    struct Expected {
        DuplicateKind kind;
        std::size_t groups;
        bool preselected;
    };
    // The preselected kinds are the ones resolved without asking: the same channel, transponder or
    // satellite twice. The other kinds are only pointed out for the user to judge.
    const Expected expected[] = {
        {DuplicateKind::SameChannel, 1, true}, {DuplicateKind::SameBroadcast, 1, false},
        {DuplicateKind::SameName, 1, false},   {DuplicateKind::Transponders, 1, true},
        {DuplicateKind::Satellites, 1, true},  {DuplicateKind::TvAndRadio, 1, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(duplicateKindName(e.kind));
        EXPECT_EQ(scan.count(e.kind), e.groups) << duplicateScanText(scan);
        // Guards against a missing group, so that a wrong count is reported and the loop goes on
        // to the other kinds.
        if (const DuplicateGroup* group = firstOf(scan, e.kind)) {
            EXPECT_EQ(group->preselected, e.preselected);
        }
    }
    EXPECT_EQ(namesOf(*firstOf(scan, DuplicateKind::SameChannel)),
              (std::vector<std::string>{"Das Erste", "DAS  ERSTE"}));
    EXPECT_EQ(namesOf(*firstOf(scan, DuplicateKind::SameBroadcast)),
              (std::vector<std::string>{"Rai 1", "Rai Uno"}));
    // Same name: the narrow feeds only. The copies of "Das Erste" are the first tab's, TV
    // and radio "Sport" are of two types, and "New Channel" says nothing.
    EXPECT_EQ(namesOf(*firstOf(scan, DuplicateKind::SameName)),
              (std::vector<std::string>{"Feed", "Feed"}));
    EXPECT_TRUE(scan.found());
    // Nine TV channels and one radio channel. Those that belong to no group of copies are counted
    // too.
    EXPECT_EQ(scan.channelsScanned, 10);
}

TEST(DuplicateFinder, DanglingReferencesBlankNamesAndPositionZeroAreScannedAndReported) {
    ListFile f;
    const std::int64_t unknown = f.satellite("", 0.0);
    f.satellite("", 0.0);  // position 0 is no position: never the same satellite
    const std::int64_t tp = f.transponder(unknown, 11000, kH, 27500, 0, 0);
    // Blank names and names that are only a dot must not form a group, although they are equal to
    // each other.
    f.tv(tp, "   ", 1);
    f.tv(tp, "", 2);
    f.tv(tp, ".", 3);
    f.tv(tp, ".", 4);
    const std::int64_t lost = f.tv(tp, "Lost", 5);
    f.tv(tp, "lost", 6);
    OpenDatabase db{f.bytes()};
    // The reference is broken in the opened list, because the builder was given an existing
    // transponder. No transponder has the code 9999.
    db.dm.ServiceTable.setValueOf(db.dm.ServiceTable.rowIdByCode(lost), *db.dm.ServiceTableTpIdx,
                                  Value(9999));
    const DuplicateScan scan = findDuplicates(db.dm);
    EXPECT_EQ(scan.channelsWithoutTransponder, 1);
    EXPECT_EQ(scan.count(DuplicateKind::Satellites), 0u);
    // The only group is the pair that differs in case. One of its channels has no transponder and
    // is still compared by name.
    ASSERT_EQ(scan.count(DuplicateKind::SameName), 1u) << duplicateScanText(scan);
    EXPECT_EQ(namesOf(*firstOf(scan, DuplicateKind::SameName)),
              (std::vector<std::string>{"Lost", "lost"}));
    EXPECT_NE(duplicateScanText(scan).find("1 channels name no transponder"), std::string::npos);
    // A group for review alone does not count as found, and so there is nothing for the
    // preselected resolve to do either.
    EXPECT_FALSE(scan.found());
    EXPECT_TRUE(resolvePreselected(db.editor).empty());
}

// Three copies of one channel: two of them in group 1, the removed one on another
// transponder in groups 3 and 4 with a timer and Lock.
class ThreeCopies : public ::testing::Test {
protected:
    // Both transponders count as one, so SID 1 on them makes three copies. The first copy is
    // earliest but in one group only, the second is in three groups and the last in two, so place
    // and number of groups point to different keepers.
    ThreeCopies() {
        ListFile f;
        const std::int64_t sat = f.satellite("Astra 19.2E", 19.2);
        const std::int64_t tp1 = f.transponder(sat, 11778, kH, 27500);
        const std::int64_t tp2 = f.transponder(sat, 11779, kH, 27500);
        early_ = f.tv(tp1, "ZDF HD", 1, groupBits({1}));
        f.tv(tp1, "Arte", 2, groupBits({1}));
        keeper_ = f.tv(tp1, "ZDF", 1, groupBits({1, 2, 5}));
        removed_ = f.tv(tp2, "zdf ", 1, groupBits({3, 4}));
        // Lock and Skip are each set on a single copy, and not on the keeper, because they are
        // merged by opposite rules.
        f.set(removed_, "IsLock", true);
        f.set(early_, "IsSkip", true);
        f.tv(tp1, "KiKA", 3, groupBits({3}));
        timer_ = f.timer(removed_, 20);
        file_ = f.bytes();
    }

    // Leaves out the transponder group, so that a test can resolve the channels alone. The groups
    // are copied because the scan ends with the loop.
    std::vector<DuplicateGroup> channelGroups(const TDM_V2x& dm) {
        std::vector<DuplicateGroup> groups;
        for (const DuplicateGroup& g : findDuplicates(dm).groups)
            if (g.kind == DuplicateKind::SameChannel)
                groups.push_back(g);
        return groups;
    }

    Bytes file_;
    std::int64_t early_ = 0, keeper_ = 0, removed_ = 0, timer_ = 0;
};

TEST_F(ThreeCopies, TheKeeperTakesEveryMembershipAtTheEarliestPlaceAndTheTimers) {
    OpenDatabase db{file_};
    TDM_V2x& dm = db.dm;
    const std::vector<DuplicateGroup> groups = channelGroups(dm);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].rows.size(), 3u);
    // The keeper is an index into the rows of its group, not a code.
    EXPECT_EQ(groups[0].rows[groups[0].keeper].code, keeper_) << "most groups";

    // The preview has to come first, while the copies are still there, and must announce the same
    // numbers the resolve then reports.
    const ResolveCounts preview = previewResolve(groups);
    const ResolveCounts done = resolveDuplicates(db.editor, groups);
    for (const ResolveCounts& c : {preview, done}) {
        EXPECT_EQ(c.channelsRemoved, 2);
        EXPECT_EQ(c.membershipsMoved, 2);  // groups 3 and 4
        EXPECT_EQ(c.timersMoved, 1);
    }
    // The keeper was added third, after Arte. It moves up to the place of its earliest copy.
    EXPECT_EQ(db.column(dm.ServiceTable, *dm.ServiceTableName),
              (std::vector<std::string>{"ZDF", "Arte", "KiKA"}))
        << "the kept channel stands where its earliest copy stood";
    const auto value = [&](const char* field) {
        return dm.ServiceTable.storedValue(dm.ServiceTable.rowIdByCode(keeper_),
                                           dm.ServiceTable.field(field));
    };
    // The union of group 1, groups 1, 2 and 5, and groups 3 and 4: the five lowest bits, 31.
    EXPECT_EQ(value("FavIdx"), Value(std::int64_t{groupBits({1, 2, 3, 4, 5})}));
    EXPECT_EQ(value("IsLock"), Value(true)) << "Lock if any copy had it";
    EXPECT_EQ(value("IsSkip"), Value(false)) << "Skip only if all had it";
    // The timer was set on a copy that is gone, so it has to point to the keeper now.
    EXPECT_EQ(dm.AlarmTable.storedValue(dm.AlarmTable.rowIdByCode(timer_), *dm.AlarmTableSvcIdx),
              Value(keeper_));
    // One entry in group 1, numbered without a gap; group 3 keeps the removed copy's place.
    EXPECT_EQ(favouritesOf(dm, 0), (std::vector<std::string>{"ZDF 1", "Arte 2"}));
    // The removed copy stood before KiKA in this group. Its place passes to the keeper, which was
    // not in the group before.
    EXPECT_EQ(favouritesOf(dm, 2), (std::vector<std::string>{"ZDF 1", "KiKA 2"}));
    EXPECT_EQ(favouritesOf(dm, 3), (std::vector<std::string>{"ZDF 1"}));
    // The counter for group 1 has index 0. It must follow the favourites, where two entries for
    // one channel became one.
    EXPECT_EQ(db.fdu.FavCount[0], 2);

    // What the file keeps reads back the same.
    OpenDatabase again{db.save()};
    EXPECT_EQ(favouritesOf(again.dm, 0), (std::vector<std::string>{"ZDF 1", "Arte 2"}));
    EXPECT_EQ(findDuplicates(again.dm).count(DuplicateKind::SameChannel), 0u);
}

TEST_F(ThreeCopies, AKeeperWithoutANameTakesACopysNameAndTheUserMayChooseIt) {
    OpenDatabase db{file_};
    // Only spaces, which counts as no name. The three are still found as copies, since the SID and
    // the transponder make them one channel.
    db.dm.ServiceTable.setValueOf(db.dm.ServiceTable.rowIdByCode(early_), *db.dm.ServiceTableName,
                                  Value("  "));
    std::vector<DuplicateGroup> groups = channelGroups(db.dm);
    ASSERT_EQ(groups.size(), 1u);
    // Overrides the suggested keeper, as a user's choice would.
    groups[0].keeper = 0;  // the earliest, which has no name
    resolveDuplicates(db.editor, groups);
    EXPECT_EQ(db.column(db.dm.ServiceTable, *db.dm.ServiceTableName),
              (std::vector<std::string>{"ZDF", "Arte", "KiKA"}));
    EXPECT_EQ(db.dm.ServiceTable.storedValue(db.dm.ServiceTable.rowIdByCode(early_),
                                             *db.dm.ServiceTableName),
              Value("ZDF"));
    // The chosen keeper had Skip itself, but the other copies did not, so the flag is cleared on
    // it.
    EXPECT_EQ(db.dm.ServiceTable.storedValue(db.dm.ServiceTable.rowIdByCode(early_),
                                             db.dm.ServiceTable.field("IsSkip")),
              Value(false));
}

TEST_F(ThreeCopies, ResolvingIsOneUndoStepAndUndoThenSaveGivesTheOriginalBytes) {
    OpenDatabase db{file_};
    // Saved from the opened database, so that both sides of the later comparison went through the
    // same steps.
    const Bytes before = db.save();
    // Resolves all preselected kinds at once, here the transponder pair as well as the channels.
    const ResolveCounts done = resolvePreselected(db.editor);
    EXPECT_EQ(done.transpondersMerged, 1);
    EXPECT_EQ(done.channelsRemoved, 2);
    EXPECT_EQ(db.dm.TrTable.totalCount(), 1);
    // One step has to take back the merged transponders, the removed channels and all that moved
    // with them.
    ASSERT_TRUE(db.editor.undo().undoStep());
    EXPECT_FALSE(db.dm.canUndo());
    EXPECT_EQ(db.save(), before);
    ASSERT_TRUE(db.editor.undo().redoStep());
    // Five channels less the two removed copies: the redo brings back the resolved state.
    EXPECT_EQ(db.dm.ServiceTable.totalCount(), 3);
}

// Two satellites: favourites, scrambled and radio channels, a transponder of its own for
// every channel that can go, and timers on channels of no group.
class CleanUpList : public ::testing::Test {
protected:
    // Sky and Rai 1 each stand alone on a transponder, so dropping one empties it. Das Erste and
    // Bayern 3 share one, so dropping the radio channel leaves that transponder in use.
    CleanUpList() {
        ListFile f;
        const std::int64_t astra = f.satellite("Astra 19.2E", 19.2);
        const std::int64_t hotBird = f.satellite("Hot Bird 13E", 13.0);
        f.satellite("Spare", 5.0);  // already empty
        const std::int64_t tp1 = f.transponder(astra, 11778, kH, 27500);
        const std::int64_t tp2 = f.transponder(astra, 12000, kV, 27500);
        const std::int64_t tp3 = f.transponder(hotBird, 10992, kV, 27500);
        f.tv(tp1, "Das Erste", 1, groupBits({1}));
        // A CA system other than 0 is what makes this the scrambled channel. It is in no group.
        const std::int64_t sky = f.tv(tp2, "Sky", 2, 0, 0x0B00);
        f.radio(tp1, "Bayern 3", 3, groupBits({2}));
        const std::int64_t rai = f.tv(tp3, "Rai 1", 4);
        f.timer(sky, 21);
        f.timer(rai, 20);
        file_ = f.bytes();
    }
    Bytes file_;
};

TEST_F(CleanUpList, RulesCombineAndTheEmptiedTranspondersAndSatellitesFollow) {
    struct Case {
        const char* what;
        CleanUpRules rules;
        std::vector<std::string> channelsLeft;
        int transpondersLeft, satellitesLeft;
    };
    CleanUpRules favourites, cas, radio, tv, hotBirdOnly, tidy, mixed;
    favourites.keepFavouritesOnly = true;
    cas.dropCas = true;
    radio.dropRadio = true;
    tv.dropTv = true;
    // Differs from the stored name in case and by a double space, so the comparison has to ignore
    // both.
    hotBirdOnly.keepSatellites = {"HOT BIRD  13e"};
    tidy.dropEmptyTransponders = tidy.dropEmptySatellites = true;
    // Starts from the rule for scrambled channels and adds the others, to show that a channel goes
    // if any of the rules applies to it.
    mixed = cas;
    mixed.dropRadio = mixed.dropEmptyTransponders = mixed.dropEmptySatellites = true;
    // The numbers are the transponders and satellites left. Without the rules for empty ones all
    // three of each stay, even where a channel's removal empties them. In the last case Sky goes
    // and its transponder follows, but Astra keeps another one, so Spare is the only satellite to
    // go. The radio channel comes last, although it was added before Rai 1.
    const Case cases[] = {
        {"keep favourites only", favourites, {"Das Erste", "Bayern 3"}, 3, 3},
        {"drop scrambled", cas, {"Das Erste", "Rai 1", "Bayern 3"}, 3, 3},
        {"drop radio", radio, {"Das Erste", "Sky", "Rai 1"}, 3, 3},
        {"drop TV", tv, {"Bayern 3"}, 3, 3},
        {"keep one satellite", hotBirdOnly, {"Rai 1"}, 3, 3},
        {"only the empty satellite", tidy, {"Das Erste", "Sky", "Rai 1", "Bayern 3"}, 3, 2},
        {"rules combine", mixed, {"Das Erste", "Rai 1"}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, since applying a plan changes the list.
        OpenDatabase db{file_};
        const CleanUpPlan plan = planCleanUp(db.dm, c.rules);
        applyCleanUp(db.editor, plan);
        std::vector<std::string> left = db.column(db.dm.ServiceTable, *db.dm.ServiceTableName);
        EXPECT_EQ(left, c.channelsLeft);
        EXPECT_EQ(db.dm.TrTable.totalCount(), c.transpondersLeft);
        EXPECT_EQ(db.dm.SatelliteTable.totalCount(), c.satellitesLeft);
        EXPECT_TRUE(plan.unknownSatellites.empty());
    }
}

TEST_F(CleanUpList, KeepingFavouritesListsTheTimersThatLoseTheirChannelAndSwitchesThemOff) {
    OpenDatabase db{file_};
    TDM_V2x& dm = db.dm;
    const Bytes before = db.save();
    CleanUpRules rules;
    rules.keepFavouritesOnly = true;
    const CleanUpPlan plan = planCleanUp(dm, rules);
    EXPECT_EQ(cleanUpPlanText(plan),
              "channels: 2 (TV 2, radio 0); timers that lose their channel: 2");
    // The timer at 21:00 comes before the one at 20:00, so the plan does not sort them by time.
    ASSERT_EQ(plan.timers.size(), 2u);
    EXPECT_EQ(plan.timers[0].channel, "Sky");
    EXPECT_EQ(plan.timers[0].when, "15/01/27 21:00");
    EXPECT_TRUE(plan.timers[0].active);
    EXPECT_EQ(plan.timers[1].channel, "Rai 1");
    EXPECT_EQ(dm.ServiceTable.totalCount(), 4) << "planning changes nothing";

    applyCleanUp(db.editor, plan);
    // An alarmMode of 0 is a timer that is switched off.
    for (int place = 1; place <= dm.AlarmTable.totalCount(); ++place)
        EXPECT_EQ(dm.AlarmTable.valueOf(dm.AlarmTable.rowIdAtPlace(place), *dm.AlarmTablealarmMode),
                  Value(0));
    ASSERT_TRUE(db.editor.undo().undoStep());
    EXPECT_FALSE(dm.canUndo()) << "one step";
    // Equal bytes show that the undo also restores the timers' modes and not only the channels.
    EXPECT_EQ(db.save(), before);
}

TEST_F(CleanUpList, ASatelliteNameThatNamesNothingIsReportedAndRemovesNothingByItself) {
    OpenDatabase db{file_};
    CleanUpRules rules;
    // One name that fits and one that does not. The unknown one is reported and the other still
    // decides which channels stay.
    rules.keepSatellites = {"Astra 19.2E", "Nilesat"};
    const CleanUpPlan plan = planCleanUp(db.dm, rules);
    EXPECT_EQ(plan.unknownSatellites, (std::vector<std::string>{"Nilesat"}));
    EXPECT_EQ(plan.channels.size(), 1u);  // Rai 1 on Hot Bird
    // Without a rule nothing is planned, although the list has an empty satellite.
    EXPECT_TRUE(planCleanUp(db.dm, {}).empty());
}

class CleanUpTool : public mivora::testing::ToolTest {
protected:
    CleanUpTool() : ToolTest("mivora-cleanup-") {}
    // Takes a bare file name and places it in the test's directory itself, so it must not be given
    // a full path.
    std::string quoted(const std::string& name) const { return "'" + pathOf(name) + "'"; }
};

TEST_F(CleanUpTool, DuplicatesExitsByWhatItFoundAndResolveWritesAListWithoutThem) {
    write("copies.fdu", listWithEveryKind());
    const mivora::testing::ToolRun found = run("duplicates " + quoted("copies.fdu") + " --json");
    // 1 tells a script that copies were found; 2 is kept for errors.
    EXPECT_EQ(found.exitCode, 1);
    const auto json = nlohmann::json::parse(found.out);
    EXPECT_EQ(json["groups"][0]["kind"], "same-channel");
    // The name is given as stored, with its double space, although the comparison ignores it.
    EXPECT_EQ(json["groups"][0]["rows"][1]["name"], "DAS  ERSTE");

    const mivora::testing::ToolRun resolved =
        run("duplicates " + quoted("copies.fdu") + " --resolve --output " + quoted("clean.fdu"));
    // Still 1 after resolving, because the status speaks of the list that was read.
    EXPECT_EQ(resolved.exitCode, 1);
    EXPECT_NE(resolved.out.find("Resolved: satellites merged: 1; transponders merged: 1; "
                                "channels removed: 1"),
              std::string::npos)
        << resolved.out;
    // What is left is for review only.
    EXPECT_EQ(run("duplicates " + quoted("clean.fdu")).exitCode, 0);

    struct Case {
        std::string arguments;
        int exitCode;
    };
    // An unreadable input, a resolve without an output, an output without a resolve, and an output
    // that would overwrite the input.
    const Case errors[] = {
        {"duplicates " + quoted("missing.fdu"), 2},
        {"duplicates " + quoted("copies.fdu") + " --resolve", 2},
        {"duplicates " + quoted("copies.fdu") + " --output " + quoted("x.fdu"), 2},
        {"duplicates " + quoted("copies.fdu") + " --resolve --output " + quoted("copies.fdu"), 2},
    };
    for (const Case& c : errors)
        EXPECT_EQ(run(c.arguments).exitCode, c.exitCode) << c.arguments;
}

TEST_F(CleanUpTool, PruneWritesTheListTheRulesLeaveAndRefusesWhatItCannotDo) {
    write("demo.fdu", demoFile());
    const mivora::testing::ToolRun pruned =
        run("prune " + quoted("demo.fdu") + " --drop-cas --drop-radio --output " +
            quoted("pruned.fdu"));
    ASSERT_EQ(pruned.exitCode, 0) << pruned.err;
    // Searching backwards from position 0 can only match at the start, so this tests how the
    // output begins.
    EXPECT_EQ(pruned.out.rfind("Remove channels: ", 0), 0u) << pruned.out;
    const std::string bytes = read(pathOf("pruned.fdu"));
    // The written file is opened again, so the check covers what was saved and not only what the
    // tool said.
    OpenDatabase result{Bytes(bytes.begin(), bytes.end())};
    for (int place = 1; place <= result.dm.ServiceTable.totalCount(); ++place) {
        // Type 1 is TV. Together with the next check no radio or scrambled channel may be left.
        EXPECT_EQ(result.dm.ServiceTable.valueOf(result.dm.ServiceTable.rowIdAtPlace(place),
                                                 *result.dm.ServiceTableTypCh),
                  Value(1));
        EXPECT_EQ(result.dm.ServiceTable.valueOf(result.dm.ServiceTable.rowIdAtPlace(place),
                                                 result.dm.ServiceTable.field("IsCas")),
                  Value(false));
    }

    const std::string in = quoted("demo.fdu"), out = " --output " + quoted("out.fdu");
    const std::pair<std::string, int> errors[] = {
        {"prune " + in + out, 2},                              // no rule
        {"prune " + in + " --drop-tv --drop-radio" + out, 2},  // nothing would be left
        {"prune " + in + " --satellite Nowhere" + out, 2},     // names no satellite
        {"prune " + in + " --drop-cas", 2},                    // no output
        {"prune " + in + " --drop-cas --output " + in, 2},     // the input itself
        {"prune " + quoted("missing.fdu") + " --drop-cas" + out, 2},
    };
    for (const auto& [arguments, exitCode] : errors)
        EXPECT_EQ(run(arguments).exitCode, exitCode) << arguments;
    // The refused commands share this output, so one look at the end covers them all.
    EXPECT_FALSE(std::filesystem::exists(pathOf("out.fdu")));
}

}  // namespace
}  // namespace mivora::exchange_test
