#pragma once

// The program's texts and how they change form: the table file's are Windows-1252 bytes, the
// toolkits hold UTF-16, and messages and paths are UTF-8. Every Windows-1252 byte has a
// character, so a name read from the file, shown and stored again comes back byte for byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

char32_t cp1252_to_unicode(unsigned char byte);

// The byte for a character, or '?' when Windows-1252 has no byte for it.
char unicode_to_cp1252(char32_t character);

// Whether Windows-1252 has a byte for the character, so that a name holding it is stored as
// it is shown.
bool has_cp1252_byte(char32_t character);

// The character of a UTF-16 text that starts at `at`, and `at` moved past it: a surrogate
// that is not half of a pair stands for itself.
char32_t next_code_point(std::u16string_view text, std::size_t& at);

// Windows-1252 bytes as UTF-16 and as UTF-8, and UTF-16 as Windows-1252 bytes, a character
// without a byte as "?".
std::u16string cp1252_to_utf16(std::string_view bytes);
std::string cp1252_to_utf8(std::string_view bytes);
std::string utf16_to_cp1252(std::u16string_view text);

}  // namespace quillet
