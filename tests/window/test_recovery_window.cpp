// Backups before a save replaces a file, and recovery of unsaved changes after a crash.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "fdu/FduJson.h"
#include "recovery/AutoRecovery.h"
#include "recovery/Backups.h"
#include "recovery/RecoveryFiles.h"
#include "recovery/UserFolders.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <iostream>
#include <span>

using namespace mivora;

namespace {

// Drives whole editor windows against files in a temporary folder and checks what is left on disk:
// the saved file, its backups and the recovery files. Most tests open a session, rename the first
// channel, save or undo, then compare bytes or names. The crash test needs a second process: it
// starts this same program again for one slot, passes paths through these environment variables,
// and kills it once it reports that its state is on disk. Later sessions given the same state
// folder then play the next start of the editor.
constexpr char kChildFile[] = "MIVORA_RECOVERY_CHILD_FILE";
constexpr char kChildState[] = "MIVORA_RECOVERY_CHILD_STATE";
constexpr char kChildExpected[] = "MIVORA_RECOVERY_CHILD_EXPECTED";

// Every table of a file, without the name it was written under.
nlohmann::ordered_json tablesIn(const QString& path) {
    // Loads into a data module of its own, so no window's tables are touched. A file that does not
    // load gives a null value instead of an object.
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return {};
    nlohmann::ordered_json json = databaseJson(dm, fdu);
    // The stored name differs between two files saved under different paths, so it has to go
    // before their contents can compare equal.
    json.erase("FileName");
    return json;
}

// A folder that does not exist gives an empty list as well, so an empty result means "no such
// file" and says nothing about the folder.
QStringList filesIn(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files);
}

}  // namespace

class TestRecoveryWindow : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run, shared by all tests and removed with the object. Each test
    // therefore picks file names of its own; a reused name would bring along the backups or
    // recovery files of another test.
    QTemporaryDir files_;

    // The content is the same for each name: 2 satellites, 2 transponders and 5 channels, the
    // first TV channel being "Das Erste". A name with a subfolder needs that folder made
    // beforehand.
    QString freshCopy(const QString& name) {
        return freshFduFile(files_.filePath(name), twoSatelliteDatabase);
    }

