// Transponder lists: reading the XML and CSV forms safely, mapping them to the
// receiver's tables and importing them as one undo step.
#include "ExchangeTestSupport.h"
#include "exchange/TextFile.h"
#include "exchange/TransponderImport.h"
#include "settings/Language.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace mivora::exchange_test {
namespace {

// Three satellites: one the demo has (36.0E), its C-band twin 0.1 degree away,
// and a new one; circular polarisation, a fractional MHz, a multistream pair and
// two narrow carriers 1 MHz apart.
const char* const kList = R"(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
  <sat name="Eutelsat 36B &amp; Express AMU1" flags="0" position="360">
    <transponder frequency="12226000" symbol_rate="27500000" polarization="1" fec_inner="3"/>
    <transponder frequency="12303000" symbol_rate="30000000" polarization="1"/>
    <transponder frequency="11727500" symbol_rate="27500000" polarization="2"/>
    <transponder frequency="11766000" symbol_rate="27500000" polarization="3" is_id="1"/>
    <transponder frequency="11766000" symbol_rate="27500000" polarization="3" is_id="2"/>
  </sat>
  <sat name="Express AMU1 C" flags="0" position="361">
    <transponder frequency="3675000" symbol_rate="1000000" polarization="1"/>
    <transponder frequency="3676000" symbol_rate="1000000" polarization="1"/>
  </sat>
  <sat name="Галактика" position="-300">
    <transponder frequency="10970000" symbol_rate="2000000" polarization="0" pls_code="262141"/>
  </sat>
</satellites>
)";

// Parses and maps kList afresh on each call. The check is EXPECT_TRUE because a failing
// ASSERT_TRUE returns no value and so does not compile in a function that has to return one.
MappedList mappedFixture() {
    const TransponderList list = parseTransponderList(kList);
    EXPECT_TRUE(list.ok()) << list.error;
    return mapTransponderList(list);
}

// Gives the count of the first note that matches kind and satellite, where satellite is an index
// into list.satellites. A note that was not made gives 0, so an expectation above 0 also proves
// that the note exists.
int notesOf(const MappedList& list, MappingNote::Kind kind, std::size_t satellite) {
    for (const MappingNote& note : list.notes)
        if (note.kind == kind && note.satellite == satellite)
            return note.count;
    return 0;
}

// The fixture has kHz and symbols per second while the mapped values are MHz and kS/s, so 30000000
// becomes 30000. L becomes polar 1 and R becomes polar 0, the values that H and V get in the CSV
// test.
TEST(TransponderList, MapsToWholeMhzHAndVAndFoldsMultistream) {
    const MappedList list = mappedFixture();
    ASSERT_EQ(list.satellites.size(), 3u);
    const MappedSatellite& first = list.satellites[0];
    EXPECT_EQ(first.name, "Eutelsat 36B & Express AMU1");
    EXPECT_EQ(first.position, 360);
    // 11727.5 L becomes 11728 H; the two 11766 R entries are one 11766 V.
    ASSERT_EQ(first.transponders.size(), 4u);
    EXPECT_EQ(first.transponders[2].freq, 11728);
    EXPECT_EQ(first.transponders[2].polar, 1);
    EXPECT_EQ(first.transponders[3].freq, 11766);
    EXPECT_EQ(first.transponders[3].polar, 0);
    EXPECT_EQ(first.transponders[1].symbolRate, 30000);
    // The notes count entries of the list, not mapped transponders: one L and two R make 3
    // circular ones, although the two R entries end as one transponder. Rounded is 1 for 11727.5,
    // and folded is 1 for the second of the 11766 pair.
    EXPECT_EQ(notesOf(list, MappingNote::Kind::Rounded, 0), 1);
    EXPECT_EQ(notesOf(list, MappingNote::Kind::Circular, 0), 3);
    EXPECT_EQ(notesOf(list, MappingNote::Kind::Folded, 0), 1);
    // The narrow carriers stay two.
    EXPECT_EQ(list.satellites[1].transponders.size(), 2u);
    EXPECT_EQ(list.satellites[2].name, cp("Галактика"));
    EXPECT_EQ(list.satellites[2].position, -300);
    EXPECT_EQ(mappingNoteText(list, list.notes[0]),
              "Eutelsat 36B & Express AMU1 36.0E: frequencies rounded to whole MHz: 1 "
              "(11727.5 MHz)");
}

