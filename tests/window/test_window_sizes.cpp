// The window at the screen sizes users have, in both shipped languages: the left panels
// leave the pages room, every tab and every channel's name shows whole, no column is
// narrower than its title, a grid too narrow for its columns scrolls, and a cut cell
// shows its text as a tooltip.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "settings/StartLayout.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

using namespace mivora;

namespace {

// The grids are listed for the whole window; checkEveryPage skips those not visible on the current
// page.
const char* const kGrids[] = {"SatDBGrid", "LNBDBGrid", "TpDBGrid",  "SVC_TVGridEh", "SVC_Rd_Grid",
                              "DBGridEh6", "DBGridEh9", "DBGridEh7", "DBGridEh1"};

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

// The checks are shared static helpers. A failing QVERIFY2 returns from the helper alone, so the
// calling test goes on, and the text in "where" tells which screen and language failed.
class TestWindowSizes : public QObject {
    Q_OBJECT

    QTemporaryDir exeDir_;
    // Kept apart from exeDir_, which stands for the program's own folder and gets the language
    // files.
    QTemporaryDir files_;

    QString demo() const { return files_.filePath(QStringLiteral("demo.fdu")); }

    // Points the session at the temporary program folder and passes the demo file as the
    // command-line argument, so the grids have content to measure.
    StartupOptions options() {
        StartupOptions options;
        options.exeDir = exeDir_.path();
        options.arguments = {demo()};
        return options;
    }

    // The menu is not opened on screen, so the signal is sent by hand to let it prepare its items.
    // An item matches by its data or its text. The function returns right after triggering,
    // because a language change may replace the actions the loop runs over.
    static void chooseLanguage(WindowSession& s, const QString& fileName) {
        QMenu* menu = s.find<QMenu>("LanguageMenu");
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->data().toString() == fileName || item->text() == fileName) {
                item->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no language item ") + fileName));
    }

    // Every page of the window in turn, so that each grid has its real width.
    static void checkEveryPage(WindowSession& s, const QString& where) {
        auto* pages = s.find<QTabWidget>("PageControl1");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Lets the layout settle, since a grid on a page just shown may not have its final
            // width yet.
            QTest::qWait(10);
            for (const char* name : kGrids) {
                DBGrid* grid = s.grid(name);
                if (!grid || !grid->isVisible())
                    continue;
                int total = 0;
                for (int c = 0; c < grid->model()->columnCount(); ++c) {
                    // Hidden columns take no room, so they count neither for the title check nor
                    // for the total.
                    if (grid->isColumnHidden(c))
                        continue;
                    total += grid->columnWidth(c);
                    QVERIFY2(
                        grid->columnWidth(c) >= grid->titles()->titleWidth(c),
                        qPrintable(
                            where +
                            QStringLiteral(" %1 column %2 \"%3\"")
                                .arg(name)
                                .arg(c)
                                .arg(grid->model()->headerData(c, Qt::Horizontal).toString())));
                }
                // Columns wider than the grid scroll.
                if (total > grid->viewport()->width())
                    QVERIFY2(grid->horizontalScrollBar()->isVisible() &&
                                 grid->horizontalScrollBar()->maximum() > 0,
                             qPrintable(where + QLatin1Char(' ') + QLatin1String(name)));
            }
        }
        // Goes back to the first page, so the caller has the window as it was at the start.
        pages->setCurrentIndex(0);
    }

    // The left panels as the layout rule gives them for the window's width, the pages at
    // least half the window.
    static void checkPanels(WindowSession& s, const QString& where) {
        auto* satellites = s.find<QDockWidget>("TBXDockablePanel4");
        auto* transponders = s.find<QDockWidget>("TBXDockablePanel2");
        auto* pages = s.find<QTabWidget>("PageControl1");
        // What the two docks and the pages leave of the window's width, such as separators and
        // margins. The layout rule needs it to divide the rest.
        const int chrome =
            s.window().width() - satellites->width() - transponders->width() - pages->width();
        const LeftAreaWidths expected = leftAreaWidths(s.window().width(), chrome);
        // A few pixels of difference are accepted on each panel.
        QVERIFY2(qAbs(satellites->width() - expected.first) <= 4,
                 qPrintable(where + QStringLiteral(": satellites %1, expected %2")
                                        .arg(satellites->width())
                                        .arg(expected.first)));
        QVERIFY2(qAbs(transponders->width() - expected.second) <= 4,
                 qPrintable(where + QStringLiteral(": transponders %1, expected %2")
                                        .arg(transponders->width())
                                        .arg(expected.second)));
        // The 1 allows for odd widths: in a window of 1161 pixels, pages of 580 give 1160 and
        // still count as half.
        QVERIFY2(
            pages->width() * 2 >= s.window().width() - 1,
            qPrintable(
                where +
                QStringLiteral(": pages %1 of %2").arg(pages->width()).arg(s.window().width())));
    }

