/*
 * Loads service sections whose records carry a bit mask of favourite groups, and the section with
 * the group names, and checks the favourite and group rows they turn into. The bit number gives
 * the group of a row, and the order of reading gives its place in that group. Saving is compared
 * with the loaded bytes, since mask bits and name bytes that the tables do not show have to
 * survive it.
 */
#include "FduTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mivora::test {
namespace {

constexpr std::uint32_t kTv = 0xFD030100;
constexpr std::uint32_t kRadio = 0xFD030101;
constexpr std::uint32_t kGroups = 0xFD030500;

// Holds 16 header bytes, sixteen name slots of 128 bytes and three more bytes, 2067 in total. size
// is just what the header claims; the block stays 2048 bytes, so a test can state a wrong size.
Bytes groupsPayload(std::uint16_t size, const std::vector<std::string>& names) {
    Bytes payload(16 + 2048 + 3, 0);
    put16At(payload, 0, size);
    for (std::size_t g = 0; g < names.size(); ++g)
        std::memcpy(payload.data() + 16 + 128 * g, names[g].data(), names[g].size());
    return payload;
}

Bytes services(std::uint32_t tag, const std::vector<std::uint32_t>& favIdx) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(favIdx.size()), 40);
    for (std::size_t i = 0; i < favIdx.size(); ++i)
        put32At(payload, 16 + 40 * i + 16, favIdx[i]);
    return makeChunk(tag, payload);
}

TEST(Favourites, FavIdxBitsBecomeRowsNumberedInReadingOrder) {
    Database db;
    db.load(makeFile({services(kTv, {1, 3, 0, 0x10000, 1}), services(kRadio, {5}),
                      makeChunk(kGroups, groupsPayload(2048, {"News"}))}));
    Table& fav = db.dm.FavTable;
    // Group 0 takes services 0, 1, 4 and 5 and numbers them 1 to 4. Mask 3 puts service 1 in
    // groups 0 and 1, and mask 5 puts the radio service 5 in groups 0 and 2. 0x10000 is bit 16,
    // past the sixteen groups, and makes no row.
    EXPECT_EQ(db.column(fav, "GroupFav_Code"), (std::vector<Value>{0, 0, 1, 0, 0, 2}));
    EXPECT_EQ(db.column(fav, "Service_Code"), (std::vector<Value>{0, 1, 1, 4, 5, 5}));
    EXPECT_EQ(db.column(fav, "N"), (std::vector<Value>{1, 2, 1, 3, 4, 1}));
    EXPECT_EQ(db.column(fav, "TypCh"), (std::vector<Value>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(db.column(fav, "SeviceName"),
              (std::vector<Value>{"SVC_0", "SVC_0", "SVC_0", "SVC_0", "SVC_0", "SVC_0"}));
    EXPECT_EQ(db.fdu.FavCount[0], 4);
    EXPECT_EQ(db.fdu.FavCount[1], 1);
    EXPECT_EQ(db.fdu.FavCount[2], 1);
}

TEST(Favourites, UpperBitsOfFavIdxPassThrough) {
    Database db;
    db.load(makeFile({services(kTv, {0xABCD0003})}));
    EXPECT_EQ(db.dm.FavTable.recordCount(), 2);
    EXPECT_EQ(get32At(db.savedPayload(kTv), 16 + 16), 0xABCD0003u);
}

TEST(FavGroups, ThereAreAlwaysSixteenGroupsAfterALoad) {
    // The number of names read is size / 128 rounded down: 1000 gives 7, and 60000 is first
    // lowered to 2048, which gives 16. The groups after them are added without a name.
    const std::pair<std::uint16_t, int> cases[] = {{2048, 16}, {1000, 7}, {0, 0}, {60000, 16}};
    for (const auto& [size, named] : cases) {
        Database db;
        const FduLoadResult result =
            db.load(makeFile({makeChunk(kGroups, groupsPayload(size, {"A", "B"}))}));
        Table& groups = db.dm.GroupFavTable;
        ASSERT_EQ(groups.recordCount(), 16) << size;
        for (int g = 0; g < 16; ++g) {
            EXPECT_EQ(groups.valueOf(groups.rowIdAt(g), *db.dm.GroupFavTableN).asInteger(), g + 1);
            EXPECT_EQ(groups.valueOf(groups.rowIdAt(g), *db.dm.GroupFavTableCode).asInteger(), g);
        }
        const std::string second = named > 1 ? "B" : "";
        EXPECT_EQ(groups.valueOf(groups.rowIdAt(1), *db.dm.GroupFavTableName).asText(), second);
        EXPECT_EQ(mentions(result, "added without a name"), named < 16) << size;
    }
    Database none;
    // 0x8000 is bit 15, the last group, so its favourite row needs that group even though the file
    // has no group section.
    none.load(makeFile({services(kTv, {0x8000})}));
    EXPECT_EQ(none.dm.GroupFavTable.recordCount(), 16);
}

TEST(FavGroups, ASizeAbove2048CountsAs2048) {
    Bytes payload = groupsPayload(0x900, {});
    payload.resize(16 + 0x900, 'x');  // bytes beyond the block
    Database db;
    const FduLoadResult result = db.load(makeFile({makeChunk(kGroups, payload)}));
    EXPECT_TRUE(mentions(result, "read as 2048"));
    EXPECT_EQ(db.fdu.GroupNameBlock[2047], 0);
}

TEST(FavGroups, SavingRewritesOnlyTheSlotsOfTheGroups) {
    std::vector<std::string> names(16, "");
    names[2] = "Movies";
    Bytes payload = groupsPayload(2048, names);
    payload[16 + 2 * 128 + 100] = 0x77;  // older bytes behind the name
    Database db;
    db.load(makeFile({makeChunk(kGroups, payload)}));
    Table& groups = db.dm.GroupFavTable;
    ASSERT_TRUE(groups.locate(*db.dm.GroupFavTableN, 3));
    groups.edit();
    db.dm.GroupFavTableName->setValue(std::string("Movi"));
    groups.post();
    // A group without a slot is not written.
    groups.append();
    db.dm.GroupFavTableN->setValue(17);
    db.dm.GroupFavTableName->setValue(std::string("Lost"));
    groups.post();

    const std::vector<SavedSection> saved = savedSections(db.save());
    const SavedSection& section = sectionOf(saved, kGroups);
    EXPECT_EQ(section.check, 2067u);
    const Bytes& written = section.payload;
    EXPECT_EQ(get16At(written, 0), 2048);
    const std::uint8_t* slot = written.data() + 16 + 2 * 128;
    // Saving writes the new name and one zero over the old one, so Movies becomes Movi, a zero,
    // the old s and the old zero. The byte at 100 is likewise left from the loaded block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot), 7), std::string("Movi\0s\0", 7));
    EXPECT_EQ(slot[100], 0x77);
    EXPECT_EQ(std::search(written.begin(), written.end(), std::begin("Lost"), std::end("Lost") - 1),
              written.end());
}

TEST(FavGroups, ASecondSectionIsSkipped) {
    Database db;
    const FduLoadResult result =
        db.load(makeFile({makeChunk(kGroups, groupsPayload(2048, {"First"})),
                          makeChunk(kGroups, groupsPayload(2048, {"Second"}))}));
    EXPECT_EQ(db.dm.GroupFavTable.valueOf(db.dm.GroupFavTable.rowIdAt(0), *db.dm.GroupFavTableName),
              Value("First"));
    EXPECT_TRUE(mentions(result, "second one"));
}

}  // namespace
}  // namespace mivora::test
