// Export, print, compare with another file and apply the order of a reference file.
#include "window/ExchangeCommands.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/CsvWriter.h"
#include "exchange/DatabaseDiff.h"
#include "exchange/ReferenceOrder.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/ReplaceFile.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/ApplyOrderDialog.h"
#include "window/CompareDialog.h"
#include "window/DBGrid.h"
#include "window/FduTexts.h"
#include "window/Icons.h"
#include "window/MainWindowContext.h"
#include "window/OtherFile.h"
#include "window/PageTextTable.h"
#include "window/TablePrinter.h"
#include "window/UiTextBinding.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>
#include <unordered_map>

namespace mivora {

// The actions and the menu are children of the main window, while the connections have this object
// as their context and end with it.
ExchangeCommands::ExchangeCommands(MainWindowContext& window) : window_(window) {
    QWidget* parent = window_.dialogParent();
    exportItem_ = boundAction(parent, "ExportItem", UiText::ExportItem, UiText::ExportHint);
    exportItem_->setIcon(themedIcon("document-export", "saveas"));
    connect(exportItem_, &QAction::triggered, this, &ExchangeCommands::exportShownPage);

    printItem_ = boundAction(parent, "PrintItem", UiText::PrintItem, UiText::PrintHint);
    printItem_->setIcon(themedIcon("document-print", "save"));
    printItem_->setShortcut(QKeySequence::Print);
    connect(printItem_, &QAction::triggered, this, &ExchangeCommands::printShownPage);

    compareMenu_ = new QMenu(parent);
    compareMenu_->setObjectName(QStringLiteral("CompareSubmenuItemMenu"));
    compareSubmenu_ =
        boundAction(parent, "CompareSubmenuItem", UiText::CompareMenu, UiText::CompareHint);
    compareSubmenu_->setIcon(themedIcon("edit-find", "view"));
    // Disabling this action closes off the whole menu beneath it, which setFileOpen makes use of.
    compareSubmenu_->setMenu(compareMenu_);
    compareItem_ = boundAction(parent, "CompareItem", UiText::CompareItem);
    compareSavedItem_ = boundAction(parent, "CompareSavedItem", UiText::CompareSavedItem);
    applyOrderItem_ = boundAction(parent, "ApplyOrderItem", UiText::ApplyOrderItem);
    connect(compareItem_, &QAction::triggered, this, &ExchangeCommands::compareWithChosenFile);
    connect(compareSavedItem_, &QAction::triggered, this, &ExchangeCommands::compareWithSaved);
    connect(applyOrderItem_, &QAction::triggered, this, &ExchangeCommands::applyReferenceOrder);
    compareMenu_->addAction(compareItem_);
    compareMenu_->addAction(compareSavedItem_);
    compareMenu_->addSeparator();
    compareMenu_->addAction(applyOrderItem_);
}

void ExchangeCommands::addToToolbar(QToolBar& toolbar) {
    toolbar.addAction(exportItem_);
    toolbar.addAction(printItem_);
    toolbar.addAction(compareSubmenu_);
    // Qt ignores a shortcut when none of the action's widgets is visible. Adding the actions to
    // the window as well keeps the print key working while the toolbar is hidden.
    window_.dialogParent()->addActions({exportItem_, printItem_});
}

void ExchangeCommands::setFileOpen(bool open) {
    // The two compare items are not listed because here they sit only in the menu of
    // compareSubmenu_, which is. Their handlers test for an open file as well.
    for (QAction* item : {exportItem_, printItem_, compareSubmenu_, applyOrderItem_})
        item->setEnabled(open);
}

void ExchangeCommands::exportShownPage() {
    DBGrid* shown = window_.shownPageGrid();
    TDM_V2x* dm = window_.dataModule();
    if (!dm || !window_.isFileOpen() || !shown)
        return;
    // Must come before the table is built, or a value still being typed would be absent from the
    // export.
    window_.commitOpenEditors();
    const CFdu& fdu = window_.fileData();
    const QFileInfo open(QString::fromStdString(fdu.FileName));
    // completeBaseName drops only the last suffix, so "home.new.fdu" suggests "home.new.csv" in
    // the same folder.
    const QString suggested = open.dir().filePath(open.completeBaseName() + QStringLiteral(".csv"));
    const QString fileName = window_.dialogs().exportFileName(window_.dialogParent(), suggested);
    // No name chosen ends the export silently, with nothing written.
    if (fileName.isEmpty())
        return;
    const std::string target = fileName.toStdString();
    // CSV text written over the open file would destroy the channel list on disk, so this test has
    // to stay ahead of replaceFile.
    if (isSameFile(target, fdu.FileName)) {
        window_.reportError(fduText(outputIsInputMessage(target, fdu.FileName)));
        return;
    }
    const TextTable table = gridTextTable(*dm, *shown);
    // The whole text is built in memory first and handed over in one call. The success hint below
    // is reached only if written is set.
    const ReplaceResult written = replaceFile(target, csvText(table));
    if (!written.written) {
        window_.reportError(fduText(replaceFailure(target, written)));
        return;
    }
    // Both favourites grids count as favourites and DBGridEh1 as timers. Any other grid falls
    // through to the channels text, so a new kind of page needs its own case here.
    const bool favourites =
        shown == window_.grid(Grid::DBGridEh9) || shown == window_.grid(Grid::DBGridEh7);
    const UiText done = shown == window_.grid(Grid::DBGridEh1) ? UiText::ExportedTimers
                        : favourites                           ? UiText::ExportedFavourites
                                                               : UiText::ExportedChannels;
    // The count is the number of rows in the table just written, not a fresh count of the grid.
    // Native separators are for display only; the file was written under the name as chosen.
    window_.showInputHint(countedText(done, static_cast<std::int64_t>(table.rows.size()))
                              .arg(QDir::toNativeSeparators(fileName)));
}

void ExchangeCommands::printShownPage() {
    DBGrid* shown = window_.shownPageGrid();
    TDM_V2x* dm = window_.dataModule();
    if (!dm || !window_.isFileOpen() || !shown)
        return;
    window_.commitOpenEditors();
    // A snapshot taken once: each repaint of the preview draws this same table and heading.
    const TextTable table = gridTextTable(*dm, *shown);
    const QString fileName = QString::fromStdString(window_.fileData().FileName);
    // The three-argument arg replaces all markers in one pass, so a file name that itself contains
    // "%2" is left as it is. Chained calls would put the page caption into it.
    const QString heading =
        QStringLiteral("%1    %2    %3")
            .arg(fileName, window_.shownPageCaption(),
                 QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(fileName).completeBaseName());
    // Comes before the preview is made, so that the preview opens with the page already turned for
    // this table.
    turnPageToFit(printer, table);
    QPrintPreviewDialog preview(&printer, window_.dialogParent());
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    // Emitted for the first display and again whenever the pages have to be redrawn, for instance
    // after a change of paper. Capturing locals by reference works because exec() does not return
    // until the preview is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* target) { printTextTable(*target, table, heading); });
    preview.exec();
}

void ExchangeCommands::compareWithChosenFile() {
    if (!window_.dataModule() || !window_.isFileOpen())
        return;
    const QString fileName =
        window_.dialogs().openFileName(window_.dialogParent(), window_.dialogFolder());
    if (!fileName.isEmpty())
        compareWith(fileName);
}

// The list in memory is compared with its own file on disk, so the differences are the changes not
// yet saved.
void ExchangeCommands::compareWithSaved() {
    if (!window_.dataModule() || !window_.isFileOpen())
        return;
    const QString fileName = QString::fromStdString(window_.fileData().FileName);
    // Covers a list that has no file name yet and one whose file is no longer there; both get the
    // same message.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        window_.dialogs().showInformation(window_.dialogParent(), uiText(UiText::NotSavedYet));
        return;
    }
    compareWith(fileName);
}

