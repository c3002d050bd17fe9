// Importing a transponder list, channels of another file and an order given as text,
// through the dialogs and the import panel as a user works them.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using namespace mivora;

namespace {

// Astra at 19.2E and Hot Bird at 13.0E: the list brings one transponder to Astra,
// a symbol rate for Hot Bird and a new satellite.
const QByteArray kList =
    "<satellites>\n"
    "<sat name=\"Astra 1KR/1L/1M/1N\" position=\"192\">\n"
    "<transponder frequency=\"11494000\" symbol_rate=\"22000000\" polarization=\"0\"/>\n"
    "<transponder frequency=\"11538500\" symbol_rate=\"22000000\" polarization=\"3\"/>\n"
    "</sat>\n"
    "<sat name=\"Hot Bird\" position=\"130\">\n"
    "<transponder frequency=\"11766000\" symbol_rate=\"29900000\" polarization=\"1\"/>\n"
    "</sat>\n"
    "<sat name=\"Amos\" position=\"-40\">\n"
    "<transponder frequency=\"10722000\" symbol_rate=\"27500000\" polarization=\"0\"/>\n"
    "</sat>\n"
    "</satellites>\n";

// Clicks near the left edge, on the box itself. A check box can be wider than its label, and a
// click on the empty part beyond the text does not toggle it.
void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Picks an entry of a combo box with the keyboard, as a user without a mouse does.
void choose(QComboBox* box, int index) {
    // Each key press moves one entry, and the loops end only when the index is reached. It must
    // therefore be an existing entry that can be selected.
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

}  // namespace

// Each test puts a file name into the session's dialogs, triggers a menu action, works the dialog
// or panel that opens, and then compares the tables or the grid with what the file should have
// brought. The name has to be set before the trigger, because the action asks for it. The two
// import tests also undo their change.
class TestImports : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString database_;

private slots:
    void initTestCase() { database_ = files_.filePath(QStringLiteral("two.fdu")); }
    // Runs before each test and writes the database anew, so no test sees what another left in the
    // file.
    void init() { QVERIFY(writeFduFile(database_, twoSatelliteDatabase)); }

