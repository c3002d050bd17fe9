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
    // Every digit alone, and every pair of digits, measured against the width of "0".
    const int digit = metrics_.horizontalAdvance(QStringLiteral("0"));
    digitsInterchangeable_ = digit > 0;
    for (char first = '0'; first <= '9' && digitsInterchangeable_; ++first) {
        const QString single(QLatin1Char{first});
        digitsInterchangeable_ = metrics_.horizontalAdvance(single) == digit;
        for (char second = '0'; second <= '9' && digitsInterchangeable_; ++second)
            digitsInterchangeable_ =
                metrics_.horizontalAdvance(single + QLatin1Char{second}) == 2 * digit;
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
