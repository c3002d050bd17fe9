#pragma once

#include <QAbstractSpinBox>

namespace mivora {

// A position field: any text may be typed (the handlers decide what a text means), the
// spin buttons step the number shown by one without a bound, and text set by the program
// raises no signal.
class SpinEditItem : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit SpinEditItem(const QString& objectName, QWidget* parent = nullptr);

    QString text() const;
    // Shows a value; runs no handler.
    void setText(const QString& text);
    // The range set on the field; it limits nothing, the handlers see every value.
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;

signals:
    // The user changed the text: once per keystroke.
    void textEdited(const QString& text);
    // A spin button produced this value.
    void stepped(double value);

protected:
    StepEnabled stepEnabled() const override;

private:
    double shownValue_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
};

}  // namespace mivora
