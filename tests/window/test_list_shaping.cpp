// Shaping a list as a user does it: keyboard moves and deletes, name cells that keep to
// what the file stores, filling favourite groups from the channel lists, and the saved
// file read back.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "textcoding/Cp1251.h"
#include "window/ChannelDrag.h"
#include "window/ReplaceNamesDialog.h"
#include "window/SearchBox.h"
#include "window/SortDialog.h"
#include "window/SpinEditItem.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace mivora;

namespace {

// Works in a real window the way a user does, with keys, clicks, drops and dialogs, and then
// checks the grid, the status text and often the saved file. initTestCase writes one small
// database, and open() gives each test a fresh copy of it with a new session, so no test sees
// another's edits. tvNamesInFile and groupInFile load the saved copy into a data module of their
// own, which proves what reached the file and not just what the window shows. Dialogs that block
// are worked through whenOpened, which has to be called before the action that opens them.
constexpr int kChannels = 40;

// Astra: TV 1 ... TV 40 and two radio channels, TV 1 and TV 2 in group "Sport";
// "Selector" is stored after a code-page selector byte.
void shapingDatabase(DemoBuilder& b) {
    b.addGroups({"Sport", "News"});
    const auto astra = b.addSatellite("Astra", 19.2, 255);
    const auto tp = b.addTransponder(astra, 11494, 22000, 1, 1, 1, "A1");
    // SvcId runs from 101 to 140. favIdx is a bit mask in which bit 0 is the first group, so the
    // value 1 puts TV 1 and TV 2 into "Sport".
    for (int i = 1; i <= kChannels; ++i)
        b.addService(
            tp, {.name = "TV " + std::to_string(i), .svcId = 100 + i, .favIdx = i <= 2 ? 1u : 0u});
    b.addService(tp, {.name = "Radio A", .svcId = 900, .radio = true});
    b.addService(tp, {.name = "Radio B", .svcId = 901, .radio = true});
    // Not marked as radio, so it is the 41st TV channel, and its SvcId of 902 is the highest among
    // them.
    b.addService(tp, {.name = "Selector", .svcId = 902, .codePage = 5});
}

QStringList tvNamesInFile(const QString& path) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    QStringList names;
    // A failed load returns a marker instead of an empty list, so the comparison in the test shows
    // what went wrong.
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return {QStringLiteral("<not loaded>")};
    // The names come in table order, so the result also shows the order of the list as saved.
    for (RowId id : dm.ServiceTable.rows())
        if (dm.ServiceTable.valueOf(id, *dm.ServiceTableTypCh).asInteger() == 1)
            names << fromCp1251(dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText());
    return names;
}

// Returns -1 when no column shows the field; an index made from that is invalid.
int columnOf(DBGrid* grid, const char* fieldName) {
    for (int c = 0; c < grid->tableModel()->columnCount(); ++c)
        if (grid->tableModel()->fieldAt(c)->name() == fieldName)
            return c;
    return -1;
}

QLineEdit* openCellEditor(DBGrid* grid, int row, const char* fieldName) {
    const QModelIndex index = grid->model()->index(row, columnOf(grid, fieldName));
    grid->setCurrentIndex(index);
    grid->setFocus();
    grid->edit(index);
    // Null when the cell did not open a line editor, so callers check the result before typing.
    return qobject_cast<QLineEdit*>(grid->indexWidget(index));
}

QStringList groupInFile(const QString& path, int bit) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    QStringList names;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return {QStringLiteral("<not loaded>")};
    // bit counts from zero: 0 tests the mask 1 for "Sport" and 1 tests the mask 2 for "News".
    // Members come in table order, so a group has no separate order here.
    for (RowId id : dm.ServiceTable.rows())
        if (dm.ServiceTable.valueOf(id, *dm.ServiceTableFavIdx).asInteger() & (1 << bit))
            names << fromCp1251(dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText());
    return names;
}

// Dragged channels passing over a widget and let go at a point, as a drag from another
// widget delivers them.
void dropChannels(QWidget* target, const QPoint& at, const std::vector<RowId>& services,
                  bool release = true) {
    // The events merely borrow the mime data, so it has to outlive all three of them.
    std::unique_ptr<QMimeData> data(channelDragData(services));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    // Stopping here leaves the drag hovering, for tests of what a target does before anything is
    // dropped.
    if (!release)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

// Works the dialog that the next modal run opens, then lets it go on.
template <typename Dialog>
void whenOpened(std::function<void(Dialog&)> work) {
    // The timer fires once the dialog's event loop runs. work is captured by value because this
    // function has returned by then. If the active modal widget is not a Dialog, work is not
    // called.
    QTimer::singleShot(0, [work] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            work(*dialog);
    });
}

