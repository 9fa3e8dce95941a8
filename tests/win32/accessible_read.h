#pragma once

// Reads a window's accessible object as a screen reader does: the object of its client area,
// with its name, role and value. Shared by the in-process window tests and the probe that
// reads the real program from outside.

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

#include "win32/accessible_name.h"

namespace quillet::test {

struct AccessibleRead {
    std::wstring name;
    std::optional<long> role;
    std::wstring value;
};

// Empty when the window has no accessible object.
inline std::optional<AccessibleRead> read_accessible(HWND window) {
    IAccessible* object = nullptr;
    if (window == nullptr || FAILED(::AccessibleObjectFromWindow(
                                 window, static_cast<DWORD>(OBJID_CLIENT),
                                 win32::accessible_interface, reinterpret_cast<void**>(&object)))) {
        return std::nullopt;
    }
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    AccessibleRead read;
    const auto take = [](BSTR text, std::wstring& into) {
        if (text != nullptr) {
            into = text;
            ::SysFreeString(text);
        }
    };
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text))) {
        take(text, read.name);
    }
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        read.role = role.lVal;
    }
    text = nullptr;
    if (SUCCEEDED(object->get_accValue(self, &text))) {
        take(text, read.value);
    }
    object->Release();
    return read;
}

}  // namespace quillet::test
