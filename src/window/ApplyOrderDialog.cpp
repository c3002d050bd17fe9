#include "window/ApplyOrderDialog.h"

#include "window/ExchangeTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivora {

namespace {

void appendServices(QString& text, ExchangeText heading,
                    const std::vector<UnmatchedService>& services) {
    text += exchangeText(heading).arg(services.size()) + QLatin1Char('\n');
    for (const UnmatchedService& s : services) {
        QString line =
            QStringLiteral("  %1 %2 %3").arg(QString::fromStdString(s.list)).arg(s.place);
        line += QStringLiteral(" \"%1\"").arg(QString::fromStdString(s.name));
        QString context = QString::fromStdString(s.satellite);
        if (!s.transponder.empty())
            context += (context.isEmpty() ? QString() : QStringLiteral(", ")) +
                       QString::fromStdString(s.transponder);
        if (!context.isEmpty())
            line += QStringLiteral(" (%1)").arg(context);
        text += line + QLatin1Char('\n');
    }
}

}  // namespace

QString ApplyOrderDialog::reportText(const ApplyOrderReport& report) {
    if (!report.applied())
        return QString::fromStdString(report.error);
    QString text =
        exchangeText(ExchangeText::MatchedReport).arg(report.matched).arg(report.moved) + "\n";
    appendServices(text, ExchangeText::NotInReference, report.unmatchedInDatabase);
    appendServices(text, ExchangeText::OnlyInReference, report.unmatchedInReference);
    return text;
}

ApplyOrderDialog::ApplyOrderDialog(const QString& referenceFile, Apply apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("ApplyOrderDialog"));
    setWindowTitle(
        exchangeText(ExchangeText::ApplyOrderTitle).arg(QFileInfo(referenceFile).fileName()));
    auto* layout = new QVBoxLayout(this);
    favourites_ = new QCheckBox(exchangeText(ExchangeText::TakeFavourites), this);
    favourites_->setObjectName(QStringLiteral("TakeFavouritesBox"));
    names_ = new QCheckBox(exchangeText(ExchangeText::TakeNames), this);
    names_->setObjectName(QStringLiteral("TakeNamesBox"));
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("ApplyOrderReport"));
    report_->setReadOnly(true);
    report_->hide();
    layout->addWidget(favourites_);
    layout->addWidget(names_);
    layout->addWidget(report_, 1);

    auto* buttons = new QDialogButtonBox(this);
    applyButton_ =
        buttons->addButton(exchangeText(ExchangeText::ApplyButton), QDialogButtonBox::AcceptRole);
    applyButton_->setObjectName(QStringLiteral("ApplyButton"));
    QPushButton* close =
        buttons->addButton(exchangeText(ExchangeText::CloseButton), QDialogButtonBox::RejectRole);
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