    // Imports the list above with one satellite ticked by hand, checks preview, notes and limits
    // before applying, and afterwards checks the stored data and that a single undo removes it
    // all.
    void transponderListThroughTheDialog() {
        WindowSession s({database_});
        QVERIFY(s.show());
        DBGrid* transponders = s.grid("TpDBGrid");
        // Taken from the grid but later compared with the table's total as well, which works
        // because the grid shows all transponders.
        const int before = s.rows(transponders);
        const QString list = files_.filePath(QStringLiteral("list.xml"));
        QVERIFY(writeBytes(list, kList));
        s.dialogs().openName = list;
        s.find<QAction>("ImportTranspondersItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("TransponderImportDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        // The satellites the file has are ticked; Amos is not.
        auto* satellites = dialog->findChild<QTreeWidget*>(QStringLiteral("ImportSatelliteList"));
        // The satellites stand in the order of the file: Astra, Hot Bird, Amos.
        QCOMPARE(satellites->topLevelItemCount(), 3);
        QCOMPARE(satellites->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(satellites->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(satellites->topLevelItem(2)->checkState(0), Qt::Unchecked);
        auto* preview = dialog->findChild<QTreeWidget*>(QStringLiteral("ImportPreview"));
        // The preview has a row for each ticked satellite, so Amos is missing for now.
        QCOMPARE(preview->topLevelItemCount(), 2);
        QCOMPARE(preview->topLevelItem(0)->text(2), QStringLiteral("1"));  // 11539 V new
        QCOMPARE(preview->topLevelItem(1)->text(3), QStringLiteral("1"));  // 29900 for 27500
        auto* notes = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ImportNotesText"));
        // 11538500 kHz is not a whole number of MHz and is taken as 11539; the notes must mention
        // the frequency that the list really gave.
        QVERIFY2(notes->toPlainText().contains(QStringLiteral("11538.5 MHz")),
                 qPrintable(notes->toPlainText()));

        // Ticking Amos with "Add new satellites" brings it in as well.
        satellites->setCurrentItem(satellites->topLevelItem(2));
        satellites->setFocus();
        // Space toggles the current item, which is why the item is made current and the tree gets
        // the focus first.
        QTest::keyClick(satellites, Qt::Key_Space);
        QCOMPARE(satellites->topLevelItem(2)->checkState(0), Qt::Checked);
        clickBox(dialog->findChild<QCheckBox*>(QStringLiteral("ImportAddSatellitesBox")));
        auto* limits = dialog->findChild<QLabel*>(QStringLiteral("ImportLimitsLabel"));
        // The two satellites already there and Amos make three, counted before anything is
        // applied.
        QVERIFY2(limits->text().contains(QStringLiteral("3 of 250 satellites")),
                 qPrintable(limits->text()));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ApplyButton")),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // One new transponder for Astra and one for Amos. Hot Bird's exists already and only gets
        // another symbol rate.
        QCOMPARE(s.rows(transponders), before + 2);
        QCOMPARE(s.dm().SatelliteTable.totalCount(), 3);
        // The list gives 29900000 symbols per second, while the table stores thousands.
        QCOMPARE(s.dm()
                     .TrTable.storedValue(s.dm().TrTable.rowIdByCode(1), *s.dm().TrTableSr)
                     .asInteger(),
                 29900);
        QCOMPARE(s.find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Import a transponder list"));
        // The import is one undo step: the new satellite and both transponders go together.
        QVERIFY(s.dm().undo());
        QCOMPARE(s.dm().TrTable.totalCount(), before);
        QCOMPARE(s.dm().SatelliteTable.totalCount(), 2);
    }

    // Merges three channels that take different ways: Das Erste is already present, ZDF is
    // imported with its group, and 3sat is left out by hand.
    void channelsOfAnotherFileFromTheImportPanel() {
        const QString other = files_.filePath(QStringLiteral("other.fdu"));
        QVERIFY(writeFduFile(other, [](DemoBuilder& b) {
            b.addGroups({"Group 2"});
            const auto sat = b.addSatellite("Astra", 19.2, 255);
            // Lies 1 MHz beside the transponder in the user's own file, so matching by exact
            // frequency would miss it and offer Das Erste as new.
            const auto tp = b.addTransponder(sat, 11495, 22000, 1, 1, 1, "ARD");
            b.addService(tp, {.name = "Das Erste", .svcId = 1});
            b.addService(tp, {.name = "ZDF", .svcId = 8, .favIdx = 1});
            b.addService(tp, {.name = "3sat", .svcId = 9});
        }));
        WindowSession s({database_});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        // The clicked row is the place where the import will insert.
        s.clickRow(tv, 0);
        const QStringList before = s.column(tv, "Name");
        s.dialogs().openName = other;
        s.find<QAction>("MergeItem")->trigger();
        auto* dock = s.find<QDockWidget>("MergePanel");
        QVERIFY(dock && dock->isVisible());
        auto* tree = dock->findChild<QTreeWidget*>(QStringLiteral("MergeTree"));
        // The tree is nested as satellite, transponder, channel.
        QTreeWidgetItem* transponder = tree->topLevelItem(0)->child(0);
        QCOMPARE(transponder->childCount(), 3);
        // Das Erste is present though on a transponder 1 MHz away; 3sat is unticked by hand.
        QVERIFY(!transponder->child(0)->text(1).isEmpty());
        QCOMPARE(transponder->child(0)->checkState(0), Qt::Unchecked);
        tree->expandAll();
        tree->setCurrentItem(transponder->child(2));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(transponder->child(2)->checkState(0), Qt::Unchecked);
        // Chooses insertion behind the current row; with row 0 current, ZDF lands at index 1.
        choose(dock->findChild<QComboBox*>(QStringLiteral("MergeInsertBox")), 1);
        // Takes the groups along, which gives ZDF its one entry in FavTable.
        clickBox(dock->findChild<QCheckBox*>(QStringLiteral("MergeGroupsBox")));
        QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("MergeApplyButton")),
                          Qt::LeftButton);

        // The expected list has neither 3sat nor a second Das Erste.
        QStringList expected = before;
        expected.insert(1, QStringLiteral("ZDF"));
        QCOMPARE(s.column(tv, "Name"), expected);
        // ZDF was in their "Group 2", which is our group 2.
        QCOMPARE(s.dm().FavTable.totalCount(), 1);
        // The tree shows ZDF as present now.
        QVERIFY(!tree->topLevelItem(0)->child(0)->child(1)->text(1).isEmpty());
        QCOMPARE(s.find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Import channels from another file"));
        QVERIFY(s.dm().undo());
        // The undo went straight to the data module and not through the window's action, so the
        // page is refreshed here before the grid is read.
        s.window().PageControl1Change();
        QCOMPARE(s.column(tv, "Name"), before);
    }

    // Das Erste is missing from the reference and stands before the start number, so it keeps its
    // place. From number 2 on the reference order counts, which swaps Rai 1 and Rai 2.
    void applyOrderOfAnExportedListForTvOnlyFromANumber() {
        WindowSession s({database_});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        QCOMPARE(s.column(tv, "Name"), (QStringList{"Das Erste", "Rai 1", "Rai 2"}));
        const QString reference = files_.filePath(QStringLiteral("order.txt"));
        // The byte order mark and the space after Rai 2 must not spoil the matching. The mark is a
        // literal of its own because a hex escape takes in all hex digits that follow, and the 1
        // would become part of it.
        QVERIFY(writeBytes(reference,
                           "\xEF\xBB\xBF"
                           "1;Rai 2 ;\r\n2;Rai 1;\r\n3;Radio One;\r\n"));
        s.dialogs().openName = reference;
        s.find<QAction>("ApplyOrderItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("ApplyOrderDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A plain text list carries no favourites, so there is nothing to take over.
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("TakeFavouritesBox"))->isEnabled());
        // The second entry limits the order to TV channels.
        choose(dialog->findChild<QComboBox*>(QStringLiteral("OrderScopeBox")), 1);
        auto* start = dialog->findChild<QSpinBox*>(QStringLiteral("OrderStartBox"));
        start->setFocus();
        // One step up takes the start number from 1 to 2.
        QTest::keyClick(start, Qt::Key_Up);
        QCOMPARE(start->value(), 2);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ApplyButton")),
                          Qt::LeftButton);
        // Applying fills the report, so it is read after the click.
        const QString report =
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("ApplyOrderReport"))->toPlainText();
        // Rai 2 and Rai 1 are the two matches. Radio One, outside the chosen scope, is counted as
        // found only in the reference.
        QVERIFY2(report.contains(QStringLiteral("Matched: 2")), qPrintable(report));
        QCOMPARE(s.column(tv, "Name"), (QStringList{"Das Erste", "Rai 2", "Rai 1"}));
        // Radio One was left alone: the order was for TV only.
        QVERIFY2(report.contains(QStringLiteral("Only in the reference: 1")), qPrintable(report));
    }
};

QTEST_MAIN(TestImports)
#include "test_imports.moc"
