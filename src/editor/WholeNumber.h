#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mivora {

// A typed decimal whole number with an optional sign and surrounding blanks;
// nothing for any other text or a number beyond 64 bits.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

}  // namespace mivora
