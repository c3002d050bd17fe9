// Undo and redo in the window: the two toolbar buttons and their keys, the history panel,
// the "Modified" mark of the status bar and the notices of deletes.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "recovery/AutoRecovery.h"
#include "textcoding/Cp1251.h"
#include "window/DBGrid.h"
#include "window/Icons.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace mivora {

namespace {

// An empty name leaves no loose blank: the pattern "Undo %1" filled with an empty name ends as
// "Undo", because trimmed() cuts the blank before the marker.
QString filledHint(const QString& pattern, const QString& name) {
    return QString(pattern).replace(QLatin1String("%1"), name).trimmed();
}

}  // namespace

// Makes the actions only; buildMainToolbar calls this first and later puts undo and redo on the
// bar and historyToggle_ into the View menu. buildHistoryPanel connects historyToggle_, so it must
// run after this method.
void TfrmMain::buildUndoActions() {
    undoItem_ = new QAction(this);
    undoItem_->setObjectName(QStringLiteral("UndoItem"));
    bindUiText(undoItem_, UiText::UndoItem);
    undoItem_->setIcon(themedIcon("edit-undo", "undo"));
    undoItem_->setShortcut(QKeySequence::Undo);
    connect(undoItem_, &QAction::triggered, this, &TfrmMain::UndoItemClick);

    redoItem_ = new QAction(this);
    redoItem_->setObjectName(QStringLiteral("RedoItem"));
    bindUiText(redoItem_, UiText::RedoItem);
    redoItem_->setIcon(themedIcon("edit-redo", "redo"));
    // Ctrl+Shift+Z and Ctrl+Y on every platform.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The platform's own redo keys stay first in the list; a key it already has is not added a
    // second time.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    redoItem_->setShortcuts(redoKeys);
    connect(redoItem_, &QAction::triggered, this, &TfrmMain::RedoItemClick);
    // The window takes the keys also while a grid has the focus; an open cell editor
    // claims them first for its own text.
    addActions({undoItem_, redoItem_});

    historyToggle_ = new QAction(this);
    historyToggle_->setObjectName(QStringLiteral("HistoryToggleItem"));
    bindUiText(historyToggle_, UiText::HistoryToggleItem);
    historyToggle_->setCheckable(true);
    historyToggle_->setChecked(false);
}

void TfrmMain::buildHistoryPanel() {
    historyPanel_ = new QDockWidget(this);
    historyPanel_->setObjectName(QStringLiteral("HistoryPanel"));
    bindUiText(historyPanel_, UiText::HistoryPanel);
    historyPanel_->setAllowedAreas(Qt::AllDockWidgetAreas);
    historyPanel_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                               QDockWidget::DockWidgetFloatable);
    historyList_ = new QListWidget(historyPanel_);
    historyList_->setObjectName(QStringLiteral("HistoryList"));
    historyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    historyPanel_->setWidget(historyList_);
    addDockWidget(Qt::RightDockWidgetArea, historyPanel_);
    historyPanel_->hide();
    // triggered comes from the user's click and not from setChecked, so the next connection, which
    // sets the check mark when the panel is shown or closed by other means, does not call
    // setVisible again.
    connect(historyToggle_, &QAction::triggered, historyPanel_, &QWidget::setVisible);
    connect(historyPanel_->toggleViewAction(), &QAction::toggled, historyToggle_,
            &QAction::setChecked);
    // refreshHistory leaves the list alone while the panel is hidden, so the lines may be out of
    // date when it appears and are brought up to date here.
    connect(historyPanel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refreshHistory();
    });
    // The row of an item is the step to go to: row 0 is the opened file, row 3 the state after the
    // third step.
    const auto goToLine = [this](QListWidgetItem* item) {
        if (item)
            HistoryItemClick(historyList_->row(item));
    };
    connect(historyList_, &QListWidget::itemClicked, this, goToLine);
    connect(historyList_, &QListWidget::itemActivated, this, goToLine);
}

void TfrmMain::buildModifiedPanel() {
    QStatusBar* bar = statusBar();
    modifiedPanel_ = new QLabel(bar);
    modifiedPanel_->setObjectName(QStringLiteral("TBXStatusBar1Panel6"));
    modifiedPanel_->setMinimumWidth(60);
    modifiedPanel_->setFrameShape(QFrame::StyledPanel);
    modifiedPanel_->setFrameShadow(QFrame::Sunken);
    bar->addWidget(modifiedPanel_);
}

