#include "win32/toolkit.h"

#include "base/cp1252.h"
#include "platform/windows/utf16.h"

namespace quillet::win32 {
namespace {

// A character of a UTF-16 text, and where the next one starts.
char32_t next_character(std::wstring_view text, std::size_t& at) {
    const auto unit = static_cast<char32_t>(text[at++]);
    if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size()) {
        const auto low = static_cast<char32_t>(text[at]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++at;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

struct PanelLook {
    COLORREF color = gray;
    Bevel outer = Bevel::none;
    Bevel inner = Bevel::none;
};

// A window's own data is kept in its user data rather than in window properties: Wine asks
// its server for a property, and these are read on every message.
template <typename T>
T* data_of(HWND window) {
    return reinterpret_cast<T*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

struct Subclassed {
    WNDPROC original;
    Subclass ours;
};

LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM w, LPARAM l) {
    auto* look = data_of<PanelLook>(panel);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT edge;
            ::GetClientRect(panel, &edge);
            const auto dc = reinterpret_cast<HDC>(w);
            const HBRUSH brush = ::CreateSolidBrush(look != nullptr ? look->color : gray);
            ::FillRect(dc, &edge, brush);
            ::DeleteObject(brush);
            if (look != nullptr) {
                draw_bevel(dc, edge, look->outer);
                draw_bevel(dc, edge, look->inner);
            }
            return 1;
        }
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
            // The top-level window answers for every control, whichever panel it sits on.
            return ::SendMessageW(::GetAncestor(panel, GA_ROOT), message, w, l);
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
            delete look;
            break;
        default:
            break;
    }
    return ::DefWindowProcW(panel, message, w, l);
}

LRESULT CALLBACK subclass_procedure(HWND control, UINT message, WPARAM w, LPARAM l) {
    const Subclassed chain = *data_of<Subclassed>(control);
    if (message == WM_NCDESTROY) {
        delete data_of<Subclassed>(control);
        ::SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
        return ::CallWindowProcW(chain.original, control, message, w, l);
    }
    return chain.ours(control, message, w, l, chain.original);
}

}  // namespace

std::wstring from_cp1252(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane.
        text += static_cast<wchar_t>(cp1252_to_unicode(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string to_cp1252(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bytes += unicode_to_cp1252(next_character(text, at));
    }
    return bytes;
}

std::wstring from_utf8(std::string_view text) {
    return platform::to_utf16(text);
}

bool storable(char32_t character) {
    return has_cp1252_byte(character);
}

std::wstring composed(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    using Normalize = int(WINAPI*)(NORM_FORM, LPCWSTR, int, LPWSTR, int);
    static const auto normalize = system_function<Normalize>(L"normaliz.dll", "NormalizeString");
    if (normalize == nullptr) {
        return std::wstring(text);
    }
    const int length = static_cast<int>(text.size());
    int size = normalize(NormalizationC, text.data(), length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::wstring result(static_cast<std::size_t>(size), L'\0');
        const int written = normalize(NormalizationC, text.data(), length, result.data(), size);
        if (written > 0) {
            result.resize(static_cast<std::size_t>(written));
            return result;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        size = -written;
    }
    // Not composable (an unpaired surrogate, say): the characters are judged one by one.
    return std::wstring(text);
}

std::wstring storable_part(std::wstring_view text, bool& refused) {
    const std::wstring whole = composed(text);
    std::wstring kept;
    kept.reserve(whole.size());
    refused = false;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t start = at;
        if (storable(next_character(whole, at))) {
            kept.append(whole, start, at - start);
        } else {
            refused = true;
        }
    }
    return kept;
}

std::wstring window_text(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

int scaled(int length, UINT dpi) {
    return ::MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

UINT dpi_of(HWND window) {
    const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HFONT create_font(const wchar_t* face, int pixel_height, bool bold, UINT dpi) {
    // A negative height asks for the character height, without the internal leading, as the
    // layout gives it. The faces are bitmap fonts, which are never smoothed; saying so spares
    // Wine asking the X server's resources whether to smooth at every use of the font.
    return ::CreateFontW(-scaled(pixel_height, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                         FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void draw_bevel(HDC dc, RECT& edge, Bevel bevel) {
    if (bevel == Bevel::none) {
        return;
    }
    const HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    const HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    const HBRUSH top_left = bevel == Bevel::raised ? light : shadow;
    const HBRUSH bottom_right = bevel == Bevel::raised ? shadow : light;
    const RECT top{edge.left, edge.top, edge.right, edge.top + 1};
    const RECT left{edge.left, edge.top, edge.left + 1, edge.bottom};
    const RECT bottom{edge.left, edge.bottom - 1, edge.right, edge.bottom};
    const RECT right{edge.right - 1, edge.top, edge.right, edge.bottom};
    ::FillRect(dc, &top, top_left);
    ::FillRect(dc, &left, top_left);
    ::FillRect(dc, &bottom, bottom_right);
    ::FillRect(dc, &right, bottom_right);
    ::InflateRect(&edge, -1, -1);
}

const wchar_t* panel_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = panel_procedure;
        kind.hInstance = ::GetModuleHandleW(nullptr);
        kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = L"QuilletPanel";
        return ::RegisterClassExW(&kind);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

void set_panel_look(HWND panel, COLORREF color, Bevel outer, Bevel inner) {
    delete data_of<PanelLook>(panel);
    ::SetWindowLongPtrW(panel, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new PanelLook{color, outer, inner}));
    ::InvalidateRect(panel, nullptr, TRUE);
}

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
    return object->handle(window, message, w, l);
}

void subclass(HWND control, Subclass procedure) {
    const auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(control, GWLP_WNDPROC));
    ::SetWindowLongPtrW(control, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new Subclassed{original, procedure}));
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_procedure));
}

}  // namespace quillet::win32
