// The Qt model over an in-memory table and the grid built on it.
#include "WindowTestFiles.h"
#include "database/TimeValues.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/GridColumn.h"
#include "window/TableModel.h"
#include "window/TextWidths.h"
#include "window/ValueText.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace mivora;

namespace {

// Follows data from a table through TableModel to DBGrid and back, without the main window. Each
// database test creates its own data module, calls DataModuleCreate and then fills it here with
// six services and one timer, so edits in one test do not reach the next. Changes are made at one
// end, in the table, the model or the grid's keys, and checked at the other. The last tests need
// no database: they parse and format times and dates, and compare cached text widths with Qt's
// own.
void fill(TDM_V2x& dm, CFdu& fdu) {
    DemoBuilder b(dm, fdu);
    b.addGroups({"G1"});
    const auto lnb = b.addLnb({});
    const auto sat = b.addSatellite("Astra", 19.2, lnb);
    const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "ARD");
    // Radio and TV alternate, so a filter on either kind leaves three of the six.
    for (int i = 1; i <= 6; ++i)
        b.addService(tp, {.name = "S" + std::to_string(i), .svcId = i, .radio = i % 2 == 0});
    // Starts at 23:30 on 1 March 2026 and lasts 60 minutes, so its end falls past midnight.
    b.addTimer(0, 2026, 3, 1, 23, 30, 60, 1, 1, 2);
    b.finish();
}

// Finds a column by its field's name, so the tests do not depend on column order. A field that is
// not shown gives -1, from which the model makes an invalid index.
int column(const TableModel& model, const char* field) {
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.fieldAt(c)->name() == field)
            return c;
    return -1;
}

}  // namespace

