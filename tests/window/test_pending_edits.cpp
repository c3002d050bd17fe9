// A row edit not yet posted belongs to the safety net: Ctrl+Z, the Undo button and the
// history panel take it back (and redo brings it again), the hint names it, and the
// recovery file keeps it.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "fdu/FduJson.h"
#include "recovery/AutoRecovery.h"
#include "recovery/RecoveryFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include <iostream>

using namespace mivora;

namespace {

constexpr char kChildFile[] = "MIVORA_PENDING_CHILD_FILE";
constexpr char kChildState[] = "MIVORA_PENDING_CHILD_STATE";

int columnOf(DBGrid* grid, const char* fieldName) {
    TableModel* model = grid->tableModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldAt(c)->name() == fieldName)
            return c;
    return -1;
}

// F2 on the Name cell of the row, the text typed over the old one, then the key that
// leaves the cell editor (Enter stays on the cell, Tab goes to the next one).
bool typeName(WindowSession& s, int row, const QString& name, Qt::Key leaveKey) {
    DBGrid* tv = s.grid("SVC_TVGridEh");
    const std::size_t steps = s.dm().journal().position();
    s.clickRow(tv, row);
    if (!focus(tv))
        return false;
    tv->setCurrentIndex(tv->model()->index(row, columnOf(tv, "Name")));
    QTest::keyClick(tv, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, leaveKey);
    // The cell editor hands its text over once the key has been seen.
    (void)QTest::qWaitFor([&] { return s.dm().ServiceTable.isEditing(); });
    return s.dm().ServiceTable.isEditing() && s.dm().journal().position() == steps;
}

Value currentServiceValue(TDM_V2x& dm, const char* field) {
    return dm.ServiceTable.valueOf(dm.ServiceTable.currentRowId(), dm.ServiceTable.field(field));
}

// Every TV channel's name in row order, as a save would write them.
QStringList tvNames(WindowSession& s) {
    return s.column(s.grid("SVC_TVGridEh"), "Name");
}

}  // namespace

class TestPendingEdits : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString file_;
    int openCount_ = 0;

    std::unique_ptr<WindowSession> open(QString* opened = nullptr) {
        const QString copy = files_.filePath(QStringLiteral("opened%1.fdu").arg(++openCount_));
        if (!QFile::copy(file_, copy))
            return nullptr;
        if (opened)
            *opened = copy;
        auto s = std::make_unique<WindowSession>(QStringList{copy});
        if (!s->showActive())
            return nullptr;
        return s;
    }

