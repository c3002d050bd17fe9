#pragma once

#include <string>
#include <string_view>

namespace mivora {

// Table texts are Windows-1251 bytes; these convert to and from UTF-8.
// Characters that Windows-1251 lacks become "?".
std::string cp1251FromUtf8(std::string_view utf8);
std::string utf8FromCp1251(std::string_view cp1251);

}  // namespace mivora
