// Export, print, compare with another file and apply the order of a reference file.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/CsvWriter.h"
#include "exchange/DatabaseDiff.h"
#include "exchange/ReferenceOrder.h"
#include "fdu/FduDocument.h"
#include "fdu/ReplaceFile.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"
#include "window/ApplyOrderDialog.h"
#include "window/CompareDialog.h"
#include "window/DBGrid.h"
#include "window/FduTexts.h"
#include "window/Icons.h"
#include "window/OtherFile.h"
#include "window/PageTextTable.h"
#include "window/TablePrinter.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QToolBar>

#include <memory>
#include <optional>
#include <unordered_map>

namespace mivora {

namespace {

// Exports or prints the grid of the shown page, compares the open database with another file, and
// applies the order of a reference. Export and print both turn the grid into a text table first,
// so they work from the same content. Compare and apply order post pending edits before they read
// the data, and give up if that fails. Their dialogs outlive the handlers that open them, so the
// callbacks keep copies or shared ownership of what they need. showService is the way back from a
// dialog to the grids: it brings a chosen row into view.
QAction* exchangeAction(QObject* parent, const char* objectName, UiText caption,
                        std::optional<UiText> hint = std::nullopt) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    bindUiText(action, caption);
    if (hint)
        bindUiText(action, *hint, UiTextRole::Hint);
    return action;
}

}  // namespace

void TfrmMain::buildExchangeItems() {
    exportItem_ = exchangeAction(this, "ExportItem", UiText::ExportItem, UiText::ExportHint);
    exportItem_->setIcon(themedIcon("document-export", "saveas"));
    connect(exportItem_, &QAction::triggered, this, &TfrmMain::ExportItemClick);

    printItem_ = exchangeAction(this, "PrintItem", UiText::PrintItem, UiText::PrintHint);
    printItem_->setIcon(themedIcon("document-print", "save"));
    printItem_->setShortcut(QKeySequence::Print);
    connect(printItem_, &QAction::triggered, this, &TfrmMain::PrintItemClick);

    auto* compareMenu = new QMenu(this);
    compareMenu->setObjectName(QStringLiteral("CompareSubmenuItemMenu"));
    compareSubmenu_ =
        exchangeAction(this, "CompareSubmenuItem", UiText::CompareMenu, UiText::CompareHint);
    compareSubmenu_->setIcon(themedIcon("edit-find", "view"));
    compareSubmenu_->setMenu(compareMenu);
    compareItem_ = exchangeAction(this, "CompareItem", UiText::CompareItem);
    compareSavedItem_ = exchangeAction(this, "CompareSavedItem", UiText::CompareSavedItem);
    applyOrderItem_ = exchangeAction(this, "ApplyOrderItem", UiText::ApplyOrderItem);
    connect(compareItem_, &QAction::triggered, this, &TfrmMain::CompareItemClick);
    connect(compareSavedItem_, &QAction::triggered, this, &TfrmMain::CompareSavedItemClick);
    connect(applyOrderItem_, &QAction::triggered, this, &TfrmMain::ApplyOrderItemClick);
    compareMenu->addAction(compareItem_);
    compareMenu->addAction(compareSavedItem_);
    compareMenu->addSeparator();
    compareMenu->addAction(applyOrderItem_);
    // The clean-up items join this submenu, so the menu has to exist before the call.
    buildCleanUpItems(compareMenu);

    mainToolbar_->addAction(exportItem_);
    mainToolbar_->addAction(printItem_);
    mainToolbar_->addAction(compareSubmenu_);
    // Added to the window as well as the toolbar, so that the Print shortcut does not depend on
    // the toolbar being visible.
    addActions({exportItem_, printItem_});
}

// Returns null for a page that has no grid listed here, so callers must test the result. On the
// favourites page the inner tab decides: index 1 gives DBGridEh7, any other index DBGridEh9.
DBGrid* TfrmMain::shownPageGrid() const {
    switch (pageControl1_->currentIndex()) {
        case PageViews::kTvPage:
            return grid(Grid::SVC_TVGridEh);
        case PageViews::kRadioPage:
            return grid(Grid::SVC_Rd_Grid);
        case PageViews::kFavouritesPage:
            return grid(glPageControl2_->currentIndex() == 1 ? Grid::DBGridEh7 : Grid::DBGridEh9);
        case PageViews::kTimersPage:
            return grid(Grid::DBGridEh1);
    }
    return nullptr;
}

