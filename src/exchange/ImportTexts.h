#pragma once

#include "settings/UiTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

// Why an import is refused or a list cannot be read, in the language shown (UTF-8), its
// %1, %2, ... filled with values. The command-line tool loads no language: English.
std::string importText(UiText id, const std::vector<std::string>& values = {});
// A counted text, its %n the count, further placeholders filled with values.
std::string importCountedText(UiText id, std::int64_t count,
                              const std::vector<std::string>& values = {});
// "line 12: " and the message.
std::string atLine(int line, const std::string& message);

}  // namespace mivora
