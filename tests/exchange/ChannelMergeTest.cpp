// Channels from another file: what counts as present, the three ways with
// present channels, the satellites and transponders created, group memberships.
#include "ExchangeTestSupport.h"
#include "exchange/ChannelMerge.h"

namespace mivora::exchange_test {
namespace {

// Checks the merging of channels from one list file into another: what is recognised as present,
// what is added or created, and what is refused. The structs are plain rows from which file()
// builds a database and returns it as saved bytes; mine() and theirs() are the pair several tests
// share. The tests open two files, call mergeTree() for a preview or mergeChannels() for the
// change, and compare counts, lists or saved bytes. Channels refer to transponders, and
// transponders to satellites, by index in the vectors given to file().
struct Channel {
    const char* name;
    int typCh;
    int svcId;
    int transponder;  // index into the file's transponders
    // Bit g stands for the group with code g, so 0b10 is the second group and 0b11 the first two.
    std::uint32_t groups = 0;
    int videoPid = 100;
};
// satellite is an index into the file's satellites; polar is 0 for V and 1 for H.
struct Transponder {
    int satellite;
    int freq;
    int polar;
    int symbolRate;
};
// usals is the position in degrees, positive for east and negative for west.
struct Satellite {
    const char* name;
    double usals;
};

Bytes file(const std::vector<Satellite>& satellites, const std::vector<Transponder>& transponders,
           const std::vector<Channel>& channels, const std::vector<const char*>& groupNames) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    for (const Satellite& sat : satellites) {
        dm.SatelliteTable.append();
        dm.SatelliteTableName->setValue(sat.name);
        dm.SatelliteTableUSALS->setValue(sat.usals);
        dm.SatelliteTable.post();
    }
    // Rows are appended in vector order, so that an index into the vector also serves as the index
    // stored in SatIdx or TpIdx.
    for (const Transponder& tp : transponders) {
        dm.TrTable.append();
        dm.TrTableSatIdx->setValue(tp.satellite);
        dm.TrTableFreq->setValue(tp.freq);
        dm.TrTablePolar->setValue(tp.polar);
        dm.TrTableSr->setValue(tp.symbolRate);
        dm.TrTable.post();
    }
    for (int g = 0; g < 16; ++g) {
        dm.GroupFavTable.append();
        // All 16 group rows are written, but those beyond the names given stay unnamed.
        if (g < static_cast<int>(groupNames.size()))
            dm.GroupFavTableName->setValue(groupNames[static_cast<std::size_t>(g)]);
        dm.GroupFavTable.post();
    }
    for (const Channel& ch : channels) {
        dm.ServiceTable.append();
        dm.ServiceTableName->setValue(ch.name);
        dm.ServiceTableTypCh->setValue(ch.typCh);
        dm.ServiceTableSvcId->setValue(ch.svcId);
        dm.ServiceTableVideoPid->setValue(ch.videoPid);
        dm.ServiceTableTpIdx->setValue(ch.transponder);
        // The satellite is taken from the channel's transponder, so the two cannot disagree.
        // ch.transponder must be a valid index, because operator[] does not check it.
        dm.ServiceTableSatIdx->setValue(
            transponders[static_cast<std::size_t>(ch.transponder)].satellite);
        dm.ServiceTableFavIdx->setValue(static_cast<std::int64_t>(ch.groups));
        dm.ServiceTable.post();
    }
    Bytes bytes;
    EXPECT_TRUE(saveFduBytes(dm, fdu, bytes).saved());
    return bytes;
}

// Mine: Astra with 11494 H holding Das Erste; groups "News" (1) and "Kids" (2).
// Theirs: the same channel on 11495 H (1 MHz apart), a new channel there, a new
// satellite with one transponder and two channels, groups "Sport" (1) and "News" (2).
Bytes mine() {
    return file({{"Astra 19.2E", 19.2}}, {{0, 11494, 1, 22000}}, {{"Das Erste HD", 1, 10301, 0}},
                {"News", "Kids"});
}
// Their Astra has another name but the same position, 19.2. Das Erste HD carries video PID 200
// instead of the default 100, so an update can be seen.
Bytes theirs() {
    return file({{"Astra", 19.2}, {"Hot Bird 13.0E", 13.0}},
                {{0, 11495, 1, 22000}, {1, 11766, 0, 27500}},
                {{"Das Erste HD", 1, 10301, 0, 0b10, 200},
                 {"arte HD", 1, 10302, 0, 0b11},
                 {"Rai 1", 1, 3401, 1},
                 {"Rai Radio 1", 0, 3411, 1, 0b10}},
                {"Sport", "News"});
}

TEST(ChannelMerge, TheTreeMarksWhatIsPresentAcrossTranspondersOneMhzApart) {
    OpenDatabase db{mine()};
    OpenDatabase other{theirs()};
    const MergeTree tree = mergeTree(db.dm, other.dm);
    ASSERT_EQ(tree.satellites.size(), 2u);
    // Astra is recognised although the two names differ, and on it 11495 H counts as our 11494 H.
    EXPECT_TRUE(tree.satellites[0].presentAs.has_value());
    EXPECT_FALSE(tree.satellites[1].presentAs.has_value());
    ASSERT_EQ(tree.satellites[0].transponders.size(), 1u);
    EXPECT_TRUE(tree.satellites[0].transponders[0].presentAs.has_value());
    const auto& channels = tree.satellites[0].transponders[0].channels;
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_TRUE(channels[0].presentAs.has_value());  // Das Erste HD
    EXPECT_FALSE(channels[1].presentAs.has_value());
    // Two channels lie on Astra and two on Hot Bird; only Das Erste HD is already ours.
    EXPECT_EQ(tree.channels(), 4u);
    EXPECT_EQ(tree.present(), 1u);
}

TEST(ChannelMerge, PresentChannelsAreSkippedUpdatedOrAddedAgain) {
    struct Case {
        ExistingChannels existing;
        int added, updated, skipped;
        int videoPidOfPresent;
    };
    // Each case accounts for their four channels: 3 + 0 + 1, 3 + 1 + 0 and 4 + 0 + 0. The last
    // number is the video PID of our own Das Erste HD, which turns to 200 only on Update; AddAll
    // puts their copy beside it.
    const Case cases[] = {
        {ExistingChannels::Skip, 3, 0, 1, 100},
        {ExistingChannels::Update, 3, 1, 0, 200},
        {ExistingChannels::AddAll, 4, 0, 0, 100},
    };
    for (const Case& c : cases) {
        // Merging changes the database, so each case opens a fresh pair.
        OpenDatabase db{mine()};
        OpenDatabase other{theirs()};
        MergeOptions options;
        options.existing = c.existing;
        const MergeResult result = mergeChannels(db.editor, other.dm, options);
        ASSERT_TRUE(result.applied()) << result.error;
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(result.skipped, c.skipped);
        // Hot Bird and its transponder are created; Astra's 11494 H serves arte HD.
        EXPECT_EQ(result.satellitesCreated, 1);
        EXPECT_EQ(result.transpondersCreated, 1);
        EXPECT_EQ(db.dm.SatelliteTable.totalCount(), 2);
        EXPECT_EQ(db.dm.TrTable.totalCount(), 2);
        // Place 1 is our own Das Erste HD in all three cases, as the added channels come after it.
        const Value first = db.dm.ServiceTable.valueOf(db.dm.ServiceTable.rowIdAtPlace(1),
                                                       *db.dm.ServiceTableVideoPid);
        EXPECT_EQ(first.asInteger(), c.videoPidOfPresent);
        EXPECT_EQ(serviceNames(db.dm, 0), std::vector<std::string>{"Rai Radio 1"});
        // Saved and read back, the channels lie on the transponders they were given.
        OpenDatabase reloaded{db.save()};
        const Table& services = reloaded.dm.ServiceTable;
        for (int place = 1; place <= services.totalCount(); ++place) {
            const std::string name =
                services.valueOf(services.rowIdAtPlace(place), *reloaded.dm.ServiceTableName)
                    .asText();
            const std::int64_t freq =
                services.valueOf(services.rowIdAtPlace(place), *reloaded.dm.ServiceTableTpName)
                    .asInteger();
            // TpName gives the transponder's frequency. The Rai channels must be on the created
            // 11766 and the others on our 11494, not on their 11495, including the second Das
            // Erste HD of AddAll.
            EXPECT_EQ(freq, name.starts_with("Rai") ? 11766 : 11494) << name;
        }
    }
}

TEST(ChannelMerge, FiltersByTypeAndSatelliteAndIsOneUndoStep) {
    OpenDatabase db{mine()};
    OpenDatabase other{theirs()};
    const Bytes before = db.save();
    MergeOptions options;
    options.typCh = 1;
    // The filter finds "Hot Bird 13.0E" although the case differs. Of its two channels, the type
    // filter then leaves out Rai Radio 1.
    options.satellites = {"hot bird 13.0e"};
    const MergeResult result = mergeChannels(db.editor, other.dm, options);
    ASSERT_TRUE(result.applied());
    EXPECT_EQ(result.added, 1);  // Rai 1 only
    EXPECT_EQ(serviceNames(db.dm, 1), (std::vector<std::string>{"Das Erste HD", "Rai 1"}));
    EXPECT_EQ(db.dm.journal().commands().back().name, "Import from another file");
    ASSERT_NE(db.dm.undo(), nullptr);
    // The bytes are equal again only if the undo also removes the satellite and transponder that
    // were created.
    EXPECT_TRUE(db.save() == before);
}

TEST(ChannelMerge, GroupsOfTheSameNameAndPlacingAfterTheCurrentChannel) {
    OpenDatabase db{file({{"Astra 19.2E", 19.2}}, {{0, 11494, 1, 22000}},
                         {{"Das Erste HD", 1, 10301, 0}, {"ZDF HD", 1, 11110, 0}},
                         {"News", "Kids"})};
    OpenDatabase other{theirs()};
    // afterCurrent places channels behind the current one, so the cursor must be set before the
    // merge. The new TV channels then go between Das Erste HD and ZDF HD, in the other file's
    // order.
    ASSERT_TRUE(db.selectService("Das Erste HD"));
    MergeOptions options;
    options.groups = true;
    options.afterCurrent = true;
    const MergeResult result = mergeChannels(db.editor, other.dm, options);
    ASSERT_TRUE(result.applied());
    EXPECT_EQ(serviceNames(db.dm, 1),
              (std::vector<std::string>{"Das Erste HD", "arte HD", "Rai 1", "ZDF HD"}));
    // Their "News" is bit 1; ours is group 1. arte HD is in their Sport and News, and
    // joins our News only; Rai Radio 1 joins News; the skipped Das Erste HD is left alone.
    EXPECT_EQ(result.memberships, 2);
    const Table& fav = db.dm.FavTable;
    std::vector<std::string> members;
    // Group codes count from 0, so our first group, News, shows as 0 in these rows.
    for (int place = 1; place <= fav.totalCount(); ++place)
        members.push_back(
            fav.valueOf(fav.rowIdAtPlace(place), fav.field("SeviceName")).asText() + " " +
            fav.valueOf(fav.rowIdAtPlace(place), *db.dm.FavTableGroupFav_Code).asText());
    EXPECT_EQ(members, (std::vector<std::string>{"arte HD 0", "Rai Radio 1 0"}));
    OpenDatabase reloaded{db.save()};
    EXPECT_EQ(reloaded.dm.FavTable.totalCount(), 2);
}

TEST(ChannelMerge, AnAmbiguousNameIsListedNotGuessed) {
    // Ours has one Euronews on Astra; theirs two, on Hot Bird, with other SIDs.
    OpenDatabase db{
        file({{"Astra 19.2E", 19.2}}, {{0, 11494, 1, 22000}}, {{"Euronews", 1, 10301, 0}}, {})};
    // Apart from case and a trailing space the two names are equal, so our one Euronews has two
    // possible partners. Neither is taken as present, the name is listed once, and both channels
    // are added.
    OpenDatabase other{file({{"Hot Bird 13.0E", 13.0}},
                            {{0, 11766, 0, 27500}, {0, 12597, 0, 27500}},
                            {{"Euronews", 1, 7001, 0}, {"EURONEWS ", 1, 7002, 1}}, {})};
    const MergeTree tree = mergeTree(db.dm, other.dm);
    EXPECT_EQ(tree.present(), 0u);
    ASSERT_EQ(tree.ambiguousNames.size(), 1u);
    EXPECT_EQ(tree.ambiguousNames[0], "Euronews");
    const MergeResult result = mergeChannels(db.editor, other.dm, {});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.skipped, 0);
}

