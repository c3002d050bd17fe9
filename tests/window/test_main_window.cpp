// The main window's start-up, captions, enabling and file commands.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace mivora;

namespace {

const QString kStartCaption = QStringLiteral("Channel Editor for Ornivex V2X v1.0.2.5");

// Loads the file into a fresh data module, so the answer comes from the disk and not from the
// tables of a window under test. The name comes back as stored, in the file's own encoding.
// Failures come back as marker texts because QVERIFY cannot be used in a function that returns a
// value; the caller's QCOMPARE then prints which case it was.
std::string serviceNameInFile(const QString& path, int svcId) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return "<not loaded>";
    Table& services = dm.ServiceTable;
    // No filter is set on this table here, so TV and radio services are both searched. The first
    // row with the wanted SvcId wins.
    for (int row = 0; row < services.recordCount(); ++row)
        if (services.valueOf(services.rowIdAt(row), *dm.ServiceTableSvcId).asInteger() == svcId)
            return services.valueOf(services.rowIdAt(row), *dm.ServiceTableName).asText();
    return "<missing>";
}

bool isEnabled(WindowSession& s, const char* action) {
    return s.find<QAction>(action)->isEnabled();
}

// Types a new name into the Name cell of the current TV row and leaves the editor open.
void typeIntoNameCell(WindowSession& s, const QString& text) {
    DBGrid* tv = s.grid("SVC_TVGridEh");
    tv->setFocus();
    // This is the first row whichever row was current before, and column 1 holds the name. In the
    // small database that row is service 1, "Das Erste", which is why callers look up service 1
    // afterwards.
    const QModelIndex index = tv->model()->index(0, 1);
    tv->setCurrentIndex(index);
    tv->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(tv->indexWidget(index));
    // A failed check returns from this helper only. The test is marked as failed, but the calling
    // test function goes on with its next line.
    QVERIFY(editor);
    // With the old text selected, the insert replaces it: "Das Erste" becomes "Renamed" and not a
    // mix of the two.
    editor->selectAll();
    editor->insert(text);  // as typed; QTest cannot type Cyrillic keys
}

}  // namespace

// Each test builds its own WindowSession, acts on the window through grids, actions or handlers,
// and then checks three places: the window, the recorded dialogs and the file on disk, which is
// read back by serviceNameInFile. Dialog replies such as answers, openName and saveName must be
// set before the call that asks for them. The sample files are shared by the tests, so one that
// saves changed channels works on a copy and leaves small_ with its first names.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // The folder is deleted together with the test object, so it lasts for the whole run and files
    // written by one test are still there for the next.
    QTemporaryDir files_;
    QString small_;
    QString demo_;

