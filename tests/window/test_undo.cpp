// Undo and redo in the window: the keys in the grids and in a cell editor, the toolbar
// buttons and their hints, the history panel, the "Modified" mark, the unsaved-changes
// question and the notice of a cascading delete.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "editor/MainEditor.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/SpinEditItem.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <chrono>

using namespace mivora;

namespace {

// The bytes a save writes right after opening the file.
QByteArray resavedBytes(const QString& source, const QString& target) {
    // A data module of its own keeps this load and save apart from the window under test.
    // Comparing with a re-saved file instead of the source means that a save need not repeat the
    // source byte for byte.
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    // The save is tried only after a successful load, and a failure of either gives an empty
    // array.
    if (!loadFduFile(dm, fdu, source.toStdString()).loaded() ||
        !saveFduFile(dm, fdu, target.toStdString()).saved())
        return {};
    return fileBytes(target);
}

// The key goes to the widget passed in, so one helper serves both a grid and the editor open
// inside it. Which of them reacts is what the tests find out.
void undoKey(QWidget* target) {
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
}

// Both redo shortcuts have to work; Ctrl+Shift+Z is the default here and ctrlY picks the other
// one.
void redoKey(QWidget* target, bool ctrlY = false) {
    if (ctrlY)
        QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// A click on the up or down button of a spin field, where the style draws it.
void clickSpinButton(QAbstractSpinBox* field, bool up) {
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown |
                         QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = field->buttonSymbols();
    option.frame = field->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect button = field->style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, field);
    QTest::mouseClick(field, Qt::LeftButton, {}, button.center());
}

void enterNumber(SpinEditItem* field, const QString& number) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, number);
    QTest::keyClick(field, Qt::Key_Return);
}

// Reads the label as it is now, without waiting. Where the text may change a little later, the
// caller wraps the check in QTRY_COMPARE.
QString statusText(WindowSession& s, const char* panel) {
    return s.find<QLabel>(panel)->text();
}

}  // namespace

class TestUndo : public QObject {
    Q_OBJECT

private:
    // Holds the source, the copies and the files that the last test saves; the directory is
    // removed together with the test object.
    QTemporaryDir files_;
    // The tests copy this file and do not save into it, so it can still serve as the reference for
    // the expected bytes in the last test.
    QString file_;
    // Path of the copy made by the latest open(); historyPanel() needs it to open the same file a
    // second time.
    QString opened_;
    // Gives each copy a new name: opened1.fdu, then opened2.fdu. QFile::copy does not overwrite an
    // existing file, so a repeated name would make open() fail.
    int openCount_ = 0;

    // Each test opens a copy of its own, since saving is part of the tests.
    std::unique_ptr<WindowSession> open() {
        opened_ = files_.filePath(QStringLiteral("opened%1.fdu").arg(++openCount_));
        if (!QFile::copy(file_, opened_))
            return nullptr;
        auto s = std::make_unique<WindowSession>(QStringList{opened_});
        if (!s->showActive())
            return nullptr;
        return s;
    }

    // Renames the TV channel of that row through its Name cell, as typed and confirmed.
    static void renameChannel(WindowSession& s, int row, const QString& name) {
        // A failed QVERIFY in here ends this helper, not the slot that called it.
        DBGrid* tv = s.grid("SVC_TVGridEh");
        s.clickRow(tv, row);
        QVERIFY(focus(tv));
        const QModelIndex index = tv->model()->index(row, 1);
        tv->setCurrentIndex(index);
        tv->edit(index);
        // The view hands out its open editor as the widget of that index. The cast gives null if
        // no editor opened or if it is not a line edit.
        auto* editor = qobject_cast<QLineEdit*>(tv->indexWidget(index));
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(name);
        // Return confirms the text, but the row stays in edit until the cursor leaves it. The
        // journal step comes with that posting, so callers click elsewhere afterwards.
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        file_ = files_.filePath(QStringLiteral("undo.fdu"));
        // Qt Test runs none of the test slots when initTestCase fails, so they can rely on the
        // file being there.
        QVERIFY(writeFduFile(file_, commandsDatabase));
    }

