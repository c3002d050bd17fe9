// The window's settings file, languages and the dated copy on a removable drive.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "platform/DriveLister.h"
#include "settings/IniFile.h"
#include "textcoding/Cp1251.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

#include <array>
#include <map>
#include <set>

using namespace mivora;

namespace {

// One satellite with a transponder, two TV services and one radio service.
void smallDatabase(DemoBuilder& b) {
    b.addGroups({"Group 1"});
    // Each add call hands back the handle the next one takes, so the order is fixed: LNB, then
    // satellite, then transponder, then services.
    const auto lnb = b.addLnb({});
    const auto sat = b.addSatellite("Astra", 19.2, lnb);
    const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "ARD");
    b.addService(tp, {.name = "Das Erste", .svcId = 1});
    b.addService(tp, {.name = "Radio One", .svcId = 2, .radio = true});
    b.addService(tp, {.name = "ZDF", .svcId = 3});
}

QString ru(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Gives the raw single-byte form in which a language file stores Cyrillic. A test writes such
// bytes into a file and compares the caption the window shows with the same text decoded by ru().
QByteArray windows1251(const char* utf8) {
    return QByteArray::fromStdString(cp1251FromUtf8(utf8));
}

// Reads the name from the data module's lookup table, not from a control, so it shows whether a
// language change reached the data. The code is used as a row index there: code 1 reads "Once" in
// English.
std::string timerModeName(WindowSession& s, int code) {
    Table& modes = s.dm().AlarmMode;
    return modes.valueOf(modes.rowIdAt(code), modes.field("Name")).asText();
}

// Rounded to a whole number because it is written into a settings file as text.
// placementRules_data uses it to build one value that matches the running screen and one that does
// not.
int currentPixelsPerInch() {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// The file is parsed afresh on each call, so the answer is what is on disk at that moment. The
// "<missing>" text lets a failed comparison tell an absent key from an empty value.
std::string settingsValue(const QString& file, const char* section, const char* key) {
    IniFile ini;
    ini.load(file);
    return ini.value(section, key).value_or("<missing>");
}

// Finds the text a user sees for an object name, whatever kind of object carries it. The attempts
// run from the specific kinds to the general one. A name that matches nothing passes through them
// and comes back inside the "<no control ...>" text, so a failed comparison names the culprit.
QString captionOf(WindowSession& s, const char* name) {
    QObject* object = s.window().findChild<QObject*>(QLatin1String(name));
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* panel = qobject_cast<QDockWidget*>(object))
        return panel->windowTitle();
    if (object && object->property("text").isValid())
        return object->property("text").toString();
    // A tab page does not hold its own caption; the tab widget does. The object is therefore
    // looked up as a page in both tab widgets, and indexOf gives -1 where it does not belong.
    for (const char* pagesName : {"PageControl1", "glPageControl2"}) {
        auto* pages = s.find<QTabWidget>(pagesName);
        if (const int index = pages->indexOf(qobject_cast<QWidget*>(object)); index >= 0)
            return pages->tabText(index);
    }
    return QStringLiteral("<no control %1>").arg(QLatin1String(name));
}

// Looks the column up by field name, because the header text is the very thing the tests change
// and check. An unknown field gives an empty string, which fails the comparison in the calling
// test.
QString timerTitle(WindowSession& s, const char* fieldName) {
    TableModel* model = s.grid("DBGridEh1")->tableModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldAt(c)->name() == fieldName)
            return model->headerData(c, Qt::Horizontal).toString();
    return {};
}

QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// Opens a submenu as the user does: it is rebuilt on its way up.
QMenu* openMenu(WindowSession& s, const char* objectName) {
    // Emitting aboutToShow runs the rebuild without popping the menu up, which would need a user
    // to close it. Read the actions after this call, since entries fetched earlier may belong to
    // the previous build.
    QMenu* menu = s.find<QMenu>(objectName);
    emit menu->aboutToShow();
    return menu;
}

// Both lists are indexed by logical column, so a moved column changes positions but not the order
// of the entries. From the natural order, moving column 1 to place 3 gives visual indexes 0, 3, 1,
// 2 and so on. The defaulted comparison needs both lists to match in length and content.
struct GridLayoutSnapshot {
    std::vector<int> visualIndexes;
    std::vector<int> widths;
    bool operator==(const GridLayoutSnapshot&) const = default;
};

GridLayoutSnapshot gridLayout(DBGrid* grid) {
    GridLayoutSnapshot snapshot;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        snapshot.visualIndexes.push_back(grid->horizontalHeader()->visualIndex(c));
        snapshot.widths.push_back(grid->columnWidth(c));
    }
    return snapshot;
}

// Holds copies of the values, so a snapshot stays as it was when the dock later moves or its
// window is destroyed.
struct PanelSnapshot {
    Qt::DockWidgetArea area;
    bool floating;
    bool visible;
    QRect geometry;
};

PanelSnapshot panel(WindowSession& s, const char* name) {
    auto* dock = s.find<QDockWidget>(name);
    // Visibility is taken from isHidden(), which tells whether the panel itself was hidden, and
    // not from isVisible(), which also depends on its parent window being shown.
    return {s.window().dockWidgetArea(dock), dock->isFloating(), !dock->isHidden(),
            dock->geometry()};
}

