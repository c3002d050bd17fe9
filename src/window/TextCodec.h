#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace mivora {

// Table texts are Windows-1251 bytes; the widgets speak Unicode.
QString fromCp1251(std::string_view bytes);
// Characters that Windows-1251 lacks become "?".
std::string toCp1251(const QString& text);

}  // namespace mivora
