#include "win32/check_form.h"

#include <algorithm>

#include "win32/control_ids.h"

namespace quillet::win32 {
namespace {

const FormDefinition& form = check_form_definition;

constexpr DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD dialog_extended_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

DWORD frame_style() {
    return dialog_style | (form.system_menu ? WS_SYSMENU : 0);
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

// Whether the first place lies wholly inside the second.
bool inside(const Place& inner, const Place& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

CheckFormWindow::CheckFormWindow() : parts_(form.controls.size()) {
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        Part& part = parts_[k];
        const ControlDefinition& entry = form.controls[k];
        part.entry = &entry;
        part.place = form.place_in_window(entry);
        part.id =
            entry.kind == ControlKind::button ? entry.modal_result : check_control_id(entry.name);
        // The labels of a fixed size draw their texts themselves (arrange, WM_DRAWITEM): each
        // character in a face that has its letter.
        part.draws_text = entry.kind == ControlKind::label && !entry.auto_size;
        part.font = fonts_.add(form.font_of(entry));
    }
    active_ = static_cast<CheckControl>(&form.control(form.active_control) - form.controls.data());
}

void CheckFormWindow::create_window() {
    window_ =
        ::CreateWindowExW(dialog_extended_style, dialog_class(), from_utf8(form.caption).c_str(),
                          frame_style(), CW_USEDEFAULT, CW_USEDEFAULT, form.client_width,
                          form.client_height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // Creation order is tab order, so first the controls Tab visits, then the others in
    // declaration order. The buttons lie over the panel's lower part: made first, they are
    // above it.
    std::vector<Part*> order;
    for (const ControlDefinition* entry : form.tab_sequence()) {
        order.push_back(&parts_[static_cast<std::size_t>(entry - form.controls.data())]);
    }
    for (Part& part : parts_) {
        if (!part.entry->tab_stop) {
            order.push_back(&part);
        }
    }
    for (Part* part : order) {
        create(*part);
    }

    lay_out(dpi_of(window_));
    if (big_icon_ != nullptr) {
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
    }
}

void CheckFormWindow::create(Part& part) {
    const ControlDefinition& entry = *part.entry;
    const wchar_t* kind = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    switch (entry.kind) {
        case ControlKind::button:
            kind = L"BUTTON";
            style |= WS_TABSTOP | WS_CLIPSIBLINGS |
                     (entry.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case ControlKind::panel:
            kind = panel_class();
            style |= WS_CLIPSIBLINGS;
            break;
        case ControlKind::image:
            style |= SS_NOPREFIX | SS_OWNERDRAW;
            break;
        default:
            style |= SS_NOPREFIX | (part.draws_text ? SS_OWNERDRAW : SS_LEFT);
            break;
    }
    const HWND parent = entry.parent.empty() ? window_ : part_of_name(entry.parent).window;
    const Place& at = entry.place;
    part.window = ::CreateWindowExW(0, kind, from_utf8(entry.caption).c_str(), style, at.left,
                                    at.top, at.width, at.height, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(part.id)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (entry.kind == ControlKind::panel) {
        set_panel_look(part.window, colour_ref(shown_colour(form, entry)), entry.bevel_outer,
                       entry.bevel_inner);
    }
}

CheckFormWindow::Part& CheckFormWindow::part_of_name(std::string_view name) {
    return parts_[static_cast<std::size_t>(&form.control(name) - form.controls.data())];
}

CheckFormWindow::~CheckFormWindow() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    for (const HICON icon : {own_picture_ ? picture_ : nullptr, big_icon_, small_icon_}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
}

HWND CheckFormWindow::control(CheckControl which) const {
    return part(which).window;
}

void CheckFormWindow::lay_out(UINT dpi) {
    dpi_ = dpi;
    text_fonts_.reset(nullptr, nullptr);
    fonts_.make(dpi);
    // The text labels' own font, and the scalable face of like look for the letters it lacks.
    const Part& texts = part(CheckControl::L_vraag1);
    text_fonts_.reset(fonts_[texts.font], fonts_.choice(texts.font).scalable);
    for (const Part& part : parts_) {
        ::SendMessageW(part.window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[part.font]), FALSE);
    }
    arrange();
}

void CheckFormWindow::arrange() {
    // The message wraps between words; the detail, a path, wherever its line is full.
    Part& message = part(CheckControl::L_vraag1);
    Part& detail = part(CheckControl::L_vraag2);
    for (Part* label : {&message, &detail}) {
        label->lines =
            text_fonts_.lay_out(window_text(label->window), scaled(label->place.width, dpi_),
                                label == &message ? Breaks::words : Breaks::anywhere);
    }
    const int cell = text_fonts_.line_height();
    // What the texts need beyond the lines they have room for, as far as the screen's height
    // allows: the detail (a path of thousands of characters) then ends where the screen
    // does, with "...".
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const SIZE bare = frame_size({0, 0}, frame_style(), dialog_extended_style, dpi_);
    const int most = monitor.rcWork.bottom - monitor.rcWork.top - bare.cy;
    const auto needed = [&](const Part& label) {
        return std::max(
            0, static_cast<int>(label.lines.size()) * cell - scaled(label.place.height, dpi_));
    };
    const int extra_message = needed(message);
    const int base = scaled(form.client_height, dpi_) + extra_message;
    if (cell > 0 && base + needed(detail) > most && !detail.lines.empty()) {
        const int room = scaled(detail.place.height, dpi_);
        const auto fit = static_cast<std::size_t>(std::max(1, (most - base + room) / cell));
        if (fit < detail.lines.size()) {
            detail.lines.resize(fit);
            if (!detail.lines.back().runs.empty()) {
                std::wstring& last = detail.lines.back().runs.back().text;
                last.resize(last.size() > 2 ? last.size() - 2 : 0);
                last += L'\u2026';
            }
        }
    }
    const int extra = extra_message + needed(detail);

    // A label that grows takes the controls below it down, and the ones around it grow with it.
    for (const Part& part : parts_) {
        const Place& at = part.entry->place;
        int top = scaled(at.top, dpi_);
        int height = scaled(at.height, dpi_);
        for (const Part* label : {&message, &detail}) {
            const int grown = needed(*label);
            if (&part == label || inside(label->place, part.place)) {
                height += grown;
            } else if (part.place.top >= label->place.top + label->place.height) {
                top += grown;
            }
        }
        ::SetWindowPos(part.window, nullptr, scaled(at.left, dpi_), top, scaled(at.width, dpi_),
                       height, SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(part.window, nullptr, TRUE);
    }
    const SIZE frame =
        frame_size({scaled(form.client_width, dpi_), scaled(form.client_height, dpi_) + extra},
                   frame_style(), dialog_extended_style, dpi_);
    RECT now;
    ::GetWindowRect(window_, &now);
    // A dialog that grew past the screen's bottom moves up.
    const LONG top =
        std::max(monitor.rcWork.top, std::min(now.top, monitor.rcWork.bottom - frame.cy));
    ::SetWindowPos(window_, nullptr, now.left, top, frame.cx, frame.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

const std::vector<TextLine>& CheckFormWindow::shown_lines(CheckControl which) const {
    return part(which).lines;
}

void CheckFormWindow::set_picture(HICON picture) {
    if (own_picture_ && picture_ != nullptr) {
        ::DestroyIcon(picture_);
    }
    picture_ = picture;
    own_picture_ = true;
    if (const HWND shown = part(CheckControl::ProgramIcon).window; shown != nullptr) {
        ::InvalidateRect(shown, nullptr, TRUE);
    }
}

void CheckFormWindow::set_icon(HICON big, HICON small) {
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

void CheckFormWindow::set_caption(std::string_view text) {
    if (window_ == nullptr) {
        create_window();
    }
    ::SetWindowTextW(window_, from_utf8(text).c_str());
}

void CheckFormWindow::set_text(CheckControl which, std::string_view text) {
    if (window_ == nullptr) {
        create_window();
    }
    ::SetWindowTextW(part(which).window, from_utf8(text).c_str());
}

void CheckFormWindow::hide(CheckControl which) {
    if (window_ == nullptr) {
        create_window();
    }
    ::ShowWindow(part(which).window, SW_HIDE);
}

void CheckFormWindow::make_active(CheckControl which) {
    active_ = which;
}

int CheckFormWindow::show_modal() {
    if (window_ == nullptr) {
        create_window();
    }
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
    ::SetFocus(part(active_).window);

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

LRESULT CheckFormWindow::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case DM_GETDEFID:
            // Enter presses the default button.
            for (const Part& part : parts_) {
                if (part.entry->default_button) {
                    return MAKELRESULT(part.id, DC_HASDEFID);
                }
            }
            return 0;
        case WM_COMMAND:
            // A button ends the dialog with its number while it shows: Escape (IDCANCEL)
            // presses the cancel button only while it is visible.
            for (const Part& part : parts_) {
                if (part.entry->kind == ControlKind::button && part.id == LOWORD(w) &&
                    ::IsWindowVisible(part.window)) {
                    result_ = part.id;
                }
            }
            return 0;
        case WM_CLOSE:
            result_ = IDCANCEL;
            return 0;
        case WM_CTLCOLORSTATIC:
            ::SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
            ::SetBkColor(reinterpret_cast<HDC>(w), colour_ref(form.colour));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
            for (const Part& part : parts_) {
                if (part.window == item->hwndItem && part.draws_text) {
                    ::SetTextColor(item->hDC, RGB(0, 0, 0));
                    ::SetBkMode(item->hDC, TRANSPARENT);
                    text_fonts_.draw(item->hDC, part.lines, item->rcItem);
                    return TRUE;
                }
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
