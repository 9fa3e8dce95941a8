#include "win32/check_form.h"

#include <algorithm>
#include <string_view>

#include "checkproc/check_message.h"
#include "win32/control_ids.h"

namespace quillet::win32 {
namespace {

constexpr DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD dialog_extended_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int client_width = 614;
constexpr int client_height = 142;
// Each text label has room for two lines of its font as laid out.
constexpr int label_height = 32;
constexpr int label_width = 517;

constexpr FontSpec text_font{L"MS Sans Serif", 13, false, 16, like_sans_serif, sans_serif_family};
constexpr FontSpec comments_font{L"MS Sans Serif", 11, true, 13, like_sans_serif,
                                 sans_serif_family};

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
    // The two texts draw themselves (arrange, WM_DRAWITEM): the message wraps between words,
    // the detail (a path) wherever its line is full, each in faces that have its letters.
    create(L"STATIC", placeholder(181).c_str(), label | SS_OWNERDRAW, panel_, id_vraag1,
           {76, 22, 76 + label_width, 22 + label_height});
    create(L"STATIC", L"", label | SS_LEFT, panel_, id_comments, {8, 104, 13, 117});
    create(L"STATIC", placeholder(183).c_str(), label | SS_OWNERDRAW, panel_, id_vraag2,
           {76, 54, 76 + label_width, 54 + label_height});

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
    text_fonts_.reset(nullptr, nullptr);
    ::DeleteObject(text_font_);
    ::DeleteObject(comments_font_);
    text_font_ = create_font(text_font, dpi);
    comments_font_ = create_font(comments_font, dpi);
    text_fonts_.reset(text_font_, text_font.scalable);
    for (int i = 0; i < placed_count_; ++i) {
        const HWND control = placed_[i].window;
        const HFONT font = ::GetDlgCtrlID(control) == id_comments ? comments_font_ : text_font_;
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    arrange();
}

void Tcheck_form::arrange() {
    const int width = scaled(label_width, dpi_);
    const int cell = text_fonts_.line_height();
    const int room = scaled(label_height, dpi_);
    for (int k = 0; k < 2; ++k) {
        lines_[k] =
            text_fonts_.lay_out(window_text(::GetDlgItem(panel_, k == 0 ? id_vraag1 : id_vraag2)),
                                width, k == 0 ? Breaks::words : Breaks::anywhere);
    }
    // What the texts need beyond their two lines, as far as the screen's height allows: the
    // detail (a path of thousands of characters) then ends where the screen does, with "...".
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const SIZE bare = frame_size({0, 0}, dialog_style, dialog_extended_style, dpi_);
    const int most = monitor.rcWork.bottom - monitor.rcWork.top - bare.cy;
    const auto needed = [&](int k) {
        return std::max(0, static_cast<int>(lines_[k].size()) * cell - room);
    };
    const int extra_message = needed(0);
    const int base = scaled(client_height, dpi_) + extra_message;
    if (cell > 0 && base + needed(1) > most && !lines_[1].empty()) {
        const auto fit = static_cast<std::size_t>(std::max(1, (most - base + room) / cell));
        if (fit < lines_[1].size()) {
            lines_[1].resize(fit);
            if (!lines_[1].back().runs.empty()) {
                std::wstring& last = lines_[1].back().runs.back().text;
                last.resize(last.size() > 2 ? last.size() - 2 : 0);
                last += L'\u2026';
            }
        }
    }
    const int extra_detail = needed(1);
    const int extra = extra_message + extra_detail;

    for (int i = 0; i < placed_count_; ++i) {
        const Placed& control = placed_[i];
        const RECT& at = control.layout;
        int top = scaled(at.top, dpi_);
        int height = scaled(at.bottom - at.top, dpi_);
        switch (::GetDlgCtrlID(control.window)) {
            case id_vraag1:
                height += extra_message;
                break;
            case id_vraag2:
                top += extra_message;
                height += extra_detail;
                break;
            case id_check_panel1:
                height += extra;
                break;
            case id_program_icon:
                break;
            default:  // the buttons and the comments below the texts
                top += extra;
                break;
        }
        ::SetWindowPos(control.window, nullptr, scaled(at.left, dpi_), top,
                       scaled(at.right - at.left, dpi_), height, SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(control.window, nullptr, TRUE);
    }
    const SIZE frame = frame_size({scaled(client_width, dpi_), scaled(client_height, dpi_) + extra},
                                  dialog_style, dialog_extended_style, dpi_);
    RECT now;
    ::GetWindowRect(window_, &now);
    // A dialog that grew past the screen's bottom moves up.
    const LONG top =
        std::max(monitor.rcWork.top, std::min(now.top, monitor.rcWork.bottom - frame.cy));
    ::SetWindowPos(window_, nullptr, now.left, top, frame.cx, frame.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

const std::vector<TextLine>& Tcheck_form::shown_lines(int id) const {
    return lines_[id == id_vraag1 ? 0 : 1];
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
    arrange();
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
            if (item->CtlID == id_vraag1 || item->CtlID == id_vraag2) {
                ::SetTextColor(item->hDC, RGB(0, 0, 0));
                ::SetBkMode(item->hDC, TRANSPARENT);
                text_fonts_.draw(item->hDC, shown_lines(static_cast<int>(item->CtlID)),
                                 item->rcItem);
                return TRUE;
            }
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
