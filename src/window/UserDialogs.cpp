/*
 * Each call builds a Qt dialog on the stack, runs it with exec until the user closes it, and
 * reduces the outcome to a plain value. File dialogs pass through prepareFileDialog for their
 * texts and through chosenFile for their answer. Message boxes made of standard buttons go through
 * ask, while the two with captions of their own compare clickedButton with the buttons they added.
 * Giving up yields the cautious answer: an empty path, Cancel, No, Later, -1, no number or an
 * empty list. Captions are looked up on every call, so a language change shows in the next dialog.
 */
#include "window/UserDialogs.h"

#include "settings/Language.h"
#include "window/ChannelPickerDialog.h"
#include "window/LanguageFileListModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace mivora {

namespace {

// The fdu filter comes first, followed by the one for all files; import and export replace this
// pair with their own.
QStringList fduFilters() {
    return {uiText(UiText::FduFilter), uiText(UiText::AllFilesFilter)};
}

// Sets what the file dialogs share. Accept mode, file mode, suffix and start folder are left to
// the caller, and a caller with other file types sets its filters after this call, because the
// ones set here would otherwise replace them.
void prepareFileDialog(QFileDialog& dialog, UiText title, UiText acceptButton) {
    dialog.setWindowTitle(uiText(title));
    dialog.setNameFilters(fduFilters());
    dialog.selectNameFilter(uiText(UiText::FduFilter));
    dialog.setLabelText(QFileDialog::LookIn, uiText(UiText::DialogLookIn));
    dialog.setLabelText(QFileDialog::FileName, uiText(UiText::DialogFileName));
    dialog.setLabelText(QFileDialog::FileType, uiText(UiText::DialogFileType));
    dialog.setLabelText(QFileDialog::Accept, uiText(acceptButton));
    dialog.setLabelText(QFileDialog::Reject, uiText(UiText::ButtonCancel));
    LanguageFileListModel::installOn(dialog);
}

// Runs the dialog; an empty string means cancelled. The selection is tested as well, because
// constFirst must not be called on an empty list.
QString chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A message box whose buttons read in the current language.
QMessageBox::StandardButton ask(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    std::initializer_list<std::pair<QMessageBox::StandardButton, UiText>> buttons,
    QMessageBox::StandardButton defaultButton) {
    // The box starts without buttons, so it shows just the ones listed by the caller.
    QMessageBox box(icon, QLatin1String(kMessageTitle), text, QMessageBox::NoButton, parent);
    // Adding a button by its standard value keeps its role and identity even though its text is
    // replaced, so exec can still report it as Save, Yes and so on.
    for (const auto& [button, caption] : buttons)
        box.addButton(button)->setText(uiText(caption));
    // The default is looked up among the box's buttons, so it has to be set after they were added.
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QString StandardDialogs::openFileName(QWidget* parent, const QString& startFolder) {
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, UiText::OpenDialogTitle, UiText::ButtonOpen);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // With no start folder the dialog keeps the directory Qt picks.
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    return chosenFile(dialog);
}

// The path returned may name a file that already exists, as the dialog is told not to ask about
// overwriting; that question is left to the caller.
QString StandardDialogs::saveFileName(QWidget* parent, const QString& proposedPath) {
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, UiText::SaveDialogTitle, UiText::ButtonSave);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "list" comes back as "list.fdu".
    dialog.setDefaultSuffix(QStringLiteral("fdu"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposedPath.isEmpty()) {
        // The proposal is split into folder and name: "/data/sat.fdu" opens /data with "sat.fdu"
        // filled in.
        const QFileInfo proposed(proposedPath);
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    return chosenFile(dialog);
}

// Unlike saveFileName, this leaves Qt's overwrite question switched on, so an existing file is
// confirmed inside the dialog.
QString StandardDialogs::exportFileName(QWidget* parent, const QString& proposedPath) {
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, UiText::ExportDialogTitle, UiText::ButtonSave);
    dialog.setNameFilters({uiText(UiText::CsvFilter), uiText(UiText::AllFilesFilter)});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(proposedPath);
    return chosenFile(dialog);
}

QString StandardDialogs::importFileName(QWidget* parent, const QString& startFolder,
                                        ImportFile kind) {
    QFileDialog dialog(parent);
    prepareFileDialog(dialog, UiText::OpenDialogTitle, UiText::ButtonOpen);
    // A kind other than Reference gets the transponder list filter.
    const UiText filter =
        kind == ImportFile::Reference ? UiText::ReferenceFilter : UiText::TransponderListFilter;
    dialog.setNameFilters({uiText(filter), uiText(UiText::AllFilesFilter)});
    // prepareFileDialog had selected the fdu filter, which is no longer in the list, so the new
    // one is selected explicitly.
    dialog.selectNameFilter(uiText(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    return chosenFile(dialog);
}

// Anything but Save or Discard counts as Cancel. Escape and the close button end there too, since
// Qt takes a Cancel button as the escape button.
UserDialogs::Answer StandardDialogs::askToSave(QWidget* parent, const QString& question) {
    const auto button = ask(parent, QMessageBox::Question, question,
                            {{QMessageBox::Save, UiText::ButtonSave},
                             {QMessageBox::Discard, UiText::ButtonDiscard},
                             {QMessageBox::Cancel, UiText::ButtonCancel}},
                            QMessageBox::Save);
    if (button == QMessageBox::Save)
        return Answer::Save;
    if (button == QMessageBox::Discard)
        return Answer::Discard;
    return Answer::Cancel;
}

// No is the default, so a hasty Enter does not agree. Escape also means No, as it is the box's
// only button with a rejecting role.
UserDialogs::Answer StandardDialogs::confirm(QWidget* parent, const QString& question) {
    const auto button =
        ask(parent, QMessageBox::Question, question,
            {{QMessageBox::Yes, UiText::ButtonYes}, {QMessageBox::No, UiText::ButtonNo}},
            QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Blocks until the message is dismissed. With one button there is nothing to tell apart, so the
// result of ask is dropped; the warning and information boxes work the same way with another icon.
void StandardDialogs::showError(QWidget* parent, const QString& message) {
    ask(parent, QMessageBox::Critical, message, {{QMessageBox::Ok, UiText::ButtonOk}},
        QMessageBox::Ok);
}

void StandardDialogs::showWarning(QWidget* parent, const QString& message) {
    ask(parent, QMessageBox::Warning, message, {{QMessageBox::Ok, UiText::ButtonOk}},
        QMessageBox::Ok);
}

void StandardDialogs::showInformation(QWidget* parent, const QString& message) {
    ask(parent, QMessageBox::Information, message, {{QMessageBox::Ok, UiText::ButtonOk}},
        QMessageBox::Ok);
}

// These captions belong to no standard button, so the box is built here instead of in ask, and the
// answer is found by comparing button pointers.
UserDialogs::Answer StandardDialogs::askToRecover(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QLatin1String(kMessageTitle), question,
                    QMessageBox::NoButton, parent);
    QPushButton* recover = box.addButton(uiText(UiText::ButtonRecover), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(uiText(UiText::ButtonDiscardRecovery), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(uiText(UiText::ButtonLater), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    // Escape or closing the box means Later, so neither recovery nor discarding happens without a
    // click on its button or Enter.
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover)
        return Answer::Recover;
    if (box.clickedButton() == discard)
        return Answer::Discard;
    return Answer::Later;
}

UserDialogs::Answer StandardDialogs::askAboutOutsideChange(QWidget* parent,
                                                           const QString& question) {
    QMessageBox box(QMessageBox::Warning, QLatin1String(kMessageTitle), question,
                    QMessageBox::NoButton, parent);
    // The roles guide how the platform arranges the buttons; the answer itself comes from
    // clickedButton below.
    QPushButton* reload = box.addButton(uiText(UiText::ButtonReload), QMessageBox::DestructiveRole);
    QPushButton* overwrite =
        box.addButton(uiText(UiText::ButtonOverwrite), QMessageBox::AcceptRole);
    QPushButton* saveAs = box.addButton(uiText(UiText::ButtonSaveAsOther), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(uiText(UiText::ButtonCancel), QMessageBox::RejectRole);
    // Save as is the default, so Enter neither reloads the file nor overwrites it.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload)
        return Answer::Reload;
    if (box.clickedButton() == overwrite)
        return Answer::Overwrite;
    if (box.clickedButton() == saveAs)
        return Answer::SaveAs;
    return Answer::Cancel;
}

// Returns an index into list.rows, or -1. This relies on the tree's top-level order: own backups
// first, then the heading, then the others.
int StandardDialogs::chooseBackup(QWidget* parent, const BackupList& list) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("RestoreBackupDialog"));
    dialog.setWindowTitle(list.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTreeWidget(&dialog);
    view->setObjectName(QStringLiteral("BackupList"));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setHeaderLabels({uiText(UiText::BackupDate), uiText(UiText::BackupSize),
                           uiText(UiText::BackupSatellites), uiText(UiText::BackupTransponders),
                           uiText(UiText::BackupChannels), uiText(UiText::BackupSource)});
    // Creating the item with the view as parent appends it at top level and gives the view
    // ownership.
    auto addRow = [view](const BackupRow& row) {
        auto* item = new QTreeWidgetItem(
            view, {row.time, row.size, row.satellites, row.transponders, row.channels, row.source});
        // Columns 1 to 4, size to channels, hold figures and align right; the date and the source
        // path keep the default alignment.
        for (int column = 1; column < 5; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    // These rows must be added before anything else, so that a row's place in the tree equals its
    // index in list.rows.
    for (const BackupRow& row : list.rows)
        addRow(row);
    if (!list.others.empty()) {
        auto* heading = new QTreeWidgetItem(view, {list.othersHeading});
        heading->setFirstColumnSpanned(true);
        // Enabled but not selectable: the heading is not greyed, yet it cannot be picked.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        for (const BackupRow& row : list.others)
            addRow(row)->setFlags(Qt::NoItemFlags);
    }
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (!list.rows.empty())
        view->setCurrentItem(view->topLevelItem(0));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* open =
        buttons->addButton(uiText(UiText::ButtonOpen), QDialogButtonBox::AcceptRole);
    buttons->addButton(uiText(UiText::ButtonCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(760, 360);
    const int own = static_cast<int>(list.rows.size());
    // Turns the current row into an answer. With three own backups, row 2 gives 2, while the
    // heading at row 3, the rows after it and no current row at all give -1.
    auto choosable = [view, own] {
        const int row = view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1;
        return row >= 0 && row < own ? row : -1;
    };
    // The first row became current before the signal was connected, so the button's starting state
    // is set by hand.
    open->setEnabled(choosable() >= 0);
    QObject::connect(view, &QTreeWidget::currentItemChanged, open,
                     [open, choosable] { open->setEnabled(choosable() >= 0); });
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Checked again because a double click accepts the dialog without passing through the Open
    // button; on the heading it yields -1.
    return choosable();
}

std::optional<int> StandardDialogs::askNumber(QWidget* parent, const QString& prompt, int value,
                                              int minimum, int maximum) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QString::fromLatin1(kMessageTitle));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setLabelText(prompt);
    // The range goes in before the value, because the spin box clamps a value to the range it has
    // at that moment: 12 within 1 to 10 becomes 10.
    dialog.setIntRange(minimum, maximum);
    dialog.setIntValue(value);
    dialog.setOkButtonText(uiText(UiText::ButtonOk));
    dialog.setCancelButtonText(uiText(UiText::ButtonCancel));
    // A missing value, unlike 0 or -1, cannot be mistaken for a number the user entered.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

}  // namespace mivora

namespace mivora {

// Accepting with nothing chosen would look the same to the caller as cancelling, since both give
// an empty list.
std::vector<int> StandardDialogs::chooseChannels(QWidget* parent, const ChannelChoice& choice) {
    ChannelPickerDialog dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosen();
}

}  // namespace mivora
