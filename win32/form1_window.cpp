#include "win32/form1_window.h"

#include <algorithm>
#include <utility>

#include "converter/form1.h"
#include "win32/accessible_name.h"
#include "win32/control_ids.h"

namespace quillet::win32 {
namespace {

constexpr DWORD window_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD window_extended_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int client_width = 398;
constexpr int client_height = 225;

// Posted when the notifications of a pick from the list are through.
constexpr UINT picked_message = WM_APP + 1;

// The faces of the layout, with the cells they give at 96 dpi, and for other DPIs the
// scalable faces of like look.
constexpr FontSpec name_font{L"MS Sans Serif", 16, true, 20, like_sans_serif, sans_serif_family};
constexpr FontSpec number_font{L"System", 11, true, 16, like_sans_serif, sans_serif_family};
constexpr FontSpec list_font{L"Courier", 11, false, 13, like_courier, fixed_pitch_family};
constexpr FontSpec footer_font{L"Small Fonts", 7, false, 11, like_sans_serif, sans_serif_family};

// The list shows up to ten entries when it drops down.
constexpr int list_item_height = 13;
constexpr int list_rows = 10;

// What the window paints itself, in its client area at 96 dpi: the panels the controls stand
// on, and the two labels of the amounts' row, the second first since the first lies over it.
struct PaintedPanel {
    RECT layout;
    bool face;  // the system's face colour with a raised bevel, else plain gray
};
constexpr PaintedPanel painted_panels[] = {{{20, 16, 389, 149}, true},
                                           {{28, 24, 141, 137}, false},
                                           {{256, 24, 377, 137}, false},
                                           {{20, 168, 377, 205}, false}};
struct PaintedLabel {
    RECT layout;
    const wchar_t* text;
    UINT alignment;
};
constexpr PaintedLabel painted_labels[] = {{{188, 96, 251, 121}, L"   ------>", DT_RIGHT},
                                           {{148, 96, 205, 121}, L"  x", DT_LEFT}};

RECT scaled_rect(RECT layout, UINT dpi) {
    const int left = scaled(layout.left, dpi);
    const int top = scaled(layout.top, dpi);
    return {left, top, left + scaled(layout.right - layout.left, dpi),
            top + scaled(layout.bottom - layout.top, dpi)};
}

bool is_name_field(HWND control) {
    const auto id = ::GetDlgCtrlID(control);
    return id == id_left_currency_text || id == id_right_currency_text;
}

// What a name field holds after a change, by whatever way the text came in (typing,
// pasting by any key or menu, dropping, an input method, another program's WM_SETTEXT): the
// text composed, and without the characters the table cannot store, which are refused with
// the system's beep. True when the field was rewritten, its change handled by the rewrite.
bool keep_storable(HWND field) {
    const std::wstring text = window_text(field);
    bool refused = false;
    const std::wstring kept = storable_part(text, refused);
    if (kept == text) {
        return false;
    }
    if (refused) {
        ::MessageBeep(MB_OK);
    }
    // The caret stays after what went in.
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    bool ignored = false;
    const std::wstring before = storable_part(
        std::wstring_view(text).substr(0, std::min<std::size_t>(end, text.size())), ignored);
    const auto caret = static_cast<WPARAM>(std::min(before.size(), kept.size()));
    ::SetWindowTextW(field, kept.c_str());
    ::SendMessageW(field, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    return true;
}

LRESULT edit_procedure(HWND field, UINT message, WPARAM w, LPARAM l, WNDPROC original) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && answer_accessibility(field, w, l, answer)) {
        return answer;
    }
    return ::CallWindowProcW(original, field, message, w, l);
}

LRESULT named_procedure(HWND control, UINT message, WPARAM w, LPARAM l, WNDPROC original) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && answer_accessibility(control, w, l, answer)) {
        return answer;
    }
    return ::CallWindowProcW(original, control, message, w, l);
}

// The window's outer size for its client area at a DPI.
SIZE window_size(UINT dpi) {
    return frame_size({scaled(client_width, dpi), scaled(client_height, dpi)}, window_style,
                      window_extended_style, dpi);
}