// Many changes in one pass of the event loop lead to a single refresh. The first call sets the
// flag and starts a zero timer, and further calls return at once. A direct refreshHistory clears
// the flag, and the timer then finds nothing left to do.
void TfrmMain::scheduleHistoryRefresh() {
    if (historyRefreshScheduled_)
        return;
    historyRefreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        if (historyRefreshScheduled_)
            refreshHistory();
    });
}

// Brings the buttons, their hints, the "Modified" mark and the history list into line with the
// journal. It may be called before the actions exist, and then only auto recovery is told.
void TfrmMain::refreshHistory() {
    historyRefreshScheduled_ = false;
    if (autoRecovery_)
        autoRecovery_->changed();
    if (!undoItem_)
        return;
    // With no file open the journal is null; the lines below then disable both buttons and empty
    // the list.
    ChangeJournal* journal = dm_ && fileOpen_ ? &dm_->journal() : nullptr;
    // A row edit not yet posted counts as the newest step: posting it drops what could be
    // redone, so redo waits until it is posted or cancelled.
    const QString pendingStep =
        journal && editor_ ? fromCp1251(editor_->stepNames().pendingStepName()) : QString();
    const bool pendingEdit = !pendingStep.isEmpty();
    const bool canUndo = journal && (journal->canUndo() || pendingEdit);
    const bool canRedo = journal && journal->canRedo() && !pendingEdit;
    undoItem_->setEnabled(canUndo);
    redoItem_->setEnabled(canRedo);
    // journal->undoName() is read only when undo is possible without a pending edit, which implies
    // a journal that is not null.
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
    showBackupState();
    // The mark for a shown backup goes before the "Modified" mark, so only one of the two appears.
    modifiedPanel_->setText(backupShownInTitle_   ? uiText(UiText::BackupShownMark)
                            : hasUnsavedChanges() ? uiText(UiText::ModifiedMark)
                                                  : QString());
    // The list is filled when the panel is shown.
    if (historyPanel_->isHidden())
        return;

    // One line for the opened file, then one per step; the steps undone are greyed.
    QStringList lines;
    // Example: three steps with the last undone give position 2 and four lines, where row 2 is
    // current and row 3 is grey. With an edit pending only two steps are listed, the edit becomes
    // row 3, position rises to 3 and no row is grey.
    std::size_t position = 0;
    std::optional<std::size_t> saved;
    if (journal) {
        const auto& commands = journal->commands();
        position = journal->position();
        // While an edit is pending the steps undone are gone as soon as it is posted.
        const std::size_t listed = pendingEdit ? position : commands.size();
        lines.reserve(static_cast<qsizetype>(listed) + 2);
        lines.append(uiText(UiText::HistoryOpened));
        for (std::size_t i = 0; i < listed; ++i)
            lines.append(fromCp1251(commands[i].shownName()));
        if (pendingEdit) {
            lines.append(pendingStep);
            ++position;
        }
        // The saved position counts like the rows, 0 being the opened file. It can lie among the
        // undone steps that a pending edit keeps off the list, hence the check against the number
        // of lines.
        saved = journal->cleanPosition();
        if (saved && *saved < static_cast<std::size_t>(lines.size()))
            lines[static_cast<qsizetype>(*saved)] =
                filledHint(uiText(UiText::HistorySaved), lines[static_cast<qsizetype>(*saved)]);
    }
    // Blocks the list's signals until the method returns, so neither the rebuilt rows nor the new
    // current row are reported as changes.
    const QSignalBlocker blocker(historyList_);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (historyList_->count() > lines.size())
        delete historyList_->takeItem(historyList_->count() - 1);
    while (historyList_->count() < lines.size())
        historyList_->addItem(QString());
    const QColor undoneColour = palette().color(QPalette::Disabled, QPalette::Text);
    const QIcon savedIcon = themedIcon("document-save", "save");
    for (int i = 0; i < lines.size(); ++i) {
        QListWidgetItem* item = historyList_->item(i);
        // historyLines_ holds the texts of the last fill, row by row, so unchanged rows are not
        // written again. Rows added above lie beyond its end and are always written.
        if (i >= historyLines_.size() || historyLines_[i] != lines[i])
            item->setText(lines[i]);
        const bool undone = static_cast<std::size_t>(i) > position;
        // An empty brush gives a row that was grey its normal colour back after a redo.
        item->setForeground(undone ? QBrush(undoneColour) : QBrush());
        const bool isSaved = saved && *saved == static_cast<std::size_t>(i);
        // True when the icon is wrong either way: the saved row has none, or another row still has
        // one.
        if (isSaved == item->icon().isNull())
            item->setIcon(isSaved ? savedIcon : QIcon());
    }
    historyLines_ = lines;
    if (journal) {
        historyList_->setCurrentRow(static_cast<int>(position));
        if (QListWidgetItem* current = historyList_->item(static_cast<int>(position)))
            historyList_->scrollToItem(current);
    }
}

