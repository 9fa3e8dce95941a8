#pragma once

// What Quillet's Win32 windows share: texts converted where they meet the system, the
// 96-dpi layout scaled to the monitor's DPI, the fonts and colours the windows are laid out
// for, bevelled panels, and a window procedure that reaches the C++ object behind a window.

#include <windows.h>

#include <string>
#include <string_view>

namespace quillet::win32 {

// ---------------------------------------------------------------- texts

// Windows-1252 bytes (the converter's field texts) to UTF-16 and back; a character without a
// byte becomes "?".
std::wstring from_cp1252(std::string_view bytes);
std::string to_cp1252(std::wstring_view text);

// UTF-8 (paths and system texts: the check dialog and the boxes) to UTF-16.
std::wstring from_utf8(std::string_view text);

// Whether a name field may hold the character: one that the table can store as a byte.
bool storable(char32_t character);

// The text composed to NFC, the form in which "e" and a combining acute become "é".
std::wstring composed(std::wstring_view text);

// What a name field takes of a typed or pasted text: composed, and without the characters the
// table cannot store. `refused` tells whether any was left out.
std::wstring storable_part(std::wstring_view text, bool& refused);

// The text of a window.
std::wstring window_text(HWND window);

// A function of a system DLL that the program needs only now and then (composing text,
// answering a screen reader): the DLL is loaded from the system folder on first use, so that
// start-up does not pay for it. Null when the system lacks it.
template <typename Function>
Function system_function(const wchar_t* dll, const char* name) {
    const HMODULE module = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
               : nullptr;
}

// ---------------------------------------------------------------- layout

// A length of the 96-dpi layout at the given DPI.
int scaled(int length, UINT dpi);

// A window's DPI (96 where the system cannot say).
UINT dpi_of(HWND window);

// A font of the layout: face, character height in pixels at 96 dpi, weight.
HFONT create_font(const wchar_t* face, int pixel_height, bool bold, UINT dpi);

// Colours of the layout.
inline constexpr COLORREF gray = RGB(128, 128, 128);
inline constexpr COLORREF silver = RGB(192, 192, 192);
inline constexpr COLORREF yellow = RGB(255, 255, 0);

enum class Bevel { none, raised, lowered };

// Draws a one-pixel bevel inside the rectangle and moves the rectangle in past it.
void draw_bevel(HDC dc, RECT& edge, Bevel bevel);

// Registers the panel class: a child window that fills itself with a colour, draws an outer
// and an inner bevel, and passes its controls' notifications up to the top-level window.
// Its window data: set_panel_look.
const wchar_t* panel_class();
void set_panel_look(HWND panel, COLORREF color, Bevel outer, Bevel inner);

// ---------------------------------------------------------------- window objects

// Window procedures of classes whose top-level windows belong to a C++ object: the object is
// passed in CreateWindowEx's last argument and receives every message from WM_NCCREATE on.
// What every such window does alike is done here: on a move to a monitor of another DPI it is
// laid out anew and placed where the system suggests, and its handle is forgotten when the
// window goes.
class WindowObject {
  public:
    virtual ~WindowObject() = default;
    virtual LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) = 0;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

  protected:
    // Fonts, sizes and places of the window and its controls for a DPI.
    virtual void lay_out(UINT dpi) = 0;

    HWND window_ = nullptr;
};

// A procedure put in front of a control's own, which it is given to pass on what it leaves
// (CallWindowProcW). One per control, which keeps its user data (GWLP_USERDATA) for it. (The
// common controls' SetWindowSubclass would chain several, but loading comctl32 costs Wine a
// third of a second at every start.)
using Subclass = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, WNDPROC original);
void subclass(HWND control, Subclass procedure);

}  // namespace quillet::win32
