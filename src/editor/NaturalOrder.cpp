/*
 * Converts each Windows-1251 text to Unicode, builds one collation key for it, sorts the indexes
 * of the texts by those keys and returns one rank for each input text. The same ranking is then
 * installed as the text order of the satellite, transponder and service tables.
 */
#include "editor/NaturalOrder.h"

#include "database/TDM_V2x.h"
#include "textcoding/Cp1251.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace mivora {

namespace {

// Whether the first letter of the text is Cyrillic; digits and signs before it do not count.
bool startsCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter())
            return c.script() == QChar::Script_Cyrillic;
    // A text without a single letter, such as an empty one or "24/7", sorts with the non-Cyrillic
    // texts.
    return false;
}

}  // namespace

std::vector<std::uint32_t> naturalTextRanks(const std::vector<std::string>& texts,
                                            const QLocale& locale) {
    // The C locale collates by code points, without numbers or case; English is the
    // nearest locale that orders as people read.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);

    struct Entry {
        bool cyrillic;
        QCollatorSortKey key;
    };
    std::vector<Entry> entries;
    entries.reserve(texts.size());
    for (const std::string& text : texts) {
        const QString unicode = fromCp1251(text);
        // The key takes in the collator's settings, so they have to be made before this loop.
        entries.push_back({startsCyrillic(unicode), collator.sortKey(unicode)});
    }
    auto compare = [&](std::size_t a, std::size_t b) {
        // The script decides before the key does, whatever order the locale itself gives the
        // alphabets.
        if (entries[a].cyrillic != entries[b].cyrillic)
            return entries[a].cyrillic ? 1 : -1;
        return entries[a].key.compare(entries[b].key);
    };
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });

    std::vector<std::uint32_t> ranks(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Ranks have no gaps and equal texts share one: "b", "a", "A" sort as indexes 1, 2, 0 and
        // give the ranks 1, 0, 0.
        if (i > 0 && compare(order[i - 1], order[i]) != 0)
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

void useNaturalTextOrder(TDM_V2x& dm, const QLocale& locale) {
    // The locale is captured by value because the tables keep the ranking after this call has
    // returned.
    auto ranking = [locale](const std::vector<std::string>& texts) {
        return naturalTextRanks(texts, locale);
    };
    for (Table* table : {&dm.SatelliteTable, &dm.TrTable, &dm.ServiceTable})
        table->setTextRanking(ranking);
}

}  // namespace mivora
