#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivora {

// Help drawn from the tool's usage text, whose lines read "usage: mivora-fdu NAME ..." or
// "       mivora-fdu NAME ...", each followed by the indented lines that explain it; so
// a command added to the usage text is known to `help`, and to the unknown-command
// message, without a list of its own.

// The command names in the order the usage lists them, each once.
std::vector<std::string> toolCommandNames(std::string_view usage);

// The usage lines of one command, starting "usage: ", or empty for a name the usage
// does not list.
std::string toolCommandUsage(std::string_view usage, std::string_view command);

// "dump, resave, check, ..." for messages.
std::string joinedNames(const std::vector<std::string>& names);

}  // namespace mivora
