// Undo and redo in the window: the two toolbar buttons and their keys, the history panel,
// the "Modified" mark of the status bar and the notices of deletes.
#include "window/HistoryController.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/Icons.h"
#include "window/MainWindowContext.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

namespace mivora {

namespace {

// Keeps the undo and redo buttons, the history list and the modified mark in step with the change
// journal, and runs the replays. refresh reads the journal and updates the widgets;
// scheduleRefresh puts that off to the event loop, and refreshScheduled_ merges repeated requests.
// undo, redo and goToLine all pass through replayInWindow, which commits open editors, replays,
// refreshes and then reports. buildActions must run before buildPanel, which connects to the
// toggle action; once the actions exist, refresh also needs the history panel and the modified
// label.
QString filledHint(const QString& pattern, const QString& name) {
    return QString(pattern).replace(QLatin1String("%1"), name).trimmed();
}

}  // namespace

HistoryController::HistoryController(MainWindowContext& window, QMainWindow& mainWindow,
                                     WindowHooks hooks)
    : window_(window), mainWindow_(mainWindow), hooks_(std::move(hooks)) {}

void HistoryController::buildActions() {
    // refresh takes a null undoItem_ as the sign that the widgets are not built yet and stops
    // early.
    undoItem_ = new QAction(&mainWindow_);
    undoItem_->setObjectName(QStringLiteral("UndoItem"));
    bindUiText(undoItem_, UiText::UndoItem);
    undoItem_->setIcon(themedIcon("edit-undo", "undo"));
    undoItem_->setShortcut(QKeySequence::Undo);
    connect(undoItem_, &QAction::triggered, this, &HistoryController::undo);

    redoItem_ = new QAction(&mainWindow_);
    redoItem_->setObjectName(QStringLiteral("RedoItem"));
    bindUiText(redoItem_, UiText::RedoItem);
    redoItem_->setIcon(themedIcon("edit-redo", "redo"));
    // Ctrl+Shift+Z and Ctrl+Y on every platform.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The platform's own bindings stay first and a key already among them is not added twice:
    // where Ctrl+Y is listed, just Ctrl+Shift+Z is appended.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    redoItem_->setShortcuts(redoKeys);
    connect(redoItem_, &QAction::triggered, this, &HistoryController::redo);
    // The window takes the keys also while a grid has the focus; an open cell editor
    // claims them first for its own text.
    mainWindow_.addActions({undoItem_, redoItem_});

    historyToggle_ = new QAction(&mainWindow_);
    historyToggle_->setObjectName(QStringLiteral("HistoryToggleItem"));
    bindUiText(historyToggle_, UiText::HistoryToggleItem);
    historyToggle_->setCheckable(true);
    // Matches the panel, which buildPanel hides.
    historyToggle_->setChecked(false);
}

void HistoryController::buildPanel() {
    historyPanel_ = new QDockWidget(&mainWindow_);
    historyPanel_->setObjectName(QStringLiteral("HistoryPanel"));
    bindUiText(historyPanel_, UiText::HistoryPanel);
    historyPanel_->setAllowedAreas(Qt::AllDockWidgetAreas);
    historyPanel_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                               QDockWidget::DockWidgetFloatable);
    historyList_ = new QListWidget(historyPanel_);
    historyList_->setObjectName(QStringLiteral("HistoryList"));
    historyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    historyPanel_->setWidget(historyList_);
    mainWindow_.addDockWidget(Qt::RightDockWidgetArea, historyPanel_);
    historyPanel_->hide();
    // The two directions do not loop: triggered comes from the user and moves the panel, while the
    // setChecked that follows the panel emits toggled but not triggered.
    connect(historyToggle_, &QAction::triggered, historyPanel_, &QWidget::setVisible);
    connect(historyPanel_->toggleViewAction(), &QAction::toggled, historyToggle_,
            &QAction::setChecked);
    // refresh leaves the list alone while the panel is hidden, so the lines may be out of date by
    // the time it appears.
    connect(historyPanel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refresh();
    });
    // A row number is also a journal position: row 0 is the opened file, row 3 the state after
    // three steps.
    const auto goToLine = [this](QListWidgetItem* item) {
        if (item)
            this->goToLine(historyList_->row(item));
    };
    connect(historyList_, &QListWidget::itemClicked, this, goToLine);
    // Where one click also activates an item, both signals arrive. If the second replay leaves the
    // position as it was, showReplayNotice stays silent.
    connect(historyList_, &QListWidget::itemActivated, this, goToLine);
}

