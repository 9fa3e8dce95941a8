#include "win32/form1_window.h"

#include <stdexcept>
#include <string>

#include "converter/form1_definition.h"
#include "win32/accessible_name.h"
#include "win32/control_ids.h"
#include "win32/field_length.h"
#include "win32/name_filter.h"

namespace quillet::win32 {
namespace {

const FormDefinition& form = form1_definition;

constexpr DWORD window_style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD window_extended_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

DWORD frame_style() {
    return window_style | (form.system_menu ? WS_SYSMENU : 0);
}

// Posted when the notifications of a pick from the list are through.
constexpr UINT picked_message = WM_APP + 1;

// The list shows up to ten entries when it drops down.
constexpr int list_rows = 10;

// Whether the window makes a control for the entry or paints it itself: the panels, and the
// labels of a fixed size, are painted; a label that takes the size of its text is a control of
// the system, which measures it.
bool painted(const ControlDefinition& entry) {
    return entry.kind == ControlKind::panel ||
           (entry.kind == ControlKind::label && !entry.auto_size);
}

// The controls the window makes, in the order it makes them: creation order is tab order, so
// first the ones Tab visits, then the others in declaration order.
std::vector<const ControlDefinition*> creation_order() {
    std::vector<const ControlDefinition*> order;
    for (const ControlDefinition* entry : form.tab_sequence()) {
        if (!painted(*entry)) {
            order.push_back(entry);
        }
    }
    for (const ControlDefinition& entry : form.controls) {
        if (!painted(entry) && !entry.tab_stop) {
            order.push_back(&entry);
        }
    }
    return order;
}

bool is_name_field(Control control) {
    return control == Control::E_left_currency_text || control == Control::E_right_currency_text;
}

// A control's window class and styles, from its kind and settings.
struct Making {
    const wchar_t* window_class;
    DWORD style;
    DWORD extended_style;
};
Making making(const ControlDefinition& entry) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (entry.tab_stop ? WS_TABSTOP : 0);
    switch (entry.kind) {
        case ControlKind::edit:
            return {L"EDIT", style | ES_AUTOHSCROLL,
                    static_cast<DWORD>(entry.border ? WS_EX_CLIENTEDGE : 0)};
        case ControlKind::combo_box:
            // CBS_NOINTEGRALHEIGHT: the drop-down part is given a height of whole entries
            // (placement), so the system need not round it, which under Wine sizes the list's
            // window over and over while it is made.
            return {L"COMBOBOX",
                    style | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT, 0};
        case ControlKind::label:
            style |= SS_NOPREFIX;
            switch (entry.alignment) {
                case Alignment::right:
                    return {L"STATIC", style | SS_RIGHT, 0};
                case Alignment::centre:
                    return {L"STATIC", style | SS_CENTER, 0};
                case Alignment::left:
                    break;
            }
            return {L"STATIC", style | (entry.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP), 0};
        default:
            break;
    }
    throw std::logic_error("the converter window has no " + std::string(entry.name));
}

// Answers a screen reader with the control's name.
LRESULT accessible_procedure(HWND control, UINT message, WPARAM w, LPARAM l, WNDPROC original) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && answer_accessibility(control, w, l, answer)) {
        return answer;
    }
    return ::CallWindowProcW(original, control, message, w, l);
}

// An edit field, the list's text part among them, also keeps its text within its length.
LRESULT field_procedure(HWND field, UINT message, WPARAM w, LPARAM l, WNDPROC original) {
    LRESULT answer = 0;
    if (keep_within_limit(field, message, w, l, original, answer)) {
        return answer;
    }
    return accessible_procedure(field, message, w, l, original);
}