TEST(TransponderList, NamesTheCharactersWindows1251LacksAndCutsLongNames) {
    // Ten characters and 40 x make 50, more than kSatelliteNameSize, so the mapped name fills the
    // field exactly. The satellite has no transponders and is mapped all the same.
    const std::string xml = "<satellites><sat name=\"Türksat ✓ " + std::string(40, 'x') +
                            "\" position=\"420\"/></satellites>";
    const MappedList list = mapTransponderList(parseTransponderList(xml));
    ASSERT_EQ(list.satellites.size(), 1u);
    EXPECT_EQ(list.satellites[0].name.size(), kSatelliteNameSize);
    EXPECT_EQ(notesOf(list, MappingNote::Kind::NameCharacters, 0), 2);  // ü and ✓
    EXPECT_GT(notesOf(list, MappingNote::Kind::NameCut, 0), 0);
}

TEST(TransponderList, ReadsTheCsvForms) {
    struct Case {
        const char* text;
        int position, freq, polar, symbolRate;
    };
    // The cases cover a heading row, a byte order mark, both separators, a decimal comma, spaces
    // and a lower-case letter. W makes the position negative, so 5W is -50 tenths of a degree, and
    // no letter counts as east. Halves round up: 10971,5 gives 10972. The byte order mark is a
    // literal of its own because \xBF followed directly by 5 would be read as one longer hex
    // escape.
    const Case cases[] = {
        {"position;satellite;MHz;polarisation;kS/s\r\n19.2E;Astra;11494;H;22000\r\n", 192, 11494, 1,
         22000},
        {"\xEF\xBB\xBF"
         "5W,Amos,11139.75,R,27500\n",
         -50, 11140, 0, 27500},
        {" 13.0 ; Hot Bird ; 10971,5 ; v ; 29900 \n", 130, 10972, 0, 29900},
    };
    for (const Case& c : cases) {
        const TransponderList list = parseTransponderList(c.text);
        ASSERT_TRUE(list.ok()) << c.text << ": " << list.error;
        const MappedList mapped = mapTransponderList(list);
        ASSERT_EQ(mapped.satellites.size(), 1u) << c.text;
        EXPECT_EQ(mapped.satellites[0].position, c.position) << c.text;
        ASSERT_EQ(mapped.satellites[0].transponders.size(), 1u) << c.text;
        const MappedTransponder& tp = mapped.satellites[0].transponders[0];
        EXPECT_EQ(tp.freq, c.freq) << c.text;
        EXPECT_EQ(tp.polar, c.polar) << c.text;
        EXPECT_EQ(tp.symbolRate, c.symbolRate) << c.text;
    }
}