void HistoryController::buildModifiedPanel() {
    QStatusBar* bar = mainWindow_.statusBar();
    modifiedPanel_ = new QLabel(bar);
    modifiedPanel_->setObjectName(QStringLiteral("TBXStatusBar1Panel6"));
    modifiedPanel_->setMinimumWidth(60);
    modifiedPanel_->setFrameShape(QFrame::StyledPanel);
    modifiedPanel_->setFrameShadow(QFrame::Sunken);
    bar->addWidget(modifiedPanel_);
}

void HistoryController::scheduleRefresh() {
    if (refreshScheduled_)
        return;
    refreshScheduled_ = true;
    // With a delay of zero the timer fires once control is back in the event loop, so a burst of
    // changes costs one refresh. It is bound to this object and is dropped with it.
    QTimer::singleShot(0, this, [this] {
        // A direct refresh in the meantime clears the flag, and the timer then has nothing left to
        // do.
        if (refreshScheduled_)
            refresh();
    });
}

void HistoryController::refresh() {
    // Cleared first, so that a change made while refresh runs can schedule another one.
    refreshScheduled_ = false;
    // Told before the check below, so it hears of changes even while there are no buttons.
    hooks_.changeNoticed();
    if (!undoItem_)
        return;
    TDM_V2x* dm = window_.dataModule();
    MainEditor* editor = window_.mainEditor();
    // Without a data module or an open file the journal is null: both buttons go off and the
    // history list, if shown, is emptied.
    ChangeJournal* journal = dm && window_.isFileOpen() ? &dm->journal() : nullptr;
    // A row edit not yet posted counts as the newest step: posting it drops what could be
    // redone, so redo waits until it is posted or cancelled.
    const QString pendingStep =
        journal && editor ? fromCp1251(editor->stepNames().pendingStepName()) : QString();
    const bool pendingEdit = !pendingStep.isEmpty();
    // A pending step name exists only with a journal, so canUndo implies one and the hint below
    // may read undoName. An empty journal with an edit pending gives undo on and redo off.
    const bool canUndo = journal && (journal->canUndo() || pendingEdit);
    const bool canRedo = journal && journal->canRedo() && !pendingEdit;
    undoItem_->setEnabled(canUndo);
    redoItem_->setEnabled(canRedo);
    const QString undoHint =
        !canUndo ? uiText(UiText::UndoNothing)
                 : filledHint(uiText(UiText::UndoHint),
                              pendingEdit ? pendingStep : fromCp1251(journal->undoName()));
    const QString redoHint =
        canRedo ? filledHint(uiText(UiText::RedoHint), fromCp1251(journal->redoName()))
                : uiText(UiText::RedoNothing);
    undoItem_->setToolTip(undoHint);
    undoItem_->setStatusTip(undoHint);
    redoItem_->setToolTip(redoHint);
    redoItem_->setStatusTip(redoHint);
    const bool backupShown = hooks_.showBackupState();
    // The backup mark wins over the modified mark when both apply.
    modifiedPanel_->setText(backupShown                  ? uiText(UiText::BackupShownMark)
                            : hooks_.hasUnsavedChanges() ? uiText(UiText::ModifiedMark)
                                                         : QString());
    // The list is filled when the panel is shown.
    if (historyPanel_->isHidden())
        return;

    // One line for the opened file, then one per step; the steps undone are greyed.
    QStringList lines;
    std::size_t position = 0;
    std::optional<std::size_t> saved;
    if (journal) {
        const auto& commands = journal->commands();
        position = journal->position();
        // While an edit is pending the steps undone are gone as soon as it is posted.
        const std::size_t listed = pendingEdit ? position : commands.size();
        // Two more than the steps: the opened file's line and a possible pending one.
        lines.reserve(static_cast<qsizetype>(listed) + 2);
        lines.append(uiText(UiText::HistoryOpened));
        for (std::size_t i = 0; i < listed; ++i)
            lines.append(fromCp1251(commands[i].shownName()));
        if (pendingEdit) {
            lines.append(pendingStep);
            ++position;
        }
        saved = journal->cleanPosition();
        // The clean position may be missing or lie past the last line; then no text is marked as
        // saved.
        if (saved && *saved < static_cast<std::size_t>(lines.size()))
            lines[static_cast<qsizetype>(*saved)] =
                filledHint(uiText(UiText::HistorySaved), lines[static_cast<qsizetype>(*saved)]);
    }
    // Silences the list widget alone; its model still tells the view about added and removed rows.
    const QSignalBlocker blocker(historyList_);
    // Items are reused, with the count adjusted at the end of the list. takeItem hands over
    // ownership, so the item must be deleted here.
    while (historyList_->count() > lines.size())
        delete historyList_->takeItem(historyList_->count() - 1);
    while (historyList_->count() < lines.size())
        historyList_->addItem(QString());
    const QColor undoneColour = mainWindow_.palette().color(QPalette::Disabled, QPalette::Text);
    const QIcon savedIcon = themedIcon("document-save", "save");
    for (int i = 0; i < lines.size(); ++i) {
        QListWidgetItem* item = historyList_->item(i);
        // historyLines_ holds the texts the items already show, so unchanged ones are skipped. An
        // item just added lies past its end and gets its text.
        if (i >= historyLines_.size() || historyLines_[i] != lines[i])
            item->setText(lines[i]);
        // Strictly greater, because the line at position is the last step done.
        const bool undone = static_cast<std::size_t>(i) > position;
        item->setForeground(undone ? QBrush(undoneColour) : QBrush());
        const bool isSaved = saved && *saved == static_cast<std::size_t>(i);
        // True just when the icon is wrong: the saved line has none, or another line still has
        // one.
        if (isSaved == item->icon().isNull())
            item->setIcon(isSaved ? savedIcon : QIcon());
    }
    // Replaced after the loop, which compares with the old texts.
    historyLines_ = lines;
    if (journal) {
        historyList_->setCurrentRow(static_cast<int>(position));
        if (QListWidgetItem* current = historyList_->item(static_cast<int>(position)))
            historyList_->scrollToItem(current);
    }
}