// Reports a fixed list of folders as removable drives, so the copy tests need no real device. An
// empty list plays the machine without a drive. The window takes ownership through a unique_ptr,
// and a test changes the drives by handing over a new lister.
class FixtureDrives : public DriveLister {
public:
    explicit FixtureDrives(QStringList roots) : roots_(std::move(roots)) {}
    QStringList removableDriveRoots() const override { return roots_; }

private:
    QStringList roots_;
};

}  // namespace

// Most tests here follow one pattern: prepare a temporary program folder, run a WindowSession in
// it, close the window, then read the settings file or start a second session in the same folder.
// The first session sits in its own block so that it is destroyed before the second starts. The
// only state shared between tests is the small database file, which is written once and then
// copied, so the tests do not depend on their order.
class TestSettingsWindow : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it, so the copies made here stay valid
    // for a whole test.
    QTemporaryDir files_;
    // Path of the master database. Tests that open or edit a database work on a copy, which keeps
    // this file unchanged for the next one.
    QString small_;

    QString copyOfSmall(const QString& name) {
        const QString target = files_.filePath(name);
        // QFile::copy refuses to overwrite an existing file, so a leftover of the same name has to
        // go first.
        QFile::remove(target);
        QFile::copy(small_, target);
        return target;
    }

    // Points the program folder at a temporary directory, which is where the settings file and the
    // Language folder are looked for. Only the path is stored, so the QTemporaryDir must outlive
    // the sessions started with these options.
    static StartupOptions in(const QTemporaryDir& exeDir, QStringList arguments = {}) {
        StartupOptions options;
        options.exeDir = exeDir.path();
        options.arguments = std::move(arguments);
        return options;
    }