TEST(TransponderList, RefusesBadInputNamingTheLine) {
    struct Case {
        // A std::string and not a const char* because the last case begins with a zero byte, which
        // would end a C string at once.
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"<satellites>\n<sat name=\"A\" position=\"130\">\n", "line 3"},  // unclosed
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE s [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]>\n"
         "<satellites><sat name=\"&b;\" position=\"1\"/></satellites>",
         "line 2: a document type declaration is not accepted"},
        {"<satellites><sat name=\"&x;\" position=\"1\"/></satellites>", "line 1"},
        {"<satellites>\n<sat name=\"A\" position=\"1801\"/></satellites>",
         "line 2: <sat> position=\"1801\""},
        {"<satellites><sat name=\"A\" position=\"13E\"/></satellites>", "position=\"13E\""},
        {"<satellites><sat position=\"130\">\n\n<transponder frequency=\"-11000000\" "
         "symbol_rate=\"27500000\" polarization=\"0\"/></sat></satellites>",
         "line 3: <transponder> frequency=\"-11000000\""},
        {"<satellites><sat position=\"130\"><transponder frequency=\"70000000\" "
         "symbol_rate=\"27500000\" polarization=\"0\"/></sat></satellites>",
         "frequency=\"70000000\""},
        {"<satellites><sat position=\"130\"><transponder frequency=\"11000000\" "
         "symbol_rate=\"27500000\" polarization=\"4\"/></sat></satellites>",
         "polarization=\"4\""},
        {"<list><sat position=\"130\"/></list>", "not <satellites>"},
        {"19.2E;Astra;11494;H\n", "line 1: 4 fields where 5 are expected"},
        {"19.2E;Astra;11494;H;22000\n19.2E;Astra;11494;H;22000;1\n", "line 2: 6 fields"},
        {"19.2E;Astra;11494;H;22000\n190E;Astra;11494;H;22000\n", "line 2: \"190E\""},
        {"19.2E;Astra;11494;X;22000\n", "line 1: \"X\" is not a polarisation"},
        {"19.2E;Astra;-11494;H;22000\n", "line 1: \"-11494\""},
        {"19.2E;Astra;11494;H;22000\n13E;\xC0\xF1\xF2\xF0\xE0;11494;H;22000\n",
         "line 2: the text is not UTF-8"},
        {std::string("\x00\x01\x02\xFF\xFE", 5), "line 1: the text is not UTF-8"},
    };
    for (const Case& c : cases) {
        const TransponderList list = parseTransponderList(c.text);
        EXPECT_FALSE(list.ok()) << c.text;
        EXPECT_TRUE(list.satellites.empty()) << c.text;
        EXPECT_NE(list.error.find(c.message), std::string::npos) << c.text << "\n" << list.error;
    }
}

// The reasons are shown in the window's language; the counts take its plural forms.
TEST(TransponderList, RefusesInTheLanguageShown) {
    // applyFile changes texts that the whole process shares, and MIVORA_SOURCE_DIR has to name the
    // source tree for the file to be found. Without the Russian texts the cases below mean
    // nothing, hence ASSERT.
    ASSERT_TRUE(
        currentLanguageTexts().applyFile(QFile::decodeName(std::getenv("MIVORA_SOURCE_DIR")) +
                                         QStringLiteral("/Language/Russian.lng")));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"19.2E;Astra;11494;H\n", "строка 1: 4 поля, а ожидается 5"},
        {"19.2E\n", "строка 1: 1 поле, а ожидается 5"},
        {"19.2E;Astra;11494;X;22000\n", "строка 1: \"X\" — не поляризация"},
        // A value holding a placeholder is not filled in again.
        {"<satellites><sat name=\"A\" position=\"%4\"/></satellites>",
         "строка 1: <sat> position=\"%4\" — не позиция"},
    };
    // EXPECT and not ASSERT: a failed ASSERT would leave the function before the line that
    // restores the texts, and later tests in the same process would then see Russian messages.
    for (const auto& [text, message] : cases)
        EXPECT_NE(parseTransponderList(text).error.find(message), std::string::npos)
            << text << "\n"
            << parseTransponderList(text).error;
    // A default LanguageTexts holds the English texts, which the last check proves with the
    // singular form for one field.
    currentLanguageTexts() = LanguageTexts();
    EXPECT_NE(parseTransponderList("19.2E\n").error.find("line 1: 1 field where 5"),
              std::string::npos);
}

TEST(TransponderList, RefusesFilesOver16MibUnread) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit, set by resizing without writing content. The wording of the error
    // shows that the size refused the file and not the parser.
    ASSERT_TRUE(file.resize(kLargestImportFile + 1));
    file.close();
    const TransponderList list = readTransponderList(path);
    EXPECT_NE(list.error.find("larger than 16 MiB"), std::string::npos) << list.error;
}