    // A cell edit is one step; Ctrl+Z in the grid takes it back and Ctrl+Shift+Z or Ctrl+Y
    // does it again, with the edited row current. Inside an open cell editor the keys
    // belong to the editor's text.
    void cellEditThroughTheKeys() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");
        renameChannel(*s, 2, QStringLiteral("Renamed"));
        s->clickRow(tv, 0);  // leaving the row posts the edit
        // The position counts the steps done since the file was opened: typing, confirming and
        // posting one name add up to exactly one.
        QCOMPARE(dm.journal().position(), std::size_t{1});
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A", "B", "Renamed", "D", "E"}));

        QVERIFY(focus(tv));
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A", "B", "C", "D", "E"}));
        // The click before the undo made row 0 current, so row 2 here means that the undo itself
        // moved the cursor to the row it changed.
        QCOMPARE(tv->currentIndex().row(), 2);
        // Moves the cursor away again; otherwise the check after the redo would pass just by
        // staying on row 2.
        s->clickRow(tv, 0);
        redoKey(tv);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A", "B", "Renamed", "D", "E"}));
        QCOMPARE(tv->currentIndex().row(), 2);
        undoKey(tv);
        redoKey(tv, true);
        QCOMPARE(s->cell(tv, 2, "Name"), QStringLiteral("Renamed"));