TEST(ChannelMerge, RefusesToPassTheLimits) {
    OpenDatabase db{demoFile()};
    std::vector<Satellite> satellites;
    std::vector<Transponder> transponders;
    std::vector<Channel> channels;
    // Satellite holds only a pointer, so the strings must outlive the rows built from them. All
    // 250 are stored before the first c_str() is taken, since growing the vector could move the
    // strings and leave the pointers dangling.
    static std::vector<std::string> satelliteNames;
    satelliteNames.clear();
    for (int s = 0; s < 250; ++s)
        satelliteNames.push_back("S" + std::to_string(s));
    for (int s = 0; s < 250; ++s) {
        // Positions run from -0.1 to -25.0 in steps of a tenth, so no two of these satellites
        // share one.
        satellites.push_back(
            {satelliteNames[static_cast<std::size_t>(s)].c_str(), -(s + 1) / 10.0});
        transponders.push_back({s, 10700 + s, 1, 27500});
        channels.push_back({"X", 1, 1, s});
    }
    OpenDatabase other{file(satellites, transponders, channels, {})};
    const Bytes before = db.save();
    // The other file alone has 250 satellites, so together with those of the demo file the limit
    // is passed. The merge must refuse as a whole: the equal bytes show that not even the
    // satellites that would still fit were added.
    const MergeResult result = mergeChannels(db.editor, other.dm, {});
    EXPECT_FALSE(result.applied());
    EXPECT_NE(result.error.find("at most 250 satellites"), std::string::npos) << result.error;
    EXPECT_TRUE(db.save() == before);
}

}  // namespace
}  // namespace mivora::exchange_test
