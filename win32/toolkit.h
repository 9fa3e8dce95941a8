#pragma once

// What Quillet's Win32 windows share: texts converted where they meet the system, the
// 96-dpi layout scaled to the monitor's DPI, the fonts and colours the windows are laid out
// for, bevelled panels, and a window procedure that reaches the C++ object behind a window.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/form_definition.h"

namespace quillet::win32 {

// ---------------------------------------------------------------- texts

// Windows-1252 bytes (the converter's field texts) to UTF-16 and back; a character without a
// byte becomes "?".
std::wstring from_cp1252(std::string_view bytes);
std::string to_cp1252(std::wstring_view text);

// UTF-8 (paths and system texts: the check dialog and the boxes) to UTF-16.
std::wstring from_utf8(std::string_view text);

// A character of a UTF-16 text, and where the next one starts.
char32_t next_character(std::wstring_view text, std::size_t& at);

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

// The DPI functions of Windows 10 are looked up when the program runs, so that an older
// system can start it: there everything is laid out for the system's DPI.
// The system's DPI, and a window's (the system's where the system cannot say).
UINT system_dpi();
UINT dpi_of(HWND window);
// The outer size of a window of the style for a client area at a DPI.
SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, UINT dpi);
// Tells the system that the program scales its windows to each monitor's DPI itself.
void declare_dpi_awareness();

// A font of the layout: the face and its character height in pixels at 96 dpi, with the
// height of its character cells that the face gives there. At another DPI the face is taken
// where it comes in a size that scales with the layout; a bitmap face seldom does, and then
// the scalable face of like look is taken, its cells scaled.
struct FontChoice {
    const wchar_t* face;
    int height;
    bool bold;
    int cell;
    const wchar_t* scalable;
    BYTE pitch_and_family;
};
HFONT create_font(const FontChoice& font, UINT dpi);

// The fonts of a window's definition, each made once however many controls use it, for the
// DPI of the moment.
class FontSet {
  public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The index of the font (font_choice) among the window's, added when it is new.
    std::size_t add(const FontDefinition& font);
    // Makes every font anew for the DPI.
    void make(UINT dpi);
    HFONT operator[](std::size_t index) const { return fonts_[index].second; }
    const FontChoice& choice(std::size_t index) const { return fonts_[index].first; }

  private:
    std::vector<std::pair<FontChoice, HFONT>> fonts_;
};
// The scalable faces of like look: the one Windows itself maps "MS Sans Serif" to, and the
// fixed-pitch face it maps "Courier" to.
inline constexpr wchar_t like_sans_serif[] = L"Microsoft Sans Serif";
inline constexpr BYTE sans_serif_family = VARIABLE_PITCH | FF_SWISS;
inline constexpr wchar_t like_courier[] = L"Courier New";
inline constexpr BYTE fixed_pitch_family = FIXED_PITCH | FF_MODERN;

// The font of a window's definition as the system is asked for it: the face, with the cells it
// gives at 96 dpi and the scalable face of like look. A face or size the program's windows do
// not use is a fault of the program's own, and raises std::logic_error.
FontChoice font_choice(const FontDefinition& font);

// A colour of a window's definition as the system draws it; a colour of its own (a control
// with the parent's colour takes its parent's, resolved first).
COLORREF colour_ref(const Colour& colour);
// The colour a control shows: its own, else its parent's, up to the window's.
Colour shown_colour(const FormDefinition& form, const ControlDefinition& control);

// A text laid out in lines of a width, for a label that draws itself: each character in the
// first font that has its letter (the label's own, then faces of the system), so that a text
// in any script is legible. Runs are parts of a line in one font, x their start in the line.
struct TextRun {
    std::wstring text;
    HFONT font;
    int x;
};
struct TextLine {
    std::vector<TextRun> runs;
};

// How lines break: between words, a word longer than a line broken where it must be (a
// message); or wherever a line is full (a path, whose separators are no places to break).
enum class Breaks { words, anywhere };

// The fonts of such a label: its own, and the faces taken for the letters it lacks, which it
// owns. They are made at the height of the label's font, so that every line is as high.
class FallbackFonts {
  public:
    FallbackFonts() = default;
    ~FallbackFonts();
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // The label's own font, and the scalable face of like look to try first for the rest.
    void reset(HFONT own, const wchar_t* like);
    std::vector<TextLine> lay_out(std::wstring_view text, int width, Breaks breaks);
    // Draws the lines from the top of the box down, one cell of the label's font each.
    void draw(HDC dc, const std::vector<TextLine>& lines, RECT box) const;
    int line_height() const { return cell_; }

  private:
    HFONT font_for(HDC dc, std::wstring_view character);
    // The faces tried for letters the label's font lacks, made one by one as needed: the face
    // of like look, then the system's faces; null past the last.
    HFONT taken(std::size_t index);
    static bool has_letters(HDC dc, HFONT font, std::wstring_view characters);

    HFONT own_ = nullptr;
    const wchar_t* like_ = nullptr;
    int cell_ = 0;
    int ascent_ = 0;
    LONG weight_ = FW_NORMAL;
    std::vector<HFONT> taken_;
    std::vector<std::wstring> faces_;  // the system's faces, listed when first needed
    std::size_t next_face_ = 0;
    bool faces_listed_ = false;
};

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
// common controls' SetWindowSubclass would chain several, but loading comctl32 costs start-up
// time under Wine, see bench/RESULTS.md.)
using Subclass = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, WNDPROC original);
void subclass(HWND control, Subclass procedure);

}  // namespace quillet::win32