        // Ctrl+Z while typing undoes the typing only.
        const QModelIndex index = tv->model()->index(0, 1);
        // The editor is opened on row 0 while the journal's step belongs to row 2, so the two
        // kinds of undo can be told apart below.
        tv->setCurrentIndex(index);
        tv->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(tv->indexWidget(index));
        QVERIFY(editor);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, QStringLiteral("xyz"));
        const QString typed = editor->text();
        undoKey(editor);
        // How much of the typing one Ctrl+Z takes back is left to QLineEdit, so the text only has
        // to differ.
        QVERIFY(editor->text() != typed);
        // Had the key reached the window's undo as well, the position would be 0 and row 2 would
        // read "C" again.
        QCOMPARE(dm.journal().position(), std::size_t{1});
        QCOMPARE(s->cell(tv, 2, "Name"), QStringLiteral("Renamed"));
        // Escape drops the typed text, so the session does not end with an editor still open.
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // A drag moves the channel in one step; undo puts it back and keeps it current.
    void dragThroughTheKeys() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        // Row 0 dropped on row 3 ends up at row 3: B, C and D each move up by one and E stays
        // where it was.
        s->dragRow(tv, 0, 3);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"B", "C", "D", "A", "E"}));
        // N belongs to the place, not to the channel, so it still reads 1 to 5 after the move. The
        // renumbering is part of the same step, as the position of 1 shows.
        QCOMPARE(s->column(tv, "N"), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(s->dm().journal().position(), std::size_t{1});
        QVERIFY(focus(tv));
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(s->column(tv, "N"), (QStringList{"1", "2", "3", "4", "5"}));
        // The cursor follows channel A: row 0 after the undo, row 3 after the redo.
        QCOMPARE(tv->currentIndex().row(), 0);
        redoKey(tv);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"B", "C", "D", "A", "E"}));
        QCOMPARE(tv->currentIndex().row(), 3);
        // Hints count places from 1, so row 3 is called position 4.
        QCOMPARE(s->find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Move A to position 4"));
    }

    // Ctrl+Del on a satellite deletes it with its transponders, channels and favourites,
    // says so, and Ctrl+Z brings everything back on the page that shows it.
    void satelliteDeleteThroughTheKeys() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        // The delete reaches several tables while the grids show a part of them, so the whole
        // contents are kept for the comparison after the undo.
        const auto before = tableContents(dm);
        DBGrid* satellites = s->grid("SatDBGrid");
        DBGrid* tv = s->grid("SVC_TVGridEh");
        s->clickRow(satellites, 0);
        QVERIFY(focus(satellites));
        QTest::keyClick(satellites, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s->column(satellites, "Name"), QStringList{"Hotbird"});
        QCOMPARE(dm.FavTable.totalCount(), 0);
        QCOMPARE(s->find<QLabel>("TBXStatusBar1Hint")->text(),
                 QStringLiteral("Deleted satellite Astra with 2 transponders, 5 channels and 6 "
                                "favourites. Ctrl+Z brings them back."));
        // Satellite, transponders, channels and favourites go in one step, so a single Ctrl+Z is
        // enough to bring them back.
        QCOMPARE(dm.journal().position(), std::size_t{1});
        QCOMPARE(s->find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Delete satellite Astra"));

        undoKey(satellites);
        // Row order counts in this comparison: restored rows must stand at their old places, not
        // at the end of their tables.
        QVERIFY(tableContents(dm) == before);
        QCOMPARE(s->column(satellites, "Name"), (QStringList{"Astra", "Hotbird"}));
        QCOMPARE(satellites->currentIndex().row(), 0);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(s->find<QAction>("RedoItem")->toolTip(),
                 QStringLiteral("Redo Delete satellite Astra"));

        redoKey(satellites);
        QCOMPARE(s->column(satellites, "Name"), QStringList{"Hotbird"});
        // E belongs to the other satellite and outlives the cascade; the redo must remove the same
        // rows as the first delete.
        QCOMPARE(s->column(tv, "Name"), QStringList{"E"});
        QCOMPARE(dm.FavTable.totalCount(), 0);
    }

    // Undoing a channel delete shows the channel on its page, current, even from another
    // page; a favourite comes back in its group.
    void undoShowsTheRowOnItsPage() {
        auto s = open();
        QVERIFY(s);
        auto* pages = s->find<QTabWidget>("PageControl1");
        pages->setCurrentIndex(PageViews::kRadioPage);
        DBGrid* radio = s->grid("SVC_Rd_Grid");
        s->clickRow(radio, 1);  // RH
        s->find<QAction>("TBXItem2")->trigger();
        QCOMPARE(s->column(radio, "Name"), QStringList{"RA"});
        pages->setCurrentIndex(PageViews::kTvPage);
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(pages->currentIndex(), PageViews::kRadioPage);
        QCOMPARE(s->column(radio, "Name"), (QStringList{"RA", "RH"}));
        QCOMPARE(radio->currentIndex().row(), 1);

        // D's favourite of "Kids & Teens" deleted on the favourites page, undone from the TV page.
        pages->setCurrentIndex(PageViews::kFavouritesPage);
        s->clickRow(s->grid("DBGridEh6"), 2);
        DBGrid* favourites = s->grid("DBGridEh9");
        QCOMPARE(s->column(favourites, "SeviceName"), QStringList{"D"});
        s->clickRow(favourites, 0);
        s->find<QAction>("TBXItem6")->trigger();
        QCOMPARE(s->rows(favourites), 0);
        QCOMPARE(s->find<QAction>("UndoItem")->toolTip(),
                 QStringLiteral("Undo Delete favourite D"));
        s->clickRow(s->grid("DBGridEh6"), 0);
        pages->setCurrentIndex(PageViews::kTvPage);
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(pages->currentIndex(), PageViews::kFavouritesPage);
        QCOMPARE(s->grid("DBGridEh6")->currentIndex().row(), 2);
        QCOMPARE(s->column(favourites, "SeviceName"), QStringList{"D"});
    }

    // The buttons sit after Save As with icons, are enabled only with a step to take,
    // and name it.
    void buttonsAndTheirHints() {
        auto s = open();
        QVERIFY(s);
        auto* undo = s->find<QAction>("UndoItem");
        auto* redo = s->find<QAction>("RedoItem");
        const QList<QAction*> bar = s->find<QToolBar>("TBXToolbar1")->actions();
        // The places are taken relative to Save As, so buttons added in front of it do not disturb
        // the check.
        const qsizetype saveAs = bar.indexOf(s->find<QAction>("SaveAsItem"));
        QCOMPARE(bar.indexOf(undo), saveAs + 1);
        QCOMPARE(bar.indexOf(redo), saveAs + 2);
        QVERIFY(!undo->icon().isNull() && !redo->icon().isNull());
        QVERIFY(undo->shortcuts().contains(QKeySequence(QKeySequence::Undo)));
        // The redo keys are named one by one because the standard redo key differs between
        // platforms, while both of these must work on each.
        for (const char* key : {"Ctrl+Shift+Z", "Ctrl+Y"})
            QVERIFY2(redo->shortcuts().contains(QKeySequence(QLatin1String(key))), key);

        // Puts both enabled states and both hints into one list, so a single comparison shows how
        // the two buttons change together.
        const auto state = [&] {
            return QStringList{undo->isEnabled() ? "on" : "off", undo->toolTip(),
                               redo->isEnabled() ? "on" : "off", redo->toolTip()};
        };
        QCOMPARE(state(), (QStringList{"off", "Nothing to undo", "off", "Nothing to redo"}));
        s->clickRow(s->grid("SatDBGrid"), 0);
        s->find<QAction>("TBXItem18")->trigger();  // Clear LNB
        QCOMPARE(state(), (QStringList{"on", "Undo Clear LNB of satellite Astra", "off",
                                       "Nothing to redo"}));
        undo->trigger();
        QCOMPARE(state(), (QStringList{"off", "Nothing to undo", "on",
                                       "Redo Clear LNB of satellite Astra"}));
        redo->trigger();
        s->clickRow(s->grid("TpDBGrid"), 1);
        s->find<QAction>("TBXItem19")->trigger();  // the channels of A-two
        QCOMPARE(state(), (QStringList{"on", "Undo Delete channels of transponder 12000 V 27500",
                                       "off", "Nothing to redo"}));
        // A new step drops what could be redone.
        undo->trigger();
        // Clear LNB is done at this point and the channel delete could be redone. The added
        // satellite takes the place of that delete, so redo goes off.
        s->find<QAction>("TBXItem16")->trigger();
        QCOMPARE(state(),
                 (QStringList{"on", "Undo Add satellite New_Satellite", "off", "Nothing to redo"}));
    }

    // "Modified" follows the saved point through edit, undo, redo, save and undo; with
    // everything undone, closing asks nothing.
    void modifiedMarkAndTheQuestion() {
        auto s = open();
        QVERIFY(s);
        const QString title = s->window().windowTitle();
        auto* undo = s->find<QAction>("UndoItem");
        auto* redo = s->find<QAction>("RedoItem");
        // An empty text means "at the saved point", so the checks below compare with QString() as
        // well as with "Modified".
        const auto mark = [&] {
            return statusText(*s, "TBXStatusBar1Panel6");
        };
        QCOMPARE(mark(), QString());
        renameChannel(*s, 0, QStringLiteral("Renamed"));
        QTRY_COMPARE(mark(), QStringLiteral("Modified"));  // the pending edit counts
        s->clickRow(s->grid("SVC_TVGridEh"), 1);
        QCOMPARE(mark(), QStringLiteral("Modified"));
        undo->trigger();
        QCOMPARE(mark(), QString());
        redo->trigger();
        QCOMPARE(mark(), QStringLiteral("Modified"));
        // The save moves the saved point behind the rename. From here on undo leads away from it
        // and redo leads back, the reverse of the lines above.
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(mark(), QString());
        undo->trigger();
        QCOMPARE(mark(), QStringLiteral("Modified"));
        // The changed state shows in the status bar alone; the window title stays as it was after
        // opening.
        QCOMPARE(s->window().windowTitle(), title);
        redo->trigger();
        QCOMPARE(mark(), QString());

        // Back at the saved point after more steps: no question on close.
        s->clickRow(s->grid("SatDBGrid"), 1);
        s->find<QAction>("TBXItem17")->trigger();
        s->find<QAction>("TBXItem16")->trigger();
        QVERIFY(s->window().hasUnsavedChanges());
        // Two steps were taken past the saved point, so two undos land exactly on it again.
        undo->trigger();
        undo->trigger();
        QVERIFY(!s->window().hasUnsavedChanges());
        QVERIFY(s->window().close());
        // The session records the questions asked; an empty list means that the window closed
        // without one.
        QCOMPARE(s->dialogs().questions, QStringList());
    }

    // A copy written to a flash drive leaves the saved point with the opened file.
    void flashCopyKeepsTheSavedPoint() {
        auto s = open();
        QVERIFY(s);
        s->clickRow(s->grid("SatDBGrid"), 0);
        s->find<QAction>("TBXItem18")->trigger();
        // A temporary directory takes the part of the flash drive.
        QTemporaryDir drive;
        s->window().SaveInFleshItemClick(drive.path());
        QCOMPARE(s->dialogs().informations.size(), 1);
        // If the copy moved the saved point, the mark would be empty here and the undo below would
        // set it. The expected results are the other way round.
        QCOMPARE(statusText(*s, "TBXStatusBar1Panel6"), QStringLiteral("Modified"));
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(statusText(*s, "TBXStatusBar1Panel6"), QString());
        QVERIFY(!s->window().hasUnsavedChanges());
    }

    // The panel lists the steps with the saved point marked; a click goes to a step, and
    // opening a file starts the list again.
    void historyPanel() {
        auto s = open();
        QVERIFY(s);
        auto* panel = s->find<QDockWidget>("HistoryPanel");
        auto* toggle = s->find<QAction>("HistoryToggleItem");
        QVERIFY(panel->isHidden());
        QVERIFY(!toggle->isChecked());
        QVERIFY(s->find<QAction>("TBXSubmenuItem1")->menu()->actions().contains(toggle));
        toggle->trigger();
        QVERIFY(panel->isVisible());

        DBGrid* tv = s->grid("SVC_TVGridEh");
        s->dragRow(tv, 4, 0);  // E first
        // Saving after the first step puts the saved point at position 1, which is the line marked
        // "(saved)" below.
        QVERIFY(s->window().SaveItemClick());
        s->clickRow(s->grid("SatDBGrid"), 0);
        s->find<QAction>("TBXItem18")->trigger();
        // The rows now read E, A, B, C, D, so row 1 is A.
        s->clickRow(tv, 1);
        s->find<QAction>("TBXItem2")->trigger();  // A
        auto* list = s->find<QListWidget>("HistoryList");
        const auto lines = [list] {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            return texts;
        };
        QCOMPARE(lines(), (QStringList{"Opened file", "Move E to position 1 (saved)",
                                       "Clear LNB of satellite Astra", "Delete channel A"}));
        QCOMPARE(list->currentRow(), 3);

        // Item rectangles are in viewport coordinates, and the viewport is also the widget that
        // receives the click.
        const QPoint line = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(s->dm().journal().position(), std::size_t{1});
        QCOMPARE(s->column(tv, "Name"), (QStringList{"E", "A", "B", "C", "D"}));
        QVERIFY(!s->window().hasUnsavedChanges());
        QCOMPARE(list->currentRow(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(3)).center());
        QCOMPARE(s->column(tv, "Name"), (QStringList{"E", "B", "C", "D"}));

        // Position 3 is past the saved point at 1, so opening a file asks about the changes. The
        // answer has to be set before the call.
        s->dialogs().answers = {UserDialogs::Answer::Discard};
        QVERIFY(s->window().OpenFduFile(opened_));
        // The journal starts anew, and its single line is both the opened file and the saved
        // point.
        QCOMPARE(lines(), QStringList{"Opened file (saved)"});
        QVERIFY(!s->find<QAction>("UndoItem")->isEnabled());
    }

    // Random steps through the window's own commands, undo and redo among them: undoing
    // all gives the tables and the bytes of the opened file, redoing all gives those
    // before the undo.
    // Clicks on a position field's spin buttons, or numbers typed into it, move the row in
    // one undo step as long as they follow each other within a second; a pause, or a save
    // between them, starts a new step, and undo stops at the saved state.
    void positionFieldRepeatsAreOneStep() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* field = s->find<SpinEditItem>("TBXSpinEditItem1");
        ChangeJournal& journal = s->dm().journal();
        auto now = std::chrono::steady_clock::now();
        journal.setClock([&] { return now; });
        const auto click = [&](bool up, int later = 200) {
            now += std::chrono::milliseconds(later);
            clickSpinButton(field, up);
        };
        const QStringList opened = s->column(tv, "Name");
        QCOMPARE(opened.first(), QStringLiteral("A"));

        s->clickRow(tv, 0);
        for (int i = 0; i < 3; ++i)
            click(true);
        click(false);
        QCOMPARE(s->column(tv, "Name").indexOf(QStringLiteral("A")), 2);
        QCOMPARE(journal.position(), 1u);
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name"), opened);
        QVERIFY(!s->window().hasUnsavedChanges());

        // Typed numbers: each one a move, the two one step.
        s->clickRow(tv, 0);
        now += std::chrono::milliseconds(200);
        enterNumber(field, QStringLiteral("4"));
        now += std::chrono::milliseconds(200);
        enterNumber(field, QStringLiteral("2"));
        QCOMPARE(s->column(tv, "Name").indexOf(QStringLiteral("A")), 1);
        QCOMPARE(journal.position(), 1u);
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name"), opened);

        // A second's pause: two steps.
        s->clickRow(tv, 0);
        click(true);
        click(true, 1000);
        QCOMPARE(journal.position(), 2u);
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name").indexOf(QStringLiteral("A")), 1);
        undoKey(tv);

        // Saved between two clicks: the second is a step of its own, and undoing it comes
        // back to the saved file.
        s->clickRow(tv, 0);
        click(true);
        s->window().SaveItemClick();
        QVERIFY(!s->window().hasUnsavedChanges());
        click(true);
        QVERIFY(s->window().hasUnsavedChanges());
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name").indexOf(QStringLiteral("A")), 1);
        QVERIFY(!s->window().hasUnsavedChanges());
        undoKey(tv);
        QCOMPARE(s->column(tv, "Name"), opened);
        QVERIFY(s->window().hasUnsavedChanges());
    }

    // A step that no longer fits the tables (here a channel deleted behind the history's
    // back) is told in a message; it stays the step Undo offers, and nothing of it applies.
    void aStepThatCannotBeUndoneIsTold() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        renameChannel(*s, 1, QStringLiteral("Renamed"));
        s->clickRow(tv, 0);  // posts the edit
        TDM_V2x& dm = s->dm();
        QCOMPARE(dm.journal().position(), 1u);
        const QString step = fromCp1251(dm.journal().undoName());
        dm.journal().suspend();
        QVERIFY(dm.ServiceTable.locate("Name", Value("Renamed")));
        dm.ServiceTable.deleteRecord();
        dm.journal().resume();
        const auto before = tableContents(dm);
        undoKey(tv);
        QCOMPARE(s->dialogs().errors,
                 QStringList{withArgument(uiText(UiText::StepNotReplayed), step)});
        QVERIFY(tableContents(dm) == before);
        QCOMPARE(dm.journal().position(), 1u);
        QVERIFY(s->find<QAction>("UndoItem")->isEnabled());
    }

    void randomStepsUndoToTheOpenedFile() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        TfrmMain& w = s->window();
        const auto opened = tableContents(dm);
        auto* pages = s->find<QTabWidget>("PageControl1");
        QRandomGenerator random(20261221);
        const auto pick = [&random](int count) {
            return count > 0 ? random.bounded(count) : 0;
        };
        const int stepCount = 40;
        for (int step = 0; step < stepCount; ++step) {
            pages->setCurrentIndex(PageViews::kTvPage);
            DBGrid* tv = s->grid("SVC_TVGridEh");
            DBGrid* satellites = s->grid("SatDBGrid");
            DBGrid* transponders = s->grid("TpDBGrid");
            switch (random.bounded(11)) {
                case 0:
                    w.TBXItem16Click();
                    break;
                case 1:
                    if (s->rows(satellites) > 1) {
                        s->clickRow(satellites, pick(s->rows(satellites)));
                        w.TBXItem17Click();
                    }
                    break;
                case 2:
                    if (s->rows(tv) > 0) {
                        s->clickRow(tv, pick(s->rows(tv)));
                        w.TBXItem12Click();
                    }
                    break;
                case 3:
                    if (s->rows(tv) > 1) {
                        s->clickRow(tv, pick(s->rows(tv)));
                        w.TBXItem2Click();
                    }
                    break;
                case 4:
                    if (s->rows(tv) > 1)
                        s->dragRow(tv, pick(s->rows(tv)), pick(s->rows(tv)));
                    break;
                case 5:
                    if (s->rows(tv) > 0) {
                        s->clickRow(tv, pick(s->rows(tv)));
                        w.TBXSpinEditItem1Change(QString::number(1 + pick(s->rows(tv))));
                    }
                    break;
                case 6:
                    if (s->rows(tv) > 0) {
                        renameChannel(*s, pick(s->rows(tv)), QStringLiteral("N%1").arg(step));
                        s->clickRow(satellites, 0);
                    }
                    break;
                case 7:
                    if (s->rows(tv) > 0 && s->rows(s->grid("DBGridEh6")) > 0) {
                        s->clickRow(tv, pick(s->rows(tv)));
                        w.TBXSubmenuItem2Popup();
                        auto* groups = s->find<QMenu>("TBXSubmenuItem2Menu");
                        const QList<QAction*> items = groups->actions();
                        if (!items.isEmpty()) {
                            QAction* group = items[pick(static_cast<int>(items.size()))];
                            if (group->isEnabled())
                                w.GrFavItemClick(group);
                        }
                    }
                    break;
                case 9:
                    w.UndoItemClick();
                    break;
                case 10:
                    w.RedoItemClick();
                    break;
                default:
                    if (s->rows(transponders) > 1) {
                        s->clickRow(transponders, pick(s->rows(transponders)));
                        w.TBXItem19Click();
                    }
                    break;
            }
            QVERIFY2(s->dialogs().errors.isEmpty(), qPrintable(s->dialogs().errors.join('\n')));
        }
        const auto changed = tableContents(dm);
        const std::size_t steps = dm.journal().position();
        QVERIFY(steps > 10);
        const auto undoAll = [&] {
            for (std::size_t i = 0; i < steps; ++i)
                w.UndoItemClick();
        };
        undoAll();
        QVERIFY(!dm.journal().canUndo());
        QVERIFY(tableContents(dm) == opened);
        QVERIFY(!w.hasUnsavedChanges());
        for (std::size_t i = 0; i < steps; ++i)
            w.RedoItemClick();
        QCOMPARE(dm.journal().position(), steps);
        QVERIFY(tableContents(dm) == changed);

        undoAll();
        const QString undone = files_.filePath(QStringLiteral("undone.fdu"));
        s->dialogs().saveName = undone;
        w.SaveAsItemClick();
        QCOMPARE(fileBytes(undone),
                 resavedBytes(file_, files_.filePath(QStringLiteral("resaved.fdu"))));
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so its moc output has to be included
// below for the program to link.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
