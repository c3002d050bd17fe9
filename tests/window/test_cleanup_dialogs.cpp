// Find duplicates... and Clean up... in the window, through real clicks and keys.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace mivora;

namespace {

// Three copies of ZDF (two on transponders the matcher calls one), favourites and a timer
// on a channel of no group.
void listWithCopies(DemoBuilder& b) {
    // A group's bit follows its place: Sport is 1, News 2 and Kids 4. The three ZDF copies below
    // thus sit in one group each.
    b.addGroups({"Sport", "News", "Kids"});
    const auto sat = b.addSatellite("Astra", 19.2, 255);
    const auto tp1 = b.addTransponder(sat, 11778, 27500, 1, 1, 1051, "ZDF");
    // One unit of frequency away from the first transponder and otherwise equal, which makes the
    // two a duplicate pair.
    const auto tp2 = b.addTransponder(sat, 11779, 27500, 1, 1, 1051, "ZDF");
    b.addService(tp1, {.name = "ZDF", .svcId = 1, .favIdx = 1});
    b.addService(tp1, {.name = "Arte", .svcId = 2, .favIdx = 1});
    // The copies share the service id but differ in letter case here and in a trailing space
    // below, so finding them as one group of three proves that names are compared loosely.
    b.addService(tp1, {.name = "zdf", .svcId = 1, .favIdx = 2});
    const auto removed = b.addService(tp2, {.name = "ZDF ", .svcId = 1, .favIdx = 4});
    const auto noGroup = b.addService(tp1, {.name = "KiKA", .svcId = 3});
    // This timer makes the third copy the proposed keeper in the duplicates test. The one on KiKA,
    // the channel without a group, is the timer that the clean-up has to announce.
    b.addTimer(removed, 2027, 1, 15, 20, 0, 60, 1, 0, 0);
    b.addTimer(noGroup, 2027, 1, 16, 8, 0, 30, 1, 0, 0);
}

// A failed check returns from this helper alone, and the calling test goes on. For an item that
// opens a modal dialog, trigger comes back only once that dialog is closed.
void triggerCompareItem(WindowSession& s, const char* item) {
    QAction* action = s.find<QAction>(item);
    QVERIFY2(action && action->isEnabled(), item);
    action->trigger();
}

}  // namespace

class TestCleanUpDialogs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString list_;

