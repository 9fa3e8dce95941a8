#include "win32/dpi.h"

#include "win32/system_function.h"

namespace quillet::win32 {

// MulDiv rounds to the nearest whole number: 7 at 120 dpi is 8.75 and becomes 9.
int scaled(int length, UINT dpi) {
    return ::MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

UINT system_dpi() {
    using GetDpiForSystem = UINT(WINAPI*)();
    static const auto get = system_function<GetDpiForSystem>(L"user32.dll", "GetDpiForSystem");
    if (get != nullptr) {
        return get();
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT dpi_of(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto get = system_function<GetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
    // 0 stands for no window, no such function or a failed call; each then takes the system's DPI.
    const UINT dpi = window != nullptr && get != nullptr ? get(window) : 0;
    return dpi != 0 ? dpi : system_dpi();
}

UINT dpi_of(HMONITOR monitor) {
    // MDT_EFFECTIVE_DPI, the DPI windows on the monitor are scaled to.
    using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto get = system_function<GetDpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    return monitor != nullptr && get != nullptr && SUCCEEDED(get(monitor, 0, &x, &y)) ? x : 0;
}

SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, UINT dpi) {
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = system_function<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, client.cx, client.cy};
    if (adjust != nullptr) {
        adjust(&frame, style, FALSE, extended_style, dpi);
    } else {
        // Without per-monitor scaling, the frame is the system's at its own DPI.
        ::AdjustWindowRectEx(&frame, style, FALSE, extended_style);
    }
    // The rectangle grows outwards from 0, so left and top can be negative: from -8 to 308 is a
    // width of 316.
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void declare_dpi_awareness() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto set =
        system_function<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
    // The older call also serves when the function is there but refuses the context.
    if (set == nullptr || !set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        ::SetProcessDPIAware();
    }
}

}  // namespace quillet::win32
