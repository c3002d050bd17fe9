/*
 * Checks the program's texts: the built-in English table, the language files laid over it, counted
 * texts with plural forms, and the language menu. A LanguageTexts starts with the English texts,
 * and apply() or applyFile() replaces those a file gives, so the order of files matters and a
 * missing key keeps what was there before. Texts are bytes in Windows-1251 and are converted for
 * comparison with Unicode. Some tests read the shipped files from the source tree, while the
 * LanguageFolder tests build their own folder. The last two tests cover file messages, whose words
 * come from the same table.
 */
#include "SettingsTestSupport.h"
#include "settings/CountedTexts.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace mivora {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::UnorderedElementsAre;

// Reads the file in the source tree, so a change to a shipped language is tested without
// installing it.
QString shippedLanguage(const char* name) {
    return test::sourceDir() + QStringLiteral("/Language/") + QLatin1String(name);
}

TEST(Language, EveryTextHasItsOwnKey) {
    std::set<std::pair<UiTextSection, std::string_view>> keys;
    for (const UiTextEntry& entry : kUiTexts) {
        // insert() reports false for a pair that is already there. The section is part of the
        // pair, so two sections may use the same key.
        EXPECT_TRUE(keys.insert({entry.section, entry.key}).second) << entry.key;
        EXPECT_FALSE(entry.english.empty()) << entry.key;
    }
}

TEST(Language, BuiltInTextsAreTheEnglishOnes) {
    const LanguageTexts texts;
    EXPECT_EQ(texts.text(UiText::OpenItem), "Open");
    EXPECT_EQ(texts.text(UiText::TimerStartTimeTitle), "Start time");
    // The list holds three modes followed by two types. Tests below rely on these positions: 0 is
    // "Once" and 4 is "Record".
    EXPECT_THAT(timerNames(texts), ElementsAre("Once", "Daily", "Weekly", "View", "Record"));
}

// Both shipped files give every key, and no key the program does not know (a misspelt
// key would leave the built-in English text in place).
class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, GivesEveryTextAndNoUnknownKey) {
    IniFile file;
    ASSERT_TRUE(file.load(shippedLanguage(GetParam())));
    // Collects "section/key" for the texts of the program, for the reverse check at the end.
    std::set<std::string> known;
    for (const UiTextEntry& entry : kUiTexts) {
        const std::string section(sectionName(entry.section));
        known.insert(section + "/" + std::string(entry.key));
        const auto value = file.value(section, entry.key);
        // ASSERT and not EXPECT, because the next line dereferences the value.
        ASSERT_TRUE(value) << entry.key;
        EXPECT_FALSE(value->empty()) << entry.key;
    }
    // Compares the exact spelling. A key that differs in letter case would be found by value() but
    // is still reported here. The inner brackets make "/" + key a std::string first; adding two C
    // strings would not compile.
    for (const char* section : {"TfrmMain", "DM_V2x", "Constants"})
        for (const std::string& key : file.keys(section))
            EXPECT_TRUE(known.count(section + ("/" + key))) << section << "/" << key;
}

// The test runs once for each name, so a further shipped language has to be added here to be
// checked.
INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::Values("English.lng", "Russian.lng"));

TEST(Language, ShippedFilesSpeakOneLanguageEach) {
    LanguageTexts english;
    ASSERT_TRUE(english.applyFile(shippedLanguage("English.lng")));
    // The Russian texts start as a copy of the English ones. A key missing from the Russian file
    // therefore keeps its English text and is caught by the EXPECT_NE below.
    LanguageTexts russian = english;
    ASSERT_TRUE(russian.applyFile(shippedLanguage("Russian.lng")));
    // Names and units read the same in both.
    const std::set<std::string_view> sameInBoth{
        "?",       "LNB",  "LNB:",      "USALS",      "AC3",        "CAS",     "SID",    "PMT PID",
        "PCR PID", "TSID", "ONID/TSID", "DiSEqC 1.0", "DiSEqC 1.1", "%1 (%2)", "%1: %2."};
    for (const UiTextEntry& entry : kUiTexts) {
        const std::string& text = english.text(entry.id);
        // The English file is the built-in text in plain ASCII.
        EXPECT_EQ(text, entry.english) << entry.key;
        // Looked up by the English text and not by the key, so one item covers each place where
        // that text is used.
        if (!sameInBoth.count(entry.english)) {
            EXPECT_NE(russian.text(entry.id), text) << entry.key;
        }
    }
    // unicode() gives converted text, while timerNames() gives Windows-1251 bytes, so the two
    // lines compare with different kinds of string.
    EXPECT_EQ(russian.unicode(UiText::FilterItem), QString::fromUtf8("Фильтр"));
    EXPECT_EQ(timerNames(russian)[0], test::windows1251("Один раз"));
}

