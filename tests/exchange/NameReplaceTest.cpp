// Find and replace in names: the rules, what the file makes of a result (cut, "?",
// refused when empty, a name shared on a transponder), one undo step; and the sort and
// rename commands of mivora-fdu.
#include "DemoBuilder.h"
#include "ExchangeTestSupport.h"
#include "ToolRunSupport.h"
#include "exchange/ChannelSort.h"
#include "exchange/NameReplace.h"

namespace mivora::exchange_test {
namespace {

// One transponder with "HD Kino", "Первый канал", "Ёлки HD", "News" and "Спорт"; the
// radio channel "Radio Kino"; satellite "Astra 19.2E".
Bytes renameFile() {
    // The builder lives only in the inner block, so it is gone before dm and fdu are saved. The
    // tests rely on the order of the services added here, since they pick changes and names by
    // index.
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    {
        DemoBuilder b(dm, fdu);
        b.addGroups({"Kino group"});
        const auto astra = b.addSatellite("Astra 19.2E", 19.2, 255);
        const auto tp = b.addTransponder(astra, 11000, 27500, 1, 1, 1, "Kino net");
        // The counter is raised before use, so the five TV services get svcId 1 to 5. The radio
        // service takes 9, clear of them.
        int sid = 0;
        for (const char* name : {"HD Kino", "Первый канал", "Ёлки HD", "News", "Спорт"})
            b.addService(tp, {.name = name, .svcId = ++sid});
        b.addService(tp, {.name = "Radio Kino", .svcId = 9, .radio = true});
        b.finish();
    }
    Bytes out;
    // An ASSERT macro would not compile here because it returns without a value. After a failed
    // save the function therefore still hands back whatever out holds.
    EXPECT_TRUE(saveFduBytes(dm, fdu, out).saved());
    return out;
}

using mivora::testing::ToolRun;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(NameRewriter, RulesAndPresets) {
    struct Case {
        NameRule rule;
        const char* name;
        const char* expected;
    };
    // Members left out of a rule keep their defaults. Under WholeWord the text "\1" is searched
    // for literally: the one inside "a\1b" stays and the free-standing one becomes "x".
    // RemovePrefix leaves "Kino [RU] " alone, trailing blank included, because the text is not at
    // the front. MoveWordToBack drops both blanks after "HD" and ignores "HDTV", where it is only
    // part of a word. Title also raises a letter that follows a bracket.
    const Case cases[] = {
        {{.find = q(" HD")}, "Ёлки HD", "Ёлки"},
        {{.find = q("hd"), .replace = q("SD")}, "HD Kino hd", "SD Kino SD"},
        {{.find = q("hd"), .replace = q("SD"), .matchCase = true}, "HD Kino hd", "HD Kino SD"},
        // Cyrillic letters fold too, ё with Ё.
        {{.find = q("ПЕРВЫЙ"), .replace = q("1")}, "Первый канал", "1 канал"},
        {{.find = q("ёлки"), .replace = q("Ели")}, "Ёлки HD", "Ели HD"},
        {{.find = q("Kino"), .replace = q("Cine"), .mode = FindMode::WholeWord},
         "Kino Kinomax",
         "Cine Kinomax"},
        {{.find = q("\\1"), .replace = q("x"), .mode = FindMode::WholeWord},
         "a\\1b \\1",
         "a\\1b x"},
        {{.find = q("^(\\w+) (HD)$"), .replace = q("\\2 \\1"), .mode = FindMode::Regex},
         "Kino HD",
         "HD Kino"},
        {{.find = q("(\\d+)"), .replace = q("<\\1>"), .mode = FindMode::Regex},
         "TV 1 2",
         "TV <1> <2>"},
        {{.preset = NamePreset::RemovePrefix, .find = q("[RU] ")}, "[RU] Kino", "Kino"},
        {{.preset = NamePreset::RemovePrefix, .find = q("[RU] ")}, "Kino [RU] ", "Kino [RU] "},
        {{.preset = NamePreset::RemoveSuffix, .find = q(" hd")}, "Kino HD", "Kino"},
        {{.preset = NamePreset::MoveWordToBack, .find = q("HD")}, "HD  Kino 1", "Kino 1 HD"},
        {{.preset = NamePreset::MoveWordToBack, .find = q("HD")}, "HDTV", "HDTV"},
        {{.preset = NamePreset::AddPrefix, .find = q("RU ")}, "Kino", "RU Kino"},
        {{.preset = NamePreset::TrimBlanks}, "  Kino   1  ", "Kino 1"},
        {{.preset = NamePreset::Upper}, "первый kino", "ПЕРВЫЙ KINO"},
        {{.preset = NamePreset::Title}, "ПЕРВЫЙ канал (hd)", "Первый Канал (Hd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameRewriter rewriter(c.rule);
        ASSERT_TRUE(rewriter.error().isEmpty());
        EXPECT_EQ(rewriter.rewrite(q(c.name)), q(c.expected));
    }
    // A pattern that does not compile is reported through error(), so a caller has to check it
    // before using rewrite().
    EXPECT_FALSE(
        NameRewriter(NameRule{.find = q("(open"), .mode = FindMode::Regex}).error().isEmpty());
    // With the default preset an empty find text is an error, although TrimBlanks, Upper and Title
    // above are accepted without one.
    EXPECT_FALSE(NameRewriter(NameRule{}).error().isEmpty());
}

// GoogleTest builds a new fixture for each test, so every test starts from a freshly built file
// and no rename carries over.
class NameReplace : public ::testing::Test {
protected:
    NameReplace() : db(renameFile()) {}

    // TV rows (type 1) come before radio rows (type 0), and the changes follow that order. As
    // unchanged names are left out, an index into changes counts changed names, not rows of the
    // table.
    NamePreview channels(const NameRule& rule) {
        std::vector<RowId> rows = channelsOfType(db.dm, 1);
        const std::vector<RowId> radio = channelsOfType(db.dm, 0);
        rows.insert(rows.end(), radio.begin(), radio.end());
        return previewNames(db.dm, NameTarget::Channels, rows, rule);
    }
    OpenDatabase db;
};

TEST_F(NameReplace, ThePreviewSaysWhatTheFileMakesOfEachResult) {
    // Only names that change are listed.
    EXPECT_EQ(channels({.find = q("Kino"), .replace = q("Kino")}).changes.size(), 0u);

    // The rule repeats each name four times with blanks between. "HD Kino" gives 4 * 7 + 3 = 31
    // bytes and fits the limit of 32. "Первый канал" gives 4 * 12 + 3 = 51 and is cut.
    const NamePreview longer =
        channels({.find = q("^(.*)$"), .replace = q("\\1 \\1 \\1 \\1"), .mode = FindMode::Regex});
    ASSERT_EQ(longer.changes.size(), 6u);
    EXPECT_FALSE(longer.changes[0].tooLong);  // "HD Kino" four times is 31 bytes
    const NameChange& cut = longer.changes[1];
    EXPECT_EQ(cut.before, cp("Первый канал"));
    EXPECT_TRUE(cut.tooLong);
    EXPECT_EQ(cut.limit, 32);
    // Two copies and their blanks take 26 bytes, leaving 6 for "Первый" from the third, so three
    // copies are enough to cut the expected text from.
    EXPECT_EQ(cut.after, cp("Первый канал Первый канал Первый канал").substr(0, 32));

    const NamePreview lacking = channels({.find = q("Спорт"), .replace = q("Şok TV 中文")});
    ASSERT_EQ(lacking.changes.size(), 1u);
    // The name to be stored has one "?" for each character that the file's code page lacks, while
    // unstorable keeps the original characters in the order they appear.
    EXPECT_EQ(lacking.changes[0].after, "?ok TV ??");
    EXPECT_EQ(lacking.changes[0].unstorable, (std::vector<QString>{q("Ş"), q("中"), q("文")}));

    // With no replacement given, "News" becomes empty. The change stays in the preview, so it can
    // be shown, but it does not count as applicable.
    const NamePreview emptied = channels({.find = q("News")});
    ASSERT_EQ(emptied.changes.size(), 1u);
    EXPECT_TRUE(emptied.changes[0].empty);
    EXPECT_EQ(emptied.applicable(), 0);

    // "Ёлки HD" becoming "News" shares a name with News on the transponder; the radio
    // "Radio Kino" becoming "HD Kino" is of another type and does not.
    const NamePreview shared = channels(
        {.find = q("^(Ёлки HD|Radio Kino)$"), .replace = q("News"), .mode = FindMode::Regex});
    // Both rows become "News". The TV row comes first in the list and clashes with the TV channel
    // already called that.
    ASSERT_EQ(shared.changes.size(), 2u);
    EXPECT_TRUE(shared.changes[0].sharesName);
    EXPECT_FALSE(shared.changes[1].sharesName);
}

TEST_F(NameReplace, AppliesAsOneStepThatUndoesEveryName) {
    const Bytes before = db.save();
    // The default mode ignores case, so "kino" matches both "HD Kino" and "Radio Kino", which
    // makes two changes.
    const NamePreview preview = channels({.find = q("kino"), .replace = q("Cine")});
    ASSERT_EQ(preview.changes.size(), 2u);
    EXPECT_EQ(applyNames(db.editor, preview), 2);
    EXPECT_EQ(db.column(db.dm.ServiceTable, *db.dm.ServiceTableName)[0], "HD Cine");
    // Two names were written, yet the journal holds a single command. One undo must therefore
    // bring back both, which the comparison of the saved bytes confirms.
    ASSERT_EQ(db.dm.journal().commands().size(), 1u);
    ASSERT_NE(db.dm.undo(), nullptr);
    EXPECT_EQ(db.save(), before);

    // Satellite names reach the channels that show them.
    std::vector<RowId> satellites;
    for (RowId id : db.dm.SatelliteTable.rows())
        satellites.push_back(id);
    EXPECT_EQ(applyNames(db.editor, previewNames(db.dm, NameTarget::Satellites, satellites,
                                                 {.preset = NamePreset::Upper})),
              1);
    EXPECT_EQ(
        db.dm.ServiceTable.valueOf(db.dm.ServiceTable.rowIdAtPlace(1), *db.dm.ServiceTableSatName)
            .asText(),
        "ASTRA 19.2E");
}

// These tests run the command line tool on files and open its output again, so they check what was
// written as well as what was printed.
class ShapingTool : public mivora::testing::ToolTest {
protected:
    ShapingTool() : ToolTest("mivora-shaping-") {}
    // Opens the written file as a database of its own and returns the TV names in channel order,
    // in the database's encoding rather than UTF-8.
    static std::vector<std::string> tvNames(const std::string& path) {
        OpenDatabase db(bytesOf(path));
        std::vector<std::string> out;
        for (RowId id : channelsOfType(db.dm, 1))
            out.push_back(db.dm.ServiceTable.valueOf(id, *db.dm.ServiceTableName).asText());
        return out;
    }
    static Bytes bytesOf(const std::string& path) {
        const std::string text = read(path);
        return Bytes(text.begin(), text.end());
    }
};

TEST_F(ShapingTool, SortAndRenameWriteTheFileAndRefuseWrongUse) {
    const std::string file = write("in.fdu", renameFile());
    const std::string out = pathOf("out.fdu");
    // In descending order the Cyrillic names come before the Latin ones. "Спорт" and "HD Kino"
    // trade the first and last places, while the three channels between them stay at places 2 to
    // 4, hence the 2 in the report.
    const ToolRun sorted = run("sort '" + file + "' --by name:desc --tv --output '" + out + "'");
    ASSERT_EQ(sorted.exitCode, 0) << sorted.err;
    EXPECT_EQ(sorted.out, "TV: 2 channels changed place\n");
    EXPECT_EQ(tvNames(out), (std::vector<std::string>{cp("Спорт"), cp("Первый канал"),
                                                      cp("Ёлки HD"), "News", "HD Kino"}));
    // An unknown sort key and a missing --by both end with exit code 2.
    EXPECT_EQ(run("sort '" + file + "' --by colour --output '" + out + "'").exitCode, 2);
    EXPECT_EQ(run("sort '" + file + "' --output '" + out + "'").exitCode, 2);

    // The sort wrote to out.fdu and left in.fdu as it was, so "HD Kino" is again the first channel
    // here. The rename then replaces the sorted output.
    const ToolRun renamed =
        run("rename '" + file + "' --find '^HD (.*)$' --replace '\\1 HD' --regex --output '" + out +
            "'");
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "\"HD Kino\" -> \"Kino HD\"\n1 names changed\n");
    EXPECT_EQ(tvNames(out)[0], "Kino HD");
    // The report shows the name as it will be stored, "?ok", and names the character that was
    // lost. A lossy rename still goes through.
    const ToolRun flagged =
        run("rename '" + file + "' --find News --replace 'Şok' --output '" + out + "'");
    EXPECT_EQ(flagged.out, "\"News\" -> \"?ok\" (Ş becomes ?)\n1 names changed\n");
    // Wrong use also covers a pattern that does not compile and, below, --tv together with
    // --radio.
    EXPECT_EQ(run("rename '" + file + "' --find '(' --regex --output '" + out + "'").exitCode, 2);
    EXPECT_EQ(run("rename '" + file + "' --find a --tv --radio --output '" + out + "'").exitCode,
              2);
}

}  // namespace
}  // namespace mivora::exchange_test