private slots:
    void initTestCase() {
        file_ = files_.filePath(QStringLiteral("pending.fdu"));
        QVERIFY(writeFduFile(file_, commandsDatabase));
    }

    // Every way of editing a channel, taken back by each way of undoing, on the first
    // change after opening; redo brings it back, and after a second undo Save writes the
    // opened file's bytes.
    void everyEditPathByEveryUndo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("undo");
        for (const char* path : {"F2 and Enter", "Tab", "bound field", "spin field", "check box"})
            for (const char* undo : {"Ctrl+Z", "button", "history"})
                QTest::addRow("%s, %s", path, undo)
                    << QString::fromLatin1(path) << QString::fromLatin1(undo);
    }
    void everyEditPathByEveryUndo() {
        QFETCH(QString, path);
        QFETCH(QString, undo);
        QString opened;
        auto s = open(&opened);
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* undoItem = s->find<QAction>("UndoItem");
        auto* panel = s->find<QDockWidget>("HistoryPanel");
        if (undo == "history")
            s->find<QAction>("HistoryToggleItem")->trigger();
        const auto before = tableContents(dm);
        const QByteArray openedBytes = fileBytes(opened);

        std::function<bool()> edited;
        QString hint;
        if (path == "F2 and Enter" || path == "Tab") {
            QVERIFY(typeName(*s, 2, QStringLiteral("Renamed"),
                             path == "Tab" ? Qt::Key_Tab : Qt::Key_Return));
            QCOMPARE(tv->currentIndex().row(), 2);
            edited = [&] {
                return tvNames(*s)[2] == QStringLiteral("Renamed");
            };
            hint = QStringLiteral("Undo Edit Name of Renamed");
        } else if (path == "bound field") {
            s->clickRow(tv, 2);
            auto* sound = s->find<QComboBox>("TvSoundModeBox");
            QTest::keyClick(sound, Qt::Key_Down);
            QVERIFY(dm.ServiceTable.isEditing());
            edited = [&] {
                return currentServiceValue(dm, "SoundMode") == Value(1);
            };
            hint = QStringLiteral("Undo Edit SoundMode of C");
        } else if (path == "spin field") {
            s->clickRow(tv, 0);
            auto* position = s->find<QAbstractSpinBox>("TBXSpinEditItem1");
            QVERIFY(focus(position));
            QTest::keyClick(position, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(position, QStringLiteral("3"));
            QTest::keyClick(position, Qt::Key_Return);
            edited = [&] {
                return tvNames(*s) == QStringList{"B", "C", "A", "D", "E"};
            };
            hint = QStringLiteral("Undo Move A to position 3");
        } else {
            s->clickRow(tv, 2);
            auto* skip = s->find<QCheckBox>("TvIsSkipBox");
            QTest::mouseClick(skip, Qt::LeftButton);
            QVERIFY(dm.ServiceTable.isEditing());
            edited = [&] {
                return currentServiceValue(dm, "IsSkip") == Value(true);
            };
            hint = QStringLiteral("Undo Edit Skip of C");
        }
        QVERIFY(edited());
        QTRY_VERIFY(undoItem->isEnabled());
        QCOMPARE(undoItem->toolTip(), hint);

        const auto undoOnce = [&] {
            if (undo == "Ctrl+Z") {
                QVERIFY(focus(tv));
                QTest::keyClick(tv, Qt::Key_Z, Qt::ControlModifier);
            } else if (undo == "button") {
                QWidget* button = s->find<QToolBar>("TBXToolbar1")->widgetForAction(undoItem);
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                auto* list = s->find<QListWidget>("HistoryList");
                QVERIFY(panel->isVisible());
                QCOMPARE(list->count(), 2);  // the opened file and the edit
                QCOMPARE(list->currentRow(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center());
            }
        };
        undoOnce();
        QVERIFY(!dm.ServiceTable.isEditing());
        QVERIFY(tableContents(dm) == before);
        QVERIFY(!edited());
        QVERIFY(!s->window().hasUnsavedChanges());

        QVERIFY(focus(tv));
        QTest::keyClick(tv, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(edited());
        QVERIFY(s->window().hasUnsavedChanges());
        undoOnce();
        QVERIFY(tableContents(dm) == before);

        const QString saved = files_.filePath(QStringLiteral("saved.fdu"));
        QFile::remove(saved);
        s->dialogs().saveName = saved;
        s->window().SaveAsItemClick();
        QCOMPARE(fileBytes(saved), openedBytes);
        QVERIFY(s->dialogs().errors.isEmpty());
    }

    // A pending edit after other steps: it is the step undone, the history shows it as the
    // newest line, and what could be redone before it is not offered while it is pending.
    void aPendingEditAfterOtherSteps() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");
        s->find<QAction>("HistoryToggleItem")->trigger();
        auto* list = s->find<QListWidget>("HistoryList");
        s->dragRow(tv, 4, 0);  // E first
        s->clickRow(tv, 1);
        s->find<QAction>("TBXItem2")->trigger();  // delete A
        s->find<QAction>("UndoItem")->trigger();
        QVERIFY(s->find<QAction>("RedoItem")->isEnabled());

        QVERIFY(typeName(*s, 3, QStringLiteral("Typed"), Qt::Key_Return));
        QTRY_COMPARE(list->item(2)->text(), QStringLiteral("Edit Name of Typed"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(!s->find<QAction>("RedoItem")->isEnabled());

        QVERIFY(focus(tv));
        QTest::keyClick(tv, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tvNames(*s), (QStringList{"E", "A", "B", "C", "D"}));
        QCOMPARE(dm.journal().position(), std::size_t{1});
        QCOMPARE(s->find<QAction>("RedoItem")->toolTip(),
                 QStringLiteral("Redo Edit Name of Typed"));
        QTest::keyClick(tv, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tvNames(*s), (QStringList{"A", "B", "C", "D", "E"}));
        QTest::keyClick(tv, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(tv, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(tvNames(*s), (QStringList{"E", "A", "B", "Typed", "D"}));
    }

    // Run by aKilledEditorLeavesItsPendingEdit as a process of its own.
    void childTypesAndWaitsToBeKilled() {
        if (!qEnvironmentVariableIsSet(kChildFile))
            QSKIP("runs only as the child editor of another test");
        StartupOptions options;
        options.arguments = {qEnvironmentVariable(kChildFile)};
        WindowSession s(options, qEnvironmentVariable(kChildState));
        QVERIFY(s.showActive());
        QVERIFY(typeName(s, 1, QStringLiteral("Typed before the crash"), Qt::Key_Return));
        std::cout << "TYPED" << std::endl;
        QTest::qWait(120000);
        QFAIL("the child editor was not killed");
    }

    // The edit stays pending in the row; 6 s later the editor is killed, and the next
    // start recovers it with the rest of the file.
    void aKilledEditorLeavesItsPendingEdit() {
        const QString file = files_.filePath(QStringLiteral("crash.fdu"));
        QVERIFY(QFile::copy(file_, file));
        QTemporaryDir stateHome;
        QProcess child;
        QVERIFY(startChildEditor(child, QStringLiteral("childTypesAndWaitsToBeKilled"),
                                 {{kChildFile, file}, {kChildState, stateHome.path()}}, "TYPED"));
        QTest::qWait(6000);
        child.kill();
        QVERIFY(child.waitForFinished());

        WindowSession next(StartupOptions{}, stateHome.path());
        next.dialogs().recoveryAnswers = {UserDialogs::Answer::Recover};
        QVERIFY(next.show());
        QCOMPARE(next.dialogs().questions.size(), 1);
        QVERIFY(next.dm().isModified());
        QCOMPARE(QString::fromStdString(next.window().fdu().FileName), file);
        QCOMPARE(tvNames(next), (QStringList{"A", "Typed before the crash", "C", "D", "E"}));
    }
};

QTEST_MAIN(TestPendingEdits)
#include "test_pending_edits.moc"
