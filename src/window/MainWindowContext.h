#pragma once

#include "database/TableObserver.h"
#include "editor/EditorGrid.h"

#include <QString>

#include <functional>

class QWidget;

namespace mivora {

class CFdu;
class DBGrid;
class MainEditor;
class Table;
class TDM_V2x;
class UserDialogs;

// What the controllers of the main window share of it: the open database and its editor,
// the dialogs, the guard every command runs its work through, and the few window-wide
// reactions a command asks for. The main window implements it and hands it, with the
// widgets each controller works on, to the controllers it is composed of.
class MainWindowContext {
public:
    // The window: the parent of dialogs and of the controllers' widgets and actions.
    virtual QWidget* dialogParent() = 0;
    // Null until the window is bound to its data module.
    virtual TDM_V2x* dataModule() const = 0;
    virtual MainEditor* mainEditor() const = 0;
    // What the open file holds beside the tables, and its name.
    virtual CFdu& fileData() = 0;
    virtual UserDialogs& dialogs() const = 0;
    // A file is open: the commands on the database apply.
    virtual bool isFileOpen() const = 0;
    virtual DBGrid* grid(Grid id) const = 0;
    // The grid of the page shown: the channels, the favourites of the shown group and
    // type, or the timers; and the page's caption.
    virtual DBGrid* shownPageGrid() const = 0;
    virtual QString shownPageCaption() const = 0;
    // Shows the page of the service's type and makes the service current; false when
    // the row is gone (deleted, or the list was opened again).
    virtual bool showService(RowId row) = 0;

    // Runs a command's work: an error of the tables ends the work with a message instead of
    // escaping into Qt, and the fields the rules wrote, the delete notice and the history are
    // shown afterwards. False when the work failed.
    virtual bool runGuarded(const std::function<void()>& work) = 0;
    virtual void reportError(const QString& message) = 0;
    // A short notice in the status bar, for a while.
    virtual void showInputHint(const QString& hint) = 0;
    virtual void commitOpenEditors() = 0;
    virtual void discardOpenEditors() = 0;
    // The texts the rules wrote while the views were detached, shown now.
    virtual void flushFieldTexts() = 0;
    // The current row of the table is selected and scrolled into view in its shown grids.
    virtual void revealCurrentRow(Table& table) = 0;
    // The pages' views set again, as when the page is changed.
    virtual void PageControl1Change() = 0;
    // A page shown, or the filter turned off, without the reactions of a user's change.
    virtual void showPageSilently(int page) = 0;
    virtual void uncheckFilterSilently() = 0;
    // The undo buttons, the history panel and the "Modified" mark as the journal stands:
    // at once, or once after the changes of the current event.
    virtual void refreshHistory() = 0;
    virtual void scheduleHistoryRefresh() = 0;
    // A command changed many rows at once: the recovery file is written soon.
    virtual void bulkChange() = 0;
    // The window's settings changed: they are written soon.
    virtual void settingsChanged() = 0;
    // Where the file dialogs start: the open file's folder, else the one used last.
    virtual QString dialogFolder() const = 0;

    // Open cell editors and a pending row edit posted, guarded; false when posting failed.
    bool postOpenEdits();
    // Runs a command on several rows and reports what it did in the status bar.
    void runBulkCommand(const std::function<QString()>& command);

protected:
    ~MainWindowContext() = default;
};

}  // namespace mivora
