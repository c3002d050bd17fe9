/*
 * Checks how the name sections of an FDU file are read into the service and transponder tables and
 * how they are written back. The tests build payloads in memory or fill a table by hand, then
 * compare table columns, load messages or the raw saved payload. A name section is a 16-byte
 * header that begins with the entry count, one 32-bit offset per entry counted from the start of
 * the payload, and the names, each closed by a zero byte. Records refer to a name by its position,
 * through NameIndex.
 */
#include "FduTestSupport.h"

#include <gtest/gtest.h>

namespace mivora::test {
namespace {

constexpr std::uint32_t kTransponders = 0xFD030300;
constexpr std::uint32_t kTv = 0xFD030100;
constexpr std::uint32_t kServiceNames = 0xFD040000;
constexpr std::uint32_t kNetworkNames = 0xFD040001;

// Services with the given SvcIds whose NameIndex is their position.
Bytes services(const std::vector<std::uint16_t>& svcIds) {
    // A record takes 40 bytes after the 16-byte header, with SvcId at offset 0 and NameIndex at
    // offset 12. Record 1 therefore has its NameIndex at 16 + 40 + 12 = 68.
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(svcIds.size()), 40);
    for (std::size_t i = 0; i < svcIds.size(); ++i) {
        put16At(payload, 16 + 40 * i, svcIds[i]);
        put16At(payload, 16 + 40 * i + 12, static_cast<std::uint16_t>(i));
    }
    return makeChunk(kTv, payload);
}

TEST(ServiceNames, SelectorBytesBlankAndMissingNames) {
    const std::vector<std::string> stored = {
        "\x05"
        "ABC",       // selector 5 and three letters
        "",          // empty
        "\x01",      // a selector alone
        " \x02\t ",  // blanks and control bytes
        "\x0A"
        "Line",                    // 0Ah is no selector
        std::string("\0Zero", 5),  // a leading zero byte is skipped
        "\x01" + std::string(32, 'x'),
        "  Padded ",
        "\xB0\x86\xD0\x87",  // Cyrillic with emphasis codes
    };
    std::vector<std::uint16_t> ids;
    // Ten services meet nine names: the ids run from 10 to 19, and service 19 gets NameIndex 9,
    // one past the last entry.
    for (std::size_t i = 0; i <= stored.size(); ++i)
        ids.push_back(static_cast<std::uint16_t>(10 + i));  // the last one has no name entry
    Database db;
    db.load(makeFile({services(ids), makeChunk(kServiceNames, namesPayload(stored))}));
    // Names with nothing visible in them fall back to SVC_ and the SvcId, while other names keep
    // their outer blanks. One selector followed by 32 letters gives only 31 letters. In the
    // Cyrillic entry B0h and D0h become C0h and E0h, and the codes 86h and 87h drop out.
    const std::vector<Value> expectedNames = {
        "ABC",       "SVC_11",   "SVC_12", "SVC_13", "\nLine", "Zero", std::string(31, 'x'),
        "  Padded ", "\xC0\xE0", "SVC_19",
    };
    EXPECT_EQ(db.column(db.dm.ServiceTable, "Name"), expectedNames);
    // A selector with no name behind it sets no code page: the entry holding just 01h reads as
    // null, like the names without a selector.
    const std::vector<Value> expectedPages = {5,       Value(), Value(), Value(), Value(),
                                              Value(), 1,       Value(), Value(), Value()};
    EXPECT_EQ(db.column(db.dm.ServiceTable, "CodePage"), expectedPages);
}

TEST(ServiceNames, AFileWithoutNamesNamesEveryServiceBySvcId) {
    Database db;
    // SvcId 0 is treated like any other id and gives SVC_0.
    db.load(makeFile({services({17, 0})}));
    EXPECT_EQ(db.column(db.dm.ServiceTable, "Name"), (std::vector<Value>{"SVC_17", "SVC_0"}));
}

TEST(ServiceNames, ASelectorIsWrittenBeforeTheName) {
    Database db;
    db.load(
        makeFile({services({1, 2, 3}), makeChunk(kServiceNames, namesPayload({"\x05"
                                                                              "ABC",
                                                                              "Plain", "\xB0"}))}));
    db.dm.ServiceTable.first();
    db.dm.ServiceTable.next();
    db.dm.ServiceTable.edit();
    // A CodePage of 0 puts no byte in front of Plain, just as the null page of the third service
    // puts none in front of its name.
    db.dm.ServiceTable.field("CodePage").setValue(0);
    db.dm.ServiceTable.post();
    EXPECT_EQ(db.savedPayload(kServiceNames), namesPayload({"\x05"
                                                            "ABC",
                                                            "Plain", "\xB0"}));
}

// A name stored empty would start with its end byte and be read from the next name's
// bytes; it is written as a blank, which reads back as every blank name does.
TEST(ServiceNames, AnEmptiedNameDoesNotTakeTheNextOne) {
    Database db;
    db.load(
        makeFile({services({7, 8}), makeChunk(kServiceNames, namesPayload({"First", "Second"}))}));
    db.dm.ServiceTable.first();
    db.dm.ServiceTable.edit();
    db.dm.ServiceTable.field("Name").setValue(std::string());
    db.dm.ServiceTable.post();
    EXPECT_EQ(db.savedPayload(kServiceNames), namesPayload({" ", "Second"}));
    Database reloaded;
    reloaded.load(db.save());
    EXPECT_EQ(reloaded.column(reloaded.dm.ServiceTable, "Name"),
              (std::vector<Value>{"SVC_7", "Second"}));
}

TEST(ServiceNames, OffsetsOutsideTheSectionReadAsEmpty) {
    Bytes payload = namesPayload({"Good", "Bad"});
    // Offsets take 4 bytes each from byte 16 on, so this changes entry 1. The damage stays with
    // that entry: its service falls back to SVC_2 while entry 0 still reads Good.
    put32At(payload, 16 + 4, 5000);
    Bytes shortTable = sectionPayload(5, 4);  // five offsets announced, none present
    // Twenty bytes hold the header and a single offset, hence the 1 in the expected message. The
    // offset written next is 20, the payload's own length, so it points just past the last byte.
    shortTable.resize(16 + 4);
    put32At(shortTable, 16, 16 + 4);
    Database db;
    const FduLoadResult result =
        db.load(makeFile({services({1, 2}), makeChunk(kServiceNames, payload)}));
    EXPECT_EQ(db.column(db.dm.ServiceTable, "Name"), (std::vector<Value>{"Good", "SVC_2"}));
    EXPECT_TRUE(mentions(result, "point outside the section"));
    Database cut;
    const FduLoadResult cutResult =
        cut.load(makeFile({services({1, 2}), makeChunk(kServiceNames, shortTable)}));
    EXPECT_TRUE(mentions(cutResult, "the header counts 5 records, the data holds 1"));
}

// The first section wins: NameIndex 0 still reads One, not the entry at the same position in the
// later section.
TEST(ServiceNames, ASecondSectionIsSkipped) {
    Database db;
    const FduLoadResult result =
        db.load(makeFile({services({1}), makeChunk(kServiceNames, namesPayload({"One"})),
                          makeChunk(kServiceNames, namesPayload({"Two"}))}));
    EXPECT_EQ(db.column(db.dm.ServiceTable, "Name"), std::vector<Value>{"One"});
    EXPECT_TRUE(mentions(result, "second one"));
}

TEST(NetworkNames, ReachTranspondersByNameIndex) {
    Bytes tps = sectionPayload(3, 16);
    for (std::size_t i = 0; i < 3; ++i) {
        // The frequency must not be 0, because such a transponder record makes no row. The third
        // record asks for name 9 where two exist and gets null, which differs from the empty text
        // of a name that starts with its end byte.
        put16At(tps, 16 + 16 * i, 11000);
        put16At(tps, 16 + 16 * i + 10, static_cast<std::uint16_t>(i == 2 ? 9 : i));
    }
    Database db;
    db.load(makeFile({makeChunk(kTransponders, tps),
                      makeChunk(kNetworkNames, namesPayload({"\x03"
                                                             "Sel",
                                                             std::string("\0Z", 2)}))}));
    // Only service names give up a selector or a leading zero byte.
    EXPECT_EQ(db.column(db.dm.TrTable, "NetName"), (std::vector<Value>{"\x03"
                                                                       "Sel",
                                                                       "", Value()}));
}

TEST(NetworkNames, AreWrittenOnePerTransponder) {
    Database db;
    Table& tps = db.dm.TrTable;
    for (const char* name : {"AB", "C", "AB"}) {
        tps.append();
        tps.field("NetName").setValue(std::string(name));
        tps.post();
    }
    const Bytes payload = db.savedPayload(kNetworkNames);
    EXPECT_EQ(get16At(payload, 0), 3);
    // Three offsets fill bytes 16 to 28. AB and its end byte take 3 bytes up to 31, C takes 2 up
    // to 33, and the second AB takes 3 up to 36. Equal names are not shared, so NameIndex can
    // simply follow the row position.
    EXPECT_EQ(get32At(payload, 16), 28u);
    EXPECT_EQ(get32At(payload, 20), 31u);
    EXPECT_EQ(get32At(payload, 24), 33u);
    EXPECT_EQ(payload.size(), 36u);
    EXPECT_EQ(db.column(tps, "NameIndex"), (std::vector<Value>{0, 1, 2}));
}

TEST(NameSections, LayoutOfTwoEntriesAndOfNone) {
    Database db;
    Table& tps = db.dm.TrTable;
    for (const char* name : {"AB", "C"}) {
        tps.append();
        tps.field("NetName").setValue(std::string(name));
        tps.post();
    }
    const Bytes two = db.savedPayload(kNetworkNames);
    // Two offsets put the first name at 16 + 2 * 4 = 24, the second at 24 + 3 = 27 and the end at
    // 29. With no rows the section is still written, as a bare header with count 0.
    EXPECT_EQ(get32At(two, 16), 24u);
    EXPECT_EQ(get32At(two, 20), 27u);
    EXPECT_EQ(two.size(), 29u);
    Database empty;
    EXPECT_EQ(empty.savedPayload(kServiceNames), sectionPayload(0, 4));
}

}  // namespace
}  // namespace mivora::test