TEST(Language, FileGivingSomeTextsChangesOnlyThose) {
    LanguageTexts texts;
    const LanguageTexts builtIn;
    IniFile filterOnly;
    // The spaces around the value are dropped on reading, so padding in a file does not reach the
    // screen.
    filterOnly.loadFromBytes("[TfrmMain]\nFilterItem_Caption=   Filtr   \n");
    texts.apply(filterOnly);
    EXPECT_EQ(texts.text(UiText::FilterItem), "Filtr");
    for (const UiTextEntry& entry : kUiTexts) {
        if (entry.id != UiText::FilterItem) {
            EXPECT_EQ(texts.text(entry.id), builtIn.text(entry.id)) << entry.key;
        }
    }

    // A later language without that key leaves the earlier language's text.
    IniFile openOnly;
    openOnly.loadFromBytes(
        "[TfrmMain]\nTBXItem1_Caption=Offnen\n[Constants]\nAlarmType2=Rec\n"
        "[DM_V2x]\nAlarmTableSTime_DisplayLabel=Beginn\n");
    // Applied on top of the first file. "Filtr" stays, since this file does not give that key, and
    // three texts from three sections change.
    texts.apply(openOnly);
    EXPECT_EQ(texts.text(UiText::FilterItem), "Filtr");
    EXPECT_EQ(texts.text(UiText::OpenItem), "Offnen");
    EXPECT_EQ(texts.text(UiText::TimerStartTimeTitle), "Beginn");
    // AlarmType2 is the fifth name in the list. The first is not in the file and stays English.
    EXPECT_EQ(timerNames(texts)[4], "Rec");
    EXPECT_EQ(timerNames(texts)[0], "Once");
}

TEST(Language, TextsAreCutToAScreenfulOnReading) {
    LanguageTexts texts;
    IniFile file;
    // One letter is one byte in this encoding, so the length in bytes is also the number of
    // letters.
    const std::string huge(100 * 1024, 'W');
    file.loadFromBytes("[TfrmMain]\nFilterItem_Caption=" + huge + "\n[DM_V2x]\n" +
                       "AlarmTableSTime_DisplayLabel=" + huge +
                       "\n[Constants]\nAlarmMode1=" + huge + "\n");
    texts.apply(file);
    // The text is cut to the limit and not refused: the beginning is kept and the rest is dropped.
    EXPECT_EQ(texts.text(UiText::FilterItem), std::string(LanguageTexts::kLongestText, 'W'));
    EXPECT_EQ(texts.text(UiText::AlarmModeOnce).size(), LanguageTexts::kLongestText);
    // Runs over the whole table, so the built-in texts have to respect the limit too.
    for (const UiTextEntry& entry : kUiTexts)
        EXPECT_LE(texts.text(entry.id).size(), LanguageTexts::kLongestText) << entry.key;
}

TEST(Language, MessageKeepsItsArgumentWhateverTheFileSays) {
    // The argument replaces %1. If there is no %1, it is added at the end after a space, so the
    // file name is still shown. A %2 is left alone for a later step.
    EXPECT_EQ(withArgument("Saved in %1.", "/media/a"), "Saved in /media/a.");
    // A translation that lost its placeholder still names the file.
    EXPECT_EQ(withArgument("Saved in", "/media/a"), "Saved in /media/a");
    EXPECT_EQ(withArgument("%1 %2", "x"), "x %2");
}

