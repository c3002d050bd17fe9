/*
 * Picks the plural form for a count and writes numbers with digit grouping, both by language code.
 * For plurals the code is cut to its language part and looked up in a small table, and the rule
 * found there decides from the count. Number formatting hands the whole code to QLocale, so a
 * region can matter there.
 */
#include "settings/CountedTexts.h"

#include <QLocale>
#include <QString>

#include <array>

namespace mivora {

namespace {

enum class PluralRule { English, EastSlavic, WestSlavic, Polish, French };

// The language part of a code: "pt_BR" and "pt-BR" are "pt".
std::string_view languageOf(std::string_view code) {
    const auto end = code.find_first_of("_-");
    return end == std::string_view::npos ? code : code.substr(0, end);
}

PluralRule ruleOf(std::string_view code) {
    struct Entry {
        std::string_view language;
        PluralRule rule;
    };
    static constexpr std::array kRules{
        Entry{"ru", PluralRule::EastSlavic}, Entry{"uk", PluralRule::EastSlavic},
        Entry{"be", PluralRule::EastSlavic}, Entry{"sr", PluralRule::EastSlavic},
        Entry{"hr", PluralRule::EastSlavic}, Entry{"bs", PluralRule::EastSlavic},
        Entry{"cs", PluralRule::WestSlavic}, Entry{"sk", PluralRule::WestSlavic},
        Entry{"pl", PluralRule::Polish},     Entry{"fr", PluralRule::French},
    };
    const std::string_view language = languageOf(code);
    // The comparison is exact, so "RU" is not found and, like an unlisted language, gets the
    // English rule.
    for (const Entry& entry : kRules)
        if (entry.language == language)
            return entry.rule;
    return PluralRule::English;
}

// Last digit 2 to 4, except for endings 12 to 14: 22 and 104 are few, 12 and 112 are not.
bool isFew(std::uint64_t count) {
    const std::uint64_t lastTwo = count % 100;
    return count % 10 >= 2 && count % 10 <= 4 && (lastTwo < 12 || lastTwo > 14);
}

}  // namespace

PluralForm pluralForm(std::string_view languageCode, std::uint64_t count) {
    switch (ruleOf(languageCode)) {
        case PluralRule::EastSlavic:
            // 1, 21 and 101 are One, while 11 and 111 fall through to Many.
            if (count % 10 == 1 && count % 100 != 11)
                return PluralForm::One;
            return isFew(count) ? PluralForm::Few : PluralForm::Many;
        case PluralRule::WestSlavic:
            if (count == 1)
                return PluralForm::One;
            return count >= 2 && count <= 4 ? PluralForm::Few : PluralForm::Many;
        case PluralRule::Polish:
            if (count == 1)
                return PluralForm::One;
            // Only 1 itself is One here, so 21 is Many, while 22 is Few.
            return isFew(count) ? PluralForm::Few : PluralForm::Many;
        case PluralRule::French:
            // Zero takes the singular too.
            return count < 2 ? PluralForm::One : PluralForm::Many;
        case PluralRule::English:
            break;
    }
    return count == 1 ? PluralForm::One : PluralForm::Many;
}

std::string groupedNumberIn(std::string_view languageCode, std::int64_t n) {
    // The size is passed along because a string_view need not end in a null character.
    QLocale locale(
        QString::fromUtf8(languageCode.data(), static_cast<qsizetype>(languageCode.size())));
    // An unknown code gives the C locale, which leaves digits ungrouped.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    // Clears options that would omit the group separators, so 1234567 in English gives 1,234,567.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(static_cast<qlonglong>(n)).toStdString();
}

}  // namespace mivora
