#pragma once

// Texts where the program meets the system: the converter's Windows-1252 bytes and the UTF-8
// of paths and messages on one side, the system's UTF-16 on the other.

#include <windows.h>

#include <string>
#include <string_view>

namespace quillet::win32 {

// Windows-1252 bytes (the converter's field texts) to UTF-16 and back; a character without a
// byte becomes "?".
std::wstring from_cp1252(std::string_view bytes);
std::string to_cp1252(std::wstring_view text);

// UTF-8 (paths and system texts: the check dialog and the boxes) to UTF-16.
std::wstring from_utf8(std::string_view text);

// The text of a window.
std::wstring window_text(HWND window);

// The text composed to NFC by the system, the form in which "e" and a combining acute become
// "é"; a text it cannot compose (an unpaired surrogate, say), or a system without the
// function, gives the text as it is.
std::u16string composed(std::u16string_view text);

}  // namespace quillet::win32
