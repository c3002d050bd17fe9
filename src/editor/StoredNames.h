#pragma once

#include "database/Table.h"

#include <QString>

#include <vector>

namespace mivora {

class TDM_V2x;

// The bytes a name of this row keeps in the file: the field's size, one less for a
// channel whose name is stored after a code-page selector byte.
int storedNameLimit(const TDM_V2x& dm, const Table& table, RowId row, const Field& field);

// The characters of the text that Windows-1251 lacks, each once, in the order they first
// occur; each is stored as "?".
std::vector<QString> unstorableCharacters(const QString& text);

// The text as the file stores it: Windows-1251, cut to limit bytes.
std::string storedName(const QString& text, int limit);

}  // namespace mivora
