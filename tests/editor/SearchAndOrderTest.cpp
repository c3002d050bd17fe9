// The search box's matching and the natural order of text columns.
#include "EditorTestSupport.h"
#include "editor/ChannelSearch.h"
#include "editor/NaturalOrder.h"
#include "textcoding/Cp1251.h"

#include <QString>

namespace mivora::testing {
namespace {

// Checks how typed search text picks out channels and favourites, and how text columns are ranked.
// The tables hold Windows-1251 text, so literals go in through cp and names are turned back to
// UTF-8 before they are compared. The matching and ranking tests call their functions directly,
// while the SearchPredicates tests install the search as a row predicate on a small set of
// channels and read which rows stay visible beside the table's own filter.
std::string cp(const char* utf8) {
    return toCp1251(QString::fromUtf8(utf8));
}

// The typed text has to occur whole somewhere in the name, so "sport" does not find "Spor". Outer
// blanks are dropped and inner runs count as one. Ё and Е are equal in both directions, but
// Cyrillic is not matched to Latin letters that sound alike.
TEST(ChannelSearchText, MatchesNamesWhateverTheCaseTheLetterYoAndRunsOfBlanks) {
    struct Case {
        const char* typed;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"sport", "Eurosport HD", true},
        {"SPORT", "eurosport", true},
        {"спорт", "НТВ СПОРТ", true},
        {"Ёлка", "ёлка ТВ", true},
        {"елка", "Ёлка ТВ", true},
        {"ёлка", "Елка", true},
        {"кино", "Kino", false},
        {"  n-tv ", "n-tv", true},
        {"Україна", "УКРАЇНА 24", true},
        {"sport", "Spor", false},
        {"первый  канал", "ПЕРВЫЙ КАНАЛ HD", true},
        {"tv 3", "TV  3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelSearch(cp(c.typed)).matchesName(cp(c.name)), c.matches)
            << c.typed << " in " << c.name;
}

class SearchPredicates : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        groups();
        satellite("S");
        transponder(11766);
        sport = service(cp("Спорт 1"), 1);
        service("Das Erste", 1);
        transponder(12110);
        service("hr3", 1);
        // With no filter left, last() is sure to land on hr3, the channel that gets the SID below.
        dm.ServiceTable.setFilter("");
        dm.ServiceTable.last();
        dm.ServiceTableSvcId->asInteger();
        dm.ServiceTable.edit();
        dm.ServiceTableSvcId->setValue(28108);
        dm.ServiceTable.post();
        editor.positions().renumberChannels();
    }
    // The predicate stays on the table after the call, until the next search replaces it; later
    // checks in a test still run under it.
    std::vector<std::string> found(const char* typed) {
        dm.ServiceTable.setRowPredicate(serviceSearchPredicate(dm, ChannelSearch(cp(typed))));
        std::vector<std::string> names;
        for (RowId id : dm.ServiceTable.visibleRows())
            names.push_back(
                utf8FromCp1251(dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText()));
        return names;
    }
    std::int64_t sport = 0;
};

TEST_F(SearchPredicates, ANumberFindsTheChannelNumberTheSidOrTheFrequency) {
    // Numbers must match whole: hr3 is not found although its SID 28108 and its frequency 12110
    // both contain a 2.
    EXPECT_EQ(found("2"), std::vector<std::string>{"Das Erste"});
    EXPECT_EQ(found("28108"), std::vector<std::string>{"hr3"});
    EXPECT_EQ(found("11766"), (std::vector<std::string>{"Спорт 1", "Das Erste"}));
    // A number is also a name's text.
    EXPECT_EQ(found("3"), std::vector<std::string>{"hr3"});
    EXPECT_EQ(found("1"), (std::vector<std::string>{"Спорт 1"}));
}

TEST_F(SearchPredicates, TheSearchComposesWithTheFilterAndCountsWhatTheFilterShows) {
    dm.ServiceTable.setFilter(
        "TpIdx=" +
        std::to_string(
            dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(3), *dm.ServiceTableTpIdx)
                .asInteger()));
    // Das Erste contains an e but lies on the other transponder, so the filter keeps it out of the
    // result.
    EXPECT_EQ(found("e"), std::vector<std::string>{});
    EXPECT_EQ(found("hr"), std::vector<std::string>{"hr3"});
    EXPECT_EQ(rowsPassingFilterText(dm.ServiceTable), 1);
    dm.ServiceTable.setFilter("");
    // The search for "hr" is still on and shows one row, but the count goes by the filter alone.
    EXPECT_EQ(rowsPassingFilterText(dm.ServiceTable), 3);
}

TEST_F(SearchPredicates, FavouritesAreFoundByTheirChannel) {
    editor.selection().addServicesToGroup({dm.ServiceTable.rowIdByCode(sport)}, 0);
    dm.FavTable.setFilter("");
    dm.FavTable.setRowPredicate(favouriteSearchPredicate(dm, ChannelSearch(cp("СПОРТ"))));
    EXPECT_EQ(dm.FavTable.recordCount(), 1);
    dm.FavTable.setRowPredicate(favouriteSearchPredicate(dm, ChannelSearch("hr")));
    EXPECT_EQ(dm.FavTable.recordCount(), 0);
}

TEST(NaturalOrder, RanksNumbersByValueCaseAsideAndCyrillicAfterLatin) {
    const std::vector<std::string> texts{cp("ZDF HD"),     cp("hr3"),        cp("Kino 9778"),
                                         cp("Первый"),     cp("kabel eins"), cp("Kino 978"),
                                         cp("n-tv"),       cp("Арена"),      cp("3sat"),
                                         cp("KABEL EINS"), cp("1+1 Україна")};
    const std::vector<std::uint32_t> ranks = naturalTextRanks(texts, QLocale(QLocale::Russian));
    std::vector<std::pair<std::uint32_t, std::string>> sorted;
    for (std::size_t i = 0; i < texts.size(); ++i)
        sorted.emplace_back(ranks[i], utf8FromCp1251(texts[i]));
    // Equal ranks keep their input order, which puts "kabel eins" before "KABEL EINS" in the
    // expected list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& entry : sorted)
        names.push_back(entry.second);
    // Compared character by character, 9778 would come before 978. A name with Cyrillic letters
    // goes after the Latin ones even when it starts with a digit, as "1+1 Україна" does.
    EXPECT_EQ(names, (std::vector<std::string>{"3sat", "hr3", "kabel eins", "KABEL EINS",
                                               "Kino 978", "Kino 9778", "n-tv", "ZDF HD",
                                               "1+1 Україна", "Арена", "Первый"}));
    EXPECT_EQ(ranks[4], ranks[9]);
}

TEST_F(SearchPredicates, ATitleClickSortsNamesNaturallyAndNumbersByValue) {
    service("Kino 9778", 1);
    service("Kino 978", 1);
    editor.views().PageControl1Change(PageViews::kTvPage);
    editor.sorting().TpDBGridTitleClick(Grid::SVC_TVGridEh, "Name");
    std::vector<std::string> names;
    for (const std::string& name : shown(dm.ServiceTable, *dm.ServiceTableName))
        names.push_back(utf8FromCp1251(name));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Das Erste", "hr3", "Kino 978", "Kino 9778", "Спорт 1"}));
}

}  // namespace
}  // namespace mivora::testing