    static void checkTabsAndNames(WindowSession& s, const QString& where) {
        QTabBar* tabs = s.find<QTabWidget>("PageControl1")->tabBar();
        // If the tabs do not fit, the last one ends beyond the bar, so its right edge stands for
        // them all.
        QVERIFY2(tabs->tabRect(tabs->count() - 1).right() < tabs->width(), qPrintable(where));
        for (const char* name : {"SVC_TVGridEh", "SVC_Rd_Grid"}) {
            DBGrid* grid = s.grid(name);
            // The column is looked up by field name, because the titles change with the language.
            int nameColumn = -1;
            for (int c = 0; c < grid->tableModel()->columnCount(); ++c)
                if (grid->tableModel()->fieldAt(c)->name() == "Name")
                    nameColumn = c;
            QVERIFY(nameColumn >= 0);
            // The column must be at least as wide as its content needs, or a channel name would be
            // cut.
            QVERIFY2(grid->columnWidth(nameColumn) >= grid->contentWidth(nameColumn),
                     qPrintable(where + QLatin1Char(' ') + QLatin1String(name)));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir(exeDir_.path()).mkdir(QStringLiteral("Language")));
        // The variable must name the source folder. Without it the path becomes "/Language/" and
        // the copies below fail.
        const QString shipped = qEnvironmentVariable("MIVORA_SOURCE_DIR") + "/Language/";
        for (const char* name : {"English.lng", "Russian.lng"})
            QVERIFY(QFile::copy(shipped + name, exeDir_.filePath("Language/") + name));
        QVERIFY(writeDemoFile(demo()));
        // The sizes checked below, above all the exact panel widths of the first start, hold for a
        // screen of this size.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));
    }

    void firstStartLeavesThePagesRoomAndShowsTheNames() {
        WindowSession s(options());
        s.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
        QTest::qWait(20);
        checkPanels(s, QStringLiteral("first start"));
        // At this size the panels must have exactly their design widths, without the tolerance
        // that checkPanels allows.
        QCOMPARE(s.find<QDockWidget>("TBXDockablePanel4")->width(), kDesignLeftAreas.first);
        QCOMPARE(s.find<QDockWidget>("TBXDockablePanel2")->width(), kDesignLeftAreas.second);
        checkTabsAndNames(s, QStringLiteral("first start"));
        checkEveryPage(s, QStringLiteral("first start"));
    }

    // The window at 85% of each screen, as a first start sizes it, then Default layout.
    void defaultLayoutFitsEveryScreenInBothLanguages_data() {
        // The column names and types must match the QFETCH lines of the test. Two languages and
        // three screens give six rows, named for example "1366x768 Russian.lng".
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("language");
        for (const char* language : {"English.lng", "Russian.lng"})
            for (const QSize screen : {QSize(1600, 1000), QSize(1366, 768), QSize(1024, 700)})
                QTest::newRow(qPrintable(sizeText(screen) + QLatin1Char(' ') + language))
                    << screen << QString::fromLatin1(language);
    }

    void defaultLayoutFitsEveryScreenInBothLanguages() {
        QFETCH(QSize, screen);
        QFETCH(QString, language);
        WindowSession s(options());
        QVERIFY(s.show());
        // The language comes first, because the titles' widths depend on it, and then the size.
        // The default layout is applied last, so that it works with both. A 1366x768 screen gives
        // a window of 1161x653.
        chooseLanguage(s, language);
        s.window().resize(screen * 0.85);
        QTest::qWait(20);
        s.find<QAction>("TBXItem3")->trigger();
        QTest::qWait(20);
        const QString where = sizeText(screen) + QLatin1Char(' ') + language;
        checkPanels(s, where);
        // On the 1024 screen the tabs and names are not required to fit; the panels, titles and
        // scroll bars are still checked.
        if (screen.width() >= 1366)
            checkTabsAndNames(s, where);
        checkEveryPage(s, where);
    }

    void aCutCellShowsItsWholeTextAsTooltip() {
        WindowSession s(options());
        s.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
        QTest::qWait(20);
        DBGrid* grid = s.grid("TpDBGrid");
        const QStringList networks = s.column(grid, "NetName");
        // The position in the list is also the grid row. Length is counted in characters, which
        // need not match the width in pixels.
        const int longest =
            static_cast<int>(std::max_element(networks.begin(), networks.end(),
                                              [](const QString& a, const QString& b) {
                                                  return a.size() < b.size();
                                              }) -
                             networks.begin());
        int column = -1;
        for (int c = 0; c < grid->tableModel()->columnCount(); ++c)
            if (grid->tableModel()->fieldAt(c)->name() == "NetName")
                column = c;
        QVERIFY(column >= 0);
        // Sends the tooltip event straight to the viewport, so there is no hover delay to wait
        // for. It carries the same point in viewport and in global coordinates. Gives an empty
        // text when no tooltip is visible.
        auto tooltipAt = [&](int row, int col) {
            const QRect cell = grid->visualRect(grid->model()->index(row, col));
            QHelpEvent help(QEvent::ToolTip, cell.center(),
                            grid->viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Makes sure that the column really cuts its widest text; otherwise the tooltip check
        // would prove nothing.
        QVERIFY(grid->contentWidth(column) > grid->columnWidth(column));
        QCOMPARE(tooltipAt(longest, column), networks.at(longest));
        // A cell shown whole has none.
        tooltipAt(0, 0);
        // Polls, because a tooltip does not disappear at once when it is hidden.
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

MIVORA_WIDE_SCREEN_TEST_MAIN(TestWindowSizes)

#include "test_window_sizes.moc"
