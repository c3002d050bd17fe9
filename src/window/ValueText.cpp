/*
 * Converts field values to the text a grid shows and typed text back to values, switching on the
 * field's type in both directions. parseInput hands times and dates to parseGridTime and
 * parseGridDate, which return nothing for text they cannot read; parseInput turns that into an
 * error message. Text fields cross between QString and Cp1251 bytes on the way.
 */
#include "window/ValueText.h"

#include "database/TimeValues.h"
#include "textcoding/Cp1251.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace mivora {

// A null value shows as empty text, whatever the field's type.
QString displayText(const Field& field, const Value& value) {
    if (value.isNull())
        return {};
    switch (field.type()) {
        case FieldType::Time:
            return QString::fromStdString(formatGridTime(value.asInteger()));
        case FieldType::Date:
            return QString::fromStdString(formatGridDate(value.asInteger()));
        case FieldType::Float:
            // Fifteen significant digits hide binary rounding: 0.1 shows as 0.1 and not as
            // 0.10000000000000001.
            return QString::number(value.asFloat(), 'g', 15);
        case FieldType::Boolean:
            return value.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Integer:
        case FieldType::AutoIncrement:
            return QString::number(value.asInteger());
        case FieldType::Text:
            return fromCp1251(value.asText());
    }
    return {};
}

std::optional<std::int64_t> parseGridTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // The pattern limits just the number of digits, so 24:00 and 7:60 get this far and are refused
    // here.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return timeOfDay(hours, minutes);
}

std::optional<std::int64_t> parseGridDate(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    // Two digits are first taken as 20yy and moved back a century when more than 50 years ahead.
    // In 2030, 80 stays 2080 and 81 becomes 1981.
    if (match.captured(3).size() == 2) {
        const int thisYear = QDate::currentDate().year();
        year += 2000;
        if (year > thisYear + 50)
            year -= 100;
    }
    // Refuses days the month does not have, such as 31/02, before the day number is computed.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return dayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

ParsedInput parseInput(const Field& field, const QString& text) {
    const QString trimmed = text.trimmed();
    // Blank input clears a field by giving a null value without an error. A text field instead
    // goes on to its own case, which keeps the text untrimmed.
    if (trimmed.isEmpty() && field.type() != FieldType::Text)
        return {Value(), {}};
    const auto refuse = [&](const char* kind) {
        return ParsedInput{std::nullopt,
                           QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(kind))};
    };
    switch (field.type()) {
        case FieldType::Integer:
        case FieldType::AutoIncrement: {
            bool ok = false;
            const qlonglong v = trimmed.toLongLong(&ok);
            // Accepts the signed and the unsigned 32-bit range together, from -2147483648 to
            // 4294967295.
            if (!ok || v < INT32_MIN || v > UINT32_MAX)
                return refuse("integer value");
            return {Value(static_cast<long long>(v)), {}};
        }
        case FieldType::Float: {
            bool ok = false;
            QString normalised = trimmed;
            // A comma serves as decimal point, so "12,5" reads as 12.5 under any system locale.
            // Grouping is not understood: "1,234.5" becomes "1.234.5" and is refused.
            normalised.replace(QLatin1Char(','), QLatin1Char('.'));
            const double v = QLocale::c().toDouble(normalised, &ok);
            if (!ok)
                return refuse("floating point value");
            return {Value(v), {}};
        }
        case FieldType::Boolean: {
            const QString lower = trimmed.toLower();
            if (lower == QLatin1String("true") || lower == QLatin1String("1"))
                return {Value(true), {}};
            if (lower == QLatin1String("false") || lower == QLatin1String("0"))
                return {Value(false), {}};
            return refuse("boolean value");
        }
        case FieldType::Time: {
            const auto ms = parseGridTime(trimmed);
            if (!ms)
                return refuse("time");
            return {Value(*ms), {}};
        }
        case FieldType::Date: {
            const auto day = parseGridDate(trimmed);
            if (!day)
                return refuse("date");
            return {Value(*day), {}};
        }
        case FieldType::Text:
            return {Value(toCp1251(text)), {}};
    }
    return refuse("value");
}

}  // namespace mivora
