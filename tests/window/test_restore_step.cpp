// Restoring a backup of the open file is one undo step: the history is kept, undo gives
// back the file as it was (unsaved changes included), and until a save the title and the
// status bar say that a backup is shown.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "recovery/Backups.h"
#include "recovery/DatabaseCopy.h"
#include "recovery/UserFolders.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mivora;

namespace {

// The bytes a save of the window's database would write now.
std::vector<std::uint8_t> bytesNow(WindowSession& s) {
    DatabaseCopy copy = copyDatabase(s.dm(), s.window().fdu());
    std::vector<std::uint8_t> bytes;
    if (!saveFduBytes(*copy.dm, *copy.fdu, bytes).saved())
        bytes.clear();
    return bytes;
}

}  // namespace

class TestRestoreStep : public QObject {
    Q_OBJECT

private slots:
    void aRestoreIsOneStepUndoneToTheFileAsItWas() {
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("restore.fdu"));
        QVERIFY(writeFduFile(file, twoSatelliteDatabase));
        const QByteArray original = fileBytes(file);
        WindowSession s({file});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        auto* undo = s.find<QAction>("UndoItem");
        auto* redo = s.find<QAction>("RedoItem");
        auto* mark = s.find<QLabel>("TBXStatusBar1Panel6");
        const QString plainTitle = s.window().windowTitle();

        QVERIFY(s.renameFirstChannel(QStringLiteral("Saved name")));
        QVERIFY(s.window().SaveItemClick());  // keeps the opened file as a backup
        QVERIFY(s.renameFirstChannel(QStringLiteral("Unsaved name")));
        const auto before = bytesNow(s);
        const std::size_t steps = s.dm().journal().position();

        s.dialogs().backupChoice = 0;
        s.find<QAction>("RestoreBackupItem")->trigger();
        QVERIFY(s.dialogs().errors.isEmpty());
        QCOMPARE(s.dialogs().questions, QStringList());  // nothing is lost, nothing to ask
        QCOMPARE(s.cell(tv, 0, "Name"), QStringLiteral("Das Erste"));
        QCOMPARE(s.dm().journal().position(), steps + 1);
        QVERIFY(undo->toolTip().startsWith(QStringLiteral("Undo Restore backup of ")));
        QVERIFY(s.window().windowTitle().endsWith(
            QStringLiteral("(contents of a backup, not saved yet)")));
        QCOMPARE(mark->text(), QStringLiteral("Backup, not saved"));
        QVERIFY(s.find<QLabel>("TBXStatusBar1Hint")
                    ->text()
                    .startsWith(QStringLiteral("Showing the backup of ")));

        undo->trigger();
        QCOMPARE(s.cell(tv, 0, "Name"), QStringLiteral("Unsaved name"));
        QVERIFY(bytesNow(s) == before);
        QCOMPARE(s.window().windowTitle(), plainTitle);
        QCOMPARE(mark->text(), QStringLiteral("Modified"));
        redo->trigger();
        QCOMPARE(s.cell(tv, 0, "Name"), QStringLiteral("Das Erste"));

        QVERIFY(s.window().SaveItemClick());
        QCOMPARE(fileBytes(file), original);
        QCOMPARE(s.window().windowTitle(), plainTitle);
        QCOMPARE(mark->text(), QString());
        // Still undoable after the save, back to the names typed before.
        undo->trigger();
        QCOMPARE(s.cell(tv, 0, "Name"), QStringLiteral("Unsaved name"));
        QVERIFY(bytesNow(s) == before);
    }
};

QTEST_MAIN(TestRestoreStep)
#include "test_restore_step.moc"
