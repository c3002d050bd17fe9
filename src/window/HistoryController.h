#pragma once

#include "database/ChangeJournal.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QMainWindow;

namespace mivora {

class MainWindowContext;
class Table;

// Undo and redo in the window: the two buttons and their keys, the history panel, the
// "Modified" mark of the status bar and the notices of deletes and replayed steps.
class HistoryController : public QObject {
    Q_OBJECT

public:
    // What the history asks of the rest of the window.
    struct WindowHooks {
        // Changes made since the file was opened or saved, pending edits included.
        std::function<bool()> hasUnsavedChanges;
        // Whether a restored backup is shown and not saved yet; the title says so.
        std::function<bool()> showBackupState;
        // After a replay: the pages the editor chose are shown.
        std::function<void()> showEditorPages;
        // Told at every refresh: the database may have changed (the recovery file notices).
        std::function<void()> changeNoticed;
    };

    HistoryController(MainWindowContext& window, QMainWindow& mainWindow, WindowHooks hooks);

    // UndoItem, RedoItem and HistoryToggleItem; the window takes the keys of the first two.
    void buildActions();
    void buildPanel();          // HistoryPanel, docked on the right and hidden
    void buildModifiedPanel();  // TBXStatusBar1Panel6
    QAction* undoItem() const { return undoItem_; }
    QAction* redoItem() const { return redoItem_; }
    QAction* historyToggle() const { return historyToggle_; }

    // The buttons, their hints, the history lines and the "Modified" mark, as the journal
    // stands now; at once, or coalesced after the changes of one event.
    void refresh();
    void scheduleRefresh();
    // A delete the editor reported is told in the status bar.
    void showDeleteNotice();

    void undo();
    void redo();
    // Undoes or redoes until the step of that line of the history panel is the last done.
    void goToLine(int line);

private:
    // Runs an undo, redo or history jump and shows what it did in the status bar.
    void replayInWindow(const std::function<const ChangeJournal::Command*()>& replay);
    void showReplayNotice(std::size_t from, const ChangeJournal::Command* last);
    // After an undo or redo: the pages the editor chose are shown and the row the step
    // acted on is scrolled into view.
    void showReplayedStep(Table* table);

    MainWindowContext& window_;
    QMainWindow& mainWindow_;
    WindowHooks hooks_;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QAction* historyToggle_ = nullptr;
    QDockWidget* historyPanel_ = nullptr;
    QListWidget* historyList_ = nullptr;
    QLabel* modifiedPanel_ = nullptr;  // TBXStatusBar1Panel6
    QStringList historyLines_;
    bool refreshScheduled_ = false;
};

}  // namespace mivora
