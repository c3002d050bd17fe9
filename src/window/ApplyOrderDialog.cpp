/*
 * Lets the user choose how the order of a reference file is applied, tells beforehand what would
 * change, and applies it once. The choices live in the widgets, and options() turns them into the
 * one structure that both the preview function and the apply function receive, so the sentence and
 * the action rest on the same choices. Once setPreview() has supplied a function, a change of
 * scope, target or start number renews the sentence. Applying disables the choices and puts the
 * report in place of the sentence, leaving the dialog open until it is closed.
 */
#include "window/ApplyOrderDialog.h"

#include "settings/Language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mivora {

// applyOrderText() composes the report; this only hands it the interface's words and number format
// as standard strings, so the report reads like the rest of the window.
QString ApplyOrderDialog::reportText(const ApplyOrderReport& report) {
    ApplyOrderTexts texts;
    texts.matched = uiText(UiText::MatchedReport).toStdString();
    texts.joined = uiText(UiText::JoinedReport).toStdString();
    texts.notInReference = uiText(UiText::NotInReference).toStdString();
    texts.onlyInReference = uiText(UiText::OnlyInReference).toStdString();
    texts.ambiguous = uiText(UiText::AmbiguousReport).toStdString();
    texts.tv = uiText(UiText::ChannelTypeTv).toStdString();
    texts.radio = uiText(UiText::ChannelTypeRadio).toStdString();
    texts.number = [](std::uint64_t n) {
        return formattedNumber(static_cast<std::int64_t>(n)).toStdString();
    };
    return QString::fromStdString(applyOrderText(report, texts));
}

QString ApplyOrderDialog::previewText(const ApplyOrderPreview& preview,
                                      const ApplyOrderOptions& options, const QString& groupName) {
    // The cases exclude each other in this order: nothing matched, then joining a group, then
    // moving in the main list. Scope and start number are therefore not mentioned for a group.
    if (!preview.anyMatched())
        return uiText(UiText::ApplyNothingMatched);
    if (options.group)
        return countedText(UiText::ApplyWillJoin, static_cast<std::int64_t>(preview.joining))
            .arg(groupName);
    // The total goes to countedText(), and the moved count fills the placeholder left in its
    // result. For 3 moved of 10, countedText() gets 10 and arg() gets "3".
    auto ofTotal = [](UiText text, std::size_t moved, std::size_t total) {
        return countedText(text, static_cast<std::int64_t>(total))
            .arg(formattedNumber(static_cast<std::int64_t>(moved)));
    };
    const QString tv = ofTotal(UiText::ApplyTvOfTotal, preview.tvMoved, preview.tvTotal);
    const QString radio =
        ofTotal(UiText::ApplyRadioOfTotal, preview.radioMoved, preview.radioTotal);
    QString text = options.scope == OrderScope::Tv ? uiText(UiText::ApplyWillMove).arg(tv)
                   : options.scope == OrderScope::Radio
                       ? uiText(UiText::ApplyWillMove).arg(radio)
                       : uiText(UiText::ApplyWillMoveBoth).arg(tv, radio);
    // A start at 1 is not worth a sentence. With startsAt 5 and 2 channels missing from the
    // reference, the text gains ApplyStartsAt with 5 and then ApplyOthersAround for the 2; with
    // startsAt 1 it gains only ApplyOthersAfter.
    if (preview.startsAt > 1)
        text +=
            QLatin1Char(' ') + uiText(UiText::ApplyStartsAt).arg(formattedNumber(preview.startsAt));
    if (preview.notInReference > 0)
        text += QLatin1Char(' ') + countedText(preview.startsAt > 1 ? UiText::ApplyOthersAround
                                                                    : UiText::ApplyOthersAfter,
                                               static_cast<std::int64_t>(preview.notInReference));
    return text;
}

