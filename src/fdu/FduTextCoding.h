#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mivora {

// The coding of every name stored in an FDU file: ISO/IEC 8859-5 letters in the
// file, Windows-1251 in the editor. Decoding is a permutation of the byte values
// (86h and 87h, the DVB emphasis codes, are dropped), and encoding its exact
// inverse, so every stored name comes back byte for byte.

// Decodes stored bytes up to the first zero byte or maxLength bytes,
// whichever comes first.
std::string decodeStoredText(const std::uint8_t* stored, std::size_t maxLength);
// Same length as the text; adds no terminator.
std::string encodeStoredText(std::string_view text);

// The byte tables behind the two functions, editor byte by stored byte and back.
const std::array<std::uint8_t, 256>& storedToEditorTable();
const std::array<std::uint8_t, 256>& editorToStoredTable();

}  // namespace mivora
