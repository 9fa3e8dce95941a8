#include "win32/check_form.h"

#include <string_view>

#include "checkproc/check_message.h"
#include "win32/control_ids.h"

namespace quillet::win32 {
namespace {

constexpr DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD dialog_extended_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int client_width = 614;
constexpr int client_height = 142;

// The captions the form carries until a caller replaces them, which every caller does.
std::wstring placeholder(std::size_t length) {
    std::wstring text;
    while (text.size() < length) {
        text += L"in te vullen tijdens runtime ";
    }
    return text.substr(0, length);
}

const wchar_t* dialog_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = WindowObject::procedure;
        kind.hInstance = ::GetModuleHandleW(nullptr);
        kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        kind.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        kind.lpszClassName = check_dialog_class;
        return ::RegisterClassExW(&kind);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

}  // namespace

Tcheck_form::Tcheck_form() = default;

void Tcheck_form::create_window() {
    window_ = ::CreateWindowExW(dialog_extended_style, dialog_class(), L"   Check", dialog_style,
                                CW_USEDEFAULT, CW_USEDEFAULT, client_width, client_height, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    // The buttons lie over the panel's lower part: created first, they are above it.
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
    ok_ = create(L"BUTTON", L"exit", button | BS_DEFPUSHBUTTON, window_, IDOK, {213, 96, 295, 121});
    cancel_ = create(L"BUTTON", L"Cancel", button | BS_PUSHBUTTON, window_, IDCANCEL,
                     {336, 96, 413, 121});
    panel_ = create(panel_class(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, window_,
                    id_check_panel1, {4, 6, 609, 133});
    set_panel_look(panel_, ::GetSysColor(COLOR_BTNFACE), Bevel::lowered, Bevel::raised);
    const DWORD label = WS_CHILD | WS_VISIBLE | SS_NOPREFIX;
    create(L"STATIC", L"", label | SS_OWNERDRAW, panel_, id_program_icon, {20, 22, 57, 59});
    // Long texts wrap between words, and a word longer than a line (a path) is broken.
    create(L"STATIC", placeholder(181).c_str(), label | SS_LEFT | SS_EDITCONTROL, panel_, id_vraag1,
           {76, 22, 593, 54});
    create(L"STATIC", L"", label | SS_LEFT, panel_, id_comments, {8, 104, 13, 117});
    create(L"STATIC", placeholder(183).c_str(), label | SS_LEFT | SS_EDITCONTROL, panel_, id_vraag2,
           {76, 54, 593, 86});

    lay_out(dpi_of(window_));
    if (big_icon_ != nullptr) {
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
    }
}

Tcheck_form::~Tcheck_form() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    ::DeleteObject(text_font_);
    ::DeleteObject(comments_font_);
    for (const HICON icon : {own_picture_ ? picture_ : nullptr, big_icon_, small_icon_}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
}

HWND Tcheck_form::create(const wchar_t* kind, const wchar_t* text, DWORD style, HWND parent, int id,
                         RECT layout) {
    const HWND control = ::CreateWindowExW(
        0, kind, text, style, layout.left, layout.top, layout.right - layout.left,
        layout.bottom - layout.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleW(nullptr), nullptr);
    placed_[placed_count_++] = {control, layout};
    return control;
}

void Tcheck_form::lay_out(UINT dpi) {
    dpi_ = dpi;
    ::DeleteObject(text_font_);
    ::DeleteObject(comments_font_);
    text_font_ = create_font(L"MS Sans Serif", 13, false, dpi);
    comments_font_ = create_font(L"MS Sans Serif", 11, true, dpi);
    for (int i = 0; i < placed_count_; ++i) {
        const Placed& control = placed_[i];
        const RECT& at = control.layout;
        ::SetWindowPos(control.window, nullptr, scaled(at.left, dpi), scaled(at.top, dpi),
                       scaled(at.right - at.left, dpi), scaled(at.bottom - at.top, dpi),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        const HFONT font =
            ::GetDlgCtrlID(control.window) == id_comments ? comments_font_ : text_font_;
        ::SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    RECT frame{0, 0, scaled(client_width, dpi), scaled(client_height, dpi)};
    ::AdjustWindowRectExForDpi(&frame, dialog_style, FALSE, dialog_extended_style, dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Tcheck_form::set_picture(HICON picture) {
    if (own_picture_ && picture_ != nullptr) {
        ::DestroyIcon(picture_);
    }
    picture_ = picture;
    own_picture_ = true;
    for (int i = 0; i < placed_count_; ++i) {
        if (::GetDlgCtrlID(placed_[i].window) == id_program_icon) {
            ::InvalidateRect(placed_[i].window, nullptr, TRUE);
        }
    }
}

void Tcheck_form::set_icon(HICON big, HICON small) {
    if (window_ != nullptr) {
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    for (const HICON icon : {big_icon_, small_icon_}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
    big_icon_ = big;
    small_icon_ = small;
}

void Tcheck_form::present(const CheckMessage& message) {
    if (window_ == nullptr) {
        create_window();
    }
    ::SetWindowTextW(window_, from_utf8(message.caption).c_str());
    ::SetDlgItemTextW(panel_, id_vraag1, from_utf8(message.message).c_str());
    ::SetDlgItemTextW(panel_, id_vraag2, from_utf8(message.detail).c_str());
    ::SetWindowTextW(ok_, L"OK");
    ::SetWindowTextW(cancel_, L"Cancel");
    ::ShowWindow(cancel_, SW_HIDE);
    if (!placed_on_screen_) {
        // Centred on the screen at its first showing; later showings keep the position.
        RECT frame;
        ::GetWindowRect(window_, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& area = monitor.rcWork;
        ::SetWindowPos(window_, nullptr,
                       area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                       area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (const UINT dpi = dpi_of(window_); dpi != dpi_) {
            lay_out(dpi);
        }
        placed_on_screen_ = true;
    }
    run_modal();
}

int Tcheck_form::run_modal() {
    // Modal over the program's active window, if one is showing.
    HWND owner = ::GetActiveWindow();
    if (owner == window_ || (owner != nullptr && !::IsWindowVisible(owner))) {
        owner = nullptr;
    }
    ::SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (owner != nullptr) {
        ::EnableWindow(owner, FALSE);
    }
    result_ = 0;
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    // Hiding the cancel button leaves the OK button as the one control that can have the
    // focus, whether or not the caller asked for it.
    ::SetFocus(ok_);

    bool quit = false;
    WPARAM quit_code = 0;
    MSG message;
    while (result_ == 0) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quit_code = message.wParam;
            break;
        }
        if (!::IsDialogMessageW(window_, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // The owner is enabled before the dialog goes, so that it is activated again.
    if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
    }
    ::ShowWindow(window_, SW_HIDE);
    if (quit) {
        ::PostQuitMessage(static_cast<int>(quit_code));
    }
    return result_;
}

LRESULT Tcheck_form::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case DM_GETDEFID:
            // Enter presses the OK button.
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_COMMAND:
            if (LOWORD(w) == IDOK) {
                result_ = IDOK;
            } else if (LOWORD(w) == IDCANCEL && ::IsWindowVisible(cancel_)) {
                // Escape presses the cancel button only while it is visible.
                result_ = IDCANCEL;
            }
            return 0;
        case WM_CLOSE:
            result_ = IDCANCEL;
            return 0;
        case WM_CTLCOLORSTATIC:
            ::SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
            ::SetBkColor(reinterpret_cast<HDC>(w), ::GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
            // The picture is stretched to fill its box. Until the program's icon is loaded
            // into the dialog, it shows the system's information sign.
            const HICON picture =
                picture_ != nullptr ? picture_ : ::LoadIconW(nullptr, IDI_INFORMATION);
            ::DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, picture,
                         item->rcItem.right - item->rcItem.left,
                         item->rcItem.bottom - item->rcItem.top, 0, nullptr, DI_NORMAL);
            return TRUE;
        }
        default:
            break;
    }
    return ::DefWindowProcW(window, message, w, l);
}

}  // namespace quillet::win32
