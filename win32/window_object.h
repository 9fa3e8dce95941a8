#pragma once

// Top-level windows that belong to a C++ object, and procedures put in front of a control's
// own.

#include <windows.h>

namespace quillet::win32 {

// The window procedure of classes whose windows belong to an object: the object is passed in
// CreateWindowEx's last argument and receives every message from WM_NCCREATE on. What every
// such window does alike is done here: on a move to a monitor of another DPI it is laid out
// anew and placed where the system suggests, and its handle is forgotten when the window goes.
//
// Another program can send or post a window any message with any parameters. Those that
// speak of a window's making and going (WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY)
// come from the system only inside this thread's own calls that make or destroy it: sent from
// another thread they are answered and go no further, posted they are kept out by
// keep_out_posted_messages. A DPI message is laid out for the DPI the system gives the window,
// whatever the message says.
class WindowObject {
  public:
    virtual ~WindowObject() = default;

    // The window; null before it is made and after it is gone.
    HWND window() const { return window_; }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

  protected:
    virtual LRESULT on_message(HWND window, UINT message, WPARAM w, LPARAM l) = 0;
    // Fonts, sizes and places of the window and its controls for a DPI.
    virtual void lay_out(UINT dpi) = 0;

    HWND window_ = nullptr;
};

// A procedure put in front of a control's own, which it is given to pass on what it leaves
// (CallWindowProcW), with the data it was put there with. One per control, from the control's
// own thread. (The common controls' SetWindowSubclass would chain several, but loading
// comctl32 costs start-up time under Wine, see bench/RESULTS.md.)
using Subclass = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, WNDPROC original, void* data);
void subclass(HWND control, Subclass procedure, void* data);

// Turns the messages that the system only ever sends, when another program posts them to a
// window of this thread, into WM_NULL before any message loop dispatches them, that of a
// message box included. Once per thread; later calls do nothing.
void keep_out_posted_messages();

}  // namespace quillet::win32
