#pragma once

// What a currency name field can hold: the characters the table stores as one byte each,
// composed first, so that "e" and a combining acute become the storable "é". The filter works
// on the text as it stands after any change, so typing, pasting by any key or menu, dropping,
// an input method and another program's WM_SETTEXT are caught alike.

#include <windows.h>

#include <string>
#include <string_view>

namespace quillet::win32 {

// Whether a name field may hold the character: one that the table can store as a byte.
bool storable(char32_t character);

// The text composed to NFC, the form in which "e" and a combining acute become "é".
std::wstring composed(std::wstring_view text);

// What a name field takes of a typed or pasted text: composed, and without the characters the
// table cannot store. `refused` tells whether any was left out.
std::wstring storable_part(std::wstring_view text, bool& refused);

// Puts a name field's text right after a change: composed, without the characters the table
// cannot store, which are refused with the system's beep, the caret after what went in. True
// when the field was rewritten, its change handled by the rewrite.
bool keep_storable(HWND field);

}  // namespace quillet::win32
