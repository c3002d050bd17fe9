// Export, Print, Compare and Apply order in the window, through real clicks.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "exchange/CsvReader.h"
#include "window/DBGrid.h"
#include "window/PageTextTable.h"
#include "window/TablePrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace mivora;

namespace {

// One satellite with TV and radio services whose names need quoting in CSV.
void listWithAwkwardNames(DemoBuilder& b) {
    // Service codes count from 0 in the order the services are added, so Das Erste is 0, Первый
    // канал 2 and ZDF 3; the compare test relies on these numbers. favIdx is a bit mask over the
    // groups: 1 is Sport, 2 is News, 3 is both, and leaving it out means no group.
    b.addGroups({"Sport", "News"});
    const auto sat = b.addSatellite("Astra", 19.2, 255);
    const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "ARD");
    b.addService(tp, {.name = "Das Erste, HD", .svcId = 1, .favIdx = 1});
    b.addService(tp, {.name = "Say \"hi\"", .svcId = 2});
    b.addService(tp, {.name = "Первый канал", .svcId = 3, .favIdx = 3});
    b.addService(tp, {.name = "ZDF", .svcId = 4});
    // The only radio service: it stays out of the TV grid, which therefore holds four rows, and is
    // the single row of the radio page.
    b.addService(tp, {.name = "Radio, One", .svcId = 5, .radio = true});
}

QString readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string, so a missing export shows up in the
    // caller's checks of the records.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void clickToolbarItem(WindowSession& s, const char* action) {
    auto* bar = s.find<QToolBar>("TBXToolbar1");
    // widgetForAction gives null when the action is not on this toolbar. QVERIFY2 leaves only this
    // helper, so the failure is recorded under the action's name while the calling test goes on.
    QWidget* button = bar->widgetForAction(s.find<QAction>(action));
    QVERIFY2(button, action);
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    // tabRect is in the tab bar's own coordinates, so the click goes to the bar and not to the tab
    // widget. The comparison after it proves that the click landed on a tab that can be chosen.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

QPoint cellCentre(QTableView* view, int row, int column) {
    // visualRect answers in viewport coordinates, so a click at this point has to be sent to
    // view->viewport().
    return view->visualRect(view->model()->index(row, column)).center();
}

}  // namespace

