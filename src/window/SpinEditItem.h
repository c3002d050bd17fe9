#pragma once

#include <QAbstractSpinBox>
#include <QTimer>

namespace mivora {

// A position field: any text may be typed (the handlers decide what a text means), the
// spin buttons step the number shown by one without a bound, and text set by the program
// raises no signal. A typed text takes effect once the user is done with it: on Enter, on
// leaving the field, or after a pause in typing, so that the digits of one number never
// act one by one.
class SpinEditItem : public QAbstractSpinBox {
    Q_OBJECT

public:
    static constexpr int kTypingPauseMs = 700;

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
    // The user is done typing this text (Enter, leaving the field, or a pause).
    void textCommitted(const QString& text);
    // A spin button produced this value.
    void stepped(double value);

protected:
    StepEnabled stepEnabled() const override;

private:
    void commitTypedText();

    QTimer typingPause_;
    bool typedPending_ = false;
    double shownValue_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
};

}  // namespace mivora
