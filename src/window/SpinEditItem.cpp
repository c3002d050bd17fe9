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
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            shownValue_ = v;
        emit textEdited(text);
    });
}

QString SpinEditItem::text() const {
    return lineEdit()->text();
}

void SpinEditItem::setText(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        shownValue_ = v;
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
    const double value = (ok ? shown : shownValue_) + steps;
    setText(QString::number(value, 'g', 15));
    emit stepped(value);
}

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