private slots:
    void initTestCase() {
        // Written once and opened by both tests. Neither saves, so each starts again from the same
        // five channels.
        list_ = files_.filePath(QStringLiteral("copies.fdu"));
        QVERIFY(writeFduFile(list_, listWithCopies));
    }

    void duplicatesAreResolvedIntoTheKeeperTheUserChecks() {
        WindowSession s({list_});
        QVERIFY(s.show());
        triggerCompareItem(s, "FindDuplicatesItem");
        // The dialog can be looked up after the trigger has returned, so it does not block the
        // window.
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("DuplicatesDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("DuplicatesTabs"));
        // The tab counts groups, not channels: three copies of ZDF make one.
        QCOMPARE(tabs->tabText(0), QStringLiteral("Same channel (1)"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Duplicate transponders (1)"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("DuplicatesSummary"))
                    ->text()
                    .startsWith(QStringLiteral("5 channels scanned")));

        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("SameChannelTab"));
        QTreeWidgetItem* group = tree->topLevelItem(0);
        QCOMPARE(group->checkState(0), Qt::Checked);
        QCOMPARE(group->childCount(), 3);
        // One group each: the copy with a timer is proposed; the user keeps the first.
        QCOMPARE(group->child(2)->checkState(0), Qt::Checked);
        QTreeWidgetItem* first = group->child(0);
        const QRect row = tree->visualItemRect(first);
        // Clicks four pixels from the right edge of the first column, away from the check box at
        // its left, so the click selects the row without toggling it. The Space key then does the
        // checking.
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {},
            QPoint(tree->columnViewportPosition(0) + tree->columnWidth(0) - 4, row.center().y()));
        QCOMPARE(tree->currentItem(), first);
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(first->checkState(0), Qt::Checked);
        // Checking one copy unchecks the other, so a group has a single keeper.
        QCOMPARE(group->child(2)->checkState(0), Qt::Unchecked);

        // The transponder group stays as it is: only the channels are resolved.
        auto* transponders =
            dialog->findChild<QTreeWidget*>(QStringLiteral("DuplicateTranspondersTab"));
        transponders->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Queued before the click, because the question is asked while the click is being handled.
        s.dialogs().answers = {UserDialogs::Answer::Yes};
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ResolveCheckedButton")),
                          Qt::LeftButton);
        QCOMPARE(s.dialogs().questions.size(), 1);
        // Three copies less the keeper leave two to remove.
        QVERIFY2(s.dialogs().questions[0].contains(QStringLiteral("channels removed: 2")),
                 qPrintable(s.dialogs().questions[0]));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Same channel (0)"));
        // The first copy stays in its place, and Arte and KiKA close up behind it.
        QCOMPARE(
            s.column(s.grid("SVC_TVGridEh"), "Name"),
            (QStringList{QStringLiteral("ZDF"), QStringLiteral("Arte"), QStringLiteral("KiKA")}));
        QVERIFY(s.find<QLabel>("TBXStatusBar1Hint")
                    ->text()
                    .startsWith(QStringLiteral("Duplicates resolved: channels removed: 2")));
        dialog->close();

        // Like any change, it shows in "Compare with saved" and is one undo step.
        triggerCompareItem(s, "CompareSavedItem");
        auto* compare = s.window().findChild<QDialog*>(QStringLiteral("CompareDialog"));
        QVERIFY(compare);
        auto* compareTabs = compare->findChild<QTabWidget*>(QStringLiteral("CompareTabs"));
        QVERIFY(compareTabs->tabText(1).startsWith(QStringLiteral("Removed (2)")));
        compare->close();
        QVERIFY(s.dm().canUndo());
        s.dm().undo();
        // Three channels plus the two removed make five again. That nothing is left to undo proves
        // the whole resolve was one step.
        QCOMPARE(s.dm().ServiceTable.totalCount(), 5);
        QVERIFY(!s.dm().canUndo());
    }

    void cleanUpShowsWhatGoesAndTheTimersBeforeItChangesAnything() {
        WindowSession s({list_});
        QVERIFY(s.show());
        QString preview;
        QStringList timers;
        // Queued before the item is triggered: the clean-up dialog is modal, so this runs inside
        // its event loop while the trigger below is still waiting.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->objectName() == QStringLiteral("CleanUpDialog"));
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("CleanUpButton"));
            // With no rule chosen there is nothing to remove, so the button is off.
            QVERIFY(!button->isEnabled());
            auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("KeepFavouritesBox"));
            // Aims at the left edge, where the box itself is drawn, at half the widget's height.
            QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(8, keep->height() / 2));
            QVERIFY(keep->isChecked());
            // Copied out because the comparisons run after the dialog has closed.
            preview = dialog->findChild<QLabel*>(QStringLiteral("CleanUpPreview"))->text();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("LostTimersList"));
            for (int i = 0; i < list->count(); ++i)
                timers << list->item(i)->text();
            // Choosing a rule fills the preview but leaves the table alone; the five channels
            // shrink to four only after the button is clicked.
            QCOMPARE(s.dm().ServiceTable.totalCount(), 5);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        triggerCompareItem(s, "CleanUpItem");
        QCOMPARE(preview,
                 QStringLiteral("To remove: channels: 1 (TV 1, radio 0); timers that lose their "
                                "channel: 1"));
        QCOMPARE(timers.size(), 1);
        QVERIFY2(timers[0].contains(QStringLiteral("\"KiKA\"")), qPrintable(timers[0]));
        QCOMPARE(s.dm().ServiceTable.totalCount(), 4);
        Table& alarms = s.dm().AlarmTable;
        // KiKA's timer was added second, hence place 2. It stays in the table with its mode set to
        // 0, while the timer on the surviving ZDF copy keeps mode 1.
        QCOMPARE(alarms.valueOf(alarms.rowIdAtPlace(2), *s.dm().AlarmTablealarmMode), Value(0));
        QCOMPARE(alarms.valueOf(alarms.rowIdAtPlace(1), *s.dm().AlarmTablealarmMode), Value(1));
        QVERIFY(
            s.find<QLabel>("TBXStatusBar1Hint")->text().startsWith(QStringLiteral("Removed: ")));
    }
};

QTEST_MAIN(TestCleanUpDialogs)
#include "test_cleanup_dialogs.moc"