// The transponders of the database as "satellite freq polar sr", and each service's
// transponder frequency: what the import may and may not change.
std::vector<std::string> transponders(const TDM_V2x& dm) {
    std::vector<std::string> out;
    const Table& tp = dm.TrTable;
    // Places run from 1 to totalCount(), both included, and rowIdAtPlace turns a place into the
    // row id that valueOf takes.
    for (int place = 1; place <= tp.totalCount(); ++place)
        out.push_back(tp.valueOf(tp.rowIdAtPlace(place), *dm.TrTableSatName).asText() + " " +
                      tp.valueOf(tp.rowIdAtPlace(place), *dm.TrTableFreq).asText() + " " +
                      tp.valueOf(tp.rowIdAtPlace(place), *dm.TrTablePolar).asText() + " " +
                      tp.valueOf(tp.rowIdAtPlace(place), *dm.TrTableSr).asText());
    return out;
}
// Comparing this list from before and after an import finds a channel that moved, was renamed or
// now points at another transponder.
std::vector<std::string> channelTransponders(const TDM_V2x& dm) {
    std::vector<std::string> out;
    const Table& svc = dm.ServiceTable;
    for (int place = 1; place <= svc.totalCount(); ++place)
        out.push_back(svc.valueOf(svc.rowIdAtPlace(place), *dm.ServiceTableName).asText() + " " +
                      svc.valueOf(svc.rowIdAtPlace(place), *dm.ServiceTableTpIdx).asText() + " " +
                      svc.valueOf(svc.rowIdAtPlace(place), *dm.ServiceTableTpName).asText());
    return out;
}

TEST(TransponderImport, PreviewsAppliesOnceAndIsOneUndoStep) {
    OpenDatabase db{demoFile()};
    const Bytes original = db.save();
    const std::vector<std::string> channelsBefore = channelTransponders(db.dm);
    const int transpondersBefore = db.dm.TrTable.totalCount();
    const std::size_t stepsBefore = db.dm.journal().commands().size();
    const MappedList list = mappedFixture();

    const TransponderImportPlan plan = planTransponderImport(db.dm, list);
    ASSERT_EQ(plan.satellites.size(), 3u);
    // The list has this satellite under a longer name than the database, so it was not matched by
    // equal names; currentName is the one in the database.
    const SatelliteImport& eutelsat = plan.satellites[0];
    ASSERT_TRUE(eutelsat.code.has_value());
    EXPECT_EQ(eutelsat.currentName, "Eutelsat 36B");
    // The demo's 12226 V and 12303 V; the list changes the symbol rate of the second.
    EXPECT_EQ(eutelsat.count(TransponderChange::Unchanged), 1);
    EXPECT_EQ(eutelsat.count(TransponderChange::SymbolRate), 1);
    EXPECT_EQ(eutelsat.count(TransponderChange::New), 2);
    // The twin 0.1 degree away is not the demo's satellite.
    EXPECT_FALSE(plan.satellites[1].code.has_value());
    EXPECT_FALSE(plan.satellites[2].code.has_value());

    TransponderImportOptions options;
    options.addSatellites = true;
    options.updateSymbolRates = true;
    const ImportTotals totals = importTotals(plan, options);
    // The two unmatched satellites are added. The five transponders are 11728 H and 11766 V for
    // 36.0E, the two narrow carriers and the one at -300; 12303 V is updated in place and does not
    // add to the total.
    EXPECT_EQ(totals.satellites, plan.satellitesBefore + 2);
    EXPECT_EQ(totals.transponders, transpondersBefore + 5);
    const TransponderImportResult result = applyTransponderImport(db.editor, plan, options);
    ASSERT_TRUE(result.applied()) << result.error;
    EXPECT_EQ(transponderImportText(result),
              "2 satellites added, 5 transponders added, 1 symbol rate updated");
    EXPECT_EQ(db.dm.TrTable.totalCount(), transpondersBefore + 5);
    EXPECT_EQ(channelTransponders(db.dm), channelsBefore);
    const std::vector<std::string> after = transponders(db.dm);
    EXPECT_NE(std::find(after.begin(), after.end(), "Express AMU1 C 3676 0 1000"), after.end())
        << ::testing::PrintToString(after);
    EXPECT_EQ(db.dm.journal().commands().back().name, "Import transponder list");

    // The same list again changes nothing.
    const TransponderImportPlan again = planTransponderImport(db.dm, list);
    // Planned again because the first plan describes the tables before the import. The entries are
    // now known with their symbol rates, so nothing is left to write.
    const TransponderImportResult second = applyTransponderImport(db.editor, again, options);
    EXPECT_EQ(transponderImportText(second), "0 changes");
    EXPECT_EQ(transponders(db.dm), after);

    // One step, which leaves the file as it was.
    EXPECT_EQ(db.dm.journal().commands().size(), stepsBefore + 1);
    ASSERT_NE(db.dm.undo(), nullptr);
    EXPECT_TRUE(db.save() == original);
}

