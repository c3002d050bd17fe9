#include "SettingsTestSupport.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "settings/Language.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivora {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::UnorderedElementsAre;

QString shippedLanguage(const char* name) {
    return test::sourceDir() + QStringLiteral("/Language/") + QLatin1String(name);
}

TEST(Language, BuiltInTextsAreTheRussianOnes) {
    const LanguageTexts texts;
    EXPECT_EQ(texts.captions.items().size(), 39u);
    EXPECT_EQ(texts.labels.items().size(), 8u);
    EXPECT_EQ(texts.captions.text("TBXItem1"), "\xCE\xF2\xEA\xF0\xFB\xF2\xFC");  // Открыть
    EXPECT_EQ(texts.captions.text("TBXLabelItem10"), test::windows1251(" Позиция"));
    EXPECT_EQ(texts.labels.text("AlarmTableSTime"), test::windows1251("Время начала"));
    EXPECT_EQ(texts.captions.keyOf("FilterItem"), "FilterItem_Caption");
    EXPECT_EQ(texts.labels.keyOf("AlarmTableSvcName"), "AlarmTableSvcName_DisplayLabel");
    EXPECT_THAT(timerNames(texts.constants),
                ElementsAre(test::windows1251("Один раз"), test::windows1251("Ежедневно"),
                            test::windows1251("Еженедельно"), test::windows1251("Просмотр"),
                            test::windows1251("Запись")));
}

