#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QString>

namespace mivora {

// The pixel widths of many texts in one font, each distinct text measured once. Where
// the font's digits are all as wide and are not kerned against each other, a text of
// digits alone is as wide as any other of as many digits, so one of each length is
// measured: a column of thousands of numbers costs a handful of measurements.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    int width(const QString& text);
    bool digitsInterchangeable() const { return digitsInterchangeable_; }

private:
    QFontMetrics metrics_;
    bool digitsInterchangeable_ = false;
    QHash<QString, int> measured_;
    QHash<qsizetype, int> digitRuns_;  // by length
};

}  // namespace mivora