void chooseItem(QComboBox* combo, const QString& text) {
    // A text that is not in the list gives -1, which clears the choice instead of keeping the old
    // one.
    combo->setCurrentIndex(combo->findText(text));
}

QPoint rowCentre(DBGrid* grid, int row) {
    return grid->visualRect(grid->model()->index(row, 1)).center();
}

}  // namespace

class TestListShaping : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString original_;

    QString workPath() const { return files_.filePath(QStringLiteral("work.fdu")); }
    std::unique_ptr<WindowSession> open() {
        // QFile::copy does not overwrite, so the copy left by the previous test has to go first.
        QFile::remove(workPath());
        if (!QFile::copy(original_, workPath()))
            return nullptr;
        auto s = std::make_unique<WindowSession>(QStringList{workPath()});
        // A fixed size, so that the rows the tests click are laid out the same way each time.
        s->window().resize(1100, 700);
        if (!s->show())
            return nullptr;
        return s;
    }
    static QString statusText(WindowSession& s) {
        return s.find<QLabel>("TBXStatusBar1Hint")->text();
    }
    static QStringList selectedNames(WindowSession& s, DBGrid* grid) {
        QStringList names;
        // Lists the names from top to bottom, whatever the order in which the rows were clicked.
        for (int row = 0; row < s.rows(grid); ++row)
            if (grid->selectionModel()->isRowSelected(row, {}))
                names << s.cell(grid, row, "Name");
        return names;
    }

