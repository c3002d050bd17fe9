/*
 * Works out how a name will look once it is stored as Windows-1251: how many bytes it may take,
 * which characters are lost and what remains after the cut.
 */
#include "editor/StoredNames.h"

#include "database/TDM_V2x.h"
#include "textcoding/Cp1251.h"

#include <QList>

#include <algorithm>

namespace mivora {

int storedNameLimit(const TDM_V2x& dm, const Table& table, RowId row, const Field& field) {
    int limit = field.size();
    if (&table == &dm.ServiceTable && &field == dm.ServiceTableName && row != kNoRow) {
        // The selector goes before the name as its first byte (the writer's rule).
        const Value codePage = table.valueOf(row, table.field("CodePage"));
        // The low byte has to be non-zero as well, so a code page of 256 costs the name no byte
        // although it is above 0.
        if (!codePage.isNull() && codePage.asInteger() > 0 && (codePage.asInteger() & 0xFF) != 0)
            --limit;
    }
    return std::max(limit, 0);
}

std::vector<QString> unstorableCharacters(const QString& text) {
    std::vector<QString> found;
    for (const char32_t c : text.toUcs4()) {
        // A typed question mark converts to itself and would look like a lost character below.
        if (c == U'?')
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        if (toCp1251(character) == "?" &&
            std::find(found.begin(), found.end(), character) == found.end())
            found.push_back(character);
    }
    return found;
}

std::string storedName(const QString& text, int limit) {
    std::string bytes = toCp1251(text);
    if (limit >= 0 && bytes.size() > static_cast<std::size_t>(limit))
        bytes.resize(static_cast<std::size_t>(limit));
    return bytes;
}

}  // namespace mivora