void HistoryController::showDeleteNotice() {
    MainEditor* editor = window_.mainEditor();
    if (!editor)
        return;
    // An empty notice means there is no delete to report.
    const std::string notice = editor->takeDeleteNotice();
    if (!notice.empty())
        window_.showInputHint(fromCp1251(notice));
}

void HistoryController::showReplayedStep(Table* table) {
    // The pages come first, so that the row is scrolled to in a grid already chosen for display.
    // Without a table only the scrolling is left out.
    hooks_.showEditorPages();
    if (table)
        window_.revealCurrentRow(*table);
    refresh();
    // A step may change thousands of rows, or lead back to the saved file.
    window_.bulkChange();
}

void HistoryController::showReplayNotice(std::size_t from, const ChangeJournal::Command* last) {
    const std::size_t to = window_.dataModule()->journal().position();
    // Nothing is said when no command was replayed or the position ended where it began.
    if (!last || from == to)
        return;
    // The direction follows from the positions: from 5 to 2 is three steps undone, from 2 to 3 one
    // redone. A single step is named, several are counted.
    const bool undone = to < from;
    const std::size_t steps = undone ? from - to : to - from;
    if (steps == 1)
        window_.showInputHint(withArgument(uiText(undone ? UiText::UndidStep : UiText::RedidStep),
                                           fromCp1251(last->shownName())));
    else
        window_.showInputHint(countedText(undone ? UiText::UndidSteps : UiText::RedidSteps,
                                          static_cast<std::int64_t>(steps)));
}

void HistoryController::replayInWindow(
    const std::function<const ChangeJournal::Command*()>& replay) {
    TDM_V2x* dm = window_.dataModule();
    if (!window_.mainEditor() || !window_.isFileOpen())
        return;
    // Comes before the position is read, since text in an open cell editor may become a change
    // that the replay has to count.
    window_.commitOpenEditors();
    const ChangeJournal::Command* step = nullptr;
    // A pending edit counts as a step done: posted, it is the step undone.
    std::size_t from = dm->journal().position();
    // With position 4 and an edit still pending, from becomes 5; undoing that edit leaves position
    // 4, and one undone step is reported.
    if (dm->tableWithPendingChange())
        ++from;
    // A replay that reached the journal moves its revision; only then is a failure its own.
    const std::uint64_t revision = dm->journal().revision();
    window_.runGuarded([&] { step = replay(); });
    const auto& failure = dm->journal().replayFailure();
    if (failure && dm->journal().revision() != revision)
        window_.reportError(
            withArgument(uiText(UiText::StepNotReplayed), fromCp1251(failure->step)));
    // Runs after a failed replay as well, so the buttons and lines show where the journal now
    // stands. step is then possibly null.
    showReplayedStep(step ? step->table : nullptr);
    showReplayNotice(from, step);
}

void HistoryController::undo() {
    // The editor can be used unchecked inside the replay, because replayInWindow returns before
    // calling it when there is none.
    replayInWindow([this] { return window_.mainEditor()->undo().undoStep(); });
}

void HistoryController::redo() {
    replayInWindow([this] { return window_.mainEditor()->undo().redoStep(); });
}

void HistoryController::goToLine(int line) {
    if (line < 0)
        return;
    replayInWindow([this, line] {
        return window_.mainEditor()->undo().goToStep(static_cast<std::size_t>(line));
    });
}

}  // namespace mivora
