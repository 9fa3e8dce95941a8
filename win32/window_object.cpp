#include "win32/window_object.h"

#include <algorithm>
#include <vector>

#include "win32/dpi.h"

namespace quillet::win32 {
namespace {

// The messages of a window's making and going: the system sends them inside this thread's
// CreateWindowEx and DestroyWindow, and never from another thread.
bool speaks_of_lifetime(UINT message) {
    return message == WM_NCCREATE || message == WM_CREATE || message == WM_DESTROY ||
           message == WM_NCDESTROY;
}

// A message sent by another thread (another program) about this one's windows' making or
// going, which cannot be true.
bool foreign_lifetime_message(UINT message) {
    return speaks_of_lifetime(message) && ::InSendMessage();
}

// The rectangle a message points to, copied only where the memory can be read: another
// program can send any number as the pointer.
bool read_rectangle(LPARAM from, RECT& rectangle) {
    SIZE_T read = 0;
    return from != 0 &&
           ::ReadProcessMemory(::GetCurrentProcess(), reinterpret_cast<const void*>(from),
                               &rectangle, sizeof rectangle, &read) &&
           read == sizeof rectangle;
}

// Where a DPI message suggests the window goes, when the system could have sent it: it gives
// one DPI for both axes and points to a rectangle on a monitor, and sent from another thread,
// on a monitor of that DPI.
bool suggested_place(WPARAM w, LPARAM l, RECT& place) {
    const UINT dpi = LOWORD(w);
    if (dpi == 0 || HIWORD(w) != dpi || !read_rectangle(l, place) || place.right <= place.left ||
        place.bottom <= place.top) {
        return false;
    }
    const HMONITOR monitor = ::MonitorFromRect(&place, MONITOR_DEFAULTTONULL);
    return monitor != nullptr && (!::InSendMessage() || dpi_of(monitor) == dpi);
}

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
    if (foreign_lifetime_message(message)) {
        return 0;
    }
    if (message == WM_NCDESTROY) {
        subclassed.erase(found);
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
        return ::CallWindowProcW(chain.original, control, message, w, l);
    }
    return chain.ours(control, message, w, l, chain.original, chain.data);
}

// What the system only ever sends: the messages of a window's making and going, and those that
// carry a pointer or speak of a change of DPI.
bool only_ever_sent(UINT message) {
    return speaks_of_lifetime(message) || message == WM_DPICHANGED || message == WM_DRAWITEM;
}

LRESULT CALLBACK posted_message_filter(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && l != 0) {
        auto& message = *reinterpret_cast<MSG*>(l);
        if (only_ever_sent(message.message)) {
            message.message = WM_NULL;
        }
    }
    return ::CallNextHookEx(nullptr, code, w, l);
}

}  // namespace

LRESULT CALLBACK WindowObject::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* object = reinterpret_cast<WindowObject*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (foreign_lifetime_message(message)) {
        return 0;
    }
    if (message == WM_NCCREATE && object == nullptr && l != 0) {
        object = static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    if (object == nullptr) {
        return ::DefWindowProcW(window, message, w, l);
    }
    if (message == WM_DPICHANGED) {
        // Laid out for the DPI the message gives and placed where it suggests, at the size
        // the layout gives it, when it is a message the system could send; otherwise for the
        // DPI the system gives the window, which stays where it is.
        RECT suggested{};
        const bool suggests = suggested_place(w, l, suggested);
        object->lay_out(suggests ? LOWORD(w) : dpi_of(window));
        if (suggests) {
            ::SetWindowPos(window, nullptr, suggested.left, suggested.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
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

void keep_out_posted_messages() {
    thread_local bool installed = false;
    if (!installed) {
        installed = ::SetWindowsHookExW(WH_GETMESSAGE, posted_message_filter, nullptr,
                                        ::GetCurrentThreadId()) != nullptr;
    }
}

}  // namespace quillet::win32
