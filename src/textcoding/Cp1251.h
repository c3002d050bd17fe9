#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace mivora {

// The one Windows-1251 converter of the program: table texts, language files, the
// settings file and the dump all go through it. A 256-entry table built once; 98h, the
// one byte without a letter, stands for U+0098 as on Windows, so every byte survives a
// round trip. Characters that Windows-1251 lacks become one "?" each.

QString fromCp1251(std::string_view bytes);
std::string toCp1251(const QString& text);

std::string utf8FromCp1251(std::string_view cp1251);
void appendUtf8FromCp1251(std::string& out, std::string_view cp1251);
// Bytes that are not UTF-8 count as characters the code page lacks.
std::string cp1251FromUtf8(std::string_view utf8);

char16_t unicodeOfCp1251(unsigned char byte);

}  // namespace mivora
