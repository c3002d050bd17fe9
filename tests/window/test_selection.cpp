// Working on many rows at once, as a user does it: Shift and Ctrl clicks, the commands on
// the selection with what the saved file then holds, block drags, and the search boxes.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "textcoding/Cp1251.h"
#include "window/SearchBox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace mivora;

namespace {

// The 40 TV channels are split at 20 between the two Astra transponders. Tests rely on both
// numbers, some as literals: 11 names contain "TV 3", 13 contain a 1, and TV 21 to TV 40 are the
// channels on 11600. Change either number and those expectations must change too.
constexpr int kAstraChannels = 40;

// Astra: two transponders, TV 1 ... TV 40 (SID 100 + i) and two radio channels;
// Hotbird: one transponder, "Eurosport", "Спорт Ёлка" and "Rai 1" (SID 28108).
// TV 1 and TV 2 are in group "Sport".
void selectionDatabase(DemoBuilder& b) {
    // "Sport" has to stay the first group: the loop below marks its members with favIdx 1, and
    // readBack tests that same lowest bit.
    b.addGroups({"Sport", "News"});
    const auto astra = b.addSatellite("Astra", 19.2, 255);
    const auto tp1 = b.addTransponder(astra, 11494, 22000, 1, 1, 1, "A1");
    const auto tp2 = b.addTransponder(astra, 11600, 22000, 1, 1, 2, "A2");
    for (int i = 1; i <= kAstraChannels; ++i)
        b.addService(
            i <= 20 ? tp1 : tp2,
            {.name = "TV " + std::to_string(i), .svcId = 100 + i, .favIdx = i <= 2 ? 1u : 0u});
    b.addService(tp1, {.name = "Radio A", .svcId = 900, .radio = true});
    b.addService(tp2, {.name = "Radio B", .svcId = 901, .radio = true});
    const auto hotbird = b.addSatellite("Hotbird", 13.0, 255);
    const auto tp3 = b.addTransponder(hotbird, 12111, 27500, 0, 1, 3, "H");
    b.addService(tp3, {.name = "Eurosport", .svcId = 501});
    b.addService(tp3, {.name = "Спорт Ёлка", .svcId = 502});
    b.addService(tp3, {.name = "Rai 1", .svcId = 28108});
}

// Copies of what readBack finds, so the result outlives the data module that loaded the file.
struct SavedFile {
    QStringList tv;       // TV channel names in channel-number order
    QStringList sport;    // channels of group "Sport"
    QStringList skipped;  // TV channels with Skip set
    int transponders = 0;
};

// Loads the file into a fresh data module, so a test sees what was really written and not what the
// window still holds in memory. A change or an undo shows up here only after another save. A file
// that does not load gives empty lists and 0 transponders.
SavedFile readBack(const QString& path) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    SavedFile saved;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return saved;
    const Field& skip = dm.ServiceTable.field("IsSkip");
    for (RowId id : dm.ServiceTable.rows()) {
        // Type 1 is a TV channel. The two radio channels are passed over, so they never appear in
        // any of the three lists.
        if (dm.ServiceTable.valueOf(id, *dm.ServiceTableTypCh).asInteger() != 1)
            continue;
        // The table holds names as CP1251 bytes. They are converted here so that they compare
        // equal to the Unicode literals in the tests, Cyrillic ones included.
        const QString name = fromCp1251(dm.ServiceTable.valueOf(id, *dm.ServiceTableName).asText());
        saved.tv << name;
        const auto favIdx = dm.ServiceTable.valueOf(id, *dm.ServiceTableFavIdx).asInteger();
        // favIdx is a set of bits, so the test is for the bit and not for equality: a channel that
        // is in further groups still counts as a member of "Sport". The names come in the order of
        // the service rows.
        if (favIdx & 1)
            saved.sport << name;
        if (dm.ServiceTable.valueOf(id, skip).asBoolean())
            saved.skipped << name;
    }
    saved.transponders = dm.TrTable.totalCount();
    return saved;
}

// Both ends are included: tvNames(3, 6) gives four names, TV 3 to TV 6. If from is above to, the
// list is empty.
QStringList tvNames(int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("TV %1").arg(i);
    return names;
}

// Typed key by key, Cyrillic letters too.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // keyClicks works out a key from a Latin character, which a Cyrillic letter does not have.
        // Such a letter goes out as an unknown key that carries the text, and the edit takes the
        // text.
        if (c.unicode() < 0x80)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The point is in viewport coordinates, so mouse events that use it must be sent to