private slots:
    void initTestCase() {
        original_ = files_.filePath(QStringLiteral("shaping.fdu"));
        QVERIFY(writeFduFile(original_, shapingDatabase));
    }

    void ctrlArrowsMoveTheSelectedBlockOfASearchedList() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        QTest::keyClicks(s->find<SearchBox>("TvSearchEdit"), QStringLiteral("TV 3"));
        QCOMPARE(s->rows(tv), 11);  // TV 3, TV 30 ... TV 39
        s->clickRow(tv, 0);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          tv->visualRect(tv->model()->index(2, 1)).center());
        QCOMPARE(selectedNames(*s, tv), (QStringList{"TV 3", "TV 30", "TV 31"}));
        tv->setFocus();

        // At the top of what the list shows the block stays, however many rows the search hides.
        QTest::keyClick(tv, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(s->column(tv, "Name").mid(0, 4), (QStringList{"TV 3", "TV 30", "TV 31", "TV 32"}));
        // A move that changes nothing must not leave an undo step.
        QVERIFY(!s->find<QAction>("UndoItem")->isEnabled());

        // One step down moves the block of three past a single visible row, so TV 32 comes out on
        // top.
        QTest::keyClick(tv, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(s->column(tv, "Name").mid(0, 4), (QStringList{"TV 32", "TV 3", "TV 30", "TV 31"}));
        // Marker, highlight and position field stay with the row clicked last.
        QCOMPARE(selectedNames(*s, tv), (QStringList{"TV 3", "TV 30", "TV 31"}));
        // TV 31 was clicked last and moved from row 2 to row 3. The view, the table model, the
        // current record and the position field all have to follow it.
        QCOMPARE(tv->currentIndex().row(), 3);
        QCOMPARE(tv->tableModel()->currentRow(), 3);
        QCOMPARE(fromCp1251(s->dm().ServiceTableName->asText()), QStringLiteral("TV 31"));
        QCOMPARE(s->find<SpinEditItem>("TBXSpinEditItem1")->text(), s->cell(tv, 3, "N"));

        QTest::keyClick(tv, Qt::Key_End, Qt::ControlModifier);
        // Of the 11 rows found, 8 are not in the block, so it now starts at index 8.
        QCOMPARE(s->column(tv, "Name").mid(8), (QStringList{"TV 3", "TV 30", "TV 31"}));
        QVERIFY(s->window().SaveItemClick());
        const QStringList saved = tvNamesInFile(workPath());
        // In the file the block stands right after TV 39, the last row the search shows, although
        // TV 40 and Selector are hidden further down.
        QCOMPARE(saved.mid(saved.indexOf(QStringLiteral("TV 39")), 4),
                 (QStringList{"TV 39", "TV 3", "TV 30", "TV 31"}));
    }

    void delDeletesRowsButInACellEditorOneCharacter() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        const int rows = s->rows(tv);
        QLineEdit* edit = openCellEditor(tv, 4, "Name");
        QVERIFY(edit);
        QTRY_VERIFY(edit->hasFocus());
        // Home also drops the selection the editor opens with; otherwise Delete would clear the
        // whole name.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("V 5"));
        QCOMPARE(s->rows(tv), rows);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(s->cell(tv, 4, "Name"), QStringLiteral("V 5"));

        tv->setFocus();
        s->clickRow(tv, 6);
        // Row 6 is TV 7, so TV 8 moves up into its place.
        QTest::keyClick(tv, Qt::Key_Delete);
        QCOMPARE(s->rows(tv), rows - 1);
        QCOMPARE(s->cell(tv, 6, "Name"), QStringLiteral("TV 8"));
    }

    void nameCellsKeepToTheStoredBytesAndNameWhatCannotBeStored() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        QLineEdit* edit = openCellEditor(tv, 0, "Name");
        QVERIFY(edit);
        edit->selectAll();
        // Forty characters are typed and the editor stops at 32.
        QTest::keyClicks(edit, QString(40, QLatin1Char('x')));
        QCOMPARE(edit->text().size(), 32);
        QCOMPARE(statusText(*s),
                 QStringLiteral("The file keeps at most 32 characters of this name"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Ok "));
        // Sent as a key event that carries the text, since the letter has no plain key of its own.
        // Windows-1251 has no such letter, so a question mark is stored.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("Ş"),
                            Qt::NoModifier);
        QCOMPARE(statusText(*s), QStringLiteral("Ş cannot be stored in the file; it becomes ?"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(s->cell(tv, 0, "Name"), QStringLiteral("Ok ?"));

        // A name stored after a selector byte keeps one byte less.
        const int selector = s->column(tv, "Name").indexOf(QStringLiteral("Selector"));
        QVERIFY(selector >= 0);
        edit = openCellEditor(tv, selector, "Name");
        QVERIFY(edit);
        // 32 bytes less the one for the selector leaves 31.
        QCOMPARE(edit->maxLength(), 31);
        edit->selectAll();
        QTest::keyClicks(edit, QString(40, QLatin1Char('y')));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(s->cell(tv, selector, "Name"), QString(31, QLatin1Char('y')));
        QVERIFY(s->window().SaveItemClick());
        QVERIFY(tvNamesInFile(workPath()).contains(QString(31, QLatin1Char('y'))));
    }

    void favouriteGroupsFillFromAPickerAndFromDraggedChannels() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        // Finds a channel by its stored bytes, which equal the text here because the names are
        // plain ASCII.
        auto channel = [&](const char* name) {
            for (RowId id : dm.ServiceTable.rows())
                if (dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText() == name)
                    return id;
            return kNoRow;
        };
        // Dragged channels passing over the page tabs open the page under them.
        QTabBar* tabs = s->find<QTabWidget>("PageControl1")->tabBar();
        dropChannels(tabs, tabs->tabRect(2).center(), {channel("TV 5")}, false);
        QCOMPARE(s->find<QTabWidget>("PageControl1")->currentIndex(), 2);

        DBGrid* groups = s->grid("DBGridEh6");
        DBGrid* sport = s->grid("DBGridEh9");
        s->clickRow(groups, 0);
        QCOMPARE(s->column(sport, "SeviceName"), (QStringList{"TV 1", "TV 2"}));

        // Ins offers the TV channels that are not in the group; a search narrows them.
        s->dialogs().channelSearch = QStringLiteral("TV 3");  // TV 3, TV 30 ... TV 39
        // Positions in the narrowed list TV 3, TV 30, TV 31 and so on, so 0 and 2 pick TV 3 and TV
        // 31.
        s->dialogs().channelPicks = {0, 2};
        sport->setFocus();
        QTest::keyClick(sport, Qt::Key_Insert);
        QVERIFY(s->dialogs().channelChoice);
        // 40 channels less the 2 already in the group, plus Selector, makes 39. The radio channels
        // are not offered, and the lines are counted before the search narrows them.
        QCOMPARE(s->dialogs().channelChoice->lines.size(), kChannels - 2 + 1);
        QCOMPARE(s->column(sport, "SeviceName"), (QStringList{"TV 1", "TV 2", "TV 3", "TV 31"}));
        QCOMPARE(statusText(*s), QStringLiteral("Added 2 channels to Sport"));
        QVERIFY(s->find<QMenu>("FavPopupMenu")
                    ->actions()
                    .contains(s->find<QAction>("AddChannelsItem")));

        // Into the list at a place, and onto another group's row; a radio channel stays out
        // of the TV list.
        dropChannels(sport->viewport(), rowCentre(sport, 1), {channel("TV 7"), channel("Radio A")});
        // TV 7 lands before TV 2, the row under the pointer, and Radio A is left out.
        QCOMPARE(s->column(sport, "SeviceName"),
                 (QStringList{"TV 1", "TV 7", "TV 2", "TV 3", "TV 31"}));
        dropChannels(groups->viewport(), rowCentre(groups, 1), {channel("TV 9"), channel("TV 8")});
        QCOMPARE(statusText(*s), QStringLiteral("Added 2 channels to News"));

        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(groupInFile(workPath(), 0),
                 (QStringList{"TV 1", "TV 7", "TV 2", "TV 3", "TV 31"}));
        // Dropped as TV 9, TV 8 but saved as TV 8, TV 9: a drop on the group's row keeps the
        // list's own order.
        QCOMPARE(groupInFile(workPath(), 1), (QStringList{"TV 8", "TV 9"}));
        // The first undo takes back the drop onto News, so Sport stays as it was; the second
        // removes TV 7. Saving in between does not clear the steps.
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(s->column(sport, "SeviceName"),
                 (QStringList{"TV 1", "TV 7", "TV 2", "TV 3", "TV 31"}));
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(s->column(sport, "SeviceName"), (QStringList{"TV 1", "TV 2", "TV 3", "TV 31"}));
    }

    void sortOnceKeepASortedOrderAndReplaceInNames() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        // Sorted by the SID title, descending: "Keep this order" makes it the list's order.
        const int sid = columnOf(tv, "SvcId");
        s->window().TpDBGridTitleClick(tv, sid);
        // The first click on the title sorts upwards and the second downwards, so Selector with
        // 902 leads and TV 40 with 140 follows.
        s->window().TpDBGridTitleClick(tv, sid);
        QCOMPARE(s->cell(tv, 1, "Name"), QStringLiteral("TV 40"));
        s->find<QAction>("KeepOrderItem")->trigger();
        // The order stays while the sort is gone: the rows themselves now stand this way, and the
        // number column counts from 1 again.
        QVERIFY(!s->dm().ServiceTable.isSorted());
        for (ColumnSortMarker marker : tv->titles()->markers())
            QCOMPARE(marker, ColumnSortMarker::None);
        QCOMPARE(s->column(tv, "Name").mid(0, 3), (QStringList{"Selector", "TV 40", "TV 39"}));
        QCOMPARE(s->cell(tv, 0, "N"), QStringLiteral("1"));

        // Sort once by name: numbers by value.
        whenOpened<SortDialog>([](SortDialog& dialog) {
            chooseItem(dialog.findChild<QComboBox*>("SortKey1"), QStringLiteral("Name"));
            dialog.findChild<QPushButton*>("SortButton")->click();
        });
        s->find<QAction>("SortChannelsItem")->trigger();
        // By plain text TV 10 would follow TV 1; comparing the digits as numbers puts TV 2 there.
        QCOMPARE(s->column(tv, "Name").mid(0, 4),
                 (QStringList{"Selector", "TV 1", "TV 2", "TV 3"}));
        QCOMPARE(s->column(tv, "Name").last(), QStringLiteral("TV 40"));
        QVERIFY(statusText(*s).startsWith(QStringLiteral("Sorted: ")));

        // Replace in names: the preview lists every change as it is typed.
        whenOpened<ReplaceNamesDialog>([](ReplaceNamesDialog& dialog) {
            chooseItem(dialog.findChild<QComboBox*>("ReplaceScope"),
                       QStringLiteral("all TV channels"));
            QTest::keyClicks(dialog.findChild<QLineEdit*>("ReplaceFind"),
                             QStringLiteral("^TV (\\d)$"));
            dialog.findChild<QCheckBox*>("ReplaceRegex")->setChecked(true);
            QTest::keyClicks(dialog.findChild<QLineEdit*>("ReplaceWith"),
                             QStringLiteral("Kanal 0\\1"));
            auto* preview = dialog.findChild<QTableView*>("ReplacePreview");
            // The pattern takes exactly one digit, so TV 1 to TV 9 match and TV 10 does not. For
            // TV 1 the group holds "1", and "Kanal 0\1" becomes "Kanal 01".
            QCOMPARE(preview->model()->rowCount(), 9);
            QCOMPARE(preview->model()->index(0, 1).data().toString(), QStringLiteral("Kanal 01"));
            QCOMPARE(dialog.findChild<QLabel*>("ReplaceCount")->text(),
                     QStringLiteral("9 names change"));
            dialog.findChild<QPushButton*>("ReplaceButton")->click();
        });
        s->find<QAction>("ReplaceNamesItem")->trigger();
        // Row 1 and not row 0, because Selector leads the list after the sort.
        QCOMPARE(s->cell(tv, 1, "Name"), QStringLiteral("Kanal 01"));
        QCOMPARE(statusText(*s), QStringLiteral("Replaced 9 names"));
        // The replacement is taken back through Undo, and TV 1 stands in the same row again.
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(s->cell(tv, 1, "Name"), QStringLiteral("TV 1"));
    }
};

QTEST_MAIN(TestListShaping)
#include "test_list_shaping.moc"
