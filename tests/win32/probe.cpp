// What the Windows end-to-end tests ask of the running program from outside, as another
// program in the same Wine prefix can: the texts of its controls (WM_GETTEXT), the focus, the
// caret, the accessible names (MSAA), the visible windows; and what they do to it: a close
// message, a file held open for writing. Each argument is a command; each prints one line,
// UTF-8.
//
// The program's controls are named as in their windows' definitions (E_left_currency_value,
// CB_currencies, ...); the probe finds them by the identifiers the windows derive from them.
//
//   text NAME        the text of the converter window's control NAME
//   control TITLE ID the text of control ID inside another visible top-level window, found
//                    by its title without trailing blanks (the installer's buttons and the
//                    fields of its pages, whose titles end in a blank on some pages)
//   selection NAME   "start end first" of an edit: selection and first visible character
//   focus            the name of the control with the focus ("none" or "other:CLASS")
//   items            the list's entries, separated by "|"
//   name NAME        "name|role|value" of the control's accessible object
//   windows          the visible top-level windows: "class:title" separated by "|"
//   dialog           the check dialog: "caption|text 1|text 2|visible buttons|focused button"
//   box              a message box of any program: "caption|text" (one with an owner first)
//   rect             "left top right bottom client-left client-top" of the converter window
//   place NAME       "left top right bottom" of a control in the window's client area
//   layout           the converter window against its definition at the window's DPI: a
//                    line "client width height|wanted width height", then one per control
//                    of a fixed place, "NAME left top right bottom|wanted left top right
//                    bottom" in the client area
//   close            asks the converter window to close (WM_CLOSE), as its close box does
//   endsession       ends the session under the converter window, as a log-off does:
//                    WM_QUERYENDSESSION, then WM_ENDSESSION; prints the window's answer
//   resources PATH   "product version|file description|icons" of an executable's resources
//   hold PATH MARK [SHARING]
//                    holds PATH open while the file MARK exists (at most 120 s): for writing,
//                    letting others read (an editor), or, with SHARING "read", "read-write"
//                    or "read-write-delete", for reading, letting others do that (a viewer,
//                    a backup or sync client)
//   menu             the popup menu on show as MSAA gives it: each entry's name and shortcut,
//                    " (disabled)" after one unavailable, "--" for a separator; by "|"
//   savecontrol TITLE ID PATH
//                    writes the text of control ID of the window of that title into the file
//                    PATH (UTF-8, as it is: a text of many lines); prints "saved"
//   settext NAME TEXT sets the text of the converter window's control NAME (WM_SETTEXT), as
//                    another program or a screen reader does; prints "set"
//   clipboard PATH   puts the UTF-8 text of the file PATH on the clipboard, as another
//                    program's Copy does; prints "copied"
//   post TO MESSAGE W L   posts a message with the parameters given (numbers, 0x for hex) to
//                    TO: "window" (the converter window), "dialog" (the check dialog) or a
//                    control's NAME; prints "posted", or "refused ERROR" when the system
//                    refuses the message
//   send TO MESSAGE W L   sends it instead, waiting at most a few seconds; prints "answered
//                    RESULT", or "no answer" when the program did not answer

#include <oleacc.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "accessible_read.h"
#include "checkproc/check_form.h"
#include "converter/form1_definition.h"
#include "platform/windows/utf16.h"
#include "win32/accessible_name.h"
#include "win32/dpi.h"
#include "win32/form_window.h"

namespace {

using quillet::check_form_definition;
using quillet::form1_definition;
using quillet::FormDefinition;
using quillet::platform::to_utf16;
using quillet::platform::to_utf8;
using quillet::win32::control_id;

// A message to another program's window, which gives up after a few seconds rather than
// hang the test when that program does not answer.
LRESULT ask(HWND window, UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 5000, &result)) {
        return 0;
    }
    return static_cast<LRESULT>(result);
}