// Shows the delete notice the editor holds; when it is empty, the hint in the status bar stays as
// it is.
void TfrmMain::showDeleteNotice() {
    if (!editor_ || !statusHint_)
        return;
    const std::string notice = editor_->takeDeleteNotice();
    if (!notice.empty())
        showInputHint(fromCp1251(notice));
}

// Moves the window to where the replayed step took place. editor_->views() already names the pages
// to show, so the tabs only follow it, with their signals blocked to keep PageControl1Change and
// glPageControl2Change from running.
void TfrmMain::showReplayedStep(Table* table) {
    {
        const QSignalBlocker pages(pageControl1_);
        pageControl1_->setCurrentIndex(editor_->views().activePage());
    }
    if (glPageControl2_) {
        const QSignalBlocker pages(glPageControl2_);
        glPageControl2_->setCurrentIndex(editor_->views().favouritesPage());
    }
    // The weekday boxes are plain check boxes with no bound field, so they are set again by hand.
    if (editor_->views().activePage() == PageViews::kTimersPage)
        refreshWeekdayBoxes();
    if (table)
        revealCurrentRow(*table);
    refreshHistory();
    // A step may change thousands of rows, or lead back to the saved file.
    if (autoRecovery_)
        autoRecovery_->bulkChange();
}

// Compares the journal position before and after the replay. From 5 to 2 is three steps undone and
// shows a count; a move of one step shows the name of that step instead.
void TfrmMain::showReplayNotice(std::size_t from, const ChangeJournal::Command* last) {
    const std::size_t to = dm_->journal().position();
    if (!last || from == to)
        return;
    const bool undone = to < from;
    const std::size_t steps = undone ? from - to : to - from;
    if (steps == 1)
        showInputHint(withArgument(uiText(undone ? UiText::UndidStep : UiText::RedidStep),
                                   fromCp1251(last->shownName())));
    else
        showInputHint(countedText(undone ? UiText::UndidSteps : UiText::RedidSteps,
                                  static_cast<std::int64_t>(steps)));
}

// The common path of undo, redo and a click in the history. The order matters: open editors are
// committed first so that their text counts as a pending edit, the start position is taken before
// the replay, and the notice comes last.
void TfrmMain::replayInWindow(const std::function<const ChangeJournal::Command*()>& replay) {
    if (!editor_ || !fileOpen_)
        return;
    commitOpenEditors();
    const ChangeJournal::Command* step = nullptr;
    // A pending edit counts as a step done: posted, it is the step undone.
    std::size_t from = dm_->journal().position();
    // Example: position 4 with an edit pending gives 5; the undo posts the edit and takes it back,
    // position is 4 again, and the notice tells of one step undone.
    if (dm_->tableWithPendingChange())
        ++from;
    // A replay that reached the journal moves its revision; only then is a failure its own.
    const std::uint64_t revision = dm_->journal().revision();
    // If the replay throws, step stays null. The window is refreshed all the same, since part of
    // the work may already be done, but no notice appears.
    runGuarded([&] { step = replay(); });
    const auto& failure = dm_->journal().replayFailure();
    if (failure && dm_->journal().revision() != revision)
        reportError(withArgument(uiText(UiText::StepNotReplayed), fromCp1251(failure->step)));
    showReplayedStep(step ? step->table : nullptr);
    showReplayNotice(from, step);
}

void TfrmMain::UndoItemClick() {
    replayInWindow([this] { return editor_->undo().undoStep(); });
}

void TfrmMain::RedoItemClick() {
    replayInWindow([this] { return editor_->undo().redoStep(); });
}

void TfrmMain::HistoryItemClick(int line) {
    if (line < 0)
        return;
    replayInWindow(
        [this, line] { return editor_->undo().goToStep(static_cast<std::size_t>(line)); });
}

}  // namespace mivora