class TestGridModel : public QObject {
    Q_OBJECT

private slots:
    // Drives the table directly through filter, append, post, cancel, edit, move, delete, detach
    // and sort, and after the steps compares the model's rows with what the table should show.
    void followsTableChangesUnderTheTester() {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        fill(dm, fdu);
        TableModel model(dm.ServiceTable, dm.ServiceTable_DataSource,
                         shownColumns(dm.ServiceTable));
        // Attached before the first change, the tester checks the model's signals and indexes
        // through all the steps below and reports a violation as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Table& t = dm.ServiceTable;
        QCOMPARE(model.rowCount(), 6);

        t.setFilter("TypCh=1");
        QCOMPARE(model.rowCount(), 3);
        // A record being inserted shows as an extra row at the end until it is posted.
        t.append();
        // Three filtered rows and the pending one; being last, it has index 3.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.currentRow(), 3);
        QCOMPARE(model.index(3, column(model, "Name")).data().toString(),
                 QStringLiteral("New Channel"));
        // Makes the new record match the filter, so it keeps its row after the post. The next one
        // is posted without this and disappears.
        dm.ServiceTableTypCh->setValue(1);
        t.post();
        QCOMPARE(model.rowCount(), 4);
        // A new record that the filter hides leaves no row behind.
        t.append();
        QCOMPARE(model.rowCount(), 5);
        t.post();
        QCOMPARE(model.rowCount(), 4);
        t.append();
        t.cancel();
        QCOMPARE(model.rowCount(), 4);

        // One row's change is that row's signal, not a reset.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Both spies start here, so signals from the filtering and appending above are not
        // counted.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        t.first();
        t.edit();
        dm.ServiceTableName->setValue("Renamed");
        t.post();
        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(model.index(0, column(model, "Name")).data().toString(),
                 QStringLiteral("Renamed"));
        // Moving and deleting must not reset the model either: a reset makes views drop their
        // selection and current cell. The reset count is checked again after both.
        t.moveRecord(1, 4);
        t.last();
        t.deleteRecord();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(resets.size(), 0);

        // Detached, the model shows nothing; the outermost attach brings the rows back.
        dm.DetachTables();
        dm.DetachTables();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.index(0, 0).isValid());
        dm.AttachTables();
        // Detaching nests: after two detaches the first attach still leaves the model empty.
        QCOMPARE(model.rowCount(), 0);
        dm.AttachTables();
        QCOMPARE(model.rowCount(), 3);
        // Sorting reorders the rows but must not lose the filter, so the count stays at three.
        t.setSortFields("Name");
        t.sortDefault();
        QCOMPARE(model.rowCount(), 3);
    }

    // Views ask for data at any moment, during painting too. If a read moved the table's cursor,
    // the current record would change under the user, so the cells are read in several roles and
    // the scroll events counted.
    void readingNeverMovesTheCursor() {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        fill(dm, fdu);
        int scrolls = 0;
        // The handler already installed is kept and called from the new one, so the module goes on
        // reacting to scrolling as usual.
        auto previous = dm.ServiceTable.afterScroll;
        dm.ServiceTable.afterScroll = [&](Table& t) {
            ++scrolls;
            previous(t);
        };
        TableModel model(dm.ServiceTable, dm.ServiceTable_DataSource,
                         shownColumns(dm.ServiceTable));
        model.boldRule = [](const TableModel&, int row) {
            return row == 2;
        };
        dm.ServiceTable.first();
        // Going to the first record may itself count as a scroll; only the reads below are of
        // interest.
        scrolls = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::CheckStateRole),
                                 int(TableModel::BoldRole), int(Qt::TextAlignmentRole)})
                    model.index(r, c).data(role);
        QCOMPARE(scrolls, 0);
        // Record numbers start at 1 while model rows start at 0, so this is still the first
        // record.
        QCOMPARE(dm.ServiceTable.recNo(), 1);
        QVERIFY(model.index(2, 0).data(TableModel::BoldRole).toBool());
        QVERIFY(!model.index(1, 0).data(TableModel::BoldRole).toBool());
    }

    // Takes three tables in turn: timers for times, dates and lookups, LNBs for a check box, and
    // services for text. setData leaves the record in edit state, so it takes a post or a cancel
    // to finish it.
    void editableColumnsAndValues() {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        fill(dm, fdu);
        QStringList errors;
        TableModel timers(dm.AlarmTable, dm.AlarmTableSource, shownColumns(dm.AlarmTable));
        // Collects the messages. Exactly two are expected at the end, which also shows that the
        // accepted edits reported nothing.
        timers.errorHandler = [&](const QString& m) {
            errors << m;
        };
        const int start = column(timers, "STime");
        const int end = column(timers, "ETime");
        const int date = column(timers, "SDate");
        const int days = column(timers, "alarmDaysName");
        const int mode = column(timers, "alarmModeName");
        QCOMPARE(timers.index(0, start).data().toString(), QStringLiteral("23:30"));
        // 23:30 plus 60 minutes is 24:30, shown as 0:30 of the next day.
        QCOMPARE(timers.index(0, end).data().toString(), QStringLiteral("0:30"));
        QCOMPARE(timers.index(0, date).data().toString(), QStringLiteral("01/03/26"));
        QCOMPARE(timers.index(0, days).data().toString(), QStringLiteral("Mo."));
        // Calculated and read-only columns cannot be edited; lookups can, by their key.
        QVERIFY(!(timers.flags(timers.index(0, end)) & Qt::ItemIsEditable));
        QVERIFY(!(timers.flags(timers.index(0, days)) & Qt::ItemIsEditable));
        QVERIFY(timers.flags(timers.index(0, mode)) & Qt::ItemIsEditable);

        // An edit puts the record into edit state; the end time follows at once.
        QVERIFY(timers.setData(timers.index(0, start), QStringLiteral("22:00")));
        // The record is not posted yet, so the end time must come from the pending values: 22:00
        // plus 60 minutes is 23:00.
        QCOMPARE(dm.AlarmTable.state(), TableState::Edit);
        QCOMPARE(timers.index(0, end).data().toString(), QStringLiteral("23:00"));
        // A lookup column takes the key, here 2, and shows the text that belongs to it.
        QVERIFY(timers.setData(timers.index(0, mode), QVariant::fromValue<qlonglong>(2)));
        QCOMPARE(timers.index(0, mode).data().toString(), QString::fromUtf8("Ежедневно"));
        // Bad input is refused with a message and changes nothing.
        QVERIFY(!timers.setData(timers.index(0, start), QStringLiteral("25:99")));
        // The 31st of February has the right form but is no date, so checking the pattern alone
        // would let it through.
        QVERIFY(!timers.setData(timers.index(0, date), QStringLiteral("31/02/26")));
        QCOMPARE(errors.size(), 2);
        // A refused edit must not throw away the earlier one that is still pending.
        QCOMPARE(timers.index(0, start).data().toString(), QStringLiteral("22:00"));
        // Esc drops the pending changes.
        timers.cancelEdit();
        QCOMPARE(dm.AlarmTable.state(), TableState::Browse);
        QCOMPARE(timers.index(0, start).data().toString(), QStringLiteral("23:30"));

        TableModel lnbs(dm.LnbTable, dm.LnbTable_DataSource, shownColumns(dm.LnbTable));
        const int power = column(lnbs, "LnbPower");
        QVERIFY(lnbs.flags(lnbs.index(0, power)) & Qt::ItemIsUserCheckable);
        QCOMPARE(lnbs.index(0, power).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A check box column is written through the check state role, not as edited text.
        QVERIFY(lnbs.setData(lnbs.index(0, power), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(lnbs.index(0, power).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(lnbs.headerData(column(lnbs, "Freq"), Qt::Horizontal).toString(),
                 QStringLiteral("Freq\\Single"));

        // Texts go in as Windows-1251, cut to the field's size.
        TableModel services(dm.ServiceTable, dm.ServiceTable_DataSource,
                            shownColumns(dm.ServiceTable));
        const int name = column(services, "Name");
        // The check mark has no place in Windows-1251 and is stored as a question mark, while the
        // Cyrillic letters survive.
        QVERIFY(services.setData(services.index(0, name), QString::fromUtf8("Первый канал ✓")));
        dm.ServiceTable.post();
        QCOMPARE(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(0), *dm.ServiceTableName).asText(),
                 cp1251FromUtf8("Первый канал ?"));
        QVERIFY(
            !(services.flags(services.index(0, column(services, "SatName"))) & Qt::ItemIsEditable));
    }

    // Moves first in the table and looks at the grid, then presses keys in the grid and looks at
    // the table. After that it edits cells by keyboard, once to keep the change and once to drop
    // it.
    void gridAndTableShareTheCurrentRow() {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        fill(dm, fdu);
        DBGrid grid(QStringLiteral("SVC_TVGridEh"));
        // The grid owns the model as its parent. Being declared after the data module, the grid is
        // destroyed first, so the model never outlives its table.
        auto* model = new TableModel(dm.ServiceTable, dm.ServiceTable_DataSource,
                                     shownColumns(dm.ServiceTable), &grid);
        grid.setTableModel(model);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        dm.ServiceTable.first();
        dm.ServiceTable.next();
        dm.ServiceTable.next();
        // Two steps on from the first record is record 3, which is row 2 in the grid.
        QCOMPARE(grid.currentIndex().row(), 2);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(dm.ServiceTable.recNo(), 4);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(dm.ServiceTable.recNo(), 1);

        // Typed text searches the current column.
        grid.setCurrentIndex(model->index(0, column(*model, "Name")));
        // The lower-case letter must still find S5, and the second key must extend the search
        // rather than start a new one.
        QTest::keyClicks(&grid, QStringLiteral("s5"));
        QCOMPARE(dm.ServiceTable.recNo(), 5);

        // F2 edits the cell; leaving the row posts the record, Esc drops it.
        QTest::keyClick(&grid, Qt::Key_F2);
        // The view hands out the open editor by its index; null here means that F2 did not open
        // one.
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        QVERIFY(editor);
        // With the old text selected, typing replaces it instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Five"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits after the editor has seen the key.
        QTRY_COMPARE(dm.ServiceTable.state(), TableState::Edit);
        QTest::keyClick(&grid, Qt::Key_Up);
        // Moving up posted the record without a separate command, so the table is already back in
        // browse state.
        QCOMPARE(dm.ServiceTable.state(), TableState::Browse);
        QCOMPARE(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(4), *dm.ServiceTableName).asText(),
                 std::string("Five"));

        QTest::keyClick(&grid, Qt::Key_F2);
        // Up has moved to row 3, so a different editor is open and the earlier pointer must not be
        // used.
        editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Four"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(dm.ServiceTable.state(), TableState::Edit);
        // The model shows the pending name before it is posted; after Esc the table still holds
        // S4.
        QCOMPARE(model->index(3, column(*model, "Name")).data().toString(), QStringLiteral("Four"));
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(dm.ServiceTable.state(), TableState::Browse);
        QCOMPARE(dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(3), *dm.ServiceTableName).asText(),
                 std::string("S4"));
    }

    void gridTimesAndDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("expected");  // -1: refused
        QTest::newRow("H:MM") << QStringLiteral("1:30") << qlonglong(timeOfDay(1, 30));
        QTest::newRow("HH:MM") << QStringLiteral("23:59") << qlonglong(timeOfDay(23, 59));
        // Input stops at hour 23, although a computed 24:00 is formatted as 0:00 in the test
        // below.
        QTest::newRow("hour 24") << QStringLiteral("24:00") << qlonglong(-1);
        QTest::newRow("no colon") << QStringLiteral("130") << qlonglong(-1);
    }

    void gridTimesAndDates() {
        QFETCH(QString, text);
        QFETCH(qlonglong, expected);
        const auto parsed = parseGridTime(text);
        // A refused text has no value; it is turned into -1 so that one column can hold both
        // outcomes.
        QCOMPARE(parsed ? qlonglong(*parsed) : qlonglong(-1), expected);
        QCOMPARE(QString::fromStdString(formatGridTime(timeOfDay(24, 0))), QStringLiteral("0:00"));
        // The two-digit year 26 is read as 2026.
        QCOMPARE(parseGridDate(QStringLiteral("15/12/26")).value_or(-1), dayNumber(2026, 12, 15));
        // 2025 is not a leap year, so the 29th of February is refused.
        QVERIFY(!parseGridDate(QStringLiteral("29/02/25")));
    }

    // Widths taken from the cache, the digit shortcut included, are the widths measured
    // text by text, in the fonts the system offers, at several sizes, plain and bold.
    void textWidthsAreTheMeasuredWidths() {
        // Picks texts where adding up single characters could go wrong: kerned pairs as in WAVE
        // and AVA, runs of 1 that some fonts draw closer together, and digits mixed with a sign,
        // point or space. The repeated 11 at the end asks for a text whose width has been
        // requested before.
        const QStringList fixed = {QString(),
                                   QStringLiteral("0"),
                                   QStringLiteral("1"),
                                   QStringLiteral("11"),
                                   QStringLiteral("7777"),
                                   QStringLiteral("8000"),
                                   QStringLiteral("11111111"),
                                   QStringLiteral("-1"),
                                   QStringLiteral("10.5"),
                                   QStringLiteral("Astra 19.2E"),
                                   QStringLiteral("WAVE"),
                                   QStringLiteral("AVA"),
                                   QString::fromUtf8("Первый канал"),
                                   QStringLiteral("0 1"),
                                   QStringLiteral("11")};
        QStringList texts = fixed;
        // Steps of 37 give 811 numbers from 0 to 29970, with one to five digits and varied
        // neighbours.
        for (int number = 0; number < 30000; number += 37)
            texts << QString::number(number);
        // Twelve families at most keep the running time bounded. The application's own font is
        // added in any case, as it may not be among them.
        QStringList families = QFontDatabase::families().mid(0, 12);
        families << QApplication::font().family();
        for (const QString& family : families)
            for (const int points : {8, 9, 10, 12})
                for (const bool bold : {false, true}) {
                    QFont font(family, points);
                    font.setBold(bold);
                    const QFontMetrics metrics(font);
                    // Widths hold for one font only, so each family, size and weight gets a fresh
                    // cache.
                    TextWidths widths(font);
                    for (const QString& text : texts)
                        QVERIFY2(widths.width(text) == metrics.horizontalAdvance(text),
                                 qPrintable(family + QStringLiteral(": ") + text));
                }
    }
};

QTEST_MAIN(TestGridModel)
#include "test_grid_model.moc"