// grid->viewport(). The row has to be scrolled into view, or the point lies outside the viewport.
QPoint centre(DBGrid* grid, int row) {
    return grid->visualRect(grid->model()->index(row, 1)).center();
}

}  // namespace

// Tests of one window session each, on a fresh copy of the same database. A test selects rows with
// real mouse and key events, triggers a command, checks the status text and the grid, then saves
// and checks the file through readBack. Within a test the steps build on each other: what is not
// undone is still there for the next step.
class TestSelection : public QObject {
    Q_OBJECT

private:
    // Holds the original and the working copy, and is deleted with its contents when the test
    // object goes. original_ is written once and only copied from, so no test sees the changes of
    // another.
    QTemporaryDir files_;
    QString original_;

    // Starts a session on a new work.fdu. It returns null when the copy or the window fails,
    // because QVERIFY returns without a value and cannot be used in this function. The caller
    // therefore has to check the pointer first.
    std::unique_ptr<WindowSession> open() {
        const QString file = files_.filePath(QStringLiteral("work.fdu"));
        // QFile::copy does not overwrite, so the copy left by the previous test must go first.
        QFile::remove(file);
        if (!QFile::copy(original_, file))
            return nullptr;
        auto s = std::make_unique<WindowSession>(QStringList{file});
        // Clicks are aimed at row positions, so the number of rows in view matters. A fixed size
        // keeps it from depending on the default size of the window.
        s->window().resize(1100, 700);
        if (!s->show())
            return nullptr;
        return s;
    }
    QString savedPath() const { return files_.filePath(QStringLiteral("work.fdu")); }

    static QString statusText(WindowSession& s) {
        return s.find<QLabel>("TBXStatusBar1Hint")->text();
    }
    // Sorted, so the result tells which rows are selected and not where they stand. The order is
    // that of text: TV 9 and TV 10 come back as "TV 10", "TV 9", which would not equal tvNames(9,
    // 10). Expected lists must be written in text order.
    static QStringList selectedNames(WindowSession& s, DBGrid* grid, const char* field = "Name") {
        QStringList names;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            names << s.cell(grid, index.row(), field);
        names.sort();
        return names;
    }
    // The plain click drops the earlier selection and sets the anchor, and the Shift click extends
    // from there. Rows count from 0 and both ends are included: 2 to 5 selects TV 3 to TV 6 in an
    // untouched list. Row "to" ends up as the current one.
    static void selectRange(WindowSession& s, DBGrid* grid, int from, int to) {
        s.clickRow(grid, from);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(grid, to));
    }
    static void ctrlClick(DBGrid* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(grid, row));
    }
    // The menu is never popped up, so aboutToShow is emitted by hand to let it prepare its items
    // for the present selection. A failed check returns from this helper only, and the calling
    // test carries on with its next line.
    static void triggerGroupItem(WindowSession& s, const char* submenu, const QString& group) {
        QMenu* menu = s.find<QAction>(submenu)->menu();
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->text() == group) {
                QVERIFY(item->isEnabled());
                item->trigger();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no item %1").arg(group)));
    }

