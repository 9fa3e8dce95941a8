#pragma once

// Functions of system DLLs that the program looks up as it runs rather than imports: those
// that older systems lack (the DPI functions of Windows 10), so that the loader does not
// refuse the program there, and those needed only now and then (composing text, answering a
// screen reader), whose DLLs start-up need not load.

#include <windows.h>

namespace quillet::win32 {

// The function, from the DLL if it is loaded already, else from the system folder's copy,
// loaded now; null when the system lacks it.
template <typename Function>
Function system_function(const wchar_t* dll, const char* name) {
    HMODULE module = ::GetModuleHandleW(dll);
    if (module == nullptr) {
        module = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return module != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
               : nullptr;
}

}  // namespace quillet::win32
