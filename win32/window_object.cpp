#include "win32/window_object.h"

#include <algorithm>
#include <vector>

namespace quillet::win32 {
namespace {

struct Subclassed {
    HWND control;
    WNDPROC original;
    Subclass ours;
    void* data;
};

// What each subclassed control of this thread is given, kept here rather than with the
// window (its user data or a property): under Wine each write to a window is a request to
// its server, which start-up makes for every control. A window has a dozen controls at most.
thread_local std::vector<Subclassed> subclassed;

LRESULT CALLBACK subclass_procedure(HWND control, UINT message, WPARAM w, LPARAM l) {
    const auto found =
        std::find_if(subclassed.begin(), subclassed.end(),
                     [control](const Subclassed& entry) { return entry.control == control; });
    if (found == subclassed.end()) {
        return ::DefWindowProcW(control, message, w, l);
    }
    const Subclassed chain = *found;
    if (message == WM_NCDESTROY) {
        subclassed.erase(found);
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
    if (object == nullptr) {
        return ::DefWindowProcW(window, message, w, l);
    }
    if (message == WM_DPICHANGED) {
        object->lay_out(HIWORD(w));
        // Where the system suggests; the size is the layout's own, just set.
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->window_ = nullptr;
    }
    return object->on_message(window, message, w, l);
}

void subclass(HWND control, Subclass procedure, void* data) {
    const auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(control, GWLP_WNDPROC));
    subclassed.push_back({control, original, procedure, data});
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_procedure));
}

}  // namespace quillet::win32
