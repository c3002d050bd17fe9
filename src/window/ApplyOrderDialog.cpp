#include "window/ApplyOrderDialog.h"

#include "settings/Language.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivora {

QString ApplyOrderDialog::reportText(const ApplyOrderReport& report) {
    ApplyOrderTexts texts;
    texts.matched = uiText(UiText::MatchedReport).toStdString();
    texts.notInReference = uiText(UiText::NotInReference).toStdString();
    texts.onlyInReference = uiText(UiText::OnlyInReference).toStdString();
    texts.ambiguous = uiText(UiText::AmbiguousReport).toStdString();
    texts.number = [](std::uint64_t n) {
        return formattedNumber(static_cast<std::int64_t>(n)).toStdString();
    };
    return QString::fromStdString(applyOrderText(report, texts));
}

ApplyOrderDialog::ApplyOrderDialog(const QString& referenceFile, Apply apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("ApplyOrderDialog"));
    setWindowTitle(uiText(UiText::ApplyOrderTitle).arg(QFileInfo(referenceFile).fileName()));
    auto* layout = new QVBoxLayout(this);
    favourites_ = new QCheckBox(uiText(UiText::TakeFavourites), this);
    favourites_->setObjectName(QStringLiteral("TakeFavouritesBox"));
    names_ = new QCheckBox(uiText(UiText::TakeNames), this);
    names_->setObjectName(QStringLiteral("TakeNamesBox"));
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("ApplyOrderReport"));
    report_->setReadOnly(true);
    report_->hide();
    layout->addWidget(favourites_);
    layout->addWidget(names_);
    layout->addWidget(report_, 1);

    auto* buttons = new QDialogButtonBox(this);
    applyButton_ = buttons->addButton(uiText(UiText::ApplyButton), QDialogButtonBox::AcceptRole);
    applyButton_->setObjectName(QStringLiteral("ApplyButton"));
    QPushButton* close =
        buttons->addButton(uiText(UiText::CloseButton), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(applyButton_, &QPushButton::clicked, this, &ApplyOrderDialog::applyOnce);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 220);
}

void ApplyOrderDialog::applyOnce() {
    ApplyOrderOptions options;
    options.favourites = favourites_->isChecked();
    options.names = names_->isChecked();
    const ApplyOrderReport report = apply_(options);
    favourites_->setEnabled(false);
    names_->setEnabled(false);
    applyButton_->setEnabled(false);
    report_->setPlainText(reportText(report));
    report_->show();
    resize(width(), std::max(height(), 420));
}

}  // namespace mivora