// Where a window of the size stands centred on the monitor's work area.
POINT centred(HMONITOR monitor, SIZE size) {
    MONITORINFO about{};
    about.cbSize = sizeof about;
    ::GetMonitorInfoW(monitor, &about);
    const RECT& area = about.rcWork;
    return {area.left + (area.right - area.left - size.cx) / 2,
            area.top + (area.bottom - area.top - size.cy) / 2};
}

const wchar_t* window_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = WindowObject::procedure;
        kind.hInstance = ::GetModuleHandleW(nullptr);
        kind.hIcon = ::LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));
        // The small icon from its own image, rather than the large one scaled down, which
        // Wine does while it makes the window.
        kind.hIconSm = static_cast<HICON>(::LoadImageW(
            kind.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
            ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
        kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = main_window_class;
        return ::RegisterClassExW(&kind);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

}  // namespace

Form1Window::Form1Window()
    : gray_brush_(::CreateSolidBrush(gray)),
      silver_brush_(::CreateSolidBrush(silver)),
      yellow_brush_(::CreateSolidBrush(yellow)),
      face_brush_(::GetSysColorBrush(COLOR_BTNFACE)) {
    // Made in its place, centred on the primary monitor, and at its size for the system's DPI,
    // which is that monitor's in all but a few setups: under Wine each later move or resize
    // of a top-level window costs a round of X requests. The layout and show() correct it
    // where the monitor differs.
    const SIZE size = window_size(system_dpi());
    const POINT at = centred(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), size);
    window_ = ::CreateWindowExW(window_extended_style, window_class(), L"Quillet", window_style,
                                at.x, at.y, size.cx, size.cy, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    // The controls are made in their places for the DPI of the window's monitor.
    dpi_ = dpi_of(window_);

    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL;
    const DWORD label = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOPREFIX;

    // Creation order is tab order. The panels and the amounts' labels are painted by the
    // window (paint); each control costs Wine the better part of a millisecond to make.
    create(L"EDIT", L"", edit, WS_EX_CLIENTEDGE, id_left_currency_value, {32, 96, 133, 120});
    create(L"EDIT", L"", edit, WS_EX_CLIENTEDGE, id_left_currency_text, {32, 40, 133, 68});
    create(L"EDIT", L"", edit, WS_EX_CLIENTEDGE, id_right_currency_text, {264, 40, 369, 68});
    create(L"EDIT", L"", edit, WS_EX_CLIENTEDGE, id_right_currency_value, {264, 96, 369, 120});
    // Without a border, on the yellow band where the two labels meet.
    create(L"EDIT", L"", edit, 0, id_conversie_factor, {172, 101, 229, 121});
    const HWND list = create(L"COMBOBOX", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS |
                                 CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT,
                             0, id_currencies, {76, 176, 317, 197});
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    if (::GetComboBoxInfo(list, &parts)) {
        list_edit_ = parts.hwndItem;
    }

    // The footer's labels fit their texts (fit_footer), on one line.
    create(L"STATIC", L"1998/ rev. 1.0", label | SS_LEFTNOWORDWRAP, 0, id_label3,
           {0, 217, 44, 225});
    create(L"STATIC", L"runtime", label | SS_RIGHT, 0, id_copyright, {360, 216, 386, 224});

    for (const int id : {id_left_currency_text, id_left_currency_value, id_right_currency_text,
                         id_right_currency_value, id_conversie_factor}) {
        // No length limit: the system's default of 32767 characters would cut a long paste.
        ::SendMessageW(find(id), EM_SETLIMITTEXT, 0, 0);
        subclass(find(id), edit_procedure);
    }
    subclass(list, named_procedure);
    set_accessible_name(find(id_left_currency_text), L"Left currency");
    set_accessible_name(find(id_left_currency_value), L"Left amount");
    set_accessible_name(find(id_conversie_factor), L"Conversion factor");
    set_accessible_name(find(id_right_currency_text), L"Right currency");
    set_accessible_name(find(id_right_currency_value), L"Right amount");
    set_accessible_name(list, L"Currency pairs");
    if (list_edit_ != nullptr) {
        subclass(list_edit_, named_procedure);
        set_accessible_name(list_edit_, L"Currency pairs");
    }

    kept_focus_ = find(id_left_currency_value);
    lay_out(dpi_);
}

Form1Window::~Form1Window() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    for (const HFONT font : {name_font_, number_font_, list_font_, footer_font_}) {
        ::DeleteObject(font);
    }
    for (const HBRUSH brush : {gray_brush_, silver_brush_, yellow_brush_}) {
        ::DeleteObject(brush);
    }
}

