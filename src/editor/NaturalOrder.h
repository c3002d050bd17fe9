#pragma once

#include <QLocale>

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;

// Ranks Windows-1251 texts as people read a list: case-insensitive, numbers by value
// ("Kino 978" before "Kino 9778"), in the locale's collation, and texts that begin with
// a Cyrillic letter after the others. Equal ranks for texts that collate as equal.
std::vector<std::uint32_t> naturalTextRanks(const std::vector<std::string>& texts,
                                            const QLocale& locale = QLocale());

// The sortable tables order their text columns naturally from now on.
void useNaturalTextOrder(TDM_V2x& dm, const QLocale& locale = QLocale());

}  // namespace mivora
