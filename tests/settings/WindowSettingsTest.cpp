/*
 * Checks how the main window's layout is written to an IniFile, read back and protected against
 * bad values. restoreSettingsStore writes into a WindowSettings passed by the caller, so what that
 * object held before is the fallback for keys that are missing or unreadable. Most tests therefore
 * start from distinctSettings, parse a text with iniFrom and compare the whole structure
 * afterwards. In the key names, Panel4 and Doc1 belong to the satellite panel, Panel1 and Doc2 to
 * the lnb panel, and Panel2 and Doc3 to the transponder panel.
 */
#include "SettingsTestSupport.h"
#include "settings/IniFile.h"
#include "settings/WindowSettings.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivora {
namespace {

using ::testing::ElementsAreArray;

// Every field away from its default, so a key that is not written or not read shows.
WindowSettings distinctSettings() {
    WindowSettings s;
    s.placement = {.flags = 2,
                   .showCmd = 3,
                   .pixelsPerInch = 120,
                   .minimizedPosition = {-32000, -32001},
                   .maximizedPosition = {-8, -9},
                   .normalRect = {10, 20, 810, 620}};
    // The tens digit tells the panels apart and the last digit the field: DockedWidth is 303 here,
    // 313 for the lnb panel and 323 for the transponder panel. A key read into the wrong panel or
    // field therefore breaks the comparison.
    s.satellitePanel = {DockArea::Right, false, 1, 301, 302, 303, 304, 305, 306};
    s.lnbPanel = {DockArea::Floating, true, 2, 311, 312, 313, 314, 315, 316};
    s.transponderPanel = {DockArea::Bottom, false, 3, 321, 322, 323, 324, 325, 326};
    s.currentLanguage = QString::fromUtf8("Русский.lng");
    s.satelliteFloat = {false, 11, 12};
    s.lnbFloat = {true, -13, 14};
    s.transponderFloat = {true, 15, -16};
    return s;
}

IniFile iniFrom(const std::string& text) {
    IniFile file;
    file.loadFromBytes(text);
    return file;
}

TEST(WindowSettings, FileWrittenAtCloseRestoresTheSameLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Mivora.ini");
    const WindowSettings saved = distinctSettings();
    IniFile out;
    saveSettingsStore(out, saved);
    ASSERT_TRUE(out.save(path));

    // A second IniFile makes the values travel through the file on disk; reusing the first would
    // pass even if save() lost some.
    IniFile in;
    ASSERT_TRUE(in.load(path));
    WindowSettings restored;
    restoreSettingsStore(in, restored);
    EXPECT_EQ(restored, saved);
}

TEST(WindowSettings, KeysAndTheirFormsAsOtherCopiesOfTheProgramRead) {
    IniFile file;
    saveSettingsStore(file, distinctSettings());

    // ElementsAreArray compares order as well as content, so this list must follow the order of
    // writing: 7 form keys, 28 properties and 9 stored values, 44 in all. A new key has to be
    // entered at its exact place.
    std::vector<std::string> expected{"FormVersion", "Flags",   "ShowCmd", "PixelsPerInch",
                                      "MinMaxPos",   "NormPos", "Visible"};
    // The panel order changes from group to group (2, 1, 4 for CurrentDock but 4, 2, 1 for
    // DockedWidth), so sorting these names would fail the test.
    const char* properties[] = {
        "TBXDockablePanel2_CurrentDock",    "TBXDockablePanel1_CurrentDock",
        "TBXDockablePanel4_CurrentDock",    "TBXDockablePanel1_Visible",
        "TBXDockablePanel2_Visible",        "TBXDockablePanel4_Visible",
        "TBXDockablePanel1_DockPos",        "TBXDockablePanel2_DockPos",
        "TBXDockablePanel4_DockPos",        "TBXDockablePanel1_FloatingWidth",
        "TBXDockablePanel2_FloatingWidth",  "TBXDockablePanel4_FloatingWidth",
        "TBXDockablePanel1_FloatingHeight", "TBXDockablePanel2_FloatingHeight",
        "TBXDockablePanel4_FloatingHeight", "TBXDockablePanel4_DockedWidth",
        "TBXDockablePanel2_DockedWidth",    "TBXDockablePanel1_DockedWidth",
        "TBXDockablePanel1_DockedHeight",   "TBXDockablePanel2_DockedHeight",
        "TBXDockablePanel4_DockedHeight",   "TBXDockablePanel1_SplitHeight",
        "TBXDockablePanel2_SplitHeight",    "TBXDockablePanel4_SplitHeight",
        "TBXDockablePanel1_SplitWidth",     "TBXDockablePanel2_SplitWidth",
        "TBXDockablePanel4_SplitWidth",     "Curlng_Text",
    };
    expected.insert(expected.end(), std::begin(properties), std::end(properties));
    for (const char* value :
         {"Doc1", "Doc2", "Doc3", "Doc1_X", "Doc1_Y", "Doc2_X", "Doc2_Y", "Doc3_X", "Doc3_Y"}) {
        expected.emplace_back(value);
    }
    EXPECT_THAT(file.keys("TfrmMain"), ElementsAreArray(expected));

    // Samples of each way a value is spelled. MinMaxPos joins the minimized and the maximized
    // position into four numbers, a floating panel has the dock name "(null)", and the form's own
    // Visible is a digit while the panels use True and False.
    const std::pair<const char*, std::string> forms[] = {
        {"FormVersion", "0"},
        {"ShowCmd", "3"},
        {"MinMaxPos", "-32000,-32001,-8,-9"},
        {"NormPos", "10,20,810,620"},
        {"Visible", "0"},
        {"TBXDockablePanel4_CurrentDock", "TBXMultiDock6"},
        {"TBXDockablePanel1_CurrentDock", "(null)"},
        {"TBXDockablePanel2_CurrentDock", "TBXMultiDock5"},
        {"TBXDockablePanel4_Visible", "False"},
        {"TBXDockablePanel1_Visible", "True"},
        {"TBXDockablePanel4_DockedWidth", "303"},
        {"Curlng_Text", test::windows1251("Русский.lng")},
        {"Doc2", "True"},
        {"Doc2_X", "-13"},
    };
    for (const auto& [key, value] : forms) {
        EXPECT_EQ(file.value("TfrmMain", key), value) << key;
    }
}

TEST(WindowSettings, HandEditedValuesThatCannotBeReadKeepTheCurrentOnes) {
    const WindowSettings current = distinctSettings();
    WindowSettings settings = current;
    // Each line is unreadable in its own way: no number at all, an empty value, trailing letters,
    // three numbers where four are needed, an unknown dock, a fraction, or 99999999999, which
    // overflows a 32-bit int.
    restoreSettingsStore(iniFrom("[TfrmMain]\n"
                                 "Flags=abc\n"
                                 "ShowCmd=\n"
                                 "PixelsPerInch=96dpi\n"
                                 "MinMaxPos=1,2,3\n"
                                 "NormPos=1,2,x,4\n"
                                 "TBXDockablePanel2_CurrentDock=TBXMultiDock9\n"
                                 "TBXDockablePanel4_Visible=yes\n"
                                 "TBXDockablePanel1_DockPos=12.5\n"
                                 "TBXDockablePanel4_SplitWidth=99999999999\n"
                                 "Doc1=maybe\n"
                                 "Doc2_X=\n"
                                 "Doc3_Y=--4\n"),
                         settings);
    // Comparing the whole structure also catches half-read values, such as the 1 and 2 from
    // NormPos being stored before the x is met.
    EXPECT_EQ(settings, current);

    // Readable values in a hand-edited file still count.
    restoreSettingsStore(iniFrom("[tfrmmain]\n"
                                 "tbxdockablepanel2_currentdock= tbxmultidock3 \n"
                                 "TBXDockablePanel4_Visible=TRUE\n"
                                 "TBXDockablePanel1_DockPos= 7 \n"
                                 "Curlng_Text=  Deutsch.lng  \n"
                                 "Doc1=1\n"
                                 "Doc3_Y=+40\n"),
                         settings);
    EXPECT_EQ(settings.transponderPanel.currentDock, DockArea::FirstLeft);
    EXPECT_TRUE(settings.satellitePanel.visible);
    EXPECT_EQ(settings.lnbPanel.dockPos, 7);
    EXPECT_EQ(settings.currentLanguage, "Deutsch.lng");
    EXPECT_TRUE(settings.satelliteFloat.floats);
    EXPECT_EQ(settings.transponderFloat.y, 40);
}

TEST(WindowSettings, NumbersNoScreenHoldsCountAsUnreadable) {
    const WindowSettings current = distinctSettings();
    // The file that made the editor crash at every start, then values beyond a screen
    // or beyond int arithmetic on them.
    const char* cases[] = {
        "TBXDockablePanel4_CurrentDock=(null)\n"
        "TBXDockablePanel4_FloatingWidth=2147483647\n"
        "TBXDockablePanel4_FloatingHeight=2147483647\n",
        "TBXDockablePanel1_FloatingWidth=50000\nTBXDockablePanel1_FloatingHeight=50000\n",
        "TBXDockablePanel2_DockedWidth=-1\nTBXDockablePanel2_SplitHeight=16385\n",
        "TBXDockablePanel1_DockPos=2147483647\n",
        "NormPos=-2147483648,0,2147483647,100\n",
        "MinMaxPos=0,0,40000,0\n",
        "Doc1_X=-40000\nDoc2_Y=32768\n",
        "Flags=-1\nShowCmd=2147483647\nPixelsPerInch=0\n",
    };
    for (const char* keys : cases) {
        // A fresh copy for each case, so that a value wrongly accepted in one cannot affect the
        // next.
        WindowSettings settings = current;
        restoreSettingsStore(iniFrom(std::string("[TfrmMain]\n") + keys), settings);
        WindowSettings expected = current;
        // "(null)" is a readable dock: the panel floats, at the size it had.
        if (std::string_view(keys).starts_with("TBXDockablePanel4_CurrentDock"))
            expected.satellitePanel.currentDock = DockArea::Floating;
        EXPECT_EQ(settings, expected) << keys;
    }

    // The largest values still taken.
    WindowSettings settings = current;
    // Both limits are inclusive, so a check written with a strict comparison would fail here.
    restoreSettingsStore(iniFrom("[TfrmMain]\nTBXDockablePanel4_FloatingWidth=16384\n"
                                 "NormPos=-32768,-32768,32767,32767\n"),
                         settings);
    EXPECT_EQ(settings.satellitePanel.floatingWidth, 16384);
    EXPECT_EQ(settings.placement.normalRect, (WindowRect{-32768, -32768, 32767, 32767}));
}

TEST(WindowSettings, MissingFileGivesTheDesignLayoutAndEnglish) {
    QTemporaryDir dir;
    IniFile file;
    // load() reports the missing file, and the still empty IniFile is then restored like any
    // other: no key is found, so the defaults stay.
    EXPECT_FALSE(file.load(dir.filePath("Mivora.ini")));
    WindowSettings settings;
    restoreSettingsStore(file, settings);
    EXPECT_EQ(settings, WindowSettings{});
    EXPECT_EQ(settings.currentLanguage, "English.lng");
    // With nothing stored there is no placement to apply, and the show state falls back to Normal.
    EXPECT_FALSE(placementApplies(settings.placement, 96));
    EXPECT_EQ(showStateFromShowCmd(settings.placement.showCmd), ShowState::Normal);
}

TEST(WindowSettings, SectionOfANewerFormVersionIsNotRead) {
    // saveSettingsStore writes version 0. A stored -1, which is below that, blocks the section,
    // while 0, 5 and the unreadable "junk" let it through. The first pair is spelled out because
    // the list's element type is deduced from it.
    for (const auto& [version, read] :
         {std::pair{"-1", false}, {"0", true}, {"5", true}, {"junk", true}}) {
        WindowSettings settings;
        restoreSettingsStore(iniFrom(std::string("[TfrmMain]\nFormVersion=") + version +
                                     "\nFlags=9\nDoc1=True\nCurlng_Text=Deutsch.lng\n"),
                             settings);
        // Comparing with `read` tests both directions: the value must arrive when the section is
        // read and must be absent when it is not. The Doc and language keys obey the version just
        // as the placement does.
        EXPECT_EQ(settings.placement.flags == 9, read) << version;
        EXPECT_EQ(settings.satelliteFloat.floats, read) << version;
        EXPECT_EQ(settings.currentLanguage == "Deutsch.lng", read) << version;
    }
}

TEST(WindowSettings, PlacementFromAnotherResolutionIsNotAppliedButTheShowStateIs) {
    WindowSettings settings;
    restoreSettingsStore(iniFrom("[TfrmMain]\nPixelsPerInch=144\nShowCmd=3\n"
                                 "NormPos=100,100,900,700\n"),
                         settings);
    // The second argument is the resolution in use now. The same stored placement is refused at 96
    // and accepted at 144, while ShowCmd=3 maximizes the window either way.
    EXPECT_FALSE(placementApplies(settings.placement, 96));
    EXPECT_TRUE(placementApplies(settings.placement, 144));
    EXPECT_EQ(showStateFromShowCmd(settings.placement.showCmd), ShowState::Maximized);

    struct Case {
        std::optional<int> storedResolution;
        WindowRect rect;
        bool applies;
    };
    // Two conditions must hold: the resolutions agree and right is greater than left. From 800 to
    // 800 the width is 0 and from 900 to 100 it is -800, so both are refused; from -1200 to -400
    // it is 800, so negative coordinates alone do no harm.
    const Case cases[] = {
        {std::nullopt, {0, 0, 800, 600}, true},  // missing resolution counts as equal
        {96, {0, 0, 800, 600}, true},
        {120, {0, 0, 800, 600}, false},
        {96, {800, 0, 800, 600}, false},  // empty from left to right
        {96, {900, 0, 100, 600}, false},
        {96, {-1200, 0, -400, 600}, true},  // a screen left of the main one
    };
    for (const Case& c : cases) {
        WindowPlacement placement;
        placement.pixelsPerInch = c.storedResolution;
        placement.normalRect = c.rect;
        EXPECT_EQ(placementApplies(placement, 96), c.applies)
            << c.storedResolution.value_or(0) << " " << c.rect.left << ".." << c.rect.right;
    }
}

TEST(WindowSettings, ShowCommands) {
    // Several numbers share one state, and those without a meaning of their own, negative ones
    // included, count as Normal.
    const std::pair<int, ShowState> cases[] = {
        {2, ShowState::Minimized}, {6, ShowState::Minimized}, {7, ShowState::Minimized},
        {3, ShowState::Maximized}, {1, ShowState::Normal},    {0, ShowState::Normal},
        {5, ShowState::Normal},    {-3, ShowState::Normal},
    };
    for (const auto& [showCmd, state] : cases) {
        EXPECT_EQ(showStateFromShowCmd(showCmd), state) << showCmd;
    }
    // Only this direction survives a round trip: 6 reads as Minimized, but Minimized is written as
    // 2.
    for (const ShowState state : {ShowState::Normal, ShowState::Minimized, ShowState::Maximized}) {
        EXPECT_EQ(showStateFromShowCmd(showCmdFromShowState(state)), state);
    }
    EXPECT_EQ(showCmdFromShowState(ShowState::Minimized), 2);
}

TEST(WindowSettings, StoredValuesCanBeRewrittenAlone) {
    IniFile file;
    WindowSettings atClose = distinctSettings();
    saveSettingsStore(file, atClose);
    // All three values differ from the {true, -13, 14} saved just before, so the check below
    // cannot pass on the earlier ones.
    atClose.lnbFloat = {false, 500, 600};
    writeStoredValues(file, atClose);

    WindowSettings restored;
    // Reads the Doc values alone into a default object, as the counterpart of writeStoredValues;
    // the section written earlier must still allow it.
    readStoredValues(file, restored);
    EXPECT_EQ(restored.lnbFloat, (PanelFloatState{false, 500, 600}));
    EXPECT_EQ(file.keys("TfrmMain").back(), "Doc3_Y");  // rewritten in place
}

// The reset changes docks, visibility and floating state but keeps sizes and floating positions,
// so a panel that is undocked again later returns to where it was.
TEST(WindowSettings, DefaultLayoutDocksEveryPanelOnTheLeft) {
    WindowSettings settings = distinctSettings();
    const WindowSettings before = settings;
    restoreDefaultPanelLayout(settings);

    EXPECT_EQ(settings.satellitePanel.currentDock, DockArea::FirstLeft);
    EXPECT_EQ(settings.lnbPanel.currentDock, DockArea::FirstLeft);
    EXPECT_EQ(settings.transponderPanel.currentDock, DockArea::SecondLeft);
    for (const auto* panel :
         {&settings.satellitePanel, &settings.lnbPanel, &settings.transponderPanel}) {
        EXPECT_TRUE(panel->visible);
    }
    EXPECT_FALSE(settings.lnbFloat.floats);
    // The satellite panel's position within the dock goes back to 0, while the lnb panel keeps its
    // own.
    EXPECT_EQ(settings.satellitePanel.dockPos, 0);
    EXPECT_EQ(settings.lnbPanel.dockPos, before.lnbPanel.dockPos);
    EXPECT_EQ(settings.transponderPanel.floatingWidth, before.transponderPanel.floatingWidth);
    EXPECT_EQ(settings.lnbFloat.x, before.lnbFloat.x);
}

TEST(DockArea, NamesBothWays) {
    // Each area must have a name of its own; two areas sharing one would fail on the way back.
    for (const DockArea area :
         {DockArea::FirstLeft, DockArea::SecondLeft, DockArea::Top, DockArea::Right,
          DockArea::Bottom, DockArea::TimerPageRight, DockArea::Floating}) {
        EXPECT_EQ(dockAreaFromName(dockAreaName(area)), area);
    }
    EXPECT_EQ(dockAreaName(DockArea::SecondLeft), "TBXMultiDock4");
    EXPECT_EQ(dockAreaFromName("(NULL)"), DockArea::Floating);
    // An unknown or empty name gives no value instead of Floating, which lets the restoring code
    // tell a bad entry from a floating panel and keep the current dock.
    EXPECT_FALSE(dockAreaFromName("TBXMultiDock7"));
    EXPECT_FALSE(dockAreaFromName(""));
}

}  // namespace
}  // namespace mivora
