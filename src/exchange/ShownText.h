#pragma once

#include <string>
#include <string_view>

namespace mivora {

// A text (UTF-8) as it may go to a terminal or a line-based report: control characters
// (C0, DEL and C1, so also line breaks and the escape that starts a terminal sequence)
// and bytes that are no UTF-8 become visible escapes (\n, \t, \r, \e, \xNN, \u009B), so
// that a name can neither steer the terminal nor forge a line of its own.
std::string printableText(std::string_view utf8);

}  // namespace mivora