HWND Form1Window::create(const wchar_t* kind, const wchar_t* text, DWORD style, DWORD extended,
                         int id, RECT layout) {
    const RECT at = placement(id, layout, dpi_);
    const HWND control = ::CreateWindowExW(
        extended, kind, text, style, at.left, at.top, at.right, at.bottom, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    placed_.push_back({control, layout});
    return control;
}

RECT Form1Window::placement(int id, RECT layout, UINT dpi) {
    int height = scaled(layout.bottom - layout.top, dpi);
    if (id == id_currencies) {
        // A drop-down combo box's window reaches down over its open list: ten whole entries
        // and the list's border, so the system need not round the list's height (which makes
        // Wine size the list window over and over while it is made; hence
        // CBS_NOINTEGRALHEIGHT).
        height += scaled(list_item_height, dpi) * list_rows + 2;
    }
    return {scaled(layout.left, dpi), scaled(layout.top, dpi),
            scaled(layout.right - layout.left, dpi), height};
}

HWND Form1Window::find(int id) const {
    for (const Placed& control : placed_) {
        if (::GetDlgCtrlID(control.window) == id) {
            return control.window;
        }
    }
    return nullptr;
}

void Form1Window::lay_out(UINT dpi) {
    // Controls are made in their places for the DPI of the moment; only a change moves them.
    const bool move = dpi != dpi_;
    const BOOL visible = ::IsWindowVisible(window_);
    dpi_ = dpi;
    for (const HFONT font : {name_font_, number_font_, list_font_, footer_font_}) {
        ::DeleteObject(font);
    }
    name_font_ = create_font(name_font, dpi);
    number_font_ = create_font(number_font, dpi);
    list_font_ = create_font(list_font, dpi);
    footer_font_ = create_font(footer_font, dpi);

    for (const Placed& control : placed_) {
        if (move) {
            const RECT at = placement(::GetDlgCtrlID(control.window), control.layout, dpi);
            ::SetWindowPos(control.window, nullptr, at.left, at.top, at.right, at.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        HFONT font = nullptr;
        switch (::GetDlgCtrlID(control.window)) {
            case id_left_currency_text:
            case id_right_currency_text:
                font = name_font_;
                break;
            case id_left_currency_value:
            case id_right_currency_value:
            case id_conversie_factor:
                font = number_font_;
                break;
            case id_currencies:
                font = list_font_;
                break;
            case id_label3:
            case id_copyright:
                font = footer_font_;
                break;
            default:
                break;
        }
        if (font != nullptr) {
            // A hidden window is painted whole when it shows.
            ::SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), visible);
        }
    }
    const HWND list = find(id_currencies);
    // The entries' height, and the text part's, so that with its border the closed list is 21
    // pixels high. Each setting sizes the list's windows anew; the font may have given the
    // height already.
    const std::pair<WPARAM, int> heights[] = {{0, scaled(list_item_height, dpi)},
                                              {static_cast<WPARAM>(-1), scaled(21, dpi) - 6}};
    for (const auto& [part, height] : heights) {
        if (::SendMessageW(list, CB_GETITEMHEIGHT, part, 0) != height) {
            ::SendMessageW(list, CB_SETITEMHEIGHT, part, height);
        }
    }

    fit_footer();
    if (move) {
        ::InvalidateRect(window_, nullptr, TRUE);
    }
    const SIZE size = window_size(dpi);
    RECT now;
    ::GetWindowRect(window_, &now);
    if (now.right - now.left != size.cx || now.bottom - now.top != size.cy) {
        ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form1Window::set_footer(std::string_view caption) {
    ::SetWindowTextW(find(id_copyright), from_cp1252(caption).c_str());
    fit_footer();
}

void Form1Window::fit_footer() {
    // Each label is as large as its text in the footer's font: the first from the layout's
    // left edge, the second up to its right edge, and both up from the layout's bottom edge,
    // so that the text stays inside the window whatever size the face comes in.
    const HDC dc = ::GetDC(window_);
    const HGDIOBJ kept = ::SelectObject(dc, footer_font_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    for (const Placed& control : placed_) {
        const int id = ::GetDlgCtrlID(control.window);
        if (id != id_label3 && id != id_copyright) {
            continue;
        }
        const std::wstring text = window_text(control.window);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const int left = id == id_label3 ? scaled(control.layout.left, dpi_)
                                         : scaled(control.layout.right, dpi_) - extent.cx;
        ::SetWindowPos(control.window, nullptr, left,
                       scaled(control.layout.bottom, dpi_) - metrics.tmHeight, extent.cx,
                       metrics.tmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SelectObject(dc, kept);
    ::ReleaseDC(window_, dc);
}

void Form1Window::show() {
    RECT frame;
    ::GetWindowRect(window_, &frame);
    const POINT at = centred(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY),
                             {frame.right - frame.left, frame.bottom - frame.top});
    if (at.x != frame.left || at.y != frame.top) {
        ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Centred on another monitor than the one it was laid out for, it takes that one's DPI.
    if (const UINT dpi = dpi_of(window_); dpi != dpi_) {
        lay_out(dpi);
    }

    // The texts written while the window was hidden go into the fields, as they are: no change
    // event runs for them again.
    putting_in_place_ = true;
    for (const Control control : {Control::E_left_currency_text, Control::E_left_currency_value,
                                  Control::E_right_currency_text, Control::E_right_currency_value,
                                  Control::E_conversie_factor}) {
        ::SetWindowTextW(field(control), from_cp1252(*hidden_text(control)).c_str());
    }
    putting_in_place_ = false;
    shown_ = true;

    const HWND first = find(id_left_currency_value);
    kept_focus_ = first;
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(first);
    // Whatever is typed first replaces the amount shown.
    ::SendMessageW(first, EM_SETSEL, 0, -1);
    ::UpdateWindow(window_);
}

bool Form1Window::preview(MSG& message) {
    const bool ours = message.hwnd == window_ || ::IsChild(window_, message.hwnd);
    if (!ours) {
        return false;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        const ShiftState shift{::GetKeyState(VK_SHIFT) < 0,
                               ::GetKeyState(VK_MENU) < 0 || (message.lParam & (1 << 29)) != 0,
                               ::GetKeyState(VK_CONTROL) < 0};
        if (report({.kind = WindowEvent::Kind::key_down,
                    .key = static_cast<std::uint16_t>(message.wParam),
                    .shift = shift})) {
            return true;
        }
    }
    return ::IsDialogMessageW(window_, &message) != 0;
}

HWND Form1Window::field(Control control) const {
    switch (control) {
        case Control::E_left_currency_text:
            return find(id_left_currency_text);
        case Control::E_left_currency_value:
            return find(id_left_currency_value);
        case Control::E_right_currency_text:
            return find(id_right_currency_text);
        case Control::E_right_currency_value:
            return find(id_right_currency_value);
        case Control::E_conversie_factor:
            return find(id_conversie_factor);
        default:
            return nullptr;
    }
}

Control Form1Window::control_of(HWND window) const {
    if (window == nullptr) {
        return Control::none;
    }
    if (!::IsChild(window_, window)) {
        return window == window_ ? Control::other : Control::none;
    }
    switch (::GetDlgCtrlID(window)) {
        case id_left_currency_text:
            return Control::E_left_currency_text;
        case id_left_currency_value:
            return Control::E_left_currency_value;
        case id_right_currency_text:
            return Control::E_right_currency_text;
        case id_right_currency_value:
            return Control::E_right_currency_value;
        case id_conversie_factor:
            return Control::E_conversie_factor;
        default:
            break;
    }
    const HWND list = find(id_currencies);
    if (window == list || ::IsChild(list, window)) {
        return Control::CB_currencies;
    }
    return Control::other;
}

std::string* Form1Window::hidden_text(Control control) {
    switch (control) {
        case Control::E_left_currency_text:
            return &hidden_texts_[0];
        case Control::E_left_currency_value:
            return &hidden_texts_[1];
        case Control::E_right_currency_text:
            return &hidden_texts_[2];
        case Control::E_right_currency_value:
            return &hidden_texts_[3];
        default:
            return &hidden_texts_[4];
    }
}

std::string Form1Window::text(Control control) const {
    if (!shown_) {
        return *const_cast<Form1Window*>(this)->hidden_text(control);
    }
    return to_cp1252(window_text(field(control)));
}

void Form1Window::set_text(Control control, std::string_view text) {
    if (!shown_) {
        std::string& held = *hidden_text(control);
        if (held != text) {
            held = text;
            // As the field's own change notification would, inside the write.
            report({.kind = WindowEvent::Kind::changed, .control = control});
        }
        return;
    }
    const HWND edit = field(control);
    const std::wstring wide = from_cp1252(text);
    const std::wstring before = window_text(edit);
    if (before == wide) {
        return;
    }
    // The field that has or is receiving the focus keeps its whole text selected when it was:
    // a write during the focus move (the refill when a name field is left) must not undo the
    // selection that Tab gave it, so that typing still replaces the text.
    DWORD start = 0;
    DWORD end = 0;
    if (::GetFocus() == edit) {
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
    }
    const bool whole = ::GetFocus() == edit && start == 0 && end == before.size();
    // The change notification, and with it the field's handler, runs inside this call.
    ::SetWindowTextW(edit, wide.c_str());
    // A program's write shows the start of the text, whatever the field showed before: the
    // caret at the start, the selection, if whole, reaching from the end.
    const WPARAM anchor = whole ? static_cast<WPARAM>(window_text(edit).size()) : 0;
    ::SendMessageW(edit, EM_SETSEL, anchor, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void Form1Window::set_typed_text(Control control, std::string_view text) {
    if (!shown_) {
        set_text(control, text);
        return;
    }
    const HWND edit = field(control);
    const std::wstring wide = from_cp1252(text);
    if (window_text(edit) != wide) {
        ::SetWindowTextW(edit, wide.c_str());
    }
    // Typing goes on behind the text.
    const auto end = static_cast<WPARAM>(window_text(edit).size());
    ::SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
}

Control Form1Window::active_control() const {
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(window_, focus)) {
        return control_of(focus);
    }
    // While a box is open, or before the window shows, the control that will have the
    // focus when the window is active.
    return control_of(kept_focus_);
}

void Form1Window::clear_list() {
    ::SendMessageW(find(id_currencies), CB_RESETCONTENT, 0, 0);
}

void Form1Window::add_list_entry(std::string_view line) {
    const std::wstring wide = from_cp1252(line);
    ::SendMessageW(find(id_currencies), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Form1Window::select_list_entry(int index) {
    ::SendMessageW(find(id_currencies), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form1Window::set_list_text(std::string_view text) {
    ::SetWindowTextW(find(id_currencies), from_cp1252(text).c_str());
}

void Form1Window::warn(std::string_view message) {
    // The focus comes back to its control when the window is active again (WM_ACTIVATE).
    ::MessageBoxW(window_, from_utf8(message).c_str(), L"Quillet", MB_OK | MB_ICONWARNING);
}

void Form1Window::quit() {
    ::PostQuitMessage(0);
}

void Form1Window::command(int id, int code, HWND from) {
    if (putting_in_place_) {
        return;
    }
    const Control control = control_of(from);
    if (code == EN_CHANGE && control != Control::CB_currencies && control != Control::other) {
        if (is_name_field(from) && keep_storable(from)) {
            return;
        }
        report({.kind = WindowEvent::Kind::changed, .control = control});
        return;
    }
    if (code == EN_KILLFOCUS && is_name_field(from)) {
        // An exit is the focus moving to another control of this window; a box that opens
        // takes the focus too, and is none.
        const HWND to = ::GetFocus();
        if (to != nullptr && to != from && ::IsChild(window_, to)) {
            report({.kind = WindowEvent::Kind::exited, .control = control});
        }
        return;
    }
    if (id != id_currencies) {
        return;
    }
    switch (code) {
        case CBN_EDITCHANGE:
            report({.kind = WindowEvent::Kind::list_text_edited});
            break;
        case CBN_DROPDOWN:
            pick_cancelled_ = false;
            text_before_drop_ = window_text(from);
            index_before_drop_ = static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0));
            break;
        case CBN_SELENDCANCEL:
        case CBN_CLOSEUP:
            // A list moved in and cancelled shows what it showed before it opened: the entry
            // last highlighted is no pick. (The order of the two notifications varies.)
            if (code == CBN_SELENDCANCEL) {
                pick_cancelled_ = true;
            }
            if (pick_cancelled_) {
                ::SendMessageW(from, CB_SETCURSEL, static_cast<WPARAM>(index_before_drop_), 0);
                ::SetWindowTextW(from, text_before_drop_.c_str());
            }
            break;
        case CBN_SELENDOK:
            pick_cancelled_ = false;
            [[fallthrough]];
        case CBN_SELCHANGE:
            // Moving through the open list is no pick yet; closing it on an entry, or
            // stepping to another entry with the list closed, is.
            if (code == CBN_SELCHANGE &&
                (pick_cancelled_ || ::SendMessageW(from, CB_GETDROPPEDSTATE, 0, 0) != 0)) {
                break;
            }
            if (!pick_pending_) {
                pick_pending_ = true;
                ::PostMessageW(window_, picked_message, 0, 0);
            }
            break;
        default:
            break;
    }
}

void Form1Window::paint(HDC dc) {
    RECT area;
    ::GetClientRect(window_, &area);
    ::FillRect(dc, &area, gray_brush_);
    for (const PaintedPanel& panel : painted_panels) {
        RECT edge = scaled_rect(panel.layout, dpi_);
        ::FillRect(dc, &edge, panel.face ? face_brush_ : gray_brush_);
        draw_bevel(dc, edge, panel.face ? Bevel::raised : Bevel::none);
    }
    // As a static control of the system draws a line of text.
    const HGDIOBJ kept_font = ::SelectObject(dc, name_font_);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    for (const PaintedLabel& label : painted_labels) {
        RECT place = scaled_rect(label.layout, dpi_);
        ::FillRect(dc, &place, yellow_brush_);
        ::DrawTextW(dc, label.text, -1, &place,
                    label.alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    }
    ::SelectObject(dc, kept_font);
}

LRESULT Form1Window::colour(HDC dc, HWND control) {
    COLORREF color = silver;
    HBRUSH brush = silver_brush_;
    switch (::GetDlgCtrlID(control)) {
        case id_conversie_factor:
            color = yellow;
            brush = yellow_brush_;
            break;
        case id_label3:
        case id_copyright:
            color = gray;
            brush = gray_brush_;
            break;
        default:
            break;
    }
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, color);
    return reinterpret_cast<LRESULT>(brush);
}

LRESULT Form1Window::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND:
            // All is painted at once, in WM_PAINT.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT painting;
            const HDC dc = ::BeginPaint(window, &painting);
            paint(dc);
            ::EndPaint(window, &painting);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(w));
            return 0;
        case WM_COMMAND:
            command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return colour(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
        case picked_message: {
            pick_pending_ = false;
            const auto index =
                static_cast<int>(::SendMessageW(find(id_currencies), CB_GETCURSEL, 0, 0));
            if (index >= 0) {
                report({.kind = WindowEvent::Kind::picked, .index = index});
            }
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(w) == WA_INACTIVE) {
                const HWND focus = ::GetFocus();
                if (focus != nullptr && ::IsChild(window_, focus)) {
                    kept_focus_ = focus;
                }
            } else if (kept_focus_ != nullptr && ::IsWindow(kept_focus_)) {
                ::SetFocus(kept_focus_);
            }
            return 0;
        case WM_CLOSE:
            // The close handler saves the table and ends the program; when the table cannot
            // be saved it keeps the window open.
            if (!attached()) {
                ::PostQuitMessage(0);
            } else {
                report({.kind = WindowEvent::Kind::close});
            }
            return 0;
        case WM_ENDSESSION:
            // The user logs off or the system shuts down: save as a close would.
            if (w != 0) {
                report({.kind = WindowEvent::Kind::close});
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, w, l);
}

}  // namespace quillet::win32