private slots:
    // Two saves in one session must leave one backup, and it must hold the bytes from before the
    // first save. A backup per save would give two entries here, the newer one containing "First".
    void theFirstSaveOfASessionKeepsTheOldFile() {
        const QString file = freshCopy(QStringLiteral("list.fdu"));
        // Taken before the window opens the file, so the backup is compared with what was there
        // before the session.
        const QByteArray original = fileBytes(file);
        WindowSession s({file});
        QVERIFY(s.show());
        QVERIFY(s.renameFirstChannel(QStringLiteral("First")));
        s.pressSave();
        QVERIFY(!s.dm().isModified());
        QVERIFY(s.renameFirstChannel(QStringLiteral("Second")));
        s.pressSave();
        QCOMPARE(firstServiceName(file), std::string("Second"));
        const std::vector<BackupEntry> backups = listBackups(backupFolder(), file);
        QCOMPARE(backups.size(), std::size_t(1));
        QCOMPARE(fileBytes(backups[0].path), original);
        QVERIFY(s.dialogs().errors.isEmpty());
    }

    void aBackupThatCannotBeWrittenStopsTheSave() {
        const QString file = freshCopy(QStringLiteral("blocked.fdu"));
        const QByteArray original = fileBytes(file);
        WindowSession s({file});
        QVERIFY(s.show());
        // Only the parent is created; the backup folder's own path must stay free for the plain
        // file written next, which makes creating the folder impossible.
        QVERIFY(QDir().mkpath(QFileInfo(backupFolder()).path()));
        writeBytes(backupFolder(), "a file where the folder should be");
        QVERIFY(s.renameFirstChannel(QStringLiteral("Changed")));
        s.pressSave();
        QCOMPARE(s.dialogs().errors.size(), 1);
        QVERIFY(s.dialogs().errors[0].startsWith(QStringLiteral("No backup of ")));
        // The save stops before it replaces anything: the file keeps its old bytes and the
        // database stays modified, so the edit is still there to be saved later.
        QCOMPARE(fileBytes(file), original);
        QVERIFY(s.dm().isModified());
    }

    void backupsCanBeTurnedOffInTheSettingsFile() {
        const QString file = freshCopy(QStringLiteral("unguarded.fdu"));
        QTemporaryDir exeDir;
        writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")), "[Backups]\r\nEnabled=False\r\n");
        StartupOptions options;
        options.arguments = {file};
        options.exeDir = exeDir.path();
        WindowSession s(options);
        QVERIFY(s.show());
        // The same obstacle that stops the save in the previous test. Here the save goes through
        // without an error, which shows that the setting skips the backup step altogether.
        writeBytes(backupFolder(), "no folder here");
        QVERIFY(s.renameFirstChannel(QStringLiteral("Changed")));
        s.pressSave();
        QVERIFY(s.dialogs().errors.isEmpty());
        QCOMPARE(firstServiceName(file), std::string("Changed"));
    }

    void aRestoredBackupIsUnsavedChangesOfTheOriginal() {
        const QString file = freshCopy(QStringLiteral("restore.fdu"));
        WindowSession s({file});
        QVERIFY(s.show());
        QVERIFY(s.renameFirstChannel(QStringLiteral("Mistake")));
        s.pressSave();
        s.dialogs().backupChoice = 0;
        s.find<QAction>("RestoreBackupItem")->trigger();

        QVERIFY(s.dialogs().backupList);
        const UserDialogs::BackupList& list = *s.dialogs().backupList;
        QCOMPARE(list.rows.size(), std::size_t(1));
        // The counts describe the backup's contents, so the user can tell backups apart before
        // choosing one.
        QCOMPARE(list.rows[0].satellites, QStringLiteral("2"));
        QCOMPARE(list.rows[0].transponders, QStringLiteral("2"));
        QCOMPARE(list.rows[0].channels, QStringLiteral("5"));
        QCOMPARE(list.rows[0].source, QDir::toNativeSeparators(file));
        QVERIFY(s.dm().isModified());
        // The restored data keeps the original's path, not the backup's. That is why the plain
        // save below writes to the original file without asking for a name.
        QCOMPARE(QString::fromStdString(s.window().fdu().FileName), file);
        QVERIFY(s.window().windowTitle().contains(file));
        QCOMPARE(s.cell(s.grid("SVC_TVGridEh"), 0, "Name"), QStringLiteral("Das Erste"));

        s.pressSave();
        QCOMPARE(firstServiceName(file), std::string("Das Erste"));
        QVERIFY(!s.dm().isModified());
    }

    void twoFilesOfOneNameInTwoFoldersEachRestoreOnlyTheirOwn() {
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("home")));
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("other")));
        const QString home = freshCopy(QStringLiteral("home/same.fdu"));
        const QString other = freshCopy(QStringLiteral("other/same.fdu"));
        WindowSession s({home});
        QVERIFY(s.show());
        // A copy from before backups named their path.
        const QString folder = s.window().backups().folder();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(home, QDir(folder).filePath("same-20200101-000000.fdu")));
        // Each file is renamed after its own folder: the last part of ".../home" gives "home".
        // Each save leaves one backup, so with the copy above three backups share the base name
        // "same".
        for (const QString& file : {home, other}) {
            QVERIFY(s.window().openDatabase(file, {}));
            QVERIFY(s.renameFirstChannel(QFileInfo(file).absolutePath().section('/', -1)));
            s.pressSave();
            QVERIFY(!s.dm().isModified());
        }
        for (const QString& file : {home, other}) {
            QVERIFY(s.window().openDatabase(file, {}));
            // Cleared in each round, since a list left from the first file would satisfy the check
            // below even if no dialog appeared for the second.
            s.dialogs().backupList.reset();
            s.dialogs().backupChoice = 0;
            s.find<QAction>("RestoreBackupItem")->trigger();
            QVERIFY2(s.dialogs().backupList, qPrintable(s.dialogs().informations.join('|')));
            const UserDialogs::BackupList& list = *s.dialogs().backupList;
            QCOMPARE(list.rows.size(), std::size_t(1));
            QCOMPARE(list.rows[0].source, QDir::toNativeSeparators(file));
            QVERIFY(list.title.contains(QDir::toNativeSeparators(file)));
            // The other folder's backup and the name-only copy: listed, never offered.
            QCOMPARE(list.othersHeading, QStringLiteral("Backups of other files named same.fdu"));
            // Three backups in all, less the one offered as this file's own, leaves two: the other
            // folder's and the copy without a recorded path.
            QCOMPARE(list.others.size(), std::size_t(2));
            const QStringList sources{list.others[0].source, list.others[1].source};
            QVERIFY(sources.contains(QDir::toNativeSeparators(file == home ? other : home)));
            QVERIFY(sources.contains(QStringLiteral("a file whose path was not recorded")));
            // The chosen row is this file's own backup: its contents before the rename.
            QCOMPARE(s.cell(s.grid("SVC_TVGridEh"), 0, "Name"), QStringLiteral("Das Erste"));
            QCOMPARE(QString::fromStdString(s.window().fdu().FileName), file);
            QVERIFY(s.dm().isModified());
            // The restore counts as unsaved changes. Clearing the flag lets the next round, or the
            // end of the session, go on without them.
            s.dm().setModified(false);
        }
    }

    void theRecoveryFileLivesWhileChangesAreUnsaved() {
        const QString file = freshCopy(QStringLiteral("live.fdu"));
        WindowSession s({file});
        QVERIFY(s.show());
        const QString folder = s.window().recoveryStore().folder();
        AutoRecovery& recovery = *s.window().autoRecovery();
        // Keeps the wait for a recovery write short; the test then polls isCurrent() to learn that
        // the latest edit has reached the disk.
        recovery.setInterval(0);
        // Undone back to the file: the recovery file goes.
        QVERIFY(s.renameFirstChannel(QStringLiteral("Undone")));
        QVERIFY(QTest::qWaitFor([&] { return recovery.isCurrent(); }));
        QCOMPARE(filesIn(folder, QStringLiteral("*.fdu")).size(), 1);
        s.find<QAction>("UndoItem")->trigger();
        QVERIFY(!s.dm().isModified());
        QVERIFY(
            QTest::qWaitFor([&] { return filesIn(folder, QStringLiteral("*.fdu")).isEmpty(); }));

        QVERIFY(s.renameFirstChannel(QStringLiteral("Unsaved")));
        QVERIFY(QTest::qWaitFor([&] { return recovery.isCurrent(); }));
        QCOMPARE(filesIn(folder, QStringLiteral("*.fdu")).size(), 1);
        s.pressSave();
        // Checked without polling, unlike after the undo: the recovery file must be gone by the
        // time the save returns.
        QVERIFY(filesIn(folder, QStringLiteral("*.fdu")).isEmpty());

        // A clean close after "Discard" removes it as well.
        QVERIFY(s.renameFirstChannel(QStringLiteral("Given up")));
        QVERIFY(QTest::qWaitFor([&] { return recovery.isCurrent(); }));
        QCOMPARE(filesIn(folder, QStringLiteral("*.fdu")).size(), 1);
        s.dialogs().answers = {UserDialogs::Answer::Discard};
        QVERIFY(s.window().close());
        QVERIFY(filesIn(folder, QStringLiteral("*.fdu")).isEmpty());
    }

    void aRecoveryFileThatCannotBeWrittenIsToldOnce() {
        const QString file = freshCopy(QStringLiteral("nowhere.fdu"));
        WindowSession s({file});
        QVERIFY(s.show());
        const QString folder = s.window().recoveryStore().folder();
        // The parent must exist and the folder itself must not, so that a plain file can take its
        // place and block each recovery write.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        // The folder exists once a file is open (it holds the lock of the open file).
        QDir(folder).removeRecursively();
        writeBytes(folder, "a file where the folder should be");
        AutoRecovery& recovery = *s.window().autoRecovery();
        recovery.setInterval(0);
        QVERIFY(s.renameFirstChannel(QStringLiteral("Once")));
        // The count includes failed attempts, as none can succeed here. Waiting for three of them
        // gives a repeated warning the chance to show up before the count of one is checked.
        QVERIFY(QTest::qWaitFor([&] { return recovery.writesDone() >= 3; }));
        QCOMPARE(s.dialogs().warnings.size(), 1);
        QVERIFY(
            s.dialogs().warnings[0].startsWith(QStringLiteral("Unsaved changes cannot be kept")));
        QVERIFY(s.dm().isModified());
    }

    // Run by killedEditorLeavesWhatTheNextStartRecovers as a process of its own.
    void childEditsAndWaitsToBeKilled() {
        // As a slot it also takes part in a normal run, where the variable is unset and it must
        // step aside instead of waiting two minutes.
        if (!qEnvironmentVariableIsSet(kChildFile))
            QSKIP("runs only as the child editor of another test");
        const QString file = qEnvironmentVariable(kChildFile);
        StartupOptions options;
        options.arguments = {file};
        WindowSession s(options, qEnvironmentVariable(kChildState));
        QVERIFY(s.showActive());
        QVERIFY(s.renameFirstChannel(QStringLiteral("Renamed before the crash")));
        DBGrid* tv = s.grid("SVC_TVGridEh");
        const int channels = s.rows(tv);
        s.clickRow(tv, 1);
        QTest::keyClick(tv, Qt::Key_Delete, Qt::ControlModifier);  // a command: kept at once
        QCOMPARE(s.rows(tv), channels - 1);
        AutoRecovery& recovery = *s.window().autoRecovery();
        // The interval is left at its normal value here, hence the long limit of 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return recovery.isCurrent(); }, 20000));
        // What the user had, saved elsewhere by the same code a Save runs.
        QVERIFY(saveFduFile(s.dm(), s.window().fdu(),
                            qEnvironmentVariable(kChildExpected).toStdString())
                    .saved());
        // Printed last, once both the recovery file and the expected file are written, because the
        // parent may kill the process right after reading it. The flush by std::endl matters:
        // buffered text would not reach the parent's pipe.
        std::cout << "READY" << std::endl;
        QTest::qWait(120000);
        QFAIL("the child editor was not killed");
    }

    void killedEditorLeavesWhatTheNextStartRecovers() {
        const QString file = freshCopy(QStringLiteral("crash.fdu"));
        QTemporaryDir stateHome;
        const QString expected = files_.filePath(QStringLiteral("expected.fdu"));
        QProcess child;
        QVERIFY(startChildEditor(
            child, QStringLiteral("childEditsAndWaitsToBeKilled"),
            {{kChildFile, file}, {kChildState, stateHome.path()}, {kChildExpected, expected}},
            "READY"));
        // A kill gives the child no chance to clean up, so its recovery file stays behind as after
        // a real crash.
        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY(QFileInfo::exists(expected));
        // The opened file must still have its old name, so the renamed channel found later can
        // come from the recovery file alone.
        QVERIFY(firstServiceName(file) != "Renamed before the crash");

        {
            // "Later" keeps it for the next start.
            WindowSession later(StartupOptions{}, stateHome.path());
            QVERIFY(later.show());
            QCOMPARE(later.dialogs().questions.size(), 1);
            const QString question = later.dialogs().questions[0];
            QVERIFY2(question.startsWith(QStringLiteral("Recover unsaved changes to ") + file +
                                         QStringLiteral(" from ")),
                     qPrintable(question));
            QVERIFY(question.endsWith(QLatin1Char('?')));
            // Opening that file asks again; another file does not.
            later.dialogs().openName = freshCopy(QStringLiteral("unrelated.fdu"));
            // The count stays at 1 for the unrelated file and rises to 2 when the crashed one is
            // opened.
            later.window().TBXItem1Click();
            QCOMPARE(later.dialogs().questions.size(), 1);
            later.dialogs().openName = file;
            later.window().TBXItem1Click();
            QCOMPARE(later.dialogs().questions.size(), 2);
            QVERIFY(!later.dm().isModified());
        }
        WindowSession next(StartupOptions{}, stateHome.path());
        next.dialogs().recoveryAnswers = {UserDialogs::Answer::Recover};
        QVERIFY(next.show());
        QCOMPARE(next.dialogs().questions.size(), 1);
        QVERIFY(next.dm().isModified());
        QCOMPARE(QString::fromStdString(next.window().fdu().FileName), file);
        const QString out = files_.filePath(QStringLiteral("recovered.fdu"));
        next.dialogs().saveName = out;
        next.window().SaveAsItemClick();
        // Both files come from the same save code, one before the kill and one after recovery, so
        // any table that recovery changed or lost shows up. Comparing dumps as text makes a
        // mismatch readable.
        QCOMPARE(QString::fromStdString(tablesIn(out).dump()),
                 QString::fromStdString(tablesIn(expected).dump()));
        QCOMPARE(tablesIn(out)["ServiceTable"][0]["Name"].get<std::string>(),
                 std::string("Renamed before the crash"));
        // Recovered: not offered again.
        QVERIFY(RecoveryStore(stateHome.path() + QStringLiteral("/mivora")).pending().empty());
    }

    void crashedRunsOfOneFileAreOneQuestionAndUnreadableChangesAreAskedOnce() {
        QTemporaryDir stateHome;
        const QString folder = stateHome.path() + QStringLiteral("/mivora");
        const QString file = freshCopy(QStringLiteral("crashed.fdu"));
        const QByteArray contents = fileBytes(file);
        // A view, not a copy: the byte array must outlive the call. The temporary made from a
        // literal below lives until the end of its full expression, which covers the write.
        const auto bytes = [](const QByteArray& b) {
            return std::span(reinterpret_cast<const std::uint8_t*>(b.constData()),
                             static_cast<std::size_t>(b.size()));
        };
        QString error;
        // Another file's changes that cannot be read, then three crashed runs of one file.
        const QString broken = freshCopy(QStringLiteral("broken.fdu"));
        QVERIFY(RecoveryStore(folder).write(broken, bytes("not a database"), error));
        // Puts the broken entry at least one whole second earlier, so the order of the questions
        // is settled: the newer crashed.fdu first, broken.fdu second.
        QTest::qWait(1100);  // descriptions keep the time to the second
        // A new store per pass stands for a separate run. Three runs make one question about the
        // newest, and 3 - 1 = 2 older copies are mentioned in it.
        for (int run = 0; run < 3; ++run)
            QVERIFY(RecoveryStore(folder).write(file, bytes(contents), error));
        {
            WindowSession s(StartupOptions{}, stateHome.path());
            // Used in the order of the questions: the three runs are put off, and recovering the
            // broken entry fails with the warning checked below.
            s.dialogs().recoveryAnswers = {UserDialogs::Answer::Later,
                                           UserDialogs::Answer::Recover};
            QVERIFY(s.show());
            QCOMPARE(s.dialogs().questions.size(), 2);
            QVERIFY(s.dialogs().questions[0].contains(QStringLiteral("crashed.fdu")));
            QVERIFY(s.dialogs().questions[0].contains(QStringLiteral("also left 2 older copies")));
            QVERIFY(s.dialogs().questions[1].contains(QStringLiteral("broken.fdu")));
            QCOMPARE(s.dialogs().warnings.size(), 1);
            QVERIFY(s.dialogs().warnings[0].contains(QStringLiteral("will not be offered again")));
        }
        // The unreadable ones were asked about once; the three runs are still one question.
        WindowSession next(StartupOptions{}, stateHome.path());
        next.dialogs().recoveryAnswers = {UserDialogs::Answer::Discard};
        QVERIFY(next.show());
        QCOMPARE(next.dialogs().questions.size(), 1);
        QVERIFY(next.dialogs().questions[0].contains(QStringLiteral("crashed.fdu")));
        // One Discard answers for all three runs, older copies included.
        QVERIFY(RecoveryStore(folder).pending().empty());
        // The broken entry is set aside in its own folder, not deleted, and so can no longer be
        // offered.
        QCOMPARE(QDir(folder + QStringLiteral("/unreadable")).entryList(QDir::Files).size(), 2);
    }

    void aHandEditedSettingsFileCannotTakeTheWindowDown() {
        QTemporaryDir exeDir;
        // Sizes and positions at the limits of a 32-bit integer, where adding a width to a left
        // edge would overflow, plus 16000, which is a valid number but far larger than a panel
        // should get.
        writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")),
                   "[TfrmMain]\r\n"
                   "TBXDockablePanel4_CurrentDock=(null)\r\n"
                   "TBXDockablePanel4_FloatingWidth=2147483647\r\n"
                   "TBXDockablePanel4_FloatingHeight=2147483647\r\n"
                   "TBXDockablePanel1_CurrentDock=(null)\r\n"
                   "TBXDockablePanel1_FloatingWidth=16000\r\n"
                   "TBXDockablePanel1_FloatingHeight=16000\r\n"
                   "NormPos=-2147483648,0,2147483647,2147483647\r\n"
                   "Doc1=True\r\nDoc2=True\r\n"
                   "Doc1_X=2147483647\r\n");
        StartupOptions options;
        options.exeDir = exeDir.path();
        WindowSession s(options);
        QVERIFY(s.show());
        auto* satellites = s.find<QDockWidget>("TBXDockablePanel4");
        auto* lnb = s.find<QDockWidget>("TBXDockablePanel1");
        // The panel still floats as its entry asks; only the size is cut down, to at most 4096
        // each way.
        QVERIFY(satellites->isFloating());
        QVERIFY(satellites->width() <= 4096 && satellites->height() <= 4096);
        QVERIFY(lnb->width() <= 4096 && lnb->height() <= 4096);
        QVERIFY(s.window().width() <= 4096);
    }
};

// Runs the private slots in order, or just the one named on the command line, which is what lets
// the crash test start a single slot as a child process.
QTEST_MAIN(TestRecoveryWindow)
#include "test_recovery_window.moc"