TEST(Language, UnreadableFileLeavesTheCurrentTexts) {
    QTemporaryDir dir;
    LanguageTexts texts;
    // A text other than the built-in one is set first. If a failed applyFile() fell back to
    // English, the last check would notice.
    IniFile german;
    german.loadFromBytes("[TfrmMain]\nFilterItem_Caption=Filtern\n");
    texts.apply(german);

    EXPECT_FALSE(texts.applyFile(dir.filePath("absent.lng")));
    EXPECT_FALSE(texts.applyFile(dir.path()));
    EXPECT_FALSE(texts.applyFile(QString()));
    EXPECT_EQ(texts.text(UiText::FilterItem), "Filtern");
}

// Counted texts take the form their count needs in each shipped language, and the count
// the language's digit grouping.
TEST(Language, CountedTextsTakeEachLanguagesFormsAndGrouping) {
    LanguageTexts english;
    ASSERT_TRUE(english.applyFile(shippedLanguage("English.lng")));
    LanguageTexts russian = english;
    ASSERT_TRUE(russian.applyFile(shippedLanguage("Russian.lng")));
    struct Case {
        std::int64_t count;
        const char* english;
        const char* russian;
    };
    // In Russian the last two digits decide: 1 and 21 take the singular, 2 and 22 the second form,
    // while 0, 5, 11 and 112 take the third. 11 ends in 1 but belongs with the third form. 12000
    // gets a comma in English and a no-break space in Russian.
    const Case cases[] = {
        {0, "Moved 0 channels", "Перемещено 0 каналов"},
        {1, "Moved 1 channel", "Перемещён 1 канал"},
        {2, "Moved 2 channels", "Перемещено 2 канала"},
        {5, "Moved 5 channels", "Перемещено 5 каналов"},
        {11, "Moved 11 channels", "Перемещено 11 каналов"},
        {21, "Moved 21 channels", "Перемещён 21 канал"},
        {22, "Moved 22 channels", "Перемещено 22 канала"},
        {112, "Moved 112 channels", "Перемещено 112 каналов"},
        {12000, "Moved 12,000 channels", "Перемещено 12\u00a0000 каналов"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english.counted(UiText::MovedChannels, c.count), c.english) << c.count;
        // The counted text is in Windows-1251, so it is converted before the comparison. The
        // no-break space has to survive that too.
        EXPECT_EQ(fromCp1251(russian.counted(UiText::MovedChannels, c.count)),
                  QString::fromUtf8(c.russian))
            << c.count;
    }
    EXPECT_EQ(english.number(-1234567), "-1,234,567");
    // Further placeholders stay for the caller.
    EXPECT_EQ(english.counted(UiText::AddedToGroup, 1), "Added 1 channel to %1");
}

TEST(Language, PluralRulesFollowTheLanguageCode) {
    struct Case {
        const char* code;
        std::uint64_t count;
        PluralForm form;
    };
    // The cases show where languages part: 21 is One in Russian but Many in Polish, and 22 is Few
    // in Polish but Many in Czech. French counts 0 as One. The part after the underscore in
    // "uk_UA" does not change the rule. An unknown or empty code follows the English rule.
    const Case cases[] = {
        {"en", 0, PluralForm::Many},    {"en", 1, PluralForm::One},   {"en", 2, PluralForm::Many},
        {"ru", 1, PluralForm::One},     {"ru", 11, PluralForm::Many}, {"ru", 101, PluralForm::One},
        {"ru", 3, PluralForm::Few},     {"ru", 13, PluralForm::Many}, {"ru", 1004, PluralForm::Few},
        {"uk_UA", 24, PluralForm::Few}, {"pl", 21, PluralForm::Many}, {"pl", 22, PluralForm::Few},
        {"cs", 5, PluralForm::Many},    {"cs", 22, PluralForm::Many}, {"fr", 0, PluralForm::One},
        {"xx", 1, PluralForm::One},     {"", 7, PluralForm::Many},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pluralForm(c.code, c.count), c.form) << c.code << " " << c.count;
    // A code Qt does not know groups digits as English does.
    EXPECT_EQ(groupedNumberIn("xx", 12000), "12,000");
    EXPECT_EQ(groupedNumberIn("de", 12000), "12.000");
}