class TestExchangeDialogs : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it, so files written by one slot stay
    // readable in the later ones.
    QTemporaryDir files_;
    // Slots open this list and change it in memory but do not save over it. The compare test needs
    // the file on disk to stay as initTestCase wrote it.
    QString list_;

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails, so they may take
    // the list for granted.
    void initTestCase() {
        list_ = files_.filePath(QStringLiteral("list.fdu"));
        QVERIFY(writeFduFile(list_, listWithAwkwardNames));
    }

    void exportWritesThePageShownAsTheGridShowsIt() {
        WindowSession s({list_});
        QVERIFY(s.show());
        QVERIFY(s.find<QAction>("ExportItem")->isEnabled());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        // A column hidden and another moved: the export shows what the grid shows.
        QHeaderView* header = tv->horizontalHeader();
        // hideSection takes a logical index, while moveSection takes visual positions, hence the
        // conversion. Logical column 1, the name, ends up first and column 2 is gone, so the
        // visible order is 1, 0, 3 and onwards.
        header->hideSection(2);
        header->moveSection(header->visualIndex(1), 0);

        // The scripted dialog hands out this name when the program asks where to save, so it has
        // to be set before the click.
        s.dialogs().saveName = s.path("tv.csv");
        clickToolbarItem(s, "ExportItem");
        // Parsing the file back, instead of comparing raw text, tests the quoting by its result: a
        // comma or quote left unescaped would split a name or change it.
        const Records csv = parseCsv(readAll(s.dialogs().saveName).toStdString());
        // One record more than the grid has rows, for the line of titles.
        QCOMPARE(static_cast<int>(csv.size()), s.rows(tv) + 1);
        QStringList titles;
        // Walks the header from left to right and turns each visual position into its logical
        // column, because the model and the hidden flag know only logical ones.
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                titles << tv->model()
                              ->headerData(header->logicalIndex(visual), Qt::Horizontal)
                              .toString();
        // The sizes are compared first so that the loop below cannot index past the end of the
        // title record.
        QCOMPARE(static_cast<int>(csv[0].size()), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(QString::fromStdString(csv[0][static_cast<std::size_t>(c)]), titles[c]);
        QStringList names;
        // Starts at 1 to pass over the titles. Field 0 is the name because that column was moved
        // to the front above.
        for (std::size_t r = 1; r < csv.size(); ++r)
            names << QString::fromStdString(csv[r][0]);
        // Compares whole lists, so the order of the rows counts as well as their content.
        QCOMPARE(names, s.column(tv, "Name"));
        QVERIFY(names.contains(QString::fromUtf8("Первый канал")));
        QVERIFY(names.contains(QStringLiteral("Say \"hi\"")));

        // The radio page exports the radio services.
        clickTab(s.find<QTabWidget>("PageControl1"), 1);
        s.dialogs().saveName = s.path("radio.csv");
        clickToolbarItem(s, "ExportItem");
        const Records radio = parseCsv(readAll(s.dialogs().saveName).toStdString());
        QCOMPARE(radio.size(), std::size_t{2});
        // The name is field 1 here, not 0: the column was moved in the TV grid only, and the radio
        // grid keeps its own order. The comma inside the name must not have split the field.
        QCOMPARE(QString::fromStdString(radio[1][1]), QStringLiteral("Radio, One"));
        QVERIFY(s.dialogs().errors.isEmpty());
    }

    void compareShowsEachKindAndLeadsToTheService() {
        WindowSession s({list_});
        QVERIFY(s.show());
        TDM_V2x& dm = s.dm();
        // Rename one service and move another, then compare with the file on disk.
        const RowId renamed = dm.ServiceTable.rowIdByCode(3);
        QVERIFY(dm.ServiceTable.makeCurrent(renamed));
        // A field writes to the current record, so the order is fixed: make the row current, enter
        // edit mode, set the value, then post to complete the change.
        QVERIFY(dm.ServiceTable.edit());
        dm.ServiceTableName->setValue("ZDF neo");
        dm.ServiceTable.post();
        // Positions count from 1, unlike the codes: record 3 is Первый канал, which has code 2.
        // The other three slide down or stay put, yet the dialog must report one moved service,
        // not several.
        QVERIFY(dm.ServiceTable.moveRecord(3, 1));  // Первый канал first
        // ZDF joins Sport and Первый канал leaves News.
        QVERIFY(dm.ServiceTable.setValueOf(dm.ServiceTable.rowIdByCode(3), *dm.ServiceTableFavIdx,
                                           std::int64_t{1}));
        // From 3 to 1 clears the News bit and keeps Sport.
        QVERIFY(dm.ServiceTable.setValueOf(dm.ServiceTable.rowIdByCode(2), *dm.ServiceTableFavIdx,
                                           std::int64_t{1}));

        // Compares with the saved state of the open file, so no file name is scripted. The trigger
        // returns while the dialog is still open, which is why the test can look it up among the
        // window's children and work on both.
        s.find<QAction>("CompareSavedItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("CompareDialog"));
        QVERIFY(dialog);
        // Visibility checks and mouse clicks on the dialog need it to be really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("CompareTabs"));
        QCOMPARE(tabs->count(), 10);
        QCOMPARE(tabs->tabText(9), QStringLiteral("Ambiguous names (0)"));
        QVERIFY(tabs->tabText(2).startsWith(QStringLiteral("Renamed (1)")));
        QVERIFY(tabs->tabText(3).startsWith(QStringLiteral("Moved (1)")));
        QVERIFY(tabs->tabText(0).endsWith(QStringLiteral("(0)")));
        // It opens on the first tab that lists something.
        QCOMPARE(tabs->currentIndex(), 2);
        // Memberships: every group before and after, by name or by number.
        QCOMPARE(tabs->tabText(4), QStringLiteral("Flags (0)"));
        QCOMPARE(tabs->tabText(5), QStringLiteral("Groups (2)"));
        clickTab(tabs, 5);
        auto* groupsView = dialog->findChild<QTableView*>(QStringLiteral("GroupsTab"));
        QVERIFY(groupsView->isVisible());
        // Keyed by service name so that the checks do not depend on the order of the rows. Column
        // 2 holds the name, 5 the groups before and 6 the groups after. A missing name yields an
        // empty list, which fails the comparison cleanly.
        QMap<QString, QStringList> groupChanges;
        for (int row = 0; row < groupsView->model()->rowCount(); ++row)
            groupChanges[groupsView->model()->index(row, 2).data().toString()] = {
                groupsView->model()->index(row, 5).data().toString(),
                groupsView->model()->index(row, 6).data().toString()};
        // The row goes under the new name, although the change is measured against a file that
        // still says ZDF.
        QCOMPARE(groupChanges.value(QStringLiteral("ZDF neo")),
                 (QStringList{QString(), QStringLiteral("Sport")}));
        QCOMPARE(groupChanges.value(QString::fromUtf8("Первый канал")),
                 (QStringList{QStringLiteral("Sport, News"), QStringLiteral("Sport")}));

        clickTab(tabs, 2);
        auto* renamedView = dialog->findChild<QTableView*>(QStringLiteral("RenamedTab"));
        QCOMPARE(renamedView->model()->rowCount(), 1);
        QCOMPARE(renamedView->model()->index(0, 5).data().toString(), QStringLiteral("ZDF"));
        QCOMPARE(renamedView->model()->index(0, 6).data().toString(), QStringLiteral("ZDF neo"));

        // A double click makes the service current in the main window.
        QVERIFY(dm.ServiceTable.makeCurrent(dm.ServiceTable.rowIdByCode(0)));
        // Item views take a double click as the press that selects, then the second click.
        QTest::mouseClick(renamedView->viewport(), Qt::LeftButton, {},
                          cellCentre(renamedView, 0, 2));
        QTest::mouseDClick(renamedView->viewport(), Qt::LeftButton, {},
                           cellCentre(renamedView, 0, 2));
        QCOMPARE(dm.ServiceTable.currentRowId(), renamed);
        // Page 0 is the TV page, where the renamed service is listed.
        QCOMPARE(s.find<QTabWidget>("PageControl1")->currentIndex(), 0);
        // Once the list is opened again the dialog's rows name nothing.
        s.dialogs().answers.push_back(UserDialogs::Answer::Discard);
        QVERIFY(s.window().OpenFduFile(list_));
        // Taken after the reload, as the baseline that the next double click must leave unchanged.
        const RowId current = dm.ServiceTable.currentRowId();
        QTest::mouseClick(renamedView->viewport(), Qt::LeftButton, {},
                          cellCentre(renamedView, 0, 2));
        QTest::mouseDClick(renamedView->viewport(), Qt::LeftButton, {},
                           cellCentre(renamedView, 0, 2));
        QCOMPARE(dm.ServiceTable.currentRowId(), current);

        // Sorting by a column title: the moved list by place, both ways.
        clickTab(tabs, 3);
        auto* movedView = dialog->findChild<QTableView*>(QStringLiteral("MovedTab"));
        QCOMPARE(movedView->model()->index(0, 2).data().toString(),
                 QString::fromUtf8("Первый канал"));
        QHeaderView* titles = movedView->horizontalHeader();
        // The click goes to the header's viewport, five pixels inside the left edge of section 2,
        // so that it hits the title of the name column.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
        QCOMPARE(movedView->horizontalHeader()->sortIndicatorSection(), 2);
        dialog->close();
    }

    void compareWithAnotherFileThatIsEqual() {
        WindowSession s({list_});
        QVERIFY(s.show());
        // The list is compared with its own file, so no difference can exist and the dialog must
        // show its label for that case.
        s.dialogs().openName = list_;
        s.find<QAction>("CompareItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("CompareDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("NoDifferencesLabel")));
        // A file that is no channel list is refused with a message.
        s.dialogs().openName = s.path("missing.fdu");
        s.find<QAction>("CompareItem")->trigger();
        QCOMPARE(s.dialogs().errors.size(), 1);
    }

    void applyOrderIsOneUndoStepWithAReport() {
        // The reference holds the services in another order and one service more.
        const QString reference = files_.filePath(QStringLiteral("reference.fdu"));
        // Against the list, ZDF comes first, Arte is new, and Первый канал and the radio service
        // are absent. That leaves three matches: ZDF, Das Erste and Say "hi". The last is in News
        // here but in no group in the list, so the favourites of the two files differ.
        QVERIFY(writeFduFile(reference, [](DemoBuilder& b) {
            b.addGroups({"Sport", "News"});
            const auto sat = b.addSatellite("Astra", 19.2, 255);
            const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "ARD");
            b.addService(tp, {.name = "ZDF", .svcId = 4});
            b.addService(tp, {.name = "Das Erste, HD", .svcId = 1});
            b.addService(tp, {.name = "Arte", .svcId = 9});
            b.addService(tp, {.name = "Say \"hi\"", .svcId = 2, .favIdx = 2});
        }));
        WindowSession s({list_});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        // Kept for the end of the test, where one undo has to bring back exactly this order.
        const QStringList before = s.column(tv, "Name");

        s.dialogs().openName = reference;
        s.find<QAction>("ApplyOrderItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("ApplyOrderDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // One sentence tells what Apply will change, following the options.
        auto* summary = dialog->findChild<QLabel*>(QStringLiteral("ApplyOrderSummary"));
        QVERIFY(summary->isVisible());
        // Only ZDF has to move, from fourth to first; the other three keep their order among
        // themselves. The two channels not in the reference are Первый канал and Radio, One.
        QCOMPARE(summary->text(),
                 QStringLiteral("Apply will move 1 of 4 TV channels and 0 of 1 radio channel. "
                                "2 channels of this list are not in the reference and stay "
                                "after them."));
        auto* scope = dialog->findChild<QComboBox*>(QStringLiteral("OrderScopeBox"));
        auto* start = dialog->findChild<QSpinBox*>(QStringLiteral("OrderStartBox"));
        auto* target = dialog->findChild<QComboBox*>(QStringLiteral("OrderTargetBox"));
        // The steps build on each other, each starting from the state the last one left. Choosing
        // TV only drops the radio service from the count. Start number 2 gives the order Первый
        // канал, ZDF, Das Erste, Say "hi": two channels move, and the unmatched one fills number
        // 1. With the Sport group as target, two of the three matches are added because Das Erste
        // is already a member.
        const struct {
            QWidget* widget;
            Qt::Key key;
            QString sentence;
        } steps[] = {
            {scope, Qt::Key_Down,
             QStringLiteral("Apply will move 1 of 4 TV channels. 1 channel of this list is not in "
                            "the reference and stays after them.")},
            {start, Qt::Key_Up,
             QStringLiteral("Apply will move 2 of 4 TV channels. The first of them takes number 2. "
                            "1 channel of this list is not in the reference and fills the numbers "
                            "before and after them.")},
            {start, Qt::Key_Down,
             QStringLiteral("Apply will move 1 of 4 TV channels. 1 channel of this list is not in "
                            "the reference and stays after them.")},
            {target, Qt::Key_Down,
             QStringLiteral("Apply will add 2 channels to the group 1 Sport; the order of the list "
                            "stays.")},
            {target, Qt::Key_Up,
             QStringLiteral("Apply will move 1 of 4 TV channels. 1 channel of this list is not in "
                            "the reference and stays after them.")},
        };
        // The last step returns to the order of the list, so Apply below runs with TV only, start
        // number 1 and the list as target.
        for (const auto& step : steps) {
            step.widget->setFocus();
            QTest::keyClick(step.widget, step.key);
            // Read straight after the key with no waiting, so the summary has to be updated within
            // the key's own handling.
            QCOMPARE(summary->text(), step.sentence);
        }
        auto* favourites = dialog->findChild<QCheckBox*>(QStringLiteral("TakeFavouritesBox"));
        // Aims near the left edge, where the box itself is drawn; the middle of a wide check box
        // can lie beyond the area that reacts.
        QTest::mouseClick(favourites, Qt::LeftButton, {}, QPoint(8, favourites->height() / 2));
        QVERIFY(favourites->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ApplyButton")),
                          Qt::LeftButton);

        const QString report =
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("ApplyOrderReport"))->toPlainText();
        // The sentence about what will change gives way to the report of what was done, in a
        // dialog that stays open.
        QVERIFY(!summary->isVisible());
        QVERIFY2(report.contains(QStringLiteral("Matched: 3")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Only in the reference: 1")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("\"Arte\"")), qPrintable(report));
        // The three matches come first in the order of the reference, and Первый канал, which it
        // lacks, follows them.
        QCOMPARE(s.column(tv, "Name"),
                 (QStringList{QStringLiteral("ZDF"), QStringLiteral("Das Erste, HD"),
                              QStringLiteral("Say \"hi\""), QString::fromUtf8("Первый канал")}));
        QVERIFY(s.window().hasUnsavedChanges());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CloseButton")),
                          Qt::LeftButton);

        QCOMPARE(s.find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Apply the order of a reference file"));
        // A single call must take back everything Apply did, the order and the favourites
        // together.
        QVERIFY(s.dm().undo());
        // The undo went straight to the data module, so the window's page handler is called by
        // hand before the grid is read again.
        s.window().PageControl1Change();
        QCOMPARE(s.column(tv, "Name"), before);
    }

    void printLaysOutEveryRowOnNumberedPages() {
        TextTable table;
        table.titles = {"N", "Name"};
        // Enough rows to need more than one page, which the numbering and the page count below
        // depend on.
        for (int i = 1; i <= 300; ++i)
            table.rows.push_back({std::to_string(i), "Channel " + std::to_string(i)});
        const QString pdf = files_.filePath(QStringLiteral("list.pdf"));
        QPdfWriter writer(pdf);
        const PrintedTable pages = printTextTable(writer, table, QStringLiteral("list.fdu"));
        QVERIFY(pages.pages > 1);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Counts the page objects in the PDF itself. The line break in the pattern keeps the page
        // tree entry, "/Type /Pages", from being counted as a page.
        QCOMPARE(static_cast<int>(file.readAll().count("/Type /Page\n")) + static_cast<int>(0),
                 pages.pages);
        QCOMPARE(pages.fit.orientation, PageOrientation::Portrait);
        QCOMPARE(pages.fit.scale, 1.0);
        QCOMPARE(pages.elidedCells, 0);
    }

    // The demo's TV page fits a portrait A4 with every name and title whole; the
    // same page with its names three times over is turned to landscape, still whole.
    void printFitsTheDemoTvPageAndCutsNoText() {
        const QString demo = files_.filePath(QStringLiteral("demo.fdu"));
        QVERIFY(writeDemoFile(demo));
        WindowSession s({demo});
        QVERIFY(s.show());
        const TextTable tv = gridTextTable(s.dm(), *s.find<DBGrid>("SVC_TVGridEh"));
        QVERIFY(tv.rows.size() > 5);
        TextTable wide = tv;
        for (int copy = 0; copy < 2; ++copy) {
            // Column 1 is the name. Each pass adds one title and one cell to each row, so titles
            // and rows stay equally long.
            wide.titles.push_back(tv.titles[1]);
            for (std::size_t r = 0; r < wide.rows.size(); ++r)
                wide.rows[r].push_back(tv.rows[r][1]);
        }

        const struct {
            const char* what;
            // Held by reference, so both tables must outlive this array.
            const TextTable& table;
            PageOrientation orientation;
            // A4 measures about 595 by 842 points and the width comes first in the box, so the
            // first number tells portrait from landscape.
            const char* mediaBox;
        } cases[] = {{"TV page", tv, PageOrientation::Portrait, "/MediaBox [0 0 595"},
                     {"wide TV page", wide, PageOrientation::Landscape, "/MediaBox [0 0 842"}};
        for (const auto& c : cases) {
            const QString pdf = files_.filePath(QString::fromUtf8(c.what) + ".pdf");
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            // Starts from the opposite orientation, so the check fails if turnPageToFit leaves the
            // printer as it found it.
            printer.setPageOrientation(c.orientation == PageOrientation::Portrait
                                           ? QPageLayout::Landscape
                                           : QPageLayout::Portrait);
            QCOMPARE(turnPageToFit(printer, c.table), c.orientation);
            const PrintedTable printed = printTextTable(printer, c.table, demo);
            // Printing works out the fit again and must agree with the turn made before it, at
            // full size and with no cell shortened.
            QCOMPARE(printed.fit.orientation, c.orientation);
            QCOMPARE(printed.fit.scale, 1.0);
            QVERIFY2(!printed.fit.cut && printed.elidedCells == 0, c.what);

            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Looks into the finished file, because the values returned above would not show a
            // page that came out the wrong way round.
            QVERIFY2(file.readAll().contains(c.mediaBox), c.what);
        }
    }
};

// Supplies main. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestExchangeDialogs)
#include "test_exchange_dialogs.moc"