// The window's outer size for its client area at a DPI.
SIZE window_size(UINT dpi) {
    return frame_size({scaled(form.client_width, dpi), scaled(form.client_height, dpi)},
                      frame_style(), window_extended_style, dpi);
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

Form1Window::Form1Window() {
    colour_ = colour_ref(form.colour);
    brush_ = brush_of(colour_);
    // One part per entry, with its place in the window, its colour and its font.
    parts_.reserve(form.controls.size());
    for (const ControlDefinition& entry : form.controls) {
        Part part;
        part.entry = &entry;
        part.place = form.place_in_window(entry);
        part.id = converter_control_id(entry.name);
        part.control = control_named(entry.name).value_or(Control::other);
        part.colour = colour_ref(shown_colour(form, entry));
        part.brush = brush_of(part.colour);
        if (entry.kind != ControlKind::panel) {
            part.font = fonts_.add(form.font_of(entry));
        }
        parts_.push_back(std::move(part));
    }

    // Made in its place, centred on the primary monitor, and at its size for the system's DPI,
    // which is that monitor's in all but a few setups: each later move or resize of a
    // top-level window costs start-up time under Wine (see bench/RESULTS.md). The layout and
    // show() correct it where the monitor differs.
    const SIZE size = window_size(system_dpi());
    const POINT at = centred(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), size);
    window_ = ::CreateWindowExW(window_extended_style, window_class(),
                                from_utf8(form.caption).c_str(), frame_style(), at.x, at.y, size.cx,
                                size.cy, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // The controls are made in their places for the DPI of the window's monitor.
    dpi_ = dpi_of(window_);
    for (const ControlDefinition* entry : creation_order()) {
        create(parts_[static_cast<std::size_t>(entry - form.controls.data())]);
    }
    kept_focus_ = control(form.control(form.active_control));
    lay_out(dpi_);
}

Form1Window::~Form1Window() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    for (const auto& [colour, brush] : brushes_) {
        ::DeleteObject(brush);
    }
}

HBRUSH Form1Window::brush_of(COLORREF colour) {
    for (const auto& [made, brush] : brushes_) {
        if (made == colour) {
            return brush;
        }
    }
    brushes_.emplace_back(colour, ::CreateSolidBrush(colour));
    return brushes_.back().second;
}

