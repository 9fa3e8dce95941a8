// A Win32 window of the converter's client size with nothing in it, built as quillet.exe is
// (mingw-w64, static, GUI subsystem): what starting any native window costs under Wine, to
// compare the converter's start-up and size with. With --text it shows one edit field with
// an amount in the "System" font as well, which is what making a font and a control adds.

#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = procedure;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    kind.lpszClassName = L"Bare";
    ::RegisterClassExW(&kind);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, 398, 225};
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const HWND window = ::CreateWindowExW(
        WS_EX_DLGMODALFRAME, L"Bare", L"Bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (std::wcsstr(::GetCommandLineW(), L"--text") != nullptr) {
        const HWND field = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"    0.000",
                                             WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 32, 96, 101,
                                             24, window, nullptr, instance, nullptr);
        const HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"System");
        ::SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    ::ShowWindow(window, SW_SHOW);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
