/*
 * Routes window messages to C++ code through a pointer kept in each window's GWLP_USERDATA.
 * Top-level windows store their object there at WM_NCCREATE and reach on_message through it;
 * subclassed controls store a heap record holding the replaced procedure, the new one and its
 * data. Both clear the slot at WM_NCDESTROY.
 */
#include "win32/window_object.h"

namespace quillet::win32 {
namespace {

struct Subclassed {
    WNDPROC original;
    Subclass ours;
    void* data;
};

// A control's data is kept in its user data rather than in window properties: Wine asks its
// server for a property, and this is read on every message.
Subclassed* subclassed(HWND control) {
    return reinterpret_cast<Subclassed*>(::GetWindowLongPtrW(control, GWLP_USERDATA));
}

LRESULT CALLBACK subclass_procedure(HWND control, UINT message, WPARAM w, LPARAM l) {
    // Copied by value because the record is deleted below while the original procedure is still
    // needed for the final call.
    const Subclassed chain = *subclassed(control);
    // The added procedure never sees this message; it goes straight to the original once that is
    // back in place.
    if (message == WM_NCDESTROY) {
        delete subclassed(control);
        ::SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
        return ::CallWindowProcW(chain.original, control, message, w, l);
    }
    return chain.ours(control, message, w, l, chain.original, chain.data);
}

}  // namespace

LRESULT CALLBACK WindowObject::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* object = reinterpret_cast<WindowObject*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        object = static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has stored the
    // object.
    if (object == nullptr) {
        return ::DefWindowProcW(window, message, w, l);
    }
    if (message == WM_DPICHANGED) {
        // The high word is the new DPI, for example 144 at 150% scaling; on_message does not
        // receive this message.
        object->lay_out(HIWORD(w));
        // Where the system suggests; the size is the layout's own, just set.
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Cleared before on_message runs, so a WM_NCDESTROY handler must use its window argument,
        // not window_.
        object->window_ = nullptr;
    }
    return object->on_message(window, message, w, l);
}

void subclass(HWND control, Subclass procedure, void* data) {
    // The record goes in before the procedure is swapped, since subclass_procedure dereferences it
    // unchecked from its first message.
    const auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(control, GWLP_WNDPROC));
    ::SetWindowLongPtrW(control, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new Subclassed{original, procedure, data}));
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_procedure));
}

}  // namespace quillet::win32