// A counted text has all three forms, so an added one cannot miss a key.
TEST(Language, EveryCountedTextHasItsThreeForms) {
    for (const UiTextEntry& entry : kUiTexts)
        if (entry.key.ends_with("_one")) {
            // The "_one" ending marks a counted text in the table. The entry found by it has to be
            // recognised as one that has its other forms as well.
            EXPECT_TRUE(isCountedText(entry.id)) << entry.key;
            // The singular needs the %n too: Russian uses it for 21, so a fixed "1" in the text
            // would be wrong.
            EXPECT_NE(entry.english.find("%n"), std::string_view::npos) << entry.key;
        }
}

class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath("Language");
        // Three names belong in the menu, one of them with a capital ending. The others come
        // close: a different ending, ".lng" in the middle of the name, and "lng" without a dot.
        for (const char* name :
             {"English.lng", "Deutsch.LNG", "notes.txt", "Russian.lng", "English.lng.bak", "lng"}) {
            test::writeFile(QDir(folder_).filePath(name), "[TfrmMain]\n");
        }
        // A folder with the right ending shows that the name alone is not enough for the menu.
        ASSERT_TRUE(QDir(folder_).mkpath("folder.lng"));
    }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(LanguageFolder, MenuListsLngFilesInAnyLetterCaseAndChecksTheCurrentOne) {
    const auto entries = languageMenuEntries({folder_}, "English.lng");
    // The order of the entries is left open here; the test needs just these three names and no
    // others.
    EXPECT_THAT(entries, UnorderedElementsAre(Field(&LanguageMenuEntry::fileName, "English.lng"),
                                              Field(&LanguageMenuEntry::fileName, "Deutsch.LNG"),
                                              Field(&LanguageMenuEntry::fileName, "Russian.lng")));
    for (const LanguageMenuEntry& entry : entries) {
        EXPECT_EQ(entry.current, entry.fileName == "English.lng");
        EXPECT_EQ(entry.filePath, QDir(folder_).filePath(entry.fileName));
    }
}

// The menu shows each file's own name; a file without one shows its name without ".lng".
TEST_F(LanguageFolder, MenuCaptionIsTheLanguageNameOfTheFile) {
    // The bytes are the language's own name in Windows-1251, with spaces around it that must not
    // reach the caption.
    test::writeFile(QDir(folder_).filePath("Russian.lng"),
                    "[Constants]\nLanguageName= \xD0\xF3\xF1\xF1\xEA\xE8\xE9 \n");
    // An empty name counts as none, so the caption falls back to the file name, as it does for
    // Deutsch.LNG, which has no such key.
    test::writeFile(QDir(folder_).filePath("English.lng"), "[Constants]\nLanguageName=\n");
    std::map<QString, QString> captions;
    for (const LanguageMenuEntry& entry : languageMenuEntries({folder_}, "English.lng"))
        captions[entry.fileName] = entry.caption;
    EXPECT_EQ(captions["Russian.lng"], QString::fromUtf8("Русский"));
    EXPECT_EQ(captions["English.lng"], "English");
    // The ending is removed in capitals too.
    EXPECT_EQ(captions["Deutsch.LNG"], "Deutsch");
}

TEST_F(LanguageFolder, NameDifferingInLetterCaseChecksNothing) {
    // The current language is compared by its exact file name, since on many file systems the two
    // spellings are two different files.
    for (const LanguageMenuEntry& entry : languageMenuEntries({folder_}, "english.lng")) {
        EXPECT_FALSE(entry.current) << entry.fileName.toStdString();
    }
}

TEST_F(LanguageFolder, MissingFolderGivesAnEmptyMenu) {
    // An absent folder and an empty list of folders both give an empty menu and no error.
    EXPECT_TRUE(languageMenuEntries({dir_.filePath("absent")}, "English.lng").empty());
    EXPECT_TRUE(languageMenuEntries({}, "English.lng").empty());
}

