/*
 * A spin box over free text that separates typing from committing. A keystroke marks the text as
 * pending and restarts a single-shot timer; the timer or editingFinished then runs
 * commitTypedText(), which emits textCommitted(). setText() drops a pending text instead, and
 * stepBy() does so through it. shownValue_ keeps the last number read, so that stepping has a base
 * when the field holds something else.
 */
#include "window/SpinEditItem.h"

#include <QLineEdit>
#include <QLocale>

namespace mivora {

SpinEditItem::SpinEditItem(const QString& objectName, QWidget* parent) : QAbstractSpinBox(parent) {
    setObjectName(objectName);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(false);
    typingPause_.setSingleShot(true);
    typingPause_.setInterval(kTypingPauseMs);
    connect(&typingPause_, &QTimer::timeout, this, &SpinEditItem::commitTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinEditItem::commitTypedText);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            shownValue_ = v;
        typedPending_ = true;
        typingPause_.start();
        emit textEdited(text);
    });
}

void SpinEditItem::commitTypedText() {
    typingPause_.stop();
    if (!typedPending_)
        return;
    // Cleared before the signal, so that a second trigger, such as leaving the field after the
    // pause has run out, emits nothing more.
    typedPending_ = false;
    emit textCommitted(text());
}

QString SpinEditItem::text() const {
    return lineEdit()->text();
}

void SpinEditItem::setText(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        shownValue_ = v;
    // What the program shows replaces what was typed and not yet taken.
    typedPending_ = false;
    typingPause_.stop();
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void SpinEditItem::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void SpinEditItem::stepBy(int steps) {
    bool ok = false;
    const double shown = QLocale::c().toDouble(text().trimmed(), &ok);
    // "12" steps up to 13; if "abc" has since replaced it, the step still gives 13, because
    // shownValue_ stayed at 12.
    const double value = (ok ? shown : shownValue_) + steps;
    setText(QString::number(value, 'g', 15));  // a typed text not yet taken is dropped
    emit stepped(value);
}

// Accepting everything keeps the base class from blocking or correcting what is typed.
QValidator::State SpinEditItem::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void SpinEditItem::fixup(QString&) const {}

QSize SpinEditItem::sizeHint() const {
    QSize size = QAbstractSpinBox::sizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 24);
    return size;
}

QAbstractSpinBox::StepEnabled SpinEditItem::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

}  // namespace mivora
