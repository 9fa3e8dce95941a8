#include "win32/edit_field.h"

#include <utility>

#include "win32/field_length.h"
#include "win32/texts.h"

namespace quillet::win32 {

DWORD EditField::style() const {
    return typed_in() ? ES_AUTOHSCROLL
                      : ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL |
                            WS_HSCROLL;
}

DWORD EditField::extended_style() const {
    return entry_->border ? WS_EX_CLIENTEDGE : 0;
}

bool EditField::too_long(const std::wstring& text) const {
    return typed_in() && text.size() > field_length_limit;
}

const wchar_t* EditField::made_with(const std::wstring& text) const {
    return too_long(text) ? L"" : text.c_str();
}

void EditField::made(HWND window) {
    window_ = window;
    if (!typed_in()) {
        return;
    }
    if (entry_->max_length > 0) {
        ::SendMessageW(window, EM_SETLIMITTEXT, static_cast<WPARAM>(entry_->max_length), 0);
    } else {
        limit_length(window);
    }
}

void EditField::written(const std::wstring& text) const {
    if (too_long(text)) {
        ::SetWindowTextW(window_, text.c_str());
    }
}

std::wstring EditField::text() const {
    return window_ != nullptr ? window_text(window_) : held_;
}

bool EditField::write(const std::wstring& text) {
    if (window_ != nullptr) {
        ::SetWindowTextW(window_, text.c_str());
        return false;
    }
    if (held_ == text) {
        return false;
    }
    held_ = text;
    return true;
}

std::wstring EditField::take_held() {
    return std::exchange(held_, {});
}

bool EditField::answer(HWND window, UINT message, WPARAM w, LPARAM l, WNDPROC original,
                       LRESULT& answer) const {
    if (typed_in() && keep_within_limit(window, message, w, l, original, answer)) {
        return true;
    }
    if (message != WM_GETDLGCODE) {
        return false;
    }
    answer = ::CallWindowProcW(original, window, message, w, l);
    if (!typed_in()) {
        // Lines shown to be read: Enter, Escape and Tab are the window's, as in any dialog,
        // and the text is not selected on entry.
        answer &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_HASSETSEL | DLGC_WANTTAB);
    } else if (!entry_->select_on_entry) {
        answer &= ~DLGC_HASSETSEL;
    }
    return true;
}

}  // namespace quillet::win32