TEST(TransponderImport, RemovesMissingTranspondersWithChannelsOnlyWhenAsked) {
    OpenDatabase db{demoFile()};
    // Only 12226 V of the demo's 36.0E transponders.
    const MappedList list =
        mapTransponderList(parseTransponderList("36E;Eutelsat 36B;12226;V;27500\n"));
    const TransponderImportPlan plan = planTransponderImport(db.dm, list);
    ASSERT_EQ(plan.satellites.size(), 1u);
    ASSERT_EQ(plan.satellites[0].onlyInDatabase.size(), 1u);
    // A copy, so that the checks at the end can still use it after the import has deleted the
    // transponder it describes.
    const MissingTransponder missing = plan.satellites[0].onlyInDatabase[0];
    EXPECT_EQ(missing.freq, 12303);
    ASSERT_GT(missing.channels, 0);
    const int channels = db.dm.ServiceTable.totalCount();

    TransponderImportOptions options;
    options.removeMissing = true;
    // removeMissing alone leaves a transponder that still has channels. As nothing changed, the
    // same plan still holds and serves the second import.
    EXPECT_EQ(transponderImportText(applyTransponderImport(db.editor, plan, options)), "0 changes");
    options.removeWithChannels = true;
    EXPECT_EQ(importTotals(plan, options).channelsRemoved, missing.channels);
    const TransponderImportResult result = applyTransponderImport(db.editor, plan, options);
    EXPECT_EQ(result.transpondersRemoved, 1);
    EXPECT_EQ(result.channelsRemoved, missing.channels);
    EXPECT_EQ(db.dm.ServiceTable.totalCount(), channels - missing.channels);
    EXPECT_FALSE(db.dm.TrTable.containsCode(missing.code));
}

TEST(TransponderImport, RefusesToPassTheLimits) {
    OpenDatabase db{demoFile()};
    std::string csv;
    // Makes 250 different positions: i = 0 is 0.0W, 179 is 179.0W, 180 is 0.1W and 249 is 69.1W.
    for (int i = 0; i < 250; ++i)
        csv += std::to_string(i % 180) + "." + std::to_string(i / 180) + "W;S" + std::to_string(i) +
               ";11000;H;27500\n";
    const MappedList list = mapTransponderList(parseTransponderList(csv));
    ASSERT_EQ(list.satellites.size(), 250u);
    const TransponderImportPlan plan = planTransponderImport(db.dm, list);
    TransponderImportOptions options;
    options.addSatellites = true;
    // The list alone has as many satellites as the limit allows; those already in the database
    // take the total above it.
    EXPECT_FALSE(importTotals(plan, options).withinLimits());
    const Bytes before = db.save();
    const std::size_t steps = db.dm.journal().commands().size();
    const TransponderImportResult result = applyTransponderImport(db.editor, plan, options);
    EXPECT_FALSE(result.applied());
    EXPECT_NE(result.error.find("at most 250 satellites"), std::string::npos) << result.error;
    EXPECT_EQ(db.dm.journal().commands().size(), steps);
    EXPECT_TRUE(db.save() == before);
}

}  // namespace
}  // namespace mivora::exchange_test
