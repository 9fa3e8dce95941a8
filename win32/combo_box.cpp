#include "win32/combo_box.h"

#include "win32/dpi.h"
#include "win32/field_length.h"

namespace quillet::win32 {

DWORD ComboBox::style() {
    // CBS_NOINTEGRALHEIGHT: the drop-down part is given a height of whole entries
    // (window_height), which the system need not round.
    return WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT;
}

int ComboBox::window_height(const ControlDefinition& entry, int height, UINT dpi) {
    // Whole entries and the list's border.
    return height + scaled(entry.item_height, dpi) * entry.drop_down_count + 2;
}

void ComboBox::made(HWND window) {
    window_ = window;
    COMBOBOXINFO inside{};
    inside.cbSize = sizeof inside;
    if (::GetComboBoxInfo(window, &inside)) {
        item_ = inside.hwndItem;
        list_ = inside.hwndList;
    }
    limit_list_length(window);
}

bool ComboBox::owns(HWND window) const {
    return window != nullptr &&
           (window == window_ || window == item_ || window == list_ || ::IsChild(window_, window));
}

void ComboBox::give_font(HFONT font, const ControlDefinition& entry, int height, UINT dpi,
                         BOOL redraw) {
    font_ = font;
    const auto given = reinterpret_cast<WPARAM>(font);
    // The font goes to the two parts that draw the list's text. Given to the combo box itself,
    // it would also size itself for the font, which the text part's height below does again,
    // and each sizing moves the drop-down part, a window of its own (see
    // bench/wine-startup.md). The combo box tells the font all the same (font()).
    ::SendMessageW(item_ != nullptr ? item_ : window_, WM_SETFONT, given, redraw);
    // The text part's height, so that with its border the closed list is as high as its place.
    ::SendMessageW(window_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - 6);
    if (list_ != nullptr) {
        ::SendMessageW(list_, WM_SETFONT, given, redraw);
    }
    // The entries' height, after the font, which sets it too.
    ::SendMessageW(window_, CB_SETITEMHEIGHT, 0, scaled(entry.item_height, dpi));
}

bool ComboBox::answer(HWND window, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                      LRESULT& answer) const {
    if (window == item_) {
        // The text part offers the window's menu, not an edit field's.
        if (message == WM_CONTEXTMENU) {
            answer = ::SendMessageW(::GetAncestor(window, GA_ROOT), WM_CONTEXTMENU, w, l);
            return true;
        }
        return keep_within_limit(window, message, w, l, original, answer);
    }
    if (message == WM_GETFONT && window == window_ && font_ != nullptr) {
        answer = reinterpret_cast<LRESULT>(font_);
        return true;
    }
    return false;
}

void ComboBox::set_entries(const std::vector<std::wstring>& lines) {
    // With its redrawing off, the drop-down part neither invalidates itself nor fits its
    // scroll bar for each entry added, but once at the end: 100 entries took 2.3 ms with it on
    // and 1.4 ms with it off (see bench/wine-startup.md).
    if (list_ != nullptr) {
        ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    }
    ::SendMessageW(window_, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& line : lines) {
        ::SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (list_ != nullptr) {
        ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    }
}

}  // namespace quillet::win32
