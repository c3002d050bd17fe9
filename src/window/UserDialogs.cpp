#include "window/UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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

QString StandardDialogs::exportFileName(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), QStringLiteral("* (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggested);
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

}  // namespace mivora
