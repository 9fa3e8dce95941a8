#pragma once

// Names for screen readers. An edit field or a combo box has no caption of its own, so a
// screen reader would only say "edit"; each control of the converter window answers the
// accessibility interface (MSAA, and UI Automation through it) with a name of its own.

#include <windows.h>

namespace quillet::win32 {

// Answers WM_GETOBJECT for a control with the name: the system's own accessible object for
// the control, with the name in place of none. The name must outlive the control. False when
// the request is not for the control's client area; the message then goes on to the control.
bool answer_accessibility(HWND control, const wchar_t* name, WPARAM w, LPARAM l, LRESULT& result);

// The interface identifier of IAccessible, declared here: mingw's import library can resolve
// IID_IAccessible to an import thunk instead of the identifier.
extern const IID accessible_interface;

}  // namespace quillet::win32