void TfrmMain::ExportItemClick() {
    DBGrid* shown = shownPageGrid();
    if (!dm_ || !fileOpen_ || !shown)
        return;
    commitOpenEditors();
    const QFileInfo open(QString::fromStdString(fdu_.FileName));
    // completeBaseName drops only the last suffix: for "list.v2.fdu" the suggestion is
    // "list.v2.csv" in the same folder.
    const QString suggested = open.dir().filePath(open.completeBaseName() + QStringLiteral(".csv"));
    const QString fileName = dialogs_->exportFileName(this, suggested);
    if (fileName.isEmpty())
        return;
    const std::string target = fileName.toStdString();
    // Writing the text over the open database would destroy it, so that choice is refused before
    // anything is written.
    if (isSameFile(target, fdu_.FileName)) {
        reportError(fduText(outputIsInputMessage(target, fdu_.FileName)));
        return;
    }
    const TextTable table = gridTextTable(*dm_, *shown);
    const ReplaceResult written = replaceFile(target, csvText(table));
    if (!written.written) {
        reportError(fduText(replaceFailure(target, written)));
        return;
    }
    // Timers are recognised by their grid, favourites by their page, since that page has two
    // grids. What remains, TV and radio, counts as channels.
    const UiText done = shown == grid(Grid::DBGridEh1) ? UiText::ExportedTimers
                        : pageControl1_->currentIndex() == PageViews::kFavouritesPage
                            ? UiText::ExportedFavourites
                            : UiText::ExportedChannels;
    showInputHint(countedText(done, static_cast<std::int64_t>(table.rows.size()))
                      .arg(QDir::toNativeSeparators(fileName)));
}

void TfrmMain::PrintItemClick() {
    DBGrid* shown = shownPageGrid();
    if (!dm_ || !fileOpen_ || !shown)
        return;
    commitOpenEditors();
    // Table and heading are taken once. The preview may ask for painting several times, and each
    // time it gets the same content and the same time of day.
    const TextTable table = gridTextTable(*dm_, *shown);
    const QString heading =
        QStringLiteral("%1    %2    %3")
            .arg(QString::fromStdString(fdu_.FileName),
                 pageControl1_->tabText(pageControl1_->currentIndex()),
                 QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(QString::fromStdString(fdu_.FileName)).completeBaseName());
    // Done before the preview is built on this printer, so that the first painting already uses
    // the page as set here.
    turnPageToFit(printer, table);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    // Capturing by reference works because exec() blocks: table and heading are still alive at
    // each painting.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* target) { printTextTable(*target, table, heading); });
    preview.exec();
}

void TfrmMain::CompareItemClick() {
    if (!dm_ || !fileOpen_)
        return;
    const QString fileName = dialogs_->openFileName(this, dialogFolder());
    if (!fileName.isEmpty())
        compareWith(fileName);
}

// Takes the open file's own state on disk as the other side, so the differences are the changes
// not yet saved. Without a name, or with the file gone from disk, there is nothing to compare
// with.
void TfrmMain::CompareSavedItemClick() {
    if (!dm_ || !fileOpen_)
        return;
    const QString fileName = QString::fromStdString(fdu_.FileName);
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        dialogs_->showInformation(this, uiText(UiText::NotSavedYet));
        return;
    }
    compareWith(fileName);
}