TEST(Language, EnglishFileGivesEveryText) {
    IniFile file;
    ASSERT_TRUE(file.load(shippedLanguage("English.lng")));
    const LanguageTexts builtIn;
    for (const TextStore* store : {&builtIn.captions, &builtIn.labels, &builtIn.constants}) {
        for (const TextStore::Item& item : store->items()) {
            const auto value = file.value(store->section(), store->keyOf(item.name));
            ASSERT_TRUE(value) << store->keyOf(item.name);
            EXPECT_FALSE(value->empty()) << store->keyOf(item.name);
            // Plain ASCII: nothing of the Russian texts is left.
            EXPECT_TRUE(std::all_of(value->begin(), value->end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << store->keyOf(item.name);
        }
    }
    LanguageTexts texts;
    texts.apply(file);
    EXPECT_EQ(texts.captions.text("FilterItem"), "Filter");
    EXPECT_EQ(timerNames(texts.constants)[4], "Record");
}

TEST(Language, RussianFileHoldsTheBuiltInTextsInWindows1251) {
    LanguageTexts texts;
    LanguageTexts english;
    ASSERT_TRUE(english.applyFile(shippedLanguage("English.lng")));
    texts = english;
    ASSERT_TRUE(texts.applyFile(shippedLanguage("Russian.lng")));
    const LanguageTexts builtIn;
    for (const auto& [store, original] : {std::pair{&texts.captions, &builtIn.captions},
                                          {&texts.labels, &builtIn.labels},
                                          {&texts.constants, &builtIn.constants}}) {
        for (const TextStore::Item& item : original->items()) {
            // Read texts lose their outer blanks, as every read text does.
            EXPECT_EQ(store->text(item.name), ini::trimmed(item.text)) << item.name;
        }
    }
}

TEST(Language, FileGivingSomeCaptionsChangesOnlyThose) {
    LanguageTexts texts;
    const LanguageTexts builtIn;
    IniFile filterOnly;
    filterOnly.loadFromBytes("[TfrmMain]\nFilterItem_Caption=   Filter   \n");
    texts.apply(filterOnly);
    EXPECT_EQ(texts.captions.text("FilterItem"), "Filter");
    for (const TextStore::Item& item : builtIn.captions.items()) {
        if (item.name != "FilterItem") {
            EXPECT_EQ(texts.captions.text(item.name), item.text) << item.name;
        }
    }

    // A later language without that key leaves the earlier language's text.
    IniFile openOnly;
    openOnly.loadFromBytes("[TfrmMain]\nTBXItem1_Caption=Open\n[Constants]\nAlarmType2=Rec\n");
    texts.apply(openOnly);
    EXPECT_EQ(texts.captions.text("FilterItem"), "Filter");
    EXPECT_EQ(texts.captions.text("TBXItem1"), "Open");
    EXPECT_EQ(timerNames(texts.constants)[4], "Rec");
    EXPECT_EQ(timerNames(texts.constants)[0], builtIn.constants.text("AlarmMode1"));
}

TEST(Language, TextsAreCutToAScreenfulOnReading) {
    LanguageTexts texts;
    IniFile file;
    const std::string huge(100 * 1024, 'W');
    file.loadFromBytes("[TfrmMain]\nFilterItem_Caption=" + huge + "\n[DM_V2x]\n" +
                       "AlarmTableSTime_DisplayLabel=" + huge +
                       "\n[Constants]\nAlarmMode1=" + huge + "\n");
    texts.apply(file);
    EXPECT_EQ(texts.captions.text("FilterItem"), std::string(TextStore::kLongestText, 'W'));
    EXPECT_EQ(texts.labels.text("AlarmTableSTime").size(), TextStore::kLongestText);
    EXPECT_EQ(timerNames(texts.constants)[0].size(), TextStore::kLongestText);
}

TEST(Language, UnreadableFileLeavesTheCurrentTexts) {
    QTemporaryDir dir;
    LanguageTexts texts;
    IniFile german;
    german.loadFromBytes("[TfrmMain]\nFilterItem_Caption=Filter\n");
    texts.apply(german);

    EXPECT_FALSE(texts.applyFile(dir.filePath("absent.lng")));
    EXPECT_FALSE(texts.applyFile(dir.path()));
    EXPECT_FALSE(texts.applyFile(QString()));
    EXPECT_EQ(texts.captions.text("FilterItem"), "Filter");
}

class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath("Language");
        for (const char* name :
             {"English.lng", "Deutsch.LNG", "notes.txt", "Russian.lng", "English.lng.bak", "lng"}) {
            test::writeFile(QDir(folder_).filePath(name), "[TfrmMain]\n");
        }
        ASSERT_TRUE(QDir(folder_).mkpath("folder.lng"));
    }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(LanguageFolder, MenuListsLngFilesInAnyLetterCaseAndChecksTheCurrentOne) {
    const auto entries = languageMenuEntries({folder_}, "English.lng");
    EXPECT_THAT(entries, UnorderedElementsAre(Field(&LanguageMenuEntry::fileName, "English.lng"),
                                              Field(&LanguageMenuEntry::fileName, "Deutsch.LNG"),
                                              Field(&LanguageMenuEntry::fileName, "Russian.lng")));
    for (const LanguageMenuEntry& entry : entries) {
        EXPECT_EQ(entry.current, entry.fileName == "English.lng");
        EXPECT_EQ(entry.filePath, QDir(folder_).filePath(entry.fileName));
    }
}

TEST_F(LanguageFolder, NameDifferingInLetterCaseChecksNothing) {
    for (const LanguageMenuEntry& entry : languageMenuEntries({folder_}, "english.lng")) {
        EXPECT_FALSE(entry.current) << entry.fileName.toStdString();
    }
}

TEST_F(LanguageFolder, MissingFolderGivesAnEmptyMenu) {
    EXPECT_TRUE(languageMenuEntries({dir_.filePath("absent")}, "English.lng").empty());
    EXPECT_TRUE(languageMenuEntries({}, "English.lng").empty());
}

TEST_F(LanguageFolder, EarlierFolderWinsForTheSameName) {
    const QString installed = dir_.filePath("share/Language");
    test::writeFile(QDir(installed).filePath("English.lng"), "[TfrmMain]\n");
    test::writeFile(QDir(installed).filePath("Polski.lng"), "[TfrmMain]\n");

    const QStringList folders{folder_, installed};
    const auto entries = languageMenuEntries(folders, "Polski.lng");
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return e.fileName == "English.lng"; }),
              1);
    EXPECT_EQ(entries.back(),
              (LanguageMenuEntry{"Polski.lng", QDir(installed).filePath("Polski.lng"), true}));

    EXPECT_EQ(languageFilePath(folders, "English.lng"), QDir(folder_).filePath("English.lng"));
    EXPECT_EQ(languageFilePath(folders, "Polski.lng"), QDir(installed).filePath("Polski.lng"));
    EXPECT_EQ(languageFilePath(folders, "Absent.lng"), QDir(folder_).filePath("Absent.lng"));
}

TEST_F(LanguageFolder, LanguageNameCannotLeaveTheFolder) {
    test::writeFile(dir_.filePath("outside.lng"), "[TfrmMain]\nFilterItem_Caption=Outside\n");
    for (const char* name : {"../outside.lng", "..", "", "/etc/passwd", "..\\outside.lng"}) {
        EXPECT_TRUE(languageFilePath({folder_}, QString::fromLatin1(name)).isEmpty()) << name;
    }
    EXPECT_TRUE(languageFilePath({}, "English.lng").isEmpty());
}

}  // namespace
}  // namespace mivora
