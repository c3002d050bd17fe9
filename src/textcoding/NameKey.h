#pragma once

#include <string>
#include <string_view>

namespace mivora {

// The one key under which two channel, satellite or group names count as the same,
// used by the search box and by every comparison of two lists. Of a Windows-1251 name it
// drops a leading code-page selector byte (01h-1Fh) and the DVB emphasis bytes 86h/87h,
// trims blanks, turns every run of blanks into one space and folds Latin and Cyrillic
// letters to lower case, with ё as е.
std::string nameKey(std::string_view cp1251);

// The same key written into `out` (cleared first), so that a scan over many names
// reuses one buffer.
void nameKeyInto(std::string& out, std::string_view cp1251);

}  // namespace mivora
