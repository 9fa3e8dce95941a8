#include "win32/field_length.h"

#include <cwchar>
#include <string>

#include "win32/texts.h"

namespace quillet::win32 {
namespace {

// The edit field whose text is being put back, and whether a message that may insert text is
// being passed on (one at a time: the window has one thread, and a paste by Ctrl+V arrives
// as a character that sends WM_PASTE on to the same field).
HWND putting_back = nullptr;
bool passing_on = false;

// The messages through which the user's keys, the clipboard, the context menu or an input
// method put text into an edit field. The control inserts it inside its handling of them,
// without a message of its own that a procedure in front of it would see.
bool may_insert(UINT message) {
    switch (message) {
        case WM_CHAR:
        case WM_UNICHAR:
        case WM_KEYDOWN:
        case WM_PASTE:
        case WM_CONTEXTMENU:
        case WM_UNDO:
        case EM_UNDO:
        case WM_IME_CHAR:
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            return true;
        default:
            return false;
    }
}

std::size_t text_length(HWND edit) {
    return static_cast<std::size_t>(::GetWindowTextLengthW(edit));
}

constexpr auto limit = static_cast<std::size_t>(field_length_limit);

bool refuse(LRESULT& answer, LRESULT refused) {
    ::MessageBeep(MB_OK);
    answer = refused;
    return true;
}

}  // namespace

void limit_length(HWND edit) {
    ::SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(limit + 1), 0);
}

void limit_list_length(HWND combo_box) {
    ::SendMessageW(combo_box, CB_LIMITTEXT, static_cast<WPARAM>(limit + 1), 0);
}

bool keep_within_limit(HWND edit, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                       LRESULT& answer) {
    // A write whose length is known beforehand is refused before the control takes it.
    if (message == WM_SETTEXT) {
        const auto* text = reinterpret_cast<const wchar_t*>(l);
        return text != nullptr && std::wcslen(text) > limit && refuse(answer, FALSE);
    }
    if (message == EM_REPLACESEL) {
        const auto* text = reinterpret_cast<const wchar_t*>(l);
        DWORD start = 0;
        DWORD end = 0;
        ::CallWindowProcW(original, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                          reinterpret_cast<LPARAM>(&end));
        const std::size_t kept = text_length(edit) - (end - start);
        return text != nullptr && kept + std::wcslen(text) > limit && refuse(answer, 0);
    }
    if (!may_insert(message) || passing_on) {
        return false;
    }

    // What the user's action may change, to put back if the text went too long.
    const std::wstring before = window_text(edit);
    DWORD start = 0;
    DWORD end = 0;
    ::CallWindowProcW(original, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
    passing_on = true;
    answer = ::CallWindowProcW(original, edit, message, w, l);
    passing_on = false;
    if (::IsWindow(edit) && text_length(edit) > limit) {
        putting_back = edit;
        ::SetWindowTextW(edit, before.c_str());
        ::CallWindowProcW(original, edit, EM_SETSEL, start, static_cast<LPARAM>(end));
        ::CallWindowProcW(original, edit, EM_SCROLLCARET, 0, 0);
        putting_back = nullptr;
        ::MessageBeep(MB_OK);
    }
    return true;
}

bool change_passed_over(HWND edit) {
    return edit == putting_back || text_length(edit) > limit;
}

}  // namespace quillet::win32