TEST_F(LanguageFolder, EarlierFolderWinsForTheSameName) {
    const QString installed = dir_.filePath("share/Language");
    test::writeFile(QDir(installed).filePath("English.lng"), "[TfrmMain]\n");
    test::writeFile(QDir(installed).filePath("Polski.lng"), "[TfrmMain]\n");

    // The order of the list is the order of search, so the first folder comes before the installed
    // one.
    const QStringList folders{folder_, installed};
    const auto entries = languageMenuEntries(folders, "Polski.lng");
    // Three files from the first folder and Polski.lng from the second. The second English.lng is
    // hidden by the first.
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return e.fileName == "English.lng"; }),
              1);
    // Polski.lng comes last because of its folder. It is compared as a whole, so name, caption,
    // path and check mark all have to fit.
    EXPECT_EQ(entries.back(), (LanguageMenuEntry{"Polski.lng", "Polski",
                                                 QDir(installed).filePath("Polski.lng"), true}));

    EXPECT_EQ(languageFilePath(folders, "English.lng"), QDir(folder_).filePath("English.lng"));
    EXPECT_EQ(languageFilePath(folders, "Polski.lng"), QDir(installed).filePath("Polski.lng"));
    // A name found in no folder gets a path in the first one, so a returned path does not prove
    // that the file exists.
    EXPECT_EQ(languageFilePath(folders, "Absent.lng"), QDir(folder_).filePath("Absent.lng"));
}

TEST_F(LanguageFolder, LanguageNameCannotLeaveTheFolder) {
    // The file really exists outside the folder. An empty result below therefore means the name
    // was refused, not that nothing was found.
    test::writeFile(dir_.filePath("outside.lng"), "[TfrmMain]\nFilterItem_Caption=Outside\n");
    // A backslash is refused as well, although it separates folders on Windows and is an ordinary
    // character elsewhere.
    for (const char* name : {"../outside.lng", "..", "", "/etc/passwd", "..\\outside.lng"}) {
        EXPECT_TRUE(languageFilePath({folder_}, QString::fromLatin1(name)).isEmpty()) << name;
    }
    // With no folders there is no first one to build a path from, so the result is empty.
    EXPECT_TRUE(languageFilePath({}, "English.lng").isEmpty());
}

TEST(Language, FileMessagesAreConstantsWithTheirEnglish) {
    // Keeps the two tables in step: a file message that is added or reworded in one needs the same
    // key and English text in the other.
    for (const FduTextEntry& entry : kFduTexts) {
        const UiTextEntry& text = uiTextEntry(uiTextOf(entry.id));
        EXPECT_EQ(text.section, UiTextSection::Constants) << entry.key;
        EXPECT_EQ(text.key, entry.key);
        EXPECT_EQ(text.english, entry.english);
    }
}

TEST(Language, FileMessagesShowTheirWordsInTheLanguage) {
    LanguageTexts texts;
    IniFile file;
    // Arguments may change places, and a section named in a message is a word of the file.
    file.loadFromBytes(
        "[Constants]\nFduChunkFails=%2 -- %1\nFduSectionLnbs=Konverter\n"
        "FduChunkWithSection=%1 [%2]\n");
    texts.apply(file);
    // A message can have messages as arguments. The first argument here is itself built from a
    // numbered slot and a section name, the second is the reason.
    const FduMessage message =
        fduMessage(FduText::ChunkFails,
                   fduMessage(FduText::ChunkWithSection, fduMessage(FduText::DirectorySlot, 1),
                              fduMessage(FduText::SectionLnbs)),
                   fduMessage(FduText::BadChecksum));
    // Uses the built-in words whatever language has been applied to `texts`.
    EXPECT_EQ(englishText(message), "Directory slot 1 (LNB configurations): bad checksum.");
    // The lookup is called for the nested messages too. "%2 -- %1" puts the reason first, and the
    // section becomes "Konverter" in square brackets. The slot and the checksum words are not in
    // the file, so they stay English.
    EXPECT_EQ(renderMessage(message, [&](FduText id) { return texts.text(uiTextOf(id)); }),
              "bad checksum -- Directory slot 1 [Konverter]");
}

}  // namespace
}  // namespace mivora
