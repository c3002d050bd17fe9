#include "window/UserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivora {

namespace {

const QString kFduFilter = QStringLiteral("*.fdu (*.fdu)");

QString title() {
    return QApplication::applicationDisplayName();
}

}  // namespace

QString StandardDialogs::openFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kFduFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString StandardDialogs::saveFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFduFilter);
    dialog.setDefaultSuffix(QStringLiteral("fdu"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

UserDialogs::Answer StandardDialogs::askToSave(QWidget* parent, const QString& question) {
    const auto button = QMessageBox::question(
        parent, title(), question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
        QMessageBox::Save);
    if (button == QMessageBox::Save)
        return Answer::Save;
    if (button == QMessageBox::Discard)
        return Answer::Discard;
    return Answer::Cancel;
}

UserDialogs::Answer StandardDialogs::confirm(QWidget* parent, const QString& question) {
    const auto button = QMessageBox::question(parent, title(), question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void StandardDialogs::showError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, title(), message);
}

void StandardDialogs::showWarning(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, title(), message);
}

void StandardDialogs::showInformation(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, title(), message);
}

UserDialogs::Answer StandardDialogs::askToRecover(QWidget* parent, const QString& question,
                                                  const RecoveryButtons& buttons) {
    QMessageBox box(QMessageBox::Question, title(), question, QMessageBox::NoButton, parent);
    QPushButton* recover = box.addButton(buttons.recover, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(buttons.discard, QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(buttons.later, QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover)
        return Answer::Recover;
    if (box.clickedButton() == discard)
        return Answer::Discard;
    return Answer::Later;
}

int StandardDialogs::chooseBackup(QWidget* parent, const BackupList& list) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("RestoreBackupDialog"));
    dialog.setWindowTitle(list.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTreeWidget(&dialog);
    view->setObjectName(QStringLiteral("BackupList"));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setHeaderLabels(list.columnTitles);
    for (const BackupRow& row : list.rows) {
        auto* item = new QTreeWidgetItem(
            view, {row.time, row.size, row.satellites, row.transponders, row.channels});
        for (int column = 1; column < 5; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (!list.rows.empty())
        view->setCurrentItem(view->topLevelItem(0));
    layout->addWidget(view);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(560, 320);
    if (dialog.exec() != QDialog::Accepted || !view->currentItem())
        return -1;
    return view->indexOfTopLevelItem(view->currentItem());
}

}  // namespace mivora