void TfrmMain::compareWith(const QString& otherFile) {
    commitOpenEditors();
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    // Loaded only for the diff and gone when the method returns; the dialog is handed the diff,
    // not this file.
    const OtherFile other(otherFile);
    if (const QString failure = other.failure(); !failure.isEmpty()) {
        reportError(failure);
        return;
    }
    DatabaseDiff diff;
    // The other file goes first and the open database second. That is why newCode is looked up in
    // dm_ below.
    if (!runGuarded([&] { diff = diffDatabases(other.dm, *dm_); }))
        return;
    // One comparison at a time; it stays open beside the window.
    if (auto* previous = findChild<CompareDialog*>(QStringLiteral("CompareDialog")))
        previous->deleteLater();
    // Rows, not Codes: a Code may name another service once the list is opened again.
    std::unordered_map<qint64, RowId> rows;
    // A service without a newCode gets no entry here, so choosing it in the dialog has no effect.
    for (const DiffEntry& entry : diff.entries)
        if (entry.subject == DiffSubject::Service && entry.newCode)
            rows.emplace(*entry.newCode, dm_->ServiceTable.rowIdByCode(*entry.newCode));
    auto* dialog = new CompareDialog(diff, otherFile, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The map is captured by value, because the dialog goes on sending choices after this method
    // has returned.
    connect(dialog, &CompareDialog::serviceChosen, this, [this, rows](qint64 code) {
        if (auto it = rows.find(code); it != rows.end())
            showService(it->second);
    });
    dialog->show();
}

// Switches to the service's page, lifts a filter that hides the row, then makes the row current
// and gives the grid focus. Returns false for kNoRow, for a row no longer in the table, or when
// the row cannot be made current; by that last point the page may already have changed.
bool TfrmMain::showService(RowId row) {
    if (!dm_ || !editor_)
        return false;
    Table& services = dm_->ServiceTable;
    if (row == kNoRow || !services.containsRow(row))
        return false;
    const Value type = services.valueOf(row, *dm_->ServiceTableTypCh);
    // Type 0 goes to the radio page and every other value to the TV page.
    const int page = type == Value(0) ? PageViews::kRadioPage : PageViews::kTvPage;
    if (pageControl1_->currentIndex() != page)
        pageControl1_->setCurrentIndex(page);
    // A satellite or transponder restriction that hides it gives way.
    if (services.visibleIndexOfRow(row) < 0 && filterItem_->isChecked()) {
        // The box is unchecked first, so that PageControl1Change works with the restriction
        // already lifted.
        uncheckFilterSilently();
        PageControl1Change();
    }
    if (!services.makeCurrent(row))
        return false;
    revealCurrentRow(services);
    if (DBGrid* shown = shownPageGrid())
        shown->setFocus();
    return true;
}

void TfrmMain::ApplyOrderItemClick() {
    if (!dm_ || !fileOpen_ || !editor_)
        return;
    const QString fileName =
        dialogs_->importFileName(this, dialogFolder(), UserDialogs::ImportFile::Reference);
    if (fileName.isEmpty())
        return;
    commitOpenEditors();
    if (!runGuarded([this] { postPendingEdits(*dm_); }))
        return;
    // An order given as text, or another channel database.
    std::shared_ptr<OtherFile> referenceFile;
    // Exactly one of the two pointers is set by the time the dialog is made, and the callbacks
    // choose by testing referenceText. Both are shared because open() returns at once and the
    // callbacks need the reference for as long as the dialog exists.
    std::shared_ptr<ReferenceList> referenceText;
    if (isTextReference(fileName)) {
        // Reading the list takes the open database as well, so the pending edits had to be posted
        // before this.
        referenceText = std::make_shared<ReferenceList>(readReferenceList(fileName, *dm_));
        if (!referenceText->ok()) {
            reportError(uiText(UiText::ReferenceUnreadable)
                            .arg(QString::fromStdString(referenceText->error)));
            return;
        }
    } else {
        referenceFile = std::make_shared<OtherFile>(fileName);
        if (const QString failure = referenceFile->failure(); !failure.isEmpty()) {
            reportError(failure);
            return;
        }
    }
    std::vector<std::pair<qint64, QString>> groups;
    const Table& groupTable = dm_->GroupFavTable;
    // Places count from 1 up to and including totalCount: three groups have places 1, 2 and 3.
    // Each becomes a pair of code and label, so a group with number 2 and name "News" is listed as
    // "2 News".
    for (int place = 1; place <= groupTable.totalCount(); ++place) {
        const QString name = fromCp1251(
            groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm_->GroupFavTableName).asText());
        groups.emplace_back(
            groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm_->GroupFavTableCode).asInteger(),
            QStringLiteral("%1 %2")
                .arg(groupTable.valueOf(groupTable.rowIdAtPlace(place), *dm_->GroupFavTableN)
                         .asInteger())
                .arg(name));
    }
    auto* dialog = new ApplyOrderDialog(
        fileName,
        [this, referenceFile, referenceText](const ApplyOrderOptions& options) {
            ApplyOrderReport report;
            // If the command fails, the report stays as constructed and is still returned. The
            // position fields are refreshed only after the order has been applied, while the page
            // is brought up to date in either case.
            runGuarded([&] {
                report = referenceText ? applyOrder(*editor_, *referenceText, options)
                                       : applyOrder(*editor_, referenceFile->dm, options);
                editor_->positions().refreshServicePositionFields();
            });
            PageControl1Change();
            return report;
        },
        groups, static_cast<bool>(referenceText), this);
    // The preview is given dm_ and does not go through the editor, unlike the callback that
    // applies the order.
    dialog->setPreview([this, referenceFile, referenceText](const ApplyOrderOptions& options) {
        return referenceText ? previewApplyOrder(*dm_, *referenceText, options)
                             : previewApplyOrder(*dm_, referenceFile->dm, options);
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace mivora
