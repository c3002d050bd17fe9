#include "window/TextWidths.h"

#include <algorithm>

namespace mivora {

namespace {

bool onlyDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

}  // namespace

TextWidths::TextWidths(const QFont& font) : metrics_(font) {
    // Every digit alone as wide as "0", and every pair of digits as wide as "00", to the
    // fraction of a pixel: then no digit is kerned against another.
    const QFontMetricsF exact(font);
    const qreal digit = exact.horizontalAdvance(QStringLiteral("0"));
    const qreal pair = exact.horizontalAdvance(QStringLiteral("00"));
    digitsInterchangeable_ = digit > 0;
    for (char first = '0'; first <= '9' && digitsInterchangeable_; ++first) {
        const QString single(QLatin1Char{first});
        digitsInterchangeable_ = exact.horizontalAdvance(single) == digit;
        for (char second = '0'; second <= '9' && digitsInterchangeable_; ++second)
            digitsInterchangeable_ = exact.horizontalAdvance(single + QLatin1Char{second}) == pair;
    }
}

int TextWidths::width(const QString& text) {
    if (digitsInterchangeable_ && onlyDigits(text)) {
        const auto known = digitRuns_.constFind(text.size());
        if (known != digitRuns_.cend())
            return *known;
        return *digitRuns_.insert(text.size(), metrics_.horizontalAdvance(text));
    }
    const auto known = measured_.constFind(text);
    if (known != measured_.cend())
        return *known;
    return *measured_.insert(text, metrics_.horizontalAdvance(text));
}

}  // namespace mivora