void Form1Window::create(Part& part) {
    const ControlDefinition& entry = *part.entry;
    const Making kind = making(entry);
    const RECT at = placement(part, dpi_);
    part.window =
        ::CreateWindowExW(kind.extended_style, kind.window_class, from_utf8(entry.caption).c_str(),
                          kind.style, at.left, at.top, at.right, at.bottom, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(part.id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    HWND field = nullptr;
    if (entry.kind == ControlKind::edit) {
        field = part.window;
        limit_length(field);
    }
    if (entry.kind == ControlKind::combo_box) {
        list_ = part.window;
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        if (::GetComboBoxInfo(list_, &parts)) {
            list_edit_ = parts.hwndItem;
            list_box_ = parts.hwndList;
        }
        field = list_edit_;
        limit_list_length(list_);
    }
    // The control and, for the list, its text part: an edit field keeps its length, and
    // each answers screen readers with the control's name.
    part.accessible_name = from_utf8(entry.accessible_name);
    const bool named = !part.accessible_name.empty();
    for (const HWND window : {part.window, field != part.window ? field : nullptr}) {
        if (window == field && window != nullptr) {
            subclass(window, field_procedure);
        } else if (window != nullptr && named) {
            subclass(window, accessible_procedure);
        }
        if (window != nullptr && named) {
            set_accessible_name(window, part.accessible_name.c_str());
        }
    }
}

RECT Form1Window::placement(const Part& part, UINT dpi) {
    int height = scaled(part.place.height, dpi);
    if (part.entry->kind == ControlKind::combo_box) {
        // A drop-down combo box's window reaches down over its open list: ten whole entries
        // and the list's border.
        height += scaled(part.entry->item_height, dpi) * list_rows + 2;
    }
    return {scaled(part.place.left, dpi), scaled(part.place.top, dpi),
            scaled(part.place.width, dpi), height};
}

HWND Form1Window::find(int id) const {
    for (const Part& part : parts_) {
        if (part.window != nullptr && part.id == id) {
            return part.window;
        }
    }
    return nullptr;
}

HWND Form1Window::control(const ControlDefinition& entry) const {
    for (const Part& part : parts_) {
        if (part.entry == &entry) {
            return part.window;
        }
    }
    return nullptr;
}

const Form1Window::Part* Form1Window::part_of(HWND window) const {
    if (window == nullptr) {
        return nullptr;
    }
    for (const Part& part : parts_) {
        if (part.window == window ||
            (part.window != nullptr && part.window == list_ &&
             (window == list_edit_ || window == list_box_ || ::IsChild(list_, window)))) {
            return &part;
        }
    }
    return nullptr;
}

Form1Window::Part* Form1Window::part_of(HWND window) {
    return const_cast<Part*>(std::as_const(*this).part_of(window));
}

const Form1Window::Part& Form1Window::part_of(Control control) const {
    for (const Part& part : parts_) {
        if (part.control == control && part.window != nullptr) {
            return part;
        }
    }
    throw std::logic_error("the converter window has no such field");
}

Form1Window::Part& Form1Window::part_of(Control control) {
    return const_cast<Part&>(std::as_const(*this).part_of(control));
}

void Form1Window::lay_out(UINT dpi) {
    const BOOL visible = ::IsWindowVisible(window_);
    dpi_ = dpi;
    fonts_.make(dpi);
    for (const Part& part : parts_) {
        if (part.window == nullptr) {
            continue;
        }
        const RECT at = placement(part, dpi);
        ::SetWindowPos(part.window, nullptr, at.left, at.top, at.right, at.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // A hidden window is painted whole when it shows.
        ::SendMessageW(part.window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[part.font]),
                       visible);
        if (part.window == list_) {
            // The entries' height, and the text part's, so that with its border the closed
            // list is as high as its place.
            ::SendMessageW(list_, CB_SETITEMHEIGHT, 0, scaled(part.entry->item_height, dpi));
            ::SendMessageW(list_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                           scaled(part.place.height, dpi) - 6);
        }
    }

    fit_labels();
    ::InvalidateRect(window_, nullptr, TRUE);
    const SIZE size = window_size(dpi);
    RECT now;
    ::GetWindowRect(window_, &now);
    if (now.right - now.left != size.cx || now.bottom - now.top != size.cy) {
        ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form1Window::set_footer(std::string_view caption) {
    ::SetWindowTextW(control(form.control("L_copyright")), from_cp1252(caption).c_str());
    fit_labels();
}

void Form1Window::fit_labels() {
    // Each label is as large as its text in its font, from its place's left edge or, aligned
    // right, up to its right edge, and up from its place's bottom edge, so that the text stays
    // inside the window whatever size the face comes in.
    const HDC dc = ::GetDC(window_);
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    for (const Part& part : parts_) {
        if (part.window == nullptr || !part.entry->auto_size) {
            continue;
        }
        ::SelectObject(dc, fonts_[part.font]);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        const std::wstring text = window_text(part.window);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const Place& at = part.place;
        const int left = part.entry->alignment == Alignment::right
                             ? scaled(at.left + at.width, dpi_) - extent.cx
                             : scaled(at.left, dpi_);
        ::SetWindowPos(part.window, nullptr, left,
                       scaled(at.top + at.height, dpi_) - metrics.tmHeight, extent.cx,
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
    for (const Part& part : parts_) {
        if (part.window != nullptr && part.entry->kind == ControlKind::edit) {
            ::SetWindowTextW(part.window, from_cp1252(part.hidden_text).c_str());
        }
    }
    putting_in_place_ = false;
    shown_ = true;

    const HWND first = control(form.control(form.active_control));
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

Control Form1Window::control_of(HWND window) const {
    if (window == nullptr) {
        return Control::none;
    }
    if (!::IsChild(window_, window)) {
        return window == window_ ? Control::other : Control::none;
    }
    const Part* part = part_of(window);
    return part != nullptr ? part->control : Control::other;
}

std::string Form1Window::text(Control control) const {
    const Part& part = part_of(control);
    if (!shown_) {
        return part.hidden_text;
    }
    return to_cp1252(window_text(part.window));
}

void Form1Window::set_text(Control control, std::string_view text) {
    if (!shown_) {
        std::string& held = part_of(control).hidden_text;
        if (held != text) {
            held = text;
            // As the field's own change notification would, inside the write.
            report({.kind = WindowEvent::Kind::changed, .control = control});
        }
        return;
    }
    const HWND edit = part_of(control).window;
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
    const HWND edit = part_of(control).window;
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
    ::SendMessageW(list_, CB_RESETCONTENT, 0, 0);
}

void Form1Window::add_list_entry(std::string_view line) {
    const std::wstring wide = from_cp1252(line);
    ::SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Form1Window::select_list_entry(int index) {
    ::SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form1Window::set_list_text(std::string_view text) {
    ::SetWindowTextW(list_, from_cp1252(text).c_str());
}

void Form1Window::warn(std::string_view message) {
    // The focus comes back to its control when the window is active again (WM_ACTIVATE).
    ::MessageBoxW(window_, from_utf8(message).c_str(), from_utf8(form.caption).c_str(),
                  MB_OK | MB_ICONWARNING);
}

void Form1Window::quit() {
    ::PostQuitMessage(0);
}

void Form1Window::command(int code, HWND from) {
    if (putting_in_place_) {
        return;
    }
    const Control control = control_of(from);
    if (code == EN_CHANGE && control != Control::CB_currencies && control != Control::other) {
        if (change_passed_over(from) || (is_name_field(control) && keep_storable(from))) {
            return;
        }
        report({.kind = WindowEvent::Kind::changed, .control = control});
        return;
    }
    if (code == EN_KILLFOCUS && is_name_field(control)) {
        // An exit is the focus moving to another control of this window; a box that opens
        // takes the focus too, and is none.
        const HWND to = ::GetFocus();
        if (to != nullptr && to != from && ::IsChild(window_, to)) {
            report({.kind = WindowEvent::Kind::exited, .control = control});
        }
        return;
    }
    if (from != list_) {
        return;
    }
    switch (code) {
        case CBN_EDITCHANGE:
            if (!change_passed_over(list_edit_)) {
                report({.kind = WindowEvent::Kind::list_text_edited});
            }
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
    ::FillRect(dc, &area, brush_);
    // In declaration order, each over the ones before it, as a label of the system draws its
    // text.
    const HGDIOBJ kept_font = ::GetCurrentObject(dc, OBJ_FONT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    for (const Part& part : parts_) {
        if (part.window != nullptr) {
            continue;
        }
        const ControlDefinition& entry = *part.entry;
        RECT place{scaled(part.place.left, dpi_), scaled(part.place.top, dpi_), 0, 0};
        place.right = place.left + scaled(part.place.width, dpi_);
        place.bottom = place.top + scaled(part.place.height, dpi_);
        ::FillRect(dc, &place, part.brush);
        if (entry.kind == ControlKind::panel) {
            draw_bevel(dc, place, entry.bevel_outer);
            draw_bevel(dc, place, entry.bevel_inner);
            continue;
        }
        ::SelectObject(dc, fonts_[part.font]);
        const std::wstring text = from_utf8(entry.caption);
        UINT format = DT_NOPREFIX | DT_EXPANDTABS;
        format |= entry.alignment == Alignment::right    ? DT_RIGHT
                  : entry.alignment == Alignment::centre ? DT_CENTER
                                                         : DT_LEFT;
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        if (!entry.word_wrap || extent.cx <= place.right - place.left) {
            // One line.
            format |= DT_SINGLELINE | (entry.centred_vertically ? DT_VCENTER : 0);
        } else {
            format |= DT_WORDBREAK;
            if (entry.centred_vertically) {
                RECT needed = place;
                ::DrawTextW(dc, text.c_str(), -1, &needed, format | DT_CALCRECT);
                place.top += (place.bottom - place.top - (needed.bottom - needed.top)) / 2;
            }
        }
        ::DrawTextW(dc, text.c_str(), -1, &place, format);
    }
    ::SelectObject(dc, kept_font);
}

LRESULT Form1Window::colour(HDC dc, HWND control) {
    const Part* part = part_of(control);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, part != nullptr ? part->colour : colour_);
    return reinterpret_cast<LRESULT>(part != nullptr ? part->brush : brush_);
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
            command(HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return colour(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
        case picked_message: {
            pick_pending_ = false;
            const auto index = static_cast<int>(::SendMessageW(list_, CB_GETCURSEL, 0, 0));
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
