// The status bar tells what the last action did: a save, an export, an undo, a redo or a
// jump in the history, each replacing the message before it.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using namespace mivora;

// Drives one window session through a single chain of commands and compares the hint label's text
// after nearly every one. The steps depend on each other: the deletion of D supplies the undo, the
// redo and the first history line, and it is still in force when the channels are exported.
class TestStatusMessages : public QObject {
    Q_OBJECT

private slots:
    void eachActionReplacesTheMessage() {
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("status.fdu"));
        QVERIFY(writeFduFile(file, commandsDatabase));
        WindowSession s({file});
        QVERIFY(s.show());
        auto* hint = s.find<QLabel>("TBXStatusBar1Hint");
        // Reads the label anew on each call, so every comparison sees the text left by the latest
        // action.
        const auto message = [hint] {
            return hint->text();
        };
        DBGrid* tv = s.grid("SVC_TVGridEh");

        s.clickRow(tv, 3);
        s.find<QAction>("TBXItem2")->trigger();  // D with its two favourites
        QCOMPARE(message(),
                 QStringLiteral("Deleted channel D with 2 favourites. Ctrl+Z brings them back."));
        s.find<QAction>("UndoItem")->trigger();
        QCOMPARE(message(), QStringLiteral("Undid Delete channel D"));
        s.find<QAction>("RedoItem")->trigger();
        QCOMPARE(message(), QStringLiteral("Redid Delete channel D"));
        s.clickRow(s.grid("SatDBGrid"), 0);
        // Adds a second step after the deletion, so the history now stands at position 2.
        s.find<QAction>("TBXItem18")->trigger();  // Clear LNB
        s.find<QAction>("HistoryToggleItem")->trigger();
        auto* list = s.find<QListWidget>("HistoryList");
        // Item 0 is the opened file; going there from position 2 takes back both steps, so the
        // message gives a count.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(message(), QStringLiteral("Undid 2 steps"));
        // Item 1 is one step ahead of position 0, and a single step is named rather than counted.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(message(), QStringLiteral("Redid Delete channel D"));

        QVERIFY(s.window().SaveItemClick());
        QCOMPARE(message(), QStringLiteral("Saved ") + QDir::toNativeSeparators(file));

        s.find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        const QString csv = files.filePath(QStringLiteral("tv.csv"));
        // Set before the trigger, because the export takes its target name from here.
        s.dialogs().saveName = csv;
        s.find<QAction>("ExportItem")->trigger();
        // Five TV channels less the deleted D leave 4.
        QCOMPARE(message(),
                 QStringLiteral("Exported 4 channels to ") + QDir::toNativeSeparators(csv));
        QVERIFY(s.dialogs().errors.isEmpty());
    }
};

QTEST_MAIN(TestStatusMessages)
#include "test_status_messages.moc"