private slots:
    void initTestCase() {
        // Qt Test runs this before the other slots and skips them if it fails, so they may rely on
        // the file being there.
        small_ = files_.filePath(QStringLiteral("small.fdu"));
        QVERIFY(writeFduFile(small_, smallDatabase));
    }

    // Rearranges the window, closes it, checks the written keys, then starts again and compares
    // the screen with what was noted before closing. The variables declared ahead of the block
    // carry those notes past the end of the first session.
    void layoutWrittenAtCloseComesBackAtStart() {
        QTemporaryDir exeDir;
        const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
        const QString file = copyOfSmall(QStringLiteral("roundtrip.fdu"));
        QRect windowGeometry;
        QPoint floatingLnbs;
        std::pair<QRect, QRect> dockedGeometries;
        std::map<QString, GridLayoutSnapshot> grids;
        QByteArray firstWrite;
        // A placement of before: the first file does not widen the panels of a first start.
        QVERIFY(writeBytes(settings, "[TfrmMain]\r\nNormPos=40,50,1140,690\r\n"));
        {
            WindowSession s(in(exeDir, {file}));
            QVERIFY(s.show());
            TfrmMain& w = s.window();
            w.setGeometry(40, 50, 1100, 640);
            // Transponders to the right strip, LNBs floating, satellites stay.
            auto* transponders = s.find<QDockWidget>("TBXDockablePanel2");
            w.addDockWidget(Qt::RightDockWidgetArea, transponders);
            // Lets the event loop lay the moved dock out in its new area before it is resized
            // there.
            QTest::qWait(20);
            w.resizeDocks({transponders}, {310}, Qt::Horizontal);
            auto* lnbs = s.find<QDockWidget>("TBXDockablePanel1");
            lnbs->setFloating(true);
            lnbs->setGeometry(300, 200, 420, 260);
            QTest::qWait(20);
            floatingLnbs = lnbs->pos();  // the frame's corner
            // A column dragged wider and one moved.
            s.grid("SatDBGrid")->horizontalHeader()->resizeSection(1, 140);
            s.grid("SVC_TVGridEh")->horizontalHeader()->moveSection(1, 3);
            QTest::qWait(20);
            // Noted after the wait, so that the values are the settled layout, and before closing,
            // so that they describe the window that is about to be saved.
            windowGeometry = w.geometry();
            dockedGeometries = {s.find<QDockWidget>("TBXDockablePanel4")->geometry(),
                                transponders->geometry()};
            for (const char* name : {"SatDBGrid", "SVC_TVGridEh", "TpDBGrid"})
                grids[QLatin1String(name)] = gridLayout(s.grid(name));
            // Keys of other programs survive.
            QVERIFY(writeBytes(settings, "[Other]\r\nKept=yes\r\n"));
            // The settings file was just replaced by one that holds nothing but [Other]. The
            // [TfrmMain] values checked below must therefore come from a later write, and Kept can
            // survive only if that write merges into the file on disk.
            QVERIFY(w.close());
            firstWrite = fileBytes(settings);
        }
        QCOMPARE(settingsValue(settings, "Other", "Kept"), std::string("yes"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "FormVersion"), std::string("0"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Visible"), std::string("0"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "ShowCmd"), std::string("1"));
        // NormPos holds left, top, right and bottom, not a size. The geometry 40, 50, 1100 x 640
        // becomes 40 + 1100 = 1140 and 50 + 640 = 690.
        QCOMPARE(settingsValue(settings, "TfrmMain", "NormPos"), std::string("40,50,1140,690"));
        // The dock name records where a panel was. Here the right strip is TBXMultiDock6, a
        // floating panel has the literal text "(null)", and the first left column is
        // TBXMultiDock3.
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel2_CurrentDock"),
                 std::string("TBXMultiDock6"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel1_CurrentDock"),
                 std::string("(null)"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel4_CurrentDock"),
                 std::string("TBXMultiDock3"));
        // The Doc numbers do not follow the panel numbers: Doc2 belongs to TBXDockablePanel1, the
        // panel left floating here. Its coordinates are compared below with the same panel's
        // position.
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2"), std::string("True"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc1"), std::string("False"));
        // Compared with the corner read from the live window, not with the 300 set earlier:
        // setGeometry places the inner area, while pos() includes the frame, whose thickness
        // depends on the platform.
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2_X"), std::to_string(floatingLnbs.x()));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2_Y"), std::to_string(floatingLnbs.y()));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel1_FloatingWidth"),
                 std::string("420"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Curlng_Text"), std::string("English.lng"));
        // The first number of a column entry is its place on screen. The move from place 1 to
        // place 3 leaves N at 0 and puts Name at 3.
        QCOMPARE(settingsValue(settings, "SVC_Ch", "SVC_TVGridEh.N").substr(0, 2),
                 std::string("0,"));
        QVERIFY(settingsValue(settings, "SVC_Ch", "SVC_TVGridEh.Name").starts_with("3,"));

        WindowSession s(in(exeDir, {file}));
        QVERIFY(s.show());
        QTest::qWait(20);
        QCOMPARE(s.window().geometry(), windowGeometry);
        const PanelSnapshot transponders = panel(s, "TBXDockablePanel2");
        QCOMPARE(transponders.area, Qt::RightDockWidgetArea);
        QVERIFY(!transponders.floating);
        const PanelSnapshot lnbs = panel(s, "TBXDockablePanel1");
        QVERIFY(lnbs.floating && lnbs.visible);
        QCOMPARE(lnbs.geometry, QRect(300, 200, 420, 260));
        QCOMPARE(panel(s, "TBXDockablePanel4").area, Qt::LeftDockWidgetArea);
        QCOMPARE(panel(s, "TBXDockablePanel4").geometry, dockedGeometries.first);
        QCOMPARE(transponders.geometry, dockedGeometries.second);
        // An absolute check on top of the snapshot: two equal snapshots would not show that the
        // width asked for with resizeDocks was ever reached.
        QCOMPARE(transponders.geometry.width(), 310);
        for (const auto& [name, layout] : grids)
            QVERIFY2(gridLayout(s.grid(name.toLatin1().constData())) == layout, qPrintable(name));
        // Closing unchanged writes the same file again.
        QVERIFY(s.window().close());
        // The comparison is byte for byte, so a restore followed by a save must be stable in key
        // order and line ends, and must not let positions drift by a pixel per run.
        QCOMPARE(fileBytes(settings), firstWrite);
    }

    // Covers the panels that stay in the left area, where the stored data must tell two columns
    // apart and also keep the order within one column.
    void leftColumnsComeBack() {
        QTemporaryDir exeDir;
        std::array<QRect, 3> geometries;
        const std::array<const char*, 3> names{"TBXDockablePanel4", "TBXDockablePanel1",
                                               "TBXDockablePanel2"};
        {
            WindowSession s(in(exeDir));
            QVERIFY(s.show());
            TfrmMain& w = s.window();
            auto* satellites = s.find<QDockWidget>(names[0]);
            auto* lnbs = s.find<QDockWidget>(names[1]);
            auto* transponders = s.find<QDockWidget>(names[2]);
            // The horizontal call splits the width between the two columns, and the vertical one
            // splits the height between the two panels stacked in the first. Panels in the same
            // column share its width, so the LNB panel needs no width of its own.
            w.resizeDocks({satellites, transponders}, {220, 330}, Qt::Horizontal);
            w.resizeDocks({satellites, lnbs}, {300, 200}, Qt::Vertical);
            QTest::qWait(20);
            for (std::size_t i = 0; i < names.size(); ++i)
                geometries[i] = s.find<QDockWidget>(names[i])->geometry();
            QVERIFY(w.close());
        }
        const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
        // Stacked panels share a dock name, TBXMultiDock3, while the second column has its own,
        // TBXMultiDock4. DockPos then orders the panels within a column, with 0 for the top one.
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel4_CurrentDock"),
                 std::string("TBXMultiDock3"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel1_CurrentDock"),
                 std::string("TBXMultiDock3"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel2_CurrentDock"),
                 std::string("TBXMultiDock4"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "TBXDockablePanel4_DockPos"),
                 std::string("0"));

        WindowSession s(in(exeDir));
        QVERIFY(s.show());
        QTest::qWait(20);
        for (std::size_t i = 0; i < names.size(); ++i)
            QCOMPARE(s.find<QDockWidget>(names[i])->geometry(), geometries[i]);
    }

    void showStateComesBack_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<std::string>("showCmd");
        QTest::addColumn<std::string>("flags");
        QTest::newRow("normal") << int(Qt::WindowNoState) << std::string("1") << std::string("0");
        QTest::newRow("maximized")
            << int(Qt::WindowMaximized) << std::string("3") << std::string("0");
        QTest::newRow("minimized")
            << int(Qt::WindowMinimized) << std::string("2") << std::string("0");
        // ShowCmd has room for one state, so 2 alone would lose the fact that the window was
        // maximized before. Flags=2 keeps that, and the next start has to bring both states back.
        QTest::newRow("minimized from maximized") << int(Qt::WindowMinimized | Qt::WindowMaximized)
                                                  << std::string("2") << std::string("2");
    }

    void showStateComesBack() {
        QFETCH(int, state);
        QFETCH(std::string, showCmd);
        QFETCH(std::string, flags);
        const Qt::WindowStates states(state);
        QTemporaryDir exeDir;
        {
            WindowSession s(in(exeDir));
            QVERIFY(s.show());
            // The state is set after the window is shown, as a user would do it, so there is a
            // normal size to remember behind the enlarged one.
            s.window().setWindowState(states);
            QTest::qWait(20);
            QVERIFY(s.window().close());
        }
        const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "ShowCmd"), showCmd);
        QCOMPARE(settingsValue(settings, "TfrmMain", "Flags"), flags);
        WindowSession s(in(exeDir));
        const Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
        // Read before the window is shown, so the state must already be applied when the session
        // is created. The mask drops other bits, such as the active state, that would upset the
        // comparison.
        QCOMPARE(s.window().windowState() & sizeStates, states);
        // The normal size is the one before the window was enlarged.
        QCOMPARE(s.window().normalGeometry().size(), QSize(1200, 700));
    }

    // Sorts by one column and checks the stored entries of that column and of an unsorted one, so
    // that a marker written to the wrong column is caught.
    void sortMarkersAreWritten() {
        QTemporaryDir exeDir;
        {
            WindowSession s(in(exeDir, {copyOfSmall(QStringLiteral("sorted.fdu"))}));
            QVERIFY(s.show());
            DBGrid* tv = s.grid("SVC_TVGridEh");
            s.window().TpDBGridTitleClick(tv, 1);  // Name, ascending
            QVERIFY(s.window().close());
        }
        const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
        const QStringList name =
            QString::fromStdString(settingsValue(settings, "SVC_Ch", "SVC_TVGridEh.Name"))
                .split(QLatin1Char(','));
        // Counting from 0, part 2 is the sort direction and part 4 the rank among the sorted
        // columns. The count is checked first because the indexing below would fail on a shorter
        // list.
        QCOMPARE(name.size(), 7);
        QCOMPARE(name[2], QStringLiteral("2"));  // ascending
        QCOMPARE(name[4], QStringLiteral("1"));  // first of the marked columns
        QVERIFY(settingsValue(settings, "SVC_Ch", "SVC_TVGridEh.N").starts_with("0,"));
        // The ending covers the last five parts. For an entry of seven parts, like the one for
        // Name, parts 2 and 4 are then both 0: no direction and no rank.
        QVERIFY(settingsValue(settings, "SVC_Ch", "SVC_TVGridEh.N").ends_with(",0,1,0,7,0"));
    }

    // Each row gives the body of a [TfrmMain] section, the normal geometry it should lead to, and
    // whether the window starts maximized. The rows show that position and maximized state are
    // judged separately: one may be refused while the other is used.
    void placementRules_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        // The geometry expected where the stored rectangle is refused.
        const QRect design(216, 105, 1023, 533);
        // The same rectangle as NormPos=10,20,610,420 in the rows below: 610 - 10 = 600 wide and
        // 420 - 20 = 400 high.
        const QRect stored(10, 20, 600, 400);
        const QByteArray dpi = QByteArray::number(currentPixelsPerInch());
        // Adding to the current value guarantees a mismatch on whatever screen the test runs: a
        // screen at 96 gives 144.
        const QByteArray otherDpi = QByteArray::number(currentPixelsPerInch() + 48);
        QTest::newRow("same resolution")
            << "PixelsPerInch=" + dpi + "\nNormPos=10,20,610,420\nShowCmd=1\n"
            << stored << false;
        // A missing PixelsPerInch does not count as a mismatch, so the rectangle is used.
        QTest::newRow("no resolution stored")
            << QByteArray("NormPos=10,20,610,420\n") << stored << false;
        QTest::newRow("other resolution keeps the design, shows maximized")
            << "PixelsPerInch=" + otherDpi + "\nNormPos=10,20,610,420\nShowCmd=3\n"
            << design << true;
        // The right edge, 10, lies left of the left edge, 610, which would give a width of -600.
        // The rectangle is refused, yet ShowCmd=3 still maximizes the window.
        QTest::newRow("empty rectangle")
            << QByteArray("NormPos=610,20,10,420\nShowCmd=3\n") << design << true;
        // Unlike the rows above, the version check stops the reading altogether: ShowCmd=3 is
        // ignored too, so the window is not maximized.
        QTest::newRow("older form version is not read")
            << QByteArray("FormVersion=-1\nNormPos=10,20,610,420\nShowCmd=3\n") << design << false;
        // Text where numbers are expected, an empty value and an unknown dock name must each fall
        // back to the default. One bad number is enough to refuse the whole rectangle.
        QTest::newRow("hand-edited values keep the design")
            << QByteArray(
                   "NormPos=10,x,610,420\nShowCmd=max\nPixelsPerInch=\nDoc1=perhaps\n"
                   "Doc1_X=far\nTBXDockablePanel4_CurrentDock=TBXMultiDock9\n"
                   "TBXDockablePanel4_DockedWidth=wide\n")
            << design << false;
    }

    void aSettingsFileTooLargeOrNotAFileIsNeitherReadNorReplaced() {
        // Over 1 MiB: defaults, one warning, and the file exactly as it was after close.
        {
            QTemporaryDir exeDir;
            const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
            // The padding alone is exactly 1 MiB, so the two lines before it push the file over
            // the limit. They hold a valid placement, which makes this a file that would be usable
            // but for its size.
            const QByteArray large =
                "[TfrmMain]\r\nNormPos=40,50,1140,690\r\n" + QByteArray(1024 * 1024, ';');
            QVERIFY(writeBytes(settings, large));
            {
                WindowSession s(in(exeDir));
                QVERIFY(s.show());
                QCOMPARE(s.dialogs().warnings.size(), 1);
                QVERIFY(s.dialogs().warnings[0].contains(QStringLiteral("larger than 1 MiB")));
                QVERIFY(s.window().close());
            }
            // Compared after the window has closed, because closing is when the settings would
            // otherwise be written over it.
            QCOMPARE(fileBytes(settings), large);
        }
        // A link to a FIFO: the window neither waits on it nor puts a file in its place.
        {
            QTemporaryDir exeDir;
            const QString fifo = exeDir.filePath(QStringLiteral("pipe"));
            // Opening a FIFO for reading normally blocks until a writer appears, and there is none
            // here. A window that tried to read it would hang the test instead of failing it.
            QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
            QVERIFY(QFile::link(fifo, exeDir.filePath(QStringLiteral("Mivora.ini"))));
            {
                WindowSession s(in(exeDir));
                QVERIFY(s.show());
                QVERIFY(s.window().close());
            }
            // Saving through a temporary file and a rename would replace the link with a plain
            // file, and this check would notice it. The next one makes sure that the pipe behind
            // the link is still a pipe.
            QVERIFY(QFileInfo(exeDir.filePath(QStringLiteral("Mivora.ini"))).isSymLink());
            QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        }
    }

    void placementRules() {
        QFETCH(QByteArray, section);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        QTemporaryDir exeDir;
        // A damaged column entry for the satellite grid is added to every row, so a start must
        // also cope with column data that is too short and not numeric.
        QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")),
                           "[TfrmMain]\n" + section + "[Sat]\nSatDBGrid.Name=a,b\n"));
        WindowSession s(in(exeDir));
        // For a maximized window geometry() is the enlarged size, so the normal geometry is
        // preferred. The plain geometry serves when Qt has no valid normal one.
        QCOMPARE(s.window().normalGeometry().isValid() ? s.window().normalGeometry()
                                                       : s.window().geometry(),
                 geometry);
        // Checked both before and after show(), because showing the window could still change its
        // state.
        QCOMPARE(s.window().isMaximized(), maximized);
        QVERIFY(s.show());
        QCOMPARE(s.window().isMaximized(), maximized);
        QVERIFY(!s.find<QDockWidget>("TBXDockablePanel4")->isFloating());
        QCOMPARE(s.window().dockWidgetArea(s.find<QDockWidget>("TBXDockablePanel4")),
                 Qt::LeftDockWidgetArea);
        QVERIFY(s.dialogs().errors.isEmpty());
    }

    // On some platforms a program cannot place its windows, and the positions Qt reports there
    // mean nothing. With the option off, sizes are still restored and saved, but stored positions
    // must pass through unchanged.
    void positionsKeptWherePlatformIgnoresThem() {
        QTemporaryDir exeDir;
        const QString settings = exeDir.filePath(QStringLiteral("Mivora.ini"));
        QVERIFY(writeBytes(settings,
                           "[TfrmMain]\nNormPos=100,120,900,720\nShowCmd=1\nDoc2=True\n"
                           "Doc2_X=333\nDoc2_Y=222\nTBXDockablePanel1_CurrentDock=(null)\n"
                           "MinMaxPos=-1,-1,-8,-30\nFlags=0\n"));
        StartupOptions options = in(exeDir);
        options.windowPositionsHonoured = false;
        {
            WindowSession s(options);
            QVERIFY(s.show());
            // From NormPos=100,120,900,720: 900 - 100 = 800 and 720 - 120 = 600.
            QCOMPARE(s.window().size(), QSize(800, 600));
            QVERIFY(s.find<QDockWidget>("TBXDockablePanel1")->isFloating());
            s.window().resize(700, 500);
            s.window().move(5, 6);
            s.find<QDockWidget>("TBXDockablePanel1")->move(7, 8);
            QVERIFY(s.window().close());
        }
        // The old corner is combined with the new size: 100 + 700 = 800 and 120 + 500 = 620. The
        // move to 5, 6 leaves no trace, and neither does the move of the floating panel to 7, 8
        // below.
        QCOMPARE(settingsValue(settings, "TfrmMain", "NormPos"), std::string("100,120,800,620"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2_X"), std::string("333"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2_Y"), std::string("222"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "MinMaxPos"), std::string("-1,-1,-8,-30"));
        QCOMPARE(settingsValue(settings, "TfrmMain", "Doc2"), std::string("True"));
    }

    void firstStartShowsEnglish() {
        QTemporaryDir exeDir;
        // Uses the English.lng of the source tree, found through an environment variable, so the
        // test also checks that its captions match. The existence check prints the path if the
        // variable is not set correctly.
        const QString shipped =
            qEnvironmentVariable("MIVORA_SOURCE_DIR") + QStringLiteral("/Language/English.lng");
        QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
        QVERIFY(QDir(exeDir.path()).mkdir(QStringLiteral("Language")));
        QVERIFY(QFile::copy(shipped, exeDir.filePath(QStringLiteral("Language/English.lng"))));
        WindowSession s(in(exeDir));
        QVERIFY(s.show());
        // The names cover the different ways a caption is stored: an action, a tab page, a dock
        // title, a check box, a label and a grid column.
        QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filter"));
        QCOMPARE(captionOf(s, "TabSheet3"), QStringLiteral("TV channels"));
        QCOMPARE(captionOf(s, "TBXDockablePanel3"), QStringLiteral("Weekdays"));
        QCOMPARE(captionOf(s, "DBCheckBoxEh_7"), QStringLiteral("Sun."));
        QCOMPARE(captionOf(s, "TBXLabelItem1"), QStringLiteral("Channel position"));
        QCOMPARE(timerTitle(s, "STime"), QStringLiteral("Start time"));
        // The timer lists took the language's names when the data module was created.
        QCOMPARE(timerModeName(s, 1), std::string("Once"));
        QCOMPARE(s.dm()
                     .AlarmType.valueOf(s.dm().AlarmType.rowIdAt(1), s.dm().AlarmType.field("Name"))
                     .asText(),
                 std::string("Record"));
        // Starting and showing the window has not created a settings file at this point.
        QVERIFY(!QFileInfo::exists(exeDir.filePath(QStringLiteral("Mivora.ini"))));
        // The start registered the file type for the user.
        const QString dataHome =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QFileInfo::exists(dataHome + QStringLiteral("/applications/mivora.desktop")));
        QVERIFY(QFileInfo::exists(dataHome + QStringLiteral("/mime/packages/mivora.xml")));
    }

    void withoutLanguageFolderBuiltInTextsStay() {
        // The session gets no Language folder. The expected texts are those that
        // firstStartShowsEnglish reads with the file in place, so the built-in texts have to agree
        // with it.
        WindowSession s;
        QVERIFY(s.show());
        QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filter"));
        QCOMPARE(captionOf(s, "TabSheet3"), QStringLiteral("TV channels"));
        QCOMPARE(timerTitle(s, "STime"), QStringLiteral("Start time"));
        QVERIFY(menuTexts(openMenu(s, "LanguageMenu")).isEmpty());
    }

    void choosingLanguageReplacesOnlyGivenTexts() {
        QTemporaryDir exeDir;
        const QString folder = exeDir.filePath(QStringLiteral("Language/"));
        QVERIFY(writeBytes(folder + QStringLiteral("English.lng"),
                           "[TfrmMain]\nTBXItem1_Caption=Open\nFilterItem_Caption=Filter\n"
                           "TabSheet6_Caption=Favourites\n"));
        // The blanks and the tab around the values are deliberate: they must be trimmed before
        // use. The Cyrillic caption is written as Windows-1251 bytes and has to be decoded to the
        // right text.
        QVERIFY(writeBytes(folder + QStringLiteral("Partial.lng"),
                           "[TfrmMain]\nFilterItem_Caption=   Filtr \t\n"
                           "TBXDockablePanel3_Caption= " +
                               windows1251("Неделя") +
                               " \n[DM_V2x]\nAlarmTableSTime_DisplayLabel=  Begins  \n"
                               "[Constants]\nAlarmMode1=Single\n"));
        {
            WindowSession s(in(exeDir));
            QVERIFY(s.show());
            QCOMPARE(captionOf(s, "TBXItem1"), QStringLiteral("Open"));
            QMenu* menu = openMenu(s, "LanguageMenu");
            QAction* partial = nullptr;
            // Matched by the item's data, which is the full file name, because the visible text
            // leaves out the extension.
            for (QAction* item : menu->actions())
                if (item->data().toString() == QStringLiteral("Partial.lng"))
                    partial = item;
            QVERIFY(partial);
            partial->trigger();
            QCOMPARE(s.window().currentLanguage(), QStringLiteral("Partial.lng"));
            QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filtr"));
            QCOMPARE(captionOf(s, "TBXDockablePanel3"), ru("Неделя"));
            QCOMPARE(timerTitle(s, "STime"), QStringLiteral("Begins"));
            // What the file does not give keeps the earlier language's text.
            QCOMPARE(captionOf(s, "TBXItem1"), QStringLiteral("Open"));
            QCOMPARE(captionOf(s, "TabSheet6"), QStringLiteral("Favourites"));
            QCOMPARE(captionOf(s, "TabSheet3"), QStringLiteral("TV channels"));
            // The timer lists follow at once.
            QCOMPARE(timerModeName(s, 1), std::string("Single"));
            QCOMPARE(s.window().languageTimerNames().alarmMode1, std::string("Single"));
            QVERIFY(s.window().close());
        }
        QCOMPARE(
            settingsValue(exeDir.filePath(QStringLiteral("Mivora.ini")), "TfrmMain", "Curlng_Text"),
            std::string("Partial.lng"));
        // The second start reads the remembered language from the settings file. TBXItem1 still
        // shows "Open" although Partial.lng has no such key, so the remembered language does not
        // have to be complete.
        WindowSession s(in(exeDir));
        QVERIFY(s.show());
        QCOMPARE(s.window().currentLanguage(), QStringLiteral("Partial.lng"));
        QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filtr"));
        QCOMPARE(captionOf(s, "TBXItem1"), QStringLiteral("Open"));
        QCOMPARE(timerModeName(s, 1), std::string("Single"));
    }

    void unreadableLanguageLeavesTexts() {
        QTemporaryDir exeDir;
        QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Language/English.lng")),
                           "[TfrmMain]\nFilterItem_Caption=Filter\n"));
        // A folder where the file should be cannot be read as one.
        QVERIFY(QDir(exeDir.path()).mkpath(QStringLiteral("Language/Broken.lng")));
        WindowSession s(in(exeDir));
        QVERIFY(s.show());
        // Called directly because the name is what is being tested. An unreadable language leaves
        // the window as it was and does so quietly: no error is shown.
        s.window().LanguageItemClick(QStringLiteral("Broken.lng"));
        QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filter"));
        s.window().LanguageItemClick(QStringLiteral("../English.lng"));
        QCOMPARE(captionOf(s, "FilterItem"), QStringLiteral("Filter"));
        QVERIFY(s.dialogs().errors.isEmpty());
    }

    void languageSubmenuListsLanguageFiles_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("checked");
        QTest::newRow("current one checked")
            << QStringLiteral("English.lng") << QStringLiteral("English.lng");
        QTest::newRow("capital extension")
            << QStringLiteral("Extra.LNG") << QStringLiteral("Extra.LNG");
        // The remembered name is compared exactly, so "english.lng" does not select "English.lng".
        // An empty expected value means that no item may be checked.
        QTest::newRow("other letter case checks none")
            << QStringLiteral("english.lng") << QString();
    }

    void languageSubmenuListsLanguageFiles() {
        QFETCH(QString, remembered);
        QFETCH(QString, checked);
        QTemporaryDir exeDir;
        // Of the four files two are languages: the extension counts in either letter case but must
        // come last, so "Russian.lng.bak" is left out along with the text file.
        for (const char* name : {"English.lng", "Extra.LNG", "notes.txt", "Russian.lng.bak"})
            QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Language/") + QLatin1String(name)),
                               "[TfrmMain]\n"));
        QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")),
                           "[TfrmMain]\nCurlng_Text=" + remembered.toLatin1() + "\n"));
        WindowSession s(in(exeDir));
        QVERIFY(s.show());
        openMenu(s, "LanguageMenu");
        QMenu* menu = openMenu(s, "LanguageMenu");  // rebuilt, not added to
        const QStringList texts = menuTexts(menu);
        // A set, because the order of the entries is not part of the check. The size is compared
        // as well, since a set would hide duplicates left behind by the first opening.
        QCOMPARE(std::set<QString>(texts.begin(), texts.end()),
                 (std::set<QString>{QStringLiteral("English"), QStringLiteral("Extra")}));
        QCOMPARE(texts.size(), 2);
        for (QAction* item : menu->actions()) {
            // Items carry a real file name as data, so with an empty expected value none of them
            // counts as current.
            const bool current = item->data().toString() == checked;
            QCOMPARE(item->isChecked(), current);
            QCOMPARE(item->font().bold(), current);
        }
    }

    void defaultLayoutDocksEveryPanel() {
        WindowSession s;
        QVERIFY(s.show());
        auto* satellites = s.find<QDockWidget>("TBXDockablePanel4");
        auto* lnbs = s.find<QDockWidget>("TBXDockablePanel1");
        auto* transponders = s.find<QDockWidget>("TBXDockablePanel2");
        // The three panels are disturbed in three different ways, floating, hidden and moved to
        // another area, so that the reset has to undo each of them.
        lnbs->setFloating(true);
        transponders->hide();
        s.window().addDockWidget(Qt::BottomDockWidgetArea, satellites);
        QTest::qWait(20);
        s.find<QAction>("TBXItem3")->trigger();
        QTest::qWait(20);
        for (QDockWidget* dock : {satellites, lnbs, transponders}) {
            QVERIFY(!dock->isFloating());
            QVERIFY(dock->isVisible());
            QCOMPARE(s.window().dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        }
        // Being in the left area is not enough. The first column must have satellites above LNBs,
        // and the transponders must stand in a second column to the right.
        QCOMPARE(lnbs->x(), satellites->x());
        QVERIFY(satellites->y() < lnbs->y());
        QVERIFY(transponders->x() > satellites->x());
        QVERIFY(s.find<QAction>("TBXVisibilityToggleItem2")->isChecked());
    }

    void copyToDriveKeepsTheOpenedFile() {
        QTemporaryDir drive;
        const QString file = copyOfSmall(QStringLiteral("copy.fdu"));
        WindowSession s({file});
        s.window().setDriveLister(std::make_unique<FixtureDrives>(QStringList{drive.path()}));
        // A fixed date makes the name of the copy predictable: day, month and two-digit year, so
        // 15 December 2026 gives FDU_151226.fdu.
        s.window().setToday([] { return QDate(2026, 12, 15); });
        QVERIFY(s.show());
        const QString caption = s.window().windowTitle();
        Table& services = s.dm().ServiceTable;
        services.first();
        services.edit();
        services.field("Name").setValue(std::string("Copied"));  // not posted yet
        QVERIFY(s.window().hasUnsavedChanges());

        QMenu* menu = openMenu(s, "TBXSubmenuItem3Menu");
        QCOMPARE(menuTexts(menu), QStringList{drive.path()});
        menu->actions().constFirst()->trigger();

        const QString target = drive.filePath(QStringLiteral("FDU_151226.fdu"));
        QCOMPARE(s.dialogs().informations,
                 QStringList{QStringLiteral("File is saved in ") + target});
        QVERIFY(s.dialogs().errors.isEmpty());
        // The copy is loaded into a data module of its own, so what is checked comes from the file
        // and not from the window's tables. DataModuleCreate comes first, before anything is
        // loaded into it.
        TDM_V2x copy;
        copy.DataModuleCreate();
        CFdu copyFdu;
        QVERIFY(loadFduFile(copy, copyFdu, target.toStdString()).loaded());
        copy.ServiceTable.first();
        // The edit was still pending when the copy was made, so finding the new name here shows
        // that the copy includes it.
        QCOMPARE(copy.ServiceTable.field("Name").asText(), std::string("Copied"));
        // The opened file is still the one Save writes, and still has unsaved changes.
        QCOMPARE(QString::fromStdString(s.window().fdu().FileName), file);
        QCOMPARE(s.window().windowTitle(), caption);
        QVERIFY(s.window().hasUnsavedChanges());
        const QByteArray copied = fileBytes(target);

        QVERIFY(s.window().SaveItemClick());
        QVERIFY(!s.window().hasUnsavedChanges());
        // Saving with no further edits must give the same bytes as the copy, so both go through
        // the same content. The copy itself must not change, which shows that Save did not go to
        // the drive.
        QCOMPARE(fileBytes(file), copied);
        QCOMPARE(fileBytes(target), copied);
        // Exactly one file on the drive means that neither the copy nor the later save left a
        // temporary file there.
        QCOMPARE(QDir(drive.path()).entryList(QDir::Files), QStringList{"FDU_151226.fdu"});

        // No removable drive: the submenu says so, and its one item does nothing.
        s.window().setDriveLister(std::make_unique<FixtureDrives>(QStringList{}));
        QMenu* empty = openMenu(s, "TBXSubmenuItem3Menu");
        QCOMPARE(menuTexts(empty), QStringList{QStringLiteral("No removable drive found")});
        QVERIFY(!empty->actions().constFirst()->isEnabled());
        empty->actions().constFirst()->trigger();
        // The one message is from the successful copy above. Triggering a disabled action does
        // nothing, so the count stays at 1.
        QCOMPARE(s.dialogs().informations.size(), 1);
        // Drives found again replace the notice.
        s.window().setDriveLister(std::make_unique<FixtureDrives>(QStringList{drive.path()}));
        QCOMPARE(menuTexts(openMenu(s, "TBXSubmenuItem3Menu")), QStringList{drive.path()});
    }

    void copyToUnwritableDriveChangesNothing() {
        const QString file = copyOfSmall(QStringLiteral("unwritable.fdu"));
        const QByteArray before = fileBytes(file);
        // A plain file where the drive's folder should be cannot take the copy, even as root.
        const QString notAFolder = files_.filePath(QStringLiteral("not-a-folder"));
        QVERIFY(writeBytes(notAFolder, "x"));
        WindowSession s({file});
        s.window().setDriveLister(std::make_unique<FixtureDrives>(QStringList{notAFolder}));
        QVERIFY(s.show());
        const QString caption = s.window().windowTitle();
        s.dm().ServiceTable.first();
        s.dm().ServiceTable.edit();
        s.dm().ServiceTable.field("Name").setValue(std::string("Edited"));
        // The edit is posted this time, so the unsaved state checked after the failure comes from
        // finished data and not from a row still being edited.
        s.dm().ServiceTable.post();

        openMenu(s, "TBXSubmenuItem3Menu")->actions().constFirst()->trigger();
        // The failure is reported once and without a success message. The checks that follow
        // confirm that the file name, the caption, the unsaved mark and both files on disk are as
        // they were before the attempt.
        QCOMPARE(s.dialogs().errors.size(), 1);
        QVERIFY(s.dialogs().informations.isEmpty());
        QCOMPARE(QString::fromStdString(s.window().fdu().FileName), file);
        QCOMPARE(s.window().windowTitle(), caption);
        QVERIFY(s.window().hasUnsavedChanges());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(fileBytes(notAFolder), QByteArray("x"));
    }
};

// A screen that holds the remembered windows these tests place: a restored window is
// fitted into the screen it is shown on.
MIVORA_WIDE_SCREEN_TEST_MAIN(TestSettingsWindow)

#include "test_settings_window.moc"
