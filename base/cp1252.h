#pragma once

// The table file's texts are Windows-1252 bytes. Every byte has a character, so a name read
// from the file, shown and stored again comes back byte for byte.

#include <string>
#include <string_view>

namespace quillet {

char32_t cp1252_to_unicode(unsigned char byte);

// The byte for a character, or '?' when Windows-1252 has no byte for it.
char unicode_to_cp1252(char32_t character);

// Whether Windows-1252 has a byte for the character, so that a name holding it is stored as
// it is shown.
bool has_cp1252_byte(char32_t character);

// Windows-1252 bytes as UTF-8, for texts shown where the system's encoding is UTF-8.
std::string cp1252_to_utf8(std::string_view bytes);

}  // namespace quillet
