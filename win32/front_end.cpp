#include "win32/front_end.h"

#include <cstdint>
#include <cstring>

#include "base/error.h"
#include "base/error_report.h"
#include "checkproc/check_message.h"
#include "win32/check_form.h"
#include "win32/form1_window.h"
#include "win32/texts.h"

namespace quillet::win32 {
namespace {

// The program's own boxes: a handler's error over the converter window; the "Application
// Error" of start-up, before any window shows, task-modal and without an owner.
Form1Window* error_owner = nullptr;

void show_error_box(const ErrorReport& report) {
    const HWND owner = error_owner != nullptr && ::IsWindowVisible(error_owner->window())
                           ? error_owner->window()
                           : nullptr;
    ::MessageBoxW(owner, from_utf8(report.text).c_str(), from_utf8(report.title).c_str(),
                  MB_OK | MB_ICONERROR | (owner == nullptr ? MB_TASKMODAL : 0));
}

template <typename T>
T read_little_endian(const unsigned char* at) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value = static_cast<T>(value | (static_cast<T>(at[i]) << (8 * i)));
    }
    return value;
}

[[noreturn]] void invalid_icon() {
    raise_error("InvalidGraphicError", "Icon image is not valid");
}

}  // namespace

HICON icon_from_file(std::string_view icon_file, int size) {
    // An icon file: a 6-byte header (0, 1, count), then 16 bytes per image: width, height
    // (0 for 256), colours, reserved, planes, bits, byte count, offset.
    const auto* bytes = reinterpret_cast<const unsigned char*>(icon_file.data());
    if (icon_file.size() < 6 || read_little_endian<std::uint16_t>(bytes) != 0 ||
        read_little_endian<std::uint16_t>(bytes + 2) != 1) {
        invalid_icon();
    }
    const std::size_t count = read_little_endian<std::uint16_t>(bytes + 4);
    if (count == 0 || icon_file.size() < 6 + 16 * count) {
        invalid_icon();
    }
    // The smallest image at least as large as asked for, else the largest.
    std::size_t best = count;
    int best_width = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 16 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        const std::uint32_t length = read_little_endian<std::uint32_t>(entry + 8);
        const std::uint32_t offset = read_little_endian<std::uint32_t>(entry + 12);
        if (offset > icon_file.size() || length > icon_file.size() - offset || length == 0) {
            invalid_icon();
        }
        const bool fits = width >= size;
        const bool best_fits = best_width >= size;
        if (best == count || (fits && (!best_fits || width < best_width)) ||
            (!fits && !best_fits && width > best_width)) {
            best = i;
            best_width = width;
        }
    }
    const unsigned char* entry = bytes + 6 + 16 * best;
    const std::uint32_t length = read_little_endian<std::uint32_t>(entry + 8);
    const std::uint32_t offset = read_little_endian<std::uint32_t>(entry + 12);
    // The system reads the image (a bitmap or PNG) from a copy it may not write to.
    std::string image(icon_file.substr(offset, length));
    const HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), length,
                                                  TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    if (icon == nullptr) {
        invalid_icon();
    }
    return icon;
}

Win32FrontEnd::Win32FrontEnd() {
    set_error_presenter(show_error_box);
}

Win32FrontEnd::~Win32FrontEnd() {
    set_check_presenter({});
    set_check_asker({});
    set_error_presenter({});
    error_owner = nullptr;
}

ConverterWindow& Win32FrontEnd::create_main_window() {
    main_window_ = std::make_unique<Form1Window>();
    error_owner = main_window_.get();
    return *main_window_;
}

void Win32FrontEnd::create_check_dialog() {
    check_dialog_ = std::make_unique<CheckFormWindow>();
    set_check_presenter([this](const CheckMessage& message) { present(*check_dialog_, message); });
    set_check_asker([this](const CheckMessage& message) { return ask(*check_dialog_, message); });
}

void Win32FrontEnd::set_footer_caption(std::string_view caption) {
    main_window_->set_footer(caption);
}

void Win32FrontEnd::set_check_dialog_picture(std::string_view icon_file) {
    // The picture box is 37 pixels at 96 dpi; the icon is drawn stretched to it.
    check_dialog_->set_picture(icon_from_file(icon_file, ::GetSystemMetrics(SM_CXICON)));
}

void Win32FrontEnd::set_check_dialog_icon(std::string_view icon_file) {
    const HICON big = icon_from_file(icon_file, ::GetSystemMetrics(SM_CXICON));
    HICON small = nullptr;
    try {
        small = icon_from_file(icon_file, ::GetSystemMetrics(SM_CXSMICON));
    } catch (...) {
        ::DestroyIcon(big);
        throw;
    }
    check_dialog_->set_icons(big, small);
}

void Win32FrontEnd::run_event_loop() {
    main_window_->show();
    for (;;) {
        // Messages first; between them, the system's word that the table's folder changed.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return;
            }
            if (main_window_->preview(message)) {
                continue;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        HANDLE change = main_window_->table_change();
        const DWORD handles = change != nullptr ? 1 : 0;
        const DWORD woken = ::MsgWaitForMultipleObjectsEx(handles, &change, INFINITE, QS_ALLINPUT,
                                                          MWMO_INPUTAVAILABLE);
        if (handles == 1 && woken == WAIT_OBJECT_0) {
            main_window_->table_file_changed();
        }
    }
}

}  // namespace quillet::win32