private slots:
    // Qt Test runs this once before the other slots, and before the data functions that read
    // small_. If a check here fails, the tests are not run.
    void initTestCase() {
        small_ = files_.filePath(QStringLiteral("small.fdu"));
        demo_ = files_.filePath(QStringLiteral("demo.fdu"));
        QVERIFY(writeFduFile(small_, twoSatelliteDatabase));
        QVERIFY(writeDemoFile(demo_));
    }

    void layoutHasEveryNamedControl() {
        WindowSession s;
        TfrmMain& w = s.window();
        QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
        for (const char* name : {"TBXItem1",
                                 "SaveItem",
                                 "SaveAsItem",
                                 "TBXSubmenuItem3",
                                 "FilterItem",
                                 "TBXSubmenuItem1",
                                 "TBXItem9",
                                 "TBXVisibilityToggleItem1",
                                 "TBXVisibilityToggleItem2",
                                 "TBXVisibilityToggleItem3",
                                 "TBXItem3",
                                 "Curlng",
                                 "TBXItem18",
                                 "UPItem",
                                 "DownItem",
                                 "TBXItem13",
                                 "TBXItem14",
                                 "TBXItem20",
                                 "TBXItem21",
                                 "TBXItem8",
                                 "TBXItem10"})
            QVERIFY2(s.find<QAction>(name), name);
        // These names belong to objects of different kinds, such as grids, pages, panels and a
        // menu, so they are looked up as plain QObject and only their existence is checked.
        for (const char* name :
             {"SatDBGrid",         "LNBDBGrid",         "TpDBGrid",          "SVC_TVGridEh",
              "SVC_Rd_Grid",       "DBGridEh6",         "DBGridEh9",         "DBGridEh7",
              "DBGridEh1",         "PageControl1",      "glPageControl2",    "TBXDockablePanel1",
              "TBXDockablePanel2", "TBXDockablePanel3", "TBXDockablePanel4", "TBXSpinEditItem1",
              "TBXSpinEditItem2",  "TBXSpinEditItem3",  "TBXSpinEditItem4",  "TBXStatusBar1",
              "TabSheet1",         "TabSheet2",         "TabSheet3",         "TabSheet4",
              "TabSheet5",         "TabSheet6",         "TBXLabelItem1",     "TBXLabelItem11",
              "DBCheckBoxEh_1",    "DBCheckBoxEh_7",    "AlarmPopupMenu"})
            QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
        auto* pages = s.find<QTabWidget>("PageControl1");
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->tabText(0), QStringLiteral("TV channels"));
        QCOMPARE(pages->tabText(3), QStringLiteral("Event timers"));
        QCOMPARE(s.find<QAction>("Curlng")->text(), QStringLiteral("English.lng"));
        QVERIFY(!s.find<QAction>("Curlng")->isVisible());
        QCOMPARE(s.find<QAction>("SaveItem")->toolTip(),
                 QStringLiteral("Save the channel database"));
        QCOMPARE(s.find<QAction>("TBXItem1")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(s.find<QAction>("SaveAsItem")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        // Handlers can be run by name.
        QVERIFY(w.metaObject()->indexOfSlot("TBXSpinEditItem1Change(QString)") >= 0);
        // indexOfSlot gives -1 for an unknown signature, and parameter types are part of it. A
        // handler that is renamed, takes other parameters or is no longer a slot therefore fails
        // here, although the code would still compile.
        QVERIFY(w.metaObject()->indexOfSlot("PageControl1Change()") >= 0);
    }

    // Qt Test runs the function of the same name without _data once for each row. The rows cover
    // no argument, two files that both exist, and one file that does not.
    void startsWithoutFileOnOtherArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        // Two arguments open nothing even though the file is there, and no error is told. Only the
        // row with a single argument expects a message.
        QTest::newRow("two files") << QStringList{small_, small_};
        QTest::newRow("missing file") << QStringList{files_.filePath(QStringLiteral("none.fdu"))};
    }

    void startsWithoutFileOnOtherArguments() {
        QFETCH(QStringList, arguments);
        WindowSession s(arguments);
        QVERIFY(s.show());
        QCOMPARE(s.window().windowTitle(), kStartCaption);
        QVERIFY(isEnabled(s, "TBXItem1"));
        QVERIFY(isEnabled(s, "TBXSubmenuItem1"));
        QVERIFY(isEnabled(s, "TBXItem9"));
        for (const char* disabled : {"SaveItem", "SaveAsItem", "TBXSubmenuItem3", "FilterItem"})
            QVERIFY2(!isEnabled(s, disabled), disabled);
        QVERIFY(!s.find<QTabWidget>("PageControl1")->isEnabled());
        // A file named that does not exist is told; the empty window says how to open one.
        if (arguments.size() == 1)
            QCOMPARE(s.dialogs().errors, QStringList{arguments.front() + " does not exist."});
        else
            QVERIFY(s.dialogs().errors.isEmpty());
        QCOMPARE(s.grid("SVC_TVGridEh")->emptyText(),
                 QStringLiteral("No channel list is open. Open one with Open (Ctrl+O)."));
        QCOMPARE(s.dm().ServiceTable.totalCount(), 0);
    }

    void startsWithFileArgument() {
        WindowSession s({small_});
        QVERIFY(s.show());
        // After a load the caption carries the path and a second bracket with a version. After
        // Save As only the path is expected, as saveAsAddsExtensionAndSetsCaption shows.
        QCOMPARE(s.window().windowTitle(),
                 QStringLiteral("Channel Editor for Ornivex V2X [%1][V2X 2.13.07]").arg(small_));
        for (const char* enabled : {"SaveItem", "SaveAsItem", "TBXSubmenuItem3", "FilterItem"})
            QVERIFY2(isEnabled(s, enabled), enabled);
        QVERIFY(s.find<QTabWidget>("PageControl1")->isEnabled());
        QCOMPARE(s.find<QTabWidget>("PageControl1")->currentIndex(), 0);
        // The TV page shows the TV channels.
        QCOMPARE(s.dm().ServiceTable.filter(), std::string("TypCh=1"));
        DBGrid* tv = s.grid("SVC_TVGridEh");
        QCOMPARE(s.rows(tv), 3);
        QCOMPARE(s.cell(tv, 0, "Name"), QStringLiteral("Das Erste"));
        QCOMPARE(s.cell(tv, 2, "Name"), QStringLiteral("Rai 2"));
        QVERIFY(s.dialogs().errors.isEmpty());
        QVERIFY(s.dialogs().warnings.isEmpty());
        // The status bar shows the numbers of the last rows read.
        QCOMPARE(s.find<QWidget>("TBXStatusBar1Panel1")->property("text").toString(),
                 QStringLiteral("2"));
    }

    // A failed Open must not touch anything: file name, caption, page, filter, current row,
    // unsaved changes and undo history are recorded or known beforehand and compared after each
    // bad file. At the end a Save proves that the kept changes can still be written.
    void failedOpenKeepsTheOpenFileAndItsChanges() {
        // Gives the path, or an empty string when the file could not be written. The loop below
        // checks for that, since QVERIFY cannot be used inside a lambda that returns a value.
        const auto write = [&](const char* name, const QByteArray& bytes) {
            const QString path = files_.filePath(QLatin1String(name));
            return writeBytes(path, bytes) ? path : QString();
        };
        // The three files fail at different points. 100 bytes is below the minimum of 1,028 named
        // in the message, while 3000 letters and 2048 zero bytes are long enough and have to be
        // refused for their content.
        QByteArray zeroChunk(2048, '\0');
        const QStringList badFiles{write("short.fdu", QByteArray(100, 'x')),
                                   write("text.fdu", QByteArray(3000, 'a')),
                                   write("zeros.fdu", zeroChunk)};
        for (const QString& bad : badFiles)
            QVERIFY(!bad.isEmpty());

        // Without a file open, a failed Open leaves the no-file state.
        {
            // A separate session in its own block, so that its window and recorded dialogs are
            // gone before the session with an open file starts.
            WindowSession empty;
            QVERIFY(empty.show());
            empty.dialogs().openName = badFiles.first();
            empty.window().TBXItem1Click();
            QCOMPARE(empty.dialogs().errors.size(), 1);
            // The status text first, then the file and the reason in plain words.
            QCOMPARE(empty.dialogs().errors.first(),
                     QStringLiteral("Invalid FDU format\nFile: %1\nThe file is too short for a "
                                    "channel database (100 bytes; an FDU file has at least "
                                    "1,028).")
                         .arg(badFiles.first()));
            QCOMPARE(empty.window().windowTitle(), kStartCaption);
            QVERIFY(!isEnabled(empty, "SaveItem"));
        }

        const QString kept = files_.filePath(QStringLiteral("kept.fdu"));
        // The test saves a renamed channel at the end, so it works on a copy; other tests expect
        // "Das Erste" in small_.
        QVERIFY(QFile::copy(small_, kept));
        WindowSession s({kept});
        QVERIFY(s.show());
        TDM_V2x& dm = s.dm();
        // Unsaved changes, history and a view: a rename, a drag, the radio page.
        typeIntoNameCell(s, QStringLiteral("Renamed"));
        // The edit is committed before the drag, so the rename and the move are both part of the
        // changes that have to survive.
        s.grid("SVC_TVGridEh")->commitOpenEditor();
        s.dragRow(s.grid("SVC_TVGridEh"), 2, 0);
        const QStringList tvNames = s.column(s.grid("SVC_TVGridEh"), "Name");
        auto* pages = s.find<QTabWidget>("PageControl1");
        pages->setCurrentIndex(1);
        DBGrid* radio = s.grid("SVC_Rd_Grid");
        s.clickRow(radio, 1);
        // The values to compare with are taken only now, after the rename, the drag, the page
        // change and the click on radio row 1.
        const QString title = s.window().windowTitle();
        const QStringList radioNames = s.column(radio, "Name");
        const std::string current = dm.ServiceTableName->asText();
        QVERIFY(dm.canUndo());

        for (const QString& bad : badFiles) {
            // Cleared in each round, so the size of 1 checked below means one message for this
            // file and not a sum over the rounds.
            s.dialogs().errors.clear();
            // The unsaved changes bring up the question, and it is answered with Discard. The
            // changes must still be there afterwards: the answer may take effect only once the new
            // file has loaded.
            s.dialogs().answers = {UserDialogs::Answer::Discard};
            s.dialogs().openName = bad;
            s.window().TBXItem1Click();
            QCOMPARE(s.dialogs().errors.size(), 1);
            QCOMPARE(s.window().windowTitle(), title);
            QCOMPARE(s.window().fdu().FileName, kept.toStdString());
            QCOMPARE(pages->currentIndex(), 1);
            // TypCh=0 selects radio, as TypCh=1 selects TV. The filter belongs to the one
            // ServiceTable, so it has to match the page that stayed open.
            QCOMPARE(dm.ServiceTable.filter(), std::string("TypCh=0"));
            QCOMPARE(s.column(radio, "Name"), radioNames);
            QCOMPARE(radio->currentIndex().row(), 1);
            QCOMPARE(dm.ServiceTableName->asText(), current);
            QVERIFY(s.window().hasUnsavedChanges());
            QVERIFY(dm.canUndo());
            for (const char* enabled : {"SaveItem", "SaveAsItem", "FilterItem"})
                QVERIFY2(isEnabled(s, enabled), enabled);
        }
        // The TV names are compared after going back to the TV page, because the filter of the
        // radio page leaves the TV channels out of the table.
        pages->setCurrentIndex(0);
        QCOMPARE(s.column(s.grid("SVC_TVGridEh"), "Name"), tvNames);

        // Save writes the kept changes to the file that stayed open.
        QVERIFY(s.window().SaveItemClick());
        // The lookup goes by service id, so it finds the renamed channel although the drag moved
        // another row above it.
        QCOMPARE(serviceNameInFile(kept, 1), std::string("Renamed"));
        QVERIFY(!s.window().hasUnsavedChanges());
    }

    void saveAsAddsExtensionAndSetsCaption() {
        WindowSession s({small_});
        QVERIFY(s.show());
        // The name is given without an extension, so the file has to appear as copy.fdu.
        const QString typed = s.path(QStringLiteral("copy"));
        s.dialogs().saveName = typed;
        s.window().SaveAsItemClick();
        const QString written = typed + QStringLiteral(".fdu");
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(s.window().windowTitle(),
                 QStringLiteral("Channel Editor for Ornivex V2X [%1]").arg(written));
        QVERIFY(s.dialogs().errors.isEmpty());

        // A following Save writes to the same file.
        typeIntoNameCell(s, QStringLiteral("Renamed"));
        QVERIFY(s.window().SaveItemClick());
        QCOMPARE(serviceNameInFile(written, 1), std::string("Renamed"));
        // The source must still hold the old name; this shows that Save followed the new name and
        // did not write to both files.
        QCOMPARE(serviceNameInFile(small_, 1), std::string("Das Erste"));
    }

    void failedSaveAsKeepsNameAndCaption() {
        WindowSession s({small_});
        QVERIFY(s.show());
        const QString caption = s.window().windowTitle();
        // The folders do not exist, so the file cannot be created and the save has to fail.
        s.dialogs().saveName = s.path(QStringLiteral("no/such/folder/x.fdu"));
        s.window().SaveAsItemClick();
        QCOMPARE(s.dialogs().errors.size(), 1);
        QCOMPARE(s.window().windowTitle(), caption);
        QCOMPARE(QString::fromStdString(s.window().fdu().FileName), small_);
    }

    void saveResetsFilterAndPage() {
        WindowSession s({small_});
        QVERIFY(s.show());
        auto* pages = s.find<QTabWidget>("PageControl1");
        pages->setCurrentIndex(1);
        s.find<QAction>("FilterItem")->trigger();
        // Checked first, because otherwise the later check that Save clears the filter would also
        // pass if the trigger had done nothing.
        QVERIFY(s.find<QAction>("FilterItem")->isChecked());
        QVERIFY(s.window().SaveItemClick());
        QVERIFY(!s.find<QAction>("FilterItem")->isChecked());
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(s.dm().ServiceTable.filter(), std::string("TypCh=1"));
        QCOMPARE(s.dm().TrTable.filter(), std::string());
    }

    void loadFindingsAreShownOnce() {
        // A service on a transponder that does not exist is written with no transponder,
        // which the load reports.
        const QString damaged = files_.filePath(QStringLiteral("dangling.fdu"));
        QVERIFY(writeFduFile(damaged, [](DemoBuilder& b) {
            twoSatelliteDatabase(b);
            // No transponder was added with the handle 999, so this service points nowhere.
            b.addService(999, {.name = "Lost", .svcId = 9});
        }));
        WindowSession s({damaged});
        QVERIFY(s.show());
        QVERIFY(s.dialogs().errors.isEmpty());
        // One warning and no error: a finding is told but does not stop the load.
        QCOMPARE(s.dialogs().warnings.size(), 1);
        QVERIFY(s.dialogs().warnings.first().contains(QStringLiteral("Saving writes")));
        // The file is open all the same.
        QVERIFY(isEnabled(s, "SaveItem"));
    }

    void pendingCellEditIsPostedBySave() {
        // A copy is used because Save writes the new name to it.
        const QString file = s_copy(QStringLiteral("pending.fdu"));
        WindowSession s({file});
        QVERIFY(s.show());
        // The editor stays open on purpose; Save itself has to commit the text and post the row.
        typeIntoNameCell(s, QString::fromUtf8("Первый"));
        QVERIFY(s.window().SaveItemClick());
        // The file holds names in Windows-1251, one byte for each Cyrillic letter. The word has 12
        // bytes in UTF-8 and 6 in the file, so the expected text is converted first.
        QCOMPARE(serviceNameInFile(file, 1), cp1251FromUtf8("Первый"));
        QVERIFY(!s.window().hasUnsavedChanges());
    }

    void pendingCellEditIsDiscardedByOpen() {
        WindowSession s({small_});
        QVERIFY(s.show());
        // The text is never committed, yet the open editor alone must count as an unsaved change
        // and bring up the question.
        typeIntoNameCell(s, QStringLiteral("Never"));
        s.dialogs().answers = {UserDialogs::Answer::Discard};
        // The same file is opened again, so the old name in the grid can only come from a fresh
        // load that dropped the typed text.
        s.dialogs().openName = small_;
        s.window().TBXItem1Click();
        QCOMPARE(s.dialogs().questions,
                 QStringList{QStringLiteral("The channel list has unsaved changes. Save them?")});
        QCOMPARE(s.cell(s.grid("SVC_TVGridEh"), 0, "Name"), QStringLiteral("Das Erste"));
        QCOMPARE(serviceNameInFile(small_, 1), std::string("Das Erste"));
    }

    void unsavedChangesQuestionOnClose() {
        const QString file = s_copy(QStringLiteral("close.fdu"));
        {
            // Without changes nothing is asked.
            WindowSession s({file});
            QVERIFY(s.show());
            // close() returns true only if the window accepted the close event. The checks below
            // use the same result to see whether the window refused.
            QVERIFY(s.window().close());
            QVERIFY(s.dialogs().questions.isEmpty());
        }
        WindowSession s({file});
        QVERIFY(s.show());
        typeIntoNameCell(s, QStringLiteral("Changed"));
        s.grid("SVC_TVGridEh")->commitOpenEditor();
        // The commit puts the text into the row and the post ends the row's edit, so this test
        // starts from a finished change and not from an open editor.
        s.dm().ServiceTable.post();
        QVERIFY(s.window().hasUnsavedChanges());

        s.dialogs().answers = {UserDialogs::Answer::Cancel};
        QVERIFY(!s.window().close());
        QVERIFY(s.window().isVisible());

        // A Save that fails keeps the window open.
        s.window().fdu().FileName = s.path(QStringLiteral("no/such/folder/x.fdu")).toStdString();
        s.dialogs().answers = {UserDialogs::Answer::Save};
        QVERIFY(!s.window().close());
        QCOMPARE(s.dialogs().errors.size(), 1);

        // The right name is put back so that the third attempt can save. The changes are still
        // unsaved after the failed one, so the question comes again.
        s.window().fdu().FileName = file.toStdString();
        s.dialogs().answers = {UserDialogs::Answer::Save};
        QVERIFY(s.window().close());
        QCOMPARE(serviceNameInFile(file, 1), std::string("Changed"));
        // One question for each attempt of this session: Cancel, the Save that failed and the Save
        // that worked. The first session has its own record and does not count here.
        QCOMPARE(s.dialogs().questions.size(), 3);
    }

    void minimizingWithoutTrayKeepsWindow() {
        WindowSession s({small_});
        QVERIFY(s.show());
        s.window().showMinimized();
        // Gives the event loop time to handle the change of window state, where a window that
        // hides itself would do so.
        QTest::qWait(50);
        // The offscreen desktop has no notification area.
        QVERIFY(!s.window().isHidden());
        s.window().TBXItem8Click();
        QVERIFY(!s.window().isMinimized());
    }

    // The last files opened or saved, newest first, in the Open button's menu of the next
    // run; one that is gone is told and taken off. Ctrl+Q ends the program.
    void quitAndRecentFiles() {
        QTemporaryDir exeDir;
        // Both sessions get the same exeDir, which is how the list of recent files passes from one
        // run to the next. The folder is new for this test, so files opened by other tests are not
        // in the list.
        auto options = [&](QStringList arguments) {
            StartupOptions options;
            options.exeDir = exeDir.path();
            options.arguments = std::move(arguments);
            return options;
        };
        const QString first = s_copy(QStringLiteral("recent1.fdu"));
        const QString second = s_copy(QStringLiteral("recent2.fdu"));
        {
            WindowSession s(options({first}));
            QVERIFY(s.show());
            // Opened after the start-up file, so it is the newer entry: the next run must list
            // second, then first.
            QVERIFY(s.window().OpenFduFile(second));
            QAction* quit = s.find<QAction>("QuitItem");
            QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
            QVERIFY(s.window().actions().contains(quit));
            quit->trigger();
            QVERIFY(!s.window().isVisible());
        }
        // Removed between the two runs, so the list still names a file that is gone.
        QVERIFY(QFile::remove(first));
        WindowSession s(options({}));
        QVERIFY(s.show());
        auto recentItems = [&] {
            // The signal is sent by hand so that the menu brings its entries up to date without
            // being shown. Reading the actions without it could give an old list.
            emit s.find<QMenu>("TBXItem1Menu")->aboutToShow();
            QStringList paths;
            // Entries are picked by object name, as the menu may hold other items too, and the
            // full path is read from the tool tip.
            for (QAction* item : s.find<QMenu>("TBXItem1Menu")->actions())
                if (item->objectName().startsWith(QLatin1String("RecentFile")))
                    paths << item->toolTip();
            return paths;
        };
        QCOMPARE(recentItems(), (QStringList{second, first}));
        // The names count from 1, so RecentFile2 is the older entry, the deleted file. Once it is
        // taken off the list, RecentFile1 is the only entry and opens the second file.
        s.find<QAction>("RecentFile2")->trigger();
        QCOMPARE(
            s.dialogs().warnings,
            QStringList{first + " does not exist. It was taken off the list of recent files."});
        QCOMPARE(recentItems(), QStringList{second});
        s.find<QAction>("RecentFile1")->trigger();
        QVERIFY(s.window().windowTitle().contains(QStringLiteral("recent2.fdu")));
    }

    void aboutShowsVersion() {
        WindowSession s;
        s.window().TBXItem9Click();
        QCOMPARE(s.dialogs().informations.size(), 1);
        // The version the caption shows, and no made-up web address.
        const QString version = kStartCaption.section(QLatin1Char(' '), -1);
        const QString about = s.dialogs().informations.first();
        QVERIFY2(about.startsWith(QStringLiteral("Mivora ") + version + QStringLiteral(" [")),
                 qPrintable(about));
        QVERIFY2(!about.contains(QStringLiteral("example")), qPrintable(about));
    }

private:
    // Gives a test its own copy of the small database to write to. An old target is removed first
    // because QFile::copy does not overwrite an existing file.
    QString s_copy(const QString& name) {
        const QString target = files_.filePath(name);
        QFile::remove(target);
        QFile::copy(small_, target);
        return target;
    }
};

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