ApplyOrderDialog::ApplyOrderDialog(const QString& referenceFile, Apply apply,
                                   const std::vector<std::pair<qint64, QString>>& groups,
                                   bool textReference, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)), textReference_(textReference) {
    setObjectName(QStringLiteral("ApplyOrderDialog"));
    setWindowTitle(uiText(UiText::ApplyOrderTitle).arg(QFileInfo(referenceFile).fileName()));
    auto* layout = new QVBoxLayout(this);
    favourites_ = new QCheckBox(uiText(UiText::TakeFavourites), this);
    favourites_->setObjectName(QStringLiteral("TakeFavouritesBox"));
    favourites_->setEnabled(!textReference);
    names_ = new QCheckBox(uiText(UiText::TakeNames), this);
    names_->setObjectName(QStringLiteral("TakeNamesBox"));

    auto* form = new QFormLayout;
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("OrderScopeBox"));
    // options() reads this box by index, so the order of the entries must stay: 0 both, 1 TV, 2
    // radio.
    scope_->addItems(
        {uiText(UiText::BothTypes), uiText(UiText::TvOnly), uiText(UiText::RadioOnly)});
    target_ = new QComboBox(this);
    target_->setObjectName(QStringLiteral("OrderTargetBox"));
    // The main list has to stay at index 0, as targetChanged() and options() tell it from a group
    // by position. Groups follow with their Code as item data: a first group {7, "News"} becomes
    // index 1 with data 7.
    target_->addItem(uiText(UiText::OrderMainList));
    for (const auto& [code, name] : groups)
        target_->addItem(name, code);
    startAt_ = new QSpinBox(this);
    startAt_->setObjectName(QStringLiteral("OrderStartBox"));
    startAt_->setRange(1, 65535);
    form->addRow(uiText(UiText::MergeTake), scope_);
    form->addRow(uiText(UiText::OrderTarget), target_);
    form->addRow(uiText(UiText::OrderStartAt), startAt_);
    // Connected before updateSummary() is connected to the same signal. Qt calls slots in the
    // order of connection, so the favourites box is already settled when the summary reads the
    // options.
    connect(target_, &QComboBox::currentIndexChanged, this, &ApplyOrderDialog::targetChanged);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ApplyOrderSummary"));
    summary_->setWordWrap(true);
    summary_->hide();
    connect(scope_, &QComboBox::currentIndexChanged, this, &ApplyOrderDialog::updateSummary);
    connect(target_, &QComboBox::currentIndexChanged, this, &ApplyOrderDialog::updateSummary);
    connect(startAt_, &QSpinBox::valueChanged, this, &ApplyOrderDialog::updateSummary);

    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("ApplyOrderReport"));
    report_->setReadOnly(true);
    report_->hide();
    layout->addWidget(favourites_);
    layout->addWidget(names_);
    layout->addLayout(form);
    layout->addWidget(summary_);
    layout->addWidget(report_, 1);

    auto* buttons = new QDialogButtonBox(this);
    applyButton_ = buttons->addButton(uiText(UiText::ApplyButton), QDialogButtonBox::AcceptRole);
    applyButton_->setObjectName(QStringLiteral("ApplyButton"));
    QPushButton* close =
        buttons->addButton(uiText(UiText::CloseButton), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    // The dialog box's accepted signal is left unconnected, so pressing Apply does not close the
    // dialog and the report can be read.
    connect(applyButton_, &QPushButton::clicked, this, &ApplyOrderDialog::applyOnce);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 300);
}

// Into a group, the list keeps its order: neither groups nor a start number apply.
void ApplyOrderDialog::targetChanged() {
    // An index of -1, no selection, counts as the main list, just as in options().
    const bool mainList = target_->currentIndex() <= 0;
    favourites_->setEnabled(mainList && !textReference_);
    // The tick is cleared for good: going back to the main list enables the box again but does not
    // restore it.
    if (!mainList)
        favourites_->setChecked(false);
    startAt_->setEnabled(mainList);
}

void ApplyOrderDialog::setPreview(Preview preview) {
    preview_ = std::move(preview);
    updateSummary();
}

void ApplyOrderDialog::updateSummary() {
    // Without a preview function there is nothing to tell. A disabled Apply button means the order
    // has been applied, and the sentence must not come back over the report.
    if (!preview_ || !applyButton_->isEnabled())
        return;
    const ApplyOrderOptions chosen = options();
    summary_->setText(previewText(preview_(chosen), chosen, target_->currentText()));
    summary_->show();
}

ApplyOrderOptions ApplyOrderDialog::options() const {
    ApplyOrderOptions options;
    options.favourites = favourites_->isEnabled() && favourites_->isChecked();
    options.names = names_->isChecked();
    options.scope = scope_->currentIndex() == 1   ? OrderScope::Tv
                    : scope_->currentIndex() == 2 ? OrderScope::Radio
                                                  : OrderScope::Both;
    // Either a group or a start number is set, never both; the one not chosen keeps its default.
    if (target_->currentIndex() > 0)
        options.group = target_->currentData().toLongLong();
    else
        options.startAt = startAt_->value();
    return options;
}

void ApplyOrderDialog::applyOnce() {
    // The options must be read before the widgets are disabled, because options() takes a disabled
    // favourites box as not ticked.
    const ApplyOrderReport report = apply_(options());
    for (QWidget* option : std::initializer_list<QWidget*>{favourites_, names_, scope_, target_,
                                                           startAt_, applyButton_})
        option->setEnabled(false);
    summary_->hide();
    report_->setPlainText(reportText(report));
    report_->show();
    // Makes room for the report without shrinking a window the user enlarged: a height of 300
    // becomes 420, one of 600 stays.
    resize(width(), std::max(height(), 420));
}

}  // namespace mivora