private slots:
    // Qt Test runs this once before the tests, and skips them if it fails.
    void initTestCase() {
        original_ = files_.filePath(QStringLiteral("selection.fdu"));
        QVERIFY(writeFduFile(original_, selectionDatabase));
    }

    void shiftCtrlAndKeysSelectRowsKeptByIdentity() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        selectRange(*s, tv, 2, 5);
        QCOMPARE(selectedNames(*s, tv), tvNames(3, 6));
        // The current row is the row the cursor stands on: the one clicked last.
        QCOMPARE(fromCp1251(s->dm().ServiceTableName->asText()), QStringLiteral("TV 6"));
        // Row 8 adds TV 9 and row 3 removes TV 4, so TV 3 to TV 6 becomes TV 3, 5, 6 and 9.
        ctrlClick(tv, 8);
        ctrlClick(tv, 3);  // Ctrl on a selected row takes it out
        QCOMPARE(selectedNames(*s, tv), (QStringList{"TV 3", "TV 5", "TV 6", "TV 9"}));
        // The current row follows the last click even when that click took the row out of the
        // selection.
        QCOMPARE(fromCp1251(s->dm().ServiceTableName->asText()), QStringLiteral("TV 4"));

        tv->setFocus();
        s->clickRow(tv, 10);
        QTest::keyClick(tv, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(tv, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedNames(*s, tv), tvNames(11, 13));

        // Sorting and the satellite filter keep the rows, not the places; a filter drops
        // the rows it hides.
        s->window().TpDBGridTitleClick(tv, 1);
        s->window().TpDBGridTitleClick(tv, 1);  // descending by name
        QCOMPARE(selectedNames(*s, tv), tvNames(11, 13));
        QCOMPARE(tv->selectedRowCount(), 3);

        QTest::keyClick(tv, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(tv->selectedRowCount(), s->rows(tv));
        // A plain click is one row again, and everything is as with one row.
        s->clickRow(tv, 0);
        QCOMPARE(tv->selectedRowCount(), 1);
    }

    void commandsOnTheSelectionWriteTheFileAndUndoInOneStep() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");

        // Add five channels, two of them members already: three new.
        selectRange(*s, tv, 0, 4);
        triggerGroupItem(*s, "TBXSubmenuItem2", QStringLiteral("Sport"));
        QCOMPARE(statusText(*s), QStringLiteral("Added 3 channels to Sport"));
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).sport, tvNames(1, 5));
        // One undo has to take back all three additions. The file is saved again because readBack
        // sees nothing but the file.
        QVERIFY(dm.undo());
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).sport, tvNames(1, 2));

        // Remove offers the groups of the selected channels only.
        selectRange(*s, tv, 1, 3);
        // Rows 1 to 3 are TV 2, TV 3 and TV 4. Only TV 2 is in a group, so the menu has one item
        // and the removal counts one channel. This step is not undone: from here on "Sport" holds
        // TV 1 alone.
        QMenu* remove = s->find<QAction>("RemoveGroupSubmenu")->menu();
        emit remove->aboutToShow();
        QCOMPARE(remove->actions().size(), 1);
        triggerGroupItem(*s, "RemoveGroupSubmenu", QStringLiteral("Sport"));
        QCOMPARE(statusText(*s), QStringLiteral("Removed 1 channel from Sport"));
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).sport, QStringList{"TV 1"});

        // Skip on three channels.
        selectRange(*s, tv, 5, 7);
        s->find<QAction>("SetSkipItem")->trigger();
        QCOMPARE(statusText(*s), QStringLiteral("Skip set on 3 channels"));
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).skipped, tvNames(6, 8));
        QVERIFY(dm.undo());
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).skipped, QStringList());

        // Moves: the block keeps its order wherever it lands.
        selectRange(*s, tv, 9, 10);  // TV 10, TV 11
        s->find<QAction>("MoveTopItem")->trigger();
        QCOMPARE(statusText(*s), QStringLiteral("Moved 2 channels to position 1"));
        QCOMPARE(s->column(tv, "Name").mid(0, 3), (QStringList{"TV 10", "TV 11", "TV 1"}));
        QCOMPARE(tv->selectedRowCount(), 2);  // still selected, where they are now
        // Nothing is selected again here: the command works on the two rows as the previous move
        // left them.
        s->find<QAction>("MoveBottomItem")->trigger();
        QCOMPARE(s->column(tv, "Name").mid(s->rows(tv) - 2), (QStringList{"TV 10", "TV 11"}));
        // The answer for the position dialog has to be in place before the command is triggered.
        // Positions count from 1: the block comes from the bottom, so TV 1 to TV 4 stay in front
        // and TV 10 lands fifth.
        s->dialogs().numbers = {5};
        s->find<QAction>("MovePositionItem")->trigger();
        QCOMPARE(statusText(*s), QStringLiteral("Moved 2 channels to position 5"));
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).tv.mid(0, 7),
                 (QStringList{"TV 1", "TV 2", "TV 3", "TV 4", "TV 10", "TV 11", "TV 5"}));
        // Takes back the last move only, so the block is at the bottom again and not at its first
        // place. That leaves TV 1 to TV 3 in rows 0 to 2 for the deletion below.
        QVERIFY(dm.undo());
        QCOMPARE(s->column(tv, "Name").mid(s->rows(tv) - 2), (QStringList{"TV 10", "TV 11"}));

        // Ctrl+Del deletes every selected channel.
        selectRange(*s, tv, 0, 2);
        tv->setFocus();
        QTest::keyClick(tv, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(statusText(*s), QStringLiteral("Deleted 3 channels"));
        QVERIFY(s->window().SaveItemClick());
        const SavedFile afterDelete = readBack(savedPath());
        QVERIFY(!afterDelete.tv.contains(QStringLiteral("TV 1")));
        QVERIFY(!afterDelete.tv.contains(QStringLiteral("TV 3")));
        // TV 1 was the last member of "Sport" after the removal above, so deleting it empties the
        // group.
        QCOMPARE(afterDelete.sport, QStringList());
        QVERIFY(dm.undo());
        QCOMPARE(s->column(tv, "Name").mid(0, 3), tvNames(1, 3));

        // Transponders go with their channels.
        DBGrid* transponders = s->grid("TpDBGrid");
        // Rows 0 and 1 are the two Astra transponders. Deleting them takes the 40 Astra channels
        // along and leaves one transponder with the three Hotbird channels.
        selectRange(*s, transponders, 0, 1);
        s->window().TBXItem5Click();
        QCOMPARE(statusText(*s), QStringLiteral("Deleted 2 transponders"));
        QVERIFY(s->window().SaveItemClick());
        const SavedFile noAstra = readBack(savedPath());
        QCOMPARE(noAstra.transponders, 1);
        QCOMPARE(noAstra.tv, (QStringList{"Eurosport", "Спорт Ёлка", "Rai 1"}));
        QVERIFY(dm.undo());
        QCOMPARE(dm.TrTable.totalCount(), 3);
        // 40 Astra channels plus 3 from Hotbird. The radio channels are not in this grid.
        QCOMPARE(s->rows(tv), kAstraChannels + 3);
    }

    void favouritesMoveAndDeleteAsABlock() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        selectRange(*s, tv, 2, 5);  // TV 3 ... TV 6 join Sport after TV 1, TV 2
        triggerGroupItem(*s, "TBXSubmenuItem2", QStringLiteral("Sport"));
        // The favourites page has two linked grids: a click on row 0 of the first, "Sport", fills
        // the second with the channels of that group.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        s->clickRow(s->grid("DBGridEh6"), 0);
        DBGrid* favourites = s->grid("DBGridEh9");
        QCOMPARE(s->column(favourites, "SeviceName"), tvNames(1, 6));

        selectRange(*s, favourites, 3, 4);  // TV 4, TV 5
        // The block moves up one place as a whole: TV 4 and TV 5 pass TV 3, which ends up behind
        // them.
        s->find<QAction>("UPItem")->trigger();
        QCOMPARE(s->column(favourites, "SeviceName"),
                 (QStringList{"TV 1", "TV 2", "TV 4", "TV 5", "TV 3", "TV 6"}));
        // N is the place in the list, so it runs from 1 to 6 again after the move and does not
        // travel with the rows.
        QCOMPARE(s->column(favourites, "N"), (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(selectedNames(*s, favourites, "SeviceName"), (QStringList{"TV 4", "TV 5"}));

        ctrlClick(favourites, 0);  // TV 1 as well
        favourites->setFocus();
        QTest::keyClick(favourites, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(statusText(*s), QStringLiteral("Deleted 3 favourites"));
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"TV 2", "TV 3", "TV 6"}));
        QVERIFY(s->dm().undo());
        QCOMPARE(s->rows(favourites), 6);
        QVERIFY(s->window().SaveItemClick());
        // The undo took back the deletion but not the move before it. readBack lists members in
        // service row order, so this also shows that the order of the favourites reaches the
        // channel order in the file.
        QCOMPARE(readBack(savedPath()).sport,
                 (QStringList{"TV 1", "TV 2", "TV 4", "TV 5", "TV 3", "TV 6"}));
    }

    void aDraggedBlockLandsAtTheLineAndEscCancels() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        QWidget* viewport = tv->viewport();
        s->clickRow(tv, 1);
        ctrlClick(tv, 3);  // TV 2 and TV 4

        // The press is on a row that is already selected and must not reduce the selection to that
        // row, or TV 4 would stay behind.
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(tv, 1));
        QTest::mouseMove(viewport, centre(tv, 6));
        QTest::mouseMove(viewport, centre(tv, 7));
        QVERIFY(tv->isBlockDragging());
        QCOMPARE(tv->blockDropRow(), 7);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(tv, 7));
        QCOMPARE(statusText(*s), QStringLiteral("Moved 2 channels"));
        // Dropped on row 7, TV 8, from above, the block lands after that row. TV 2 and TV 4 were
        // not neighbours; they arrive side by side in their old order, and the gaps they leave
        // close up.
        QCOMPARE(s->column(tv, "Name").mid(0, 10),
                 (QStringList{"TV 1", "TV 3", "TV 5", "TV 6", "TV 7", "TV 8", "TV 2", "TV 4",
                              "TV 9", "TV 10"}));
        QCOMPARE(selectedNames(*s, tv), (QStringList{"TV 2", "TV 4"}));
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(readBack(savedPath()).tv.mid(5, 3), (QStringList{"TV 8", "TV 2", "TV 4"}));

        // Esc during the drag: the release moves nothing.
        const QStringList before = s->column(tv, "Name");
        // Row 6 is TV 2, the first row of the block where the last drop left it.
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(tv, 6));
        QTest::mouseMove(viewport, centre(tv, 1));
        QTest::mouseMove(viewport, centre(tv, 0));
        QTest::keyClick(tv, Qt::Key_Escape);
        QVERIFY(!tv->isBlockDragging());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(tv, 0));
        QCOMPARE(s->column(tv, "Name"), before);

        // A sorted list refuses the drop and says why.
        s->window().TpDBGridTitleClick(tv, 1);
        // Sorting has moved the rows, so the row to grab is looked up in the selection instead of
        // being given by number.
        QTest::mousePress(viewport, Qt::LeftButton, {},
                          centre(tv, tv->selectionModel()->selectedRows().at(0).row()));
        QTest::mouseMove(viewport, centre(tv, 12));
        QTest::mouseMove(viewport, centre(tv, 14));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(tv, 14));
        QVERIFY(statusText(*s).startsWith(QStringLiteral("Rows cannot be moved")));
        // Clicks on the same title go from ascending to descending to unsorted. With the one
        // above, these two complete the round and bring back the file's own order.
        s->window().TpDBGridTitleClick(tv, 1);
        s->window().TpDBGridTitleClick(tv, 1);
        QCOMPARE(s->column(tv, "Name"), before);
    }

    void dragsScrollFasterFartherPastTheEdge() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        // About eight rows high, so that the list is far longer than the view and has room to
        // scroll.
        tv->setFixedHeight(8 * tv->rowHeight(0));
        // Lets the event loop apply the new height before the scroll range is read.
        QTest::qWait(20);
        QScrollBar* bar = tv->verticalScrollBar();
        QVERIFY(bar->maximum() > 20);
        // Holds a drag at the given distance below the last pixel line of the viewport for 100 ms
        // and returns how far the list scrolled by itself. Each run starts from the top, and the
        // value is read before the release ends the drag.
        auto scrolledIn = [&](int pastTheEdge) {
            bar->setValue(0);
            QWidget* viewport = tv->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, centre(tv, 0));
            QTest::mouseMove(viewport, QPoint(20, viewport->height() - 1 + pastTheEdge));
            QTest::qWait(100);
            const int scrolled = bar->value();
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(tv, 0));
            return scrolled;
        };
        const int near = scrolledIn(0);
        const int far = scrolledIn(60);
        QVERIFY2(near >= 1, qPrintable(QString::number(near)));
        // Compares the two distances instead of fixing either, as timers vary between machines. If
        // the edge gives 2, then 60 pixels past it must give at least 9.
        QVERIFY2(far > 4 * near, qPrintable(QStringLiteral("%1 vs %2").arg(far).arg(near)));
    }

    void theSearchBoxFindsNamesAndNumbersWithinTheFilters() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        tv->setFocus();
        QTest::keyClick(&s->window(), Qt::Key_F, Qt::ControlModifier);
        auto* box = s->find<SearchBox>("TvSearchEdit");
        QVERIFY(box->hasFocus());
        auto* count = s->find<QLabel>("TvSearchCount");

        // Matches "Спорт Ёлка" although the case differs and Ё is typed as е, and the second word
        // is given only in part.
        typeInto(box, QStringLiteral("СПОРТ ел"));
        QCOMPARE(s->column(tv, "Name"), QStringList{"Спорт Ёлка"});
        QCOMPARE(count->text(),
                 QStringLiteral("1 of %1").arg(QLocale().toString(kAstraChannels + 3)));
        box->clear();
        // Found inside a word, and the Latin text does not match the Cyrillic "Спорт". TV 1 and TV
        // 2 stay out too: the name of their group is not searched.
        QTest::keyClicks(box, QStringLiteral("sport"));
        QCOMPARE(s->column(tv, "Name"), QStringList{"Eurosport"});
        box->clear();
        QTest::keyClicks(box, QStringLiteral("28108"));  // a SID
        QCOMPARE(s->column(tv, "Name"), QStringList{"Rai 1"});
        box->clear();
        QTest::keyClicks(box, QStringLiteral("11600"));  // the second transponder's frequency
        QCOMPARE(s->column(tv, "Name"), tvNames(21, 40));

        // Esc clears the box and goes back to the list.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(box->text().isEmpty());
        QVERIFY(tv->hasFocus());
        QVERIFY(count->isHidden());
        QCOMPARE(s->rows(tv), kAstraChannels + 3);

        // With the satellite filter: the rows must pass both.
        s->find<QAction>("FilterItem")->trigger();
        s->clickRow(s->grid("SatDBGrid"), 1);  // Hotbird
        // A 1 also occurs in the SIDs 501 and 28108 and in the frequency 12111, yet only "Rai 1"
        // is expected. A part of a number is no match, while a part of a name is.
        QTest::keyClicks(box, QStringLiteral("1"));
        QCOMPARE(s->column(tv, "Name"), QStringList{"Rai 1"});
        QCOMPARE(count->text(), QStringLiteral("1 of 3"));
        s->clickRow(s->grid("SatDBGrid"), 0);  // Astra: its channels with a 1
        QCOMPARE(s->rows(tv), 13);             // TV 1, TV 10 ... TV 19, TV 21, TV 31
        // The total is now the 40 channels that pass the satellite filter. The check is repeated
        // until it holds or times out, so the label may change later than the rows.
        QTRY_COMPARE(count->text(), QStringLiteral("13 of %1").arg(kAstraChannels));
    }

    void movesUnderASearchWorkOnTheWholeList() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* box = s->find<SearchBox>("TvSearchEdit");
        QTest::keyClicks(box, QStringLiteral("TV 3"));  // TV 3, TV 30 ... TV 39
        QCOMPARE(s->rows(tv), 11);
        selectRange(*s, tv, 1, 2);  // TV 30, TV 31
        // The position counts in the whole list, not among the 11 rows shown. The block goes
        // behind TV 1, which the search hides, while in the view it comes first.
        s->dialogs().numbers = {2};
        s->find<QAction>("MovePositionItem")->trigger();
        QCOMPARE(statusText(*s), QStringLiteral("Moved 2 channels to position 2"));
        QCOMPARE(s->column(tv, "Name").mid(0, 3), (QStringList{"TV 30", "TV 31", "TV 3"}));
        // A drag under the search too: TV 3 onto TV 36 lands after TV 36 in the whole list.
        s->dragRow(tv, 2, 7);
        // The drag went from row 2 to row 7 of the view TV 30, 31, 3, 32, 33, 34, 35, 36. Esc now
        // removes the search, so the next checks see the whole list.
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(s->column(tv, "Name").mid(0, 4), (QStringList{"TV 1", "TV 30", "TV 31", "TV 2"}));
        QVERIFY(s->window().SaveItemClick());
        const QStringList saved = readBack(savedPath()).tv;
        QCOMPARE(saved.indexOf(QStringLiteral("TV 3")), saved.indexOf(QStringLiteral("TV 36")) + 1);
    }

    void theFavouritesSearchFindsChannels() {
        auto s = open();
        QVERIFY(s);
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        s->clickRow(s->grid("DBGridEh6"), 0);
        DBGrid* favourites = s->grid("DBGridEh9");
        QCOMPARE(s->rows(favourites), 2);
        favourites->setFocus();
        QTest::keyClick(&s->window(), Qt::Key_F, Qt::ControlModifier);
        auto* box = s->find<SearchBox>("FavSearchEdit");
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("tv 2"));
        QCOMPARE(s->column(favourites, "SeviceName"), QStringList{"TV 2"});
        QCOMPARE(s->find<QLabel>("FavSearchCount")->text(), QStringLiteral("1 of 2"));
        // The channel list is not searched from here, and the favourites not from there.
        QVERIFY(!s->dm().ServiceTable.hasRowPredicate());
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        // The search text is still in the box, but leaving the page takes its filter off the
        // table. Coming back below applies it again without any typing.
        QVERIFY(!s->dm().FavTable.hasRowPredicate());
        // Saving shows the TV page: its box's search, not the favourites', is applied.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        QVERIFY(s->dm().FavTable.hasRowPredicate());
        QVERIFY(s->window().SaveItemClick());
        QVERIFY(!s->dm().FavTable.hasRowPredicate());
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(TestSelection)
#include "test_selection.moc"
