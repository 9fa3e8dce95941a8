#include "win32/form1_window.h"

#include <algorithm>

#include "converter/form1_definition.h"
#include "converter/name_field.h"
#include "win32/field_length.h"
#include "win32/guide_window.h"
#include "win32/texts.h"

namespace quillet::win32 {
namespace {

// Posted when the notifications of a pick from the list are through.
constexpr UINT picked_message = WM_APP + 1;

bool is_name_field(Control control) {
    return control == Control::E_left_currency_text || control == Control::E_right_currency_text;
}

}  // namespace

Form1Window::Form1Window() : FormWindow(form1_definition, Kind::main) {
    for (const ControlDefinition& entry : form().controls) {
        controls_.push_back(control_named(entry.name).value_or(Control::other));
    }
    // The fields are made when the window first shows, with the texts written until then.
    create(Fields::when_shown);
    list_ = control(Control::CB_currencies);
    list_edit_ = list_box().text_part();
}

Form1Window::~Form1Window() {
    guide_.reset();
    if (table_change_ != nullptr) {
        ::FindCloseChangeNotification(table_change_);
    }
}

HWND Form1Window::control(Control field) const {
    return control(name_of(field));
}

void Form1Window::set_footer(std::string_view caption) {
    ::SetWindowTextW(control(footer_label), from_cp1252(caption).c_str());
    arrange();
}

ComboBox& Form1Window::list_box() {
    return combo_box(entry(Control::CB_currencies));
}

const ControlDefinition& Form1Window::entry(Control control) const {
    return form().control(name_of(control));
}

void Form1Window::show() {
    place_on_screen();
    make_fields();

    const ControlDefinition& active = *kept_focus_;
    const HWND first = control(active);
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(first);
    if (active.select_on_entry) {
        // Whatever is typed first replaces the amount shown.
        ::SendMessageW(first, EM_SETSEL, 0, -1);
    }
    ::UpdateWindow(window_);
}

bool Form1Window::preview(MSG& message) {
    const bool ours = message.hwnd == window_ || ::IsChild(window_, message.hwnd);
    if (!ours) {
        return false;
    }
    // A key or the wheel that steps the closed list to another entry: first the list shows the
    // table as it is now. (Opening it comes as CBN_DROPDOWN.)
    const bool on_list = message.hwnd == list_ || message.hwnd == list_edit_;
    const bool steps = message.message == WM_MOUSEWHEEL ||
                       (message.message == WM_KEYDOWN &&
                        (message.wParam == VK_UP || message.wParam == VK_DOWN ||
                         message.wParam == VK_PRIOR || message.wParam == VK_NEXT));
    if (on_list && steps && ::SendMessageW(list_, CB_GETDROPPEDSTATE, 0, 0) == 0) {
        report({.kind = WindowEvent::Kind::list_opening});
    }
    if (form().key_preview && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)) {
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
    const ControlDefinition* entry = entry_of(window);
    return entry != nullptr ? controls_[form().index_of(*entry)] : Control::other;
}

std::string Form1Window::text(Control control) const {
    return to_cp1252(text_of(entry(control)));
}

void Form1Window::set_text(Control control, std::string_view text) {
    // Null while the window has not shown: a field not made yet has no selection.
    const HWND edit = this->control(control);
    const std::wstring wide = from_cp1252(text);
    const std::wstring before = text_of(entry(control));
    if (before == wide) {
        return;
    }
    // The field that has or is receiving the focus keeps its whole text selected when it was:
    // a write during the focus move (the refill when a name field is left) must not undo the
    // selection that Tab gave it, so that typing still replaces the text.
    DWORD start = 0;
    DWORD end = 0;
    const bool focused = edit != nullptr && ::GetFocus() == edit;
    if (focused) {
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
    }
    const bool whole = focused && start == 0 && end == before.size();
    // The change event, and with it the field's handler, runs inside this call.
    write_text(entry(control), wide);
    // A program's write shows the start of the text, whatever the field showed before: the
    // caret at the start, the selection, if whole, reaching from the end.
    const WPARAM anchor = whole ? static_cast<WPARAM>(text_of(entry(control)).size()) : 0;
    ::SendMessageW(edit, EM_SETSEL, anchor, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void Form1Window::set_typed_text(Control control, std::string_view text) {
    const HWND edit = this->control(control);
    const std::wstring wide = from_cp1252(text);
    if (text_of(entry(control)) != wide) {
        write_text(entry(control), wide);
    }
    // Typing goes on behind the text.
    const auto end = static_cast<WPARAM>(text_of(entry(control)).size());
    ::SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
}

Control Form1Window::active_control() const {
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(window_, focus)) {
        return control_of(focus);
    }
    // While a box is open, or before the window shows, the control that will have the
    // focus when the window is active.
    return controls_[form().index_of(*kept_focus_)];
}

void Form1Window::field_changed(const ControlDefinition& field) {
    // As the field's own change notification would.
    report({.kind = WindowEvent::Kind::changed, .control = controls_[form().index_of(field)]});
}

void Form1Window::set_list_entries(const std::vector<std::string>& lines) {
    std::vector<std::wstring> entries;
    entries.reserve(lines.size());
    for (const std::string& line : lines) {
        entries.push_back(from_cp1252(line));
    }
    list_box().set_entries(entries);
}

void Form1Window::select_list_entry(int index) {
    ::SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form1Window::set_list_text(std::string_view text) {
    ::SetWindowTextW(list_, from_cp1252(text).c_str());
}

int Form1Window::list_entry() const {
    return static_cast<int>(::SendMessageW(list_, CB_GETCURSEL, 0, 0));
}

std::string Form1Window::list_text() const {
    return to_cp1252(window_text(list_));
}

void Form1Window::watch_table_file(const std::string& path) {
    // The folder is watched: the file written anew and renamed over it (as editors save) is a
    // change of the folder's names. Changes of other files in it come too; the window reads
    // the table and finds it as it was.
    std::wstring folder = from_utf8(path);
    const auto end = folder.find_last_of(L"\\/:");
    if (end == std::wstring::npos) {
        folder = L".";
    } else {
        folder.resize(end + 1);
        if (folder.size() > 1 && folder.back() != L':' && folder[folder.size() - 2] != L':') {
            folder.pop_back();
        }
    }
    const HANDLE change = ::FindFirstChangeNotificationW(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    table_change_ = change != INVALID_HANDLE_VALUE ? change : nullptr;
}

void Form1Window::table_file_changed() {
    ::FindNextChangeNotification(table_change_);
    report({.kind = WindowEvent::Kind::table_file_changed});
}

std::optional<WindowCommand> Form1Window::choose_from_menu(const std::vector<MenuEntry>& entries) {
    const HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) {
        return std::nullopt;
    }
    // Identifiers from 1: TrackPopupMenu answers 0 for a menu closed without a choice.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        if (entry.separated) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        const std::wstring text = from_utf8(entry.label) + L"\t" + from_utf8(entry.shortcut);
        ::AppendMenuW(menu, MF_STRING | (entry.enabled ? 0 : MF_GRAYED), i + 1, text.c_str());
    }
    POINT at{};
    if (menu_at_pointer_) {
        const DWORD where = ::GetMessagePos();
        at = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    } else {
        RECT beside{};
        const HWND focus = ::GetFocus();
        ::GetWindowRect(focus != nullptr && ::IsChild(window_, focus) ? focus : window_, &beside);
        at = {beside.left, beside.bottom};
    }
    const auto chosen = static_cast<std::size_t>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
    ::DestroyMenu(menu);
    if (chosen == 0 || chosen > entries.size()) {
        return std::nullopt;
    }
    return entries[chosen - 1].command;
}

void Form1Window::focus_and_select(Control field) {
    const HWND edit = control(field);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

void Form1Window::show_guide(std::string_view text) {
    if (guide_ == nullptr) {
        guide_ = std::make_unique<GuideWindow>();
    }
    guide_->show_guide(text);
}

void Form1Window::warn(std::string_view message) {
    // The focus comes back to its control when the window is active again (WM_ACTIVATE).
    ::MessageBoxW(window_, from_utf8(message).c_str(), from_utf8(form().caption).c_str(),
                  MB_OK | MB_ICONWARNING);
}

void Form1Window::quit() {
    ::PostQuitMessage(0);
}

bool Form1Window::keep_storable(HWND field) {
    const std::wstring text = window_text(field);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const NameFieldText kept =
        storable_name(std::u16string(text.begin(), text.end()), end, composed);
    if (kept.text.size() == text.size() &&
        std::equal(kept.text.begin(), kept.text.end(), text.begin())) {
        return false;
    }
    if (kept.refused) {
        ::MessageBeep(MB_OK);
    }
    // The caret stays after what went in.
    ::SetWindowTextW(field, std::wstring(kept.text.begin(), kept.text.end()).c_str());
    ::SendMessageW(field, EM_SETSEL, kept.caret, static_cast<LPARAM>(kept.caret));
    return true;
}

void Form1Window::command(int code, HWND from) {
    const Control control = control_of(from);
    // A notification from a window that is not one of ours (another program can send any).
    if (control == Control::none) {
        return;
    }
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
            // Before it opens, the list shows the table as it is now.
            report({.kind = WindowEvent::Kind::list_opening});
            dropped_down_ = true;
            pick_cancelled_ = false;
            text_before_drop_ = window_text(from);
            index_before_drop_ = static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0));
            break;
        case CBN_SELENDCANCEL:
        case CBN_CLOSEUP:
            // A list moved in and cancelled shows what it showed before it opened: the entry
            // last highlighted is no pick. (The order of the two notifications varies.) The
            // focus leaving the closed list is no cancel, though the list says so: what was
            // picked stays.
            if (code == CBN_SELENDCANCEL && dropped_down_) {
                dropped_down_ = false;
                pick_cancelled_ = true;
            }
            if (pick_cancelled_) {
                ::SendMessageW(from, CB_SETCURSEL, static_cast<WPARAM>(index_before_drop_), 0);
                ::SetWindowTextW(from, text_before_drop_.c_str());
            }
            break;
        case CBN_SELENDOK:
            dropped_down_ = false;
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

LRESULT Form1Window::respond(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            command(HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case picked_message: {
            // Ours only when we posted it; another program may post it too.
            if (!pick_pending_) {
                return 0;
            }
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
                const ControlDefinition* had =
                    ::IsChild(window_, focus) ? entry_of(focus) : nullptr;
                if (had != nullptr) {
                    kept_focus_ = had;
                }
            } else if (const HWND to = focus_window(*kept_focus_)) {
                ::SetFocus(to);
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
        case WM_CONTEXTMENU:
            // A right click on the window or its list (a key asks through the key preview).
            if (attached() && l != -1) {
                menu_at_pointer_ = true;
                report({.kind = WindowEvent::Kind::context_menu});
                menu_at_pointer_ = false;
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
