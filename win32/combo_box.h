#pragma once

// The combo boxes of the windows' definitions on Win32: a drop-down list with an editable text
// part, each a window of the combo box's own. What the drawing (form_window.h) does to a combo
// box that it does not do to every control is here: how it is made, which windows are its,
// its font and its heights, what it answers, and how its entries are set.

#include <windows.h>

#include <string>
#include <vector>

#include "base/form_definition.h"

namespace quillet::win32 {

class ComboBox {
  public:
    // Its window class and styles, beyond those of every control.
    static const wchar_t* window_class() { return L"COMBOBOX"; }
    static DWORD style();
    // The height of its window in a place of that height: it reaches down over its open list.
    static int window_height(const ControlDefinition& entry, int height, UINT dpi);

    // Once its window is made: finds its own windows and limits its text's length.
    void made(HWND window);

    HWND window() const { return window_; }
    HWND text_part() const { return item_; }
    HWND drop_down() const { return list_; }
    // Whether the window is the combo box or one of its own.
    bool owns(HWND window) const;

    // Gives the font to the parts that draw its text, makes the closed list as high as its
    // place and its entries as high as the definition says.
    void give_font(HFONT font, const ControlDefinition& entry, int height, UINT dpi, BOOL redraw);
    // The font its text is drawn in, which it tells as its own (WM_GETFONT); null before one is
    // given.
    HFONT font() const { return font_; }

    // For the procedure put in front of its own windows' (subclass): what the combo box and its
    // text part answer otherwise than the system's controls, in `answer`. False for a message
    // it leaves to the caller.
    bool answer(HWND window, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                LRESULT& answer) const;

    // Its entries, anew.
    void set_entries(const std::vector<std::wstring>& lines);

  private:
    HWND window_ = nullptr;
    HWND item_ = nullptr;
    HWND list_ = nullptr;
    HFONT font_ = nullptr;
};

}  // namespace quillet::win32