// Expects a data module: both callers test for it, and it is dereferenced below without another
// check.
void ExchangeCommands::compareWith(const QString& otherFile) {
    // Edits that cannot be posted stop the comparison, because the diff would otherwise miss them.
    if (!window_.postOpenEdits())
        return;
    TDM_V2x& dm = *window_.dataModule();
    const OtherFile other(otherFile);
    if (const QString failure = other.failure(); !failure.isEmpty()) {
        window_.reportError(failure);
        return;
    }
    DatabaseDiff diff;
    // The other file goes first and the open list second, so newCode in an entry refers to the
    // open list. A failure returns before the previous comparison window is touched.
    if (!window_.runGuarded([&] { diff = diffDatabases(other.dm, dm); }))
        return;
    QWidget* parent = window_.dialogParent();
    // One comparison at a time; it stays open beside the window.
    if (auto* previous = parent->findChild<CompareDialog*>(QStringLiteral("CompareDialog")))
        previous->deleteLater();
    // Rows, not Codes: a Code may name another service once the list is opened again.
    std::unordered_map<qint64, RowId> rows;
    // Only services that exist in the open list can be shown later; an entry without newCode has
    // no row to go to. The subject is tested because a code of another kind of record could equal
    // a service's code.
    for (const DiffEntry& entry : diff.entries)
        if (entry.subject == DiffSubject::Service && entry.newCode)
            rows.emplace(*entry.newCode, dm.ServiceTable.rowIdByCode(*entry.newCode));
    auto* dialog = new CompareDialog(diff, otherFile, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The map is captured by value because the dialog outlives this function. A code that is not
    // in it is ignored.
    connect(dialog, &CompareDialog::serviceChosen, this, [this, rows](qint64 code) {
        if (auto it = rows.find(code); it != rows.end())
            window_.showService(it->second);
    });
    dialog->show();
}

void ExchangeCommands::applyReferenceOrder() {
    if (!window_.dataModule() || !window_.isFileOpen() || !window_.mainEditor())
        return;
    const QString fileName = window_.dialogs().importFileName(
        window_.dialogParent(), window_.dialogFolder(), UserDialogs::ImportFile::Reference);
    if (fileName.isEmpty())
        return;
    // Posted before the reference is read and before the dialog opens, so that previews and the
    // applied order start from the posted values.
    if (!window_.postOpenEdits())
        return;
    TDM_V2x& dm = *window_.dataModule();
    // An order given as text, or another channel database.
    std::shared_ptr<OtherFile> referenceFile;
    // After the branch below exactly one of the two pointers is set, and the callbacks choose by
    // testing referenceText. Ownership is shared because both callbacks need the reference after
    // this function has returned.
    std::shared_ptr<ReferenceList> referenceText;
    if (isTextReference(fileName)) {
        referenceText = std::make_shared<ReferenceList>(readReferenceList(fileName, dm));
        if (!referenceText->ok()) {
            window_.reportError(uiText(UiText::ReferenceUnreadable)
                                    .arg(QString::fromStdString(referenceText->error)));
            return;
        }
    } else {
        referenceFile = std::make_shared<OtherFile>(fileName);
        if (const QString failure = referenceFile->failure(); !failure.isEmpty()) {
            window_.reportError(failure);
            return;
        }
    }
    std::vector<std::pair<qint64, QString>> groups;
    const Table& groupTable = dm.GroupFavTable;
    // Places count from 1, so the last one is totalCount() itself; an empty table gives no groups.
    for (int place = 1; place <= groupTable.totalCount(); ++place) {
        const QString name = fromCp1251(
            groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm.GroupFavTableName).asText());
        // Each pair is the group's code and its label: number 3 and name "News" give "3 News". The
        // name is inserted last, so a percent marker within it is not replaced.
        groups.emplace_back(
            groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm.GroupFavTableCode).asInteger(),
            QStringLiteral("%1 %2")
                .arg(groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm.GroupFavTableN)
                         .asInteger())
                .arg(name));
    }
    auto* dialog = new ApplyOrderDialog(
        fileName,
        [this, referenceFile, referenceText](const ApplyOrderOptions& options) {
            // Declared outside the guarded call so that it can be returned either way; if
            // applyOrder fails by an exception, the dialog receives the default report.
            ApplyOrderReport report;
            MainEditor& editor = *window_.mainEditor();
            window_.runGuarded([&] {
                report = referenceText ? applyOrder(editor, *referenceText, options)
                                       : applyOrder(editor, referenceFile->dm, options);
                // Refreshes the position fields after the new order is in place and under the same
                // guard, so it is skipped if applyOrder throws.
                editor.positions().refreshServicePositionFields();
            });
            // Outside the guard, so the shown page is brought up to date even after a failed
            // attempt.
            window_.PageControl1Change();
            return report;
        },
        groups, static_cast<bool>(referenceText), window_.dialogParent());
    // Set before the dialog opens. It works on the data module rather than through MainEditor, and
    // fetches the module at each call instead of holding a reference from this function.
    dialog->setPreview([this, referenceFile, referenceText](const ApplyOrderOptions& options) {
        TDM_V2x& dm = *window_.dataModule();
        return referenceText ? previewApplyOrder(dm, *referenceText, options)
                             : previewApplyOrder(dm, referenceFile->dm, options);
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and leaves the dialog modal to its window, so both callbacks run only
    // after the locals here are gone.
    dialog->open();
}

}  // namespace mivora