std::wstring text_of(HWND window) {
    // WM_GETTEXT crosses processes; GetWindowText would not ask another program's control.
    const auto length = ask(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ask(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                            reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring class_of(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

HWND main_window() {
    return ::FindWindowW(quillet::win32::window_class_name(form1_definition).c_str(), L"Quillet");
}

struct Search {
    int id;
    HWND found;
};

HWND control(HWND parent, int id) {
    Search search{id, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(child) == wanted->id) {
                wanted->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND window_titled(const std::wstring& title) {
    struct Wanted {
        const std::wstring& title;
        HWND found;
    } search{title, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Wanted*>(data);
            std::wstring text = text_of(window);
            text.erase(text.find_last_not_of(L' ') + 1);
            if (::IsWindowVisible(window) && text == wanted->title) {
                wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The control of a window of the definition by its name; null for a name the definition
// lacks.
HWND named_control(HWND window, const FormDefinition& form, const std::string& name) {
    for (const quillet::ControlDefinition& entry : form.controls) {
        if (entry.name == name) {
            return window != nullptr ? control(window, control_id(form, name)) : nullptr;
        }
    }
    return nullptr;
}

HWND converter_control(const std::string& name) {
    return named_control(main_window(), form1_definition, name);
}

// The name of a control of the window's definition by its identifier; empty for none.
std::wstring name_of(const FormDefinition& form, int id) {
    const int index = id - quillet::win32::first_control_id;
    if (index < 0 || index >= static_cast<int>(form.controls.size())) {
        return {};
    }
    const std::string_view name = form.controls[static_cast<std::size_t>(index)].name;
    return std::wstring(name.begin(), name.end());
}

std::wstring describe_focus(HWND top) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (top == nullptr || !::GetGUIThreadInfo(::GetWindowThreadProcessId(top, nullptr), &info) ||
        info.hwndFocus == nullptr) {
        return L"none";
    }
    HWND focus = info.hwndFocus;
    // The text part of the list counts as the list.
    if (class_of(::GetParent(focus)) == L"ComboBox") {
        focus = ::GetParent(focus);
    }
    if (::IsChild(top, focus) || focus == top) {
        const std::wstring name =
            focus != top ? name_of(form1_definition, ::GetDlgCtrlID(focus)) : std::wstring();
        return !name.empty() ? name : L"other:" + class_of(focus);
    }
    return L"other:" + class_of(focus);
}

std::wstring accessible_description(HWND window) {
    const auto read = quillet::test::read_accessible(window);
    if (!read) {
        return L"(no accessible object)";
    }
    return read->name + L"|" + (read->role ? std::to_wstring(*read->role) : L"") + L"|" +
           read->value;
}

std::wstring visible_windows() {
    std::wstring list;
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (::IsWindowVisible(window)) {
                auto* out = reinterpret_cast<std::wstring*>(data);
                if (!out->empty()) {
                    *out += L"|";
                }
                *out += class_of(window) + L":" + text_of(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

std::wstring check_dialog() {
    const FormDefinition& form = check_form_definition;
    const HWND dialog = ::FindWindowW(quillet::win32::window_class_name(form).c_str(), nullptr);
    if (dialog == nullptr || !::IsWindowVisible(dialog)) {
        return L"(not showing)";
    }
    std::wstring buttons;
    for (const quillet::ControlDefinition& entry : form.controls) {
        const HWND button = named_control(dialog, form, std::string(entry.name));
        if (entry.kind == quillet::ControlKind::button && button != nullptr &&
            ::IsWindowVisible(button)) {
            buttons += (buttons.empty() ? L"" : L",") + text_of(button);
        }
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    std::wstring focused;
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) &&
        info.hwndFocus != nullptr && ::GetParent(info.hwndFocus) == dialog) {
        focused = text_of(info.hwndFocus);
    }
    return text_of(dialog) + L"|" + text_of(named_control(dialog, form, "L_vraag1")) + L"|" +
           text_of(named_control(dialog, form, "L_vraag2")) + L"|" + buttons + L"|" + focused;
}

std::wstring message_box() {
    // A box has the window it belongs to as its owner; an installer's own window is a dialog
    // of the same class, without one, and counts only when no owned dialog shows.
    HWND box = nullptr;
    for (HWND dialog = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); dialog != nullptr;
         dialog = ::FindWindowExW(nullptr, dialog, L"#32770", nullptr)) {
        if (::IsWindowVisible(dialog) &&
            (box == nullptr || ::GetWindow(dialog, GW_OWNER) != nullptr)) {
            box = dialog;
        }
    }
    if (box == nullptr) {
        return L"(not showing)";
    }
    std::wstring texts = text_of(box);
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            const std::wstring text = text_of(child);
            if (class_of(child) == L"Static" && !text.empty()) {
                *reinterpret_cast<std::wstring*>(data) += L"|" + text;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The popup menu's entries as a screen reader hears them: the accessible objects of the menu
// window's client area, each child's name and whether it is unavailable.
std::wstring menu_entries() {
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (popup == nullptr || !::IsWindowVisible(popup)) {
        return L"(no menu)";
    }
    IAccessible* menu = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(popup, static_cast<DWORD>(OBJID_CLIENT),
                                            quillet::win32::accessible_interface,
                                            reinterpret_cast<void**>(&menu)))) {
        return L"(no accessible menu)";
    }
    long count = 0;
    menu->get_accChildCount(&count);
    std::wstring entries;
    for (long k = 1; k <= count; ++k) {
        VARIANT child;
        ::VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = k;
        std::wstring entry;
        VARIANT role;
        ::VariantInit(&role);
        if (SUCCEEDED(menu->get_accRole(child, &role)) && role.vt == VT_I4 &&
            role.lVal == ROLE_SYSTEM_SEPARATOR) {
            entry = L"--";
        } else {
            BSTR name = nullptr;
            if (SUCCEEDED(menu->get_accName(child, &name)) && name != nullptr) {
                entry = name;
                ::SysFreeString(name);
            }
            BSTR keys = nullptr;
            if (SUCCEEDED(menu->get_accKeyboardShortcut(child, &keys)) && keys != nullptr) {
                entry += std::wstring(L"\t") + keys;
                ::SysFreeString(keys);
            }
            VARIANT state;
            ::VariantInit(&state);
            if (SUCCEEDED(menu->get_accState(child, &state)) && state.vt == VT_I4 &&
                (state.lVal & STATE_SYSTEM_UNAVAILABLE) != 0) {
                entry += L" (disabled)";
            }
        }
        entries += (k == 1 ? L"" : L"|") + entry;
    }
    menu->Release();
    return count > 0 ? entries : L"(no entries)";
}

int hold(const std::string& path, const std::string& mark, const std::string& sharing) {
    // Writing, and letting others only read: what an editor that has the table open does. Or
    // reading, letting others do as the sharing says.
    const DWORD access = sharing.empty() ? GENERIC_WRITE : GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    if (sharing == "read-write" || sharing == "read-write-delete") {
        share |= FILE_SHARE_WRITE;
    }
    if (sharing == "read-write-delete") {
        share |= FILE_SHARE_DELETE;
    }
    const HANDLE file = ::CreateFileW(to_utf16(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot hold: %lu\n", ::GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    const std::wstring wide_mark = to_utf16(mark);
    for (int waited = 0;
         waited < 120000 && ::GetFileAttributesW(wide_mark.c_str()) != INVALID_FILE_ATTRIBUTES;
         waited += 50) {
        ::Sleep(50);
    }
    ::CloseHandle(file);
    return 0;
}

// The text stays on the clipboard after the probe ends: the system keeps what was put there.
std::wstring copy_to_clipboard(const std::string& path) {
    const HANDLE file = ::CreateFileW(to_utf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return L"cannot read: " + std::to_wstring(::GetLastError());
    }
    std::string bytes(static_cast<std::size_t>(::GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    const bool whole =
        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) != 0 &&
        read == bytes.size();
    ::CloseHandle(file);
    if (!whole) {
        return L"cannot read: " + std::to_wstring(::GetLastError());
    }
    const std::wstring text = to_utf16(bytes);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr) {
        return L"out of memory";
    }
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(memory);
        return L"cannot open the clipboard: " + std::to_wstring(::GetLastError());
    }
    ::EmptyClipboard();
    const bool set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    if (!set) {
        ::GlobalFree(memory);
        return L"cannot set the clipboard";
    }
    return L"copied";
}

std::wstring resources(const std::string& path) {
    const std::wstring file = to_utf16(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> data(size);
    std::wstring result;
    if (size != 0 && ::GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
        for (const wchar_t* key : {L"\\StringFileInfo\\040904B0\\ProductVersion",
                                   L"\\StringFileInfo\\040904B0\\FileDescription"}) {
            wchar_t* value = nullptr;
            UINT length = 0;
            if (::VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&value), &length)) {
                result += std::wstring(value, length > 0 ? length - 1 : 0);
            }
            result += L"|";
        }
    } else {
        result += L"||";
    }
    const UINT icons = ::ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0);
    return result + std::to_wstring(icons);
}

std::wstring four(int a, int b, int c, int d) {
    return std::to_wstring(a) + L" " + std::to_wstring(b) + L" " + std::to_wstring(c) + L" " +
           std::to_wstring(d);
}

std::wstring layout() {
    using namespace quillet;
    const HWND window = main_window();
    if (window == nullptr) {
        return L"(no window)";
    }
    const FormDefinition& form = form1_definition;
    const UINT dpi = win32::dpi_of(window);
    RECT client{};
    ::GetClientRect(window, &client);
    std::wstring lines = L"client " + std::to_wstring(client.right) + L" " +
                         std::to_wstring(client.bottom) + L"|wanted " +
                         std::to_wstring(win32::scaled(form.client_width, dpi)) + L" " +
                         std::to_wstring(win32::scaled(form.client_height, dpi));
    for (const ControlDefinition& entry : form.controls) {
        // The controls of a fixed place; the window paints its panels and some labels.
        const HWND drawn = control(window, win32::control_id(form, entry.name));
        if (drawn == nullptr || entry.auto_size) {
            continue;
        }
        RECT place{};
        ::GetWindowRect(drawn, &place);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        const Place at = form.place_in_window(entry);
        const int left = win32::scaled(at.left, dpi);
        const int top = win32::scaled(at.top, dpi);
        lines += L"\n" + std::wstring(entry.name.begin(), entry.name.end()) + L" " +
                 four(place.left, place.top, place.right, place.bottom) + L"|wanted " +
                 four(left, top, left + win32::scaled(at.width, dpi),
                      top + win32::scaled(at.height, dpi));
    }
    return lines;
}

// Where "post" and "send" deliver: the windows of the program by their names.
HWND addressee(const std::string& name) {
    if (name == "window") {
        return main_window();
    }
    if (name == "dialog") {
        return ::FindWindowW(quillet::win32::window_class_name(check_form_definition).c_str(),
                             nullptr);
    }
    return converter_control(name);
}

std::uintptr_t number(const std::string& text) {
    return static_cast<std::uintptr_t>(std::strtoull(text.c_str(), nullptr, 0));
}

void print(const std::wstring& line) {
    std::fputs((to_utf8(line) + "\n").c_str(), stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k) {
        arguments.push_back(to_utf8(argv[k]));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& command = arguments[i];
        const bool has_operand = i + 1 < arguments.size();
        if (command == "text" && has_operand) {
            const HWND window = converter_control(arguments[++i]);
            print(window != nullptr ? text_of(window) : L"(no control)");
        } else if (command == "control" && i + 2 < arguments.size()) {
            const HWND top = window_titled(to_utf16(arguments[i + 1]));
            const HWND window =
                top != nullptr ? control(top, std::atoi(arguments[i + 2].c_str())) : nullptr;
            print(window != nullptr ? text_of(window) : L"(no control)");
            i += 2;
        } else if (command == "selection" && has_operand) {
            const HWND edit = converter_control(arguments[++i]);
            DWORD start = 0;
            DWORD end = 0;
            const auto selection = ask(edit, EM_GETSEL, 0, 0);
            start = LOWORD(selection);
            end = HIWORD(selection);
            // For a one-line edit field, the first character in view.
            const auto first = ask(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            print(std::to_wstring(start) + L" " + std::to_wstring(end) + L" " +
                  std::to_wstring(first));
        } else if (command == "focus") {
            print(describe_focus(main_window()));
        } else if (command == "items") {
            const HWND list = converter_control("CB_currencies");
            std::wstring items;
            const auto count = ask(list, CB_GETCOUNT, 0, 0);
            for (LRESULT k = 0; k < count; ++k) {
                const auto length = ask(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(k), 0);
                std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
                ask(list, CB_GETLBTEXT, static_cast<WPARAM>(k),
                    reinterpret_cast<LPARAM>(item.data()));
                item.resize(static_cast<std::size_t>(length));
                items += (k == 0 ? L"" : L"|") + item;
            }
            print(items);
        } else if (command == "name" && has_operand) {
            print(accessible_description(converter_control(arguments[++i])));
        } else if (command == "windows") {
            print(visible_windows());
        } else if (command == "dialog") {
            print(check_dialog());
        } else if (command == "box") {
            print(message_box());
        } else if (command == "rect") {
            const HWND window = main_window();
            RECT frame{};
            POINT client{0, 0};
            ::GetWindowRect(window, &frame);
            ::ClientToScreen(window, &client);
            print(std::to_wstring(frame.left) + L" " + std::to_wstring(frame.top) + L" " +
                  std::to_wstring(frame.right) + L" " + std::to_wstring(frame.bottom) + L" " +
                  std::to_wstring(client.x) + L" " + std::to_wstring(client.y));
        } else if (command == "place" && has_operand) {
            const HWND control = converter_control(arguments[++i]);
            RECT place{};
            ::GetWindowRect(control, &place);
            ::MapWindowPoints(nullptr, main_window(), reinterpret_cast<POINT*>(&place), 2);
            print(std::to_wstring(place.left) + L" " + std::to_wstring(place.top) + L" " +
                  std::to_wstring(place.right) + L" " + std::to_wstring(place.bottom));
        } else if (command == "layout") {
            print(layout());
        } else if (command == "close") {
            const HWND window = main_window();
            print(window != nullptr && ::PostMessageW(window, WM_CLOSE, 0, 0) ? L"closing"
                                                                              : L"(no window)");
        } else if (command == "endsession") {
            const HWND window = main_window();
            if (window == nullptr) {
                print(L"(no window)");
            } else {
                const LRESULT agreed = ask(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                ask(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                print(agreed != 0 ? L"ended" : L"refused");
            }
        } else if (command == "resources" && has_operand) {
            print(resources(arguments[++i]));
        } else if (command == "clipboard" && has_operand) {
            print(copy_to_clipboard(arguments[++i]));
        } else if ((command == "post" || command == "send") && i + 4 < arguments.size()) {
            const HWND to = addressee(arguments[i + 1]);
            const auto message = static_cast<UINT>(number(arguments[i + 2]));
            const auto w = static_cast<WPARAM>(number(arguments[i + 3]));
            const auto l = static_cast<LPARAM>(number(arguments[i + 4]));
            i += 4;
            if (to == nullptr) {
                print(L"(no window)");
            } else if (command == "post") {
                print(::PostMessageW(to, message, w, l)
                          ? L"posted"
                          : L"refused " + std::to_wstring(::GetLastError()));
            } else {
                DWORD_PTR result = 0;
                print(::SendMessageTimeoutW(to, message, w, l, SMTO_ABORTIFHUNG, 5000, &result)
                          ? L"answered " + std::to_wstring(result)
                          : L"no answer");
            }
        } else if (command == "hold" && i + 2 < arguments.size()) {
            const std::string path = arguments[i + 1];
            const std::string mark = arguments[i + 2];
            return hold(path, mark, i + 3 < arguments.size() ? arguments[i + 3] : "");
        } else if (command == "menu") {
            print(menu_entries());
        } else if (command == "savecontrol" && i + 3 < arguments.size()) {
            const HWND top = window_titled(to_utf16(arguments[i + 1]));
            const HWND window =
                top != nullptr ? control(top, std::atoi(arguments[i + 2].c_str())) : nullptr;
            FILE* out =
                window != nullptr ? _wfopen(to_utf16(arguments[i + 3]).c_str(), L"wb") : nullptr;
            if (out != nullptr) {
                const std::string text = to_utf8(text_of(window));
                std::fwrite(text.data(), 1, text.size(), out);
                std::fclose(out);
            }
            print(out != nullptr ? L"saved" : L"(no control)");
            i += 3;
        } else if (command == "settext" && i + 2 < arguments.size()) {
            const HWND control = converter_control(arguments[i + 1]);
            const std::wstring text = to_utf16(arguments[i + 2]);
            i += 2;
            print(control != nullptr && ::SendMessageW(control, WM_SETTEXT, 0,
                                                       reinterpret_cast<LPARAM>(text.c_str()))
                      ? L"set"
                      : L"(not set)");
        } else {
            std::fprintf(stderr, "unknown command: %s\n", command.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return 0;
}
