// The Win32 windows in the test's own process, under Wine on Xvfb: layout, DPI scaling, tab
// order, colours and fonts; the events as the system delivers them (the change inside the
// program's write, one exit per focus move, none when a box opens, the focus back after it,
// the list's picks from the user only, Alt+X seen before the control); what a name field
// refuses; and the check dialog's keys.

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "base/error.h"
#include "base/locations.h"
#include "checkproc/check_message.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "converter/form1_definition.h"
#include "platform/system_calls.h"
#include "table/currency_table.h"
#include "table/current_record.h"
#include "accessible_read.h"
#include "test_support.h"
#include "win32/accessible_name.h"
#include "win32/check_form.h"
#include "win32/control_ids.h"
#include "win32/field_length.h"
#include "win32/form1_window.h"
#include "win32/front_end.h"
#include "win32/toolkit.h"

namespace quillet::win32 {
namespace {

using test::read_file;
using test::TempDir;

using test::record;

// Runs the window's messages as the program's event loop does, for a while or until the
// loop is told to end.
bool pump(Form1Window& window, std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    const auto end = std::chrono::steady_clock::now() + time;
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return true;
            }
            if (!window.preview(message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        ::Sleep(5);
    }
    return false;
}

std::wstring text_of(HWND window) {
    return window_text(window);
}

// Counts the list's refills: each empties the list first. Put in front of the program's own
// procedure for the list.
std::atomic<int> list_resets{0};
WNDPROC list_procedure = nullptr;
LRESULT CALLBACK counting_list(HWND list, UINT message, WPARAM w, LPARAM l) {
    if (message == CB_RESETCONTENT) {
        ++list_resets;
    }
    return ::CallWindowProcW(list_procedure, list, message, w, l);
}

// The converter window with its logic on a small table, shown, with the focus in the left
// amount; saves and refills are counted.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset_shared_state();
        config_file_name =
            dir_.write("t.cfg", record("NLG", "EUR", "0.45") + record("DEM", "EUR", "0.5") +
                                    record("USD", "EUR", "0.9"));
        window_ = std::make_unique<Form1Window>();
        form_ = std::make_unique<TForm1>(*window_);
        show_currency_table();
        list_procedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window_->control(id_currencies), GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(counting_list)));
        window_->show();
        pump(*window_);
        list_resets = 0;
        previous_injector_ = platform::set_failure_injector([this](platform::SystemCall call) {
            if (call == platform::SystemCall::create_temporary) {
                ++saves_;
            }
            return 0;
        });
    }
    void TearDown() override {
        platform::set_failure_injector(previous_injector_);
        if (window_ != nullptr) {
            ::SetWindowLongPtrW(window_->control(id_currencies), GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(list_procedure));
        }
        form_.reset();
        window_.reset();
    }

    HWND control(int id) const { return window_->control(id); }
    void focus(int id) {
        ::SetFocus(control(id));
        pump(*window_, std::chrono::milliseconds(30));
    }
    // What the user types: each character as the keyboard delivers it.
    void type(int id, std::wstring_view keys) {
        for (const wchar_t key : keys) {
            ::SendMessageW(control(id), WM_CHAR, key, 1);
        }
    }
    void select_all(int id) { ::SendMessageW(control(id), EM_SETSEL, 0, -1); }
    void post_key(HWND to, UINT message, WPARAM key, LPARAM flags = 1) {
        ::PostMessageW(to, message, key, flags);
        ::PostMessageW(to, message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, key,
                       flags | (1u << 30) | (1u << 31));
    }

    TempDir dir_;
    std::unique_ptr<Form1Window> window_;
    std::unique_ptr<TForm1> form_;
    int saves_ = 0;
    platform::FailureInjector previous_injector_;
};

// What the window paints itself into its client area (the panels and the amounts' labels;
// the controls paint themselves), read back pixel by pixel.
class Painting {
  public:
    explicit Painting(HWND window) : dc_(::CreateCompatibleDC(nullptr)) {
        RECT client;
        ::GetClientRect(window, &client);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = client.right;
        format.bmiHeader.biHeight = -client.bottom;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        kept_ = ::SelectObject(dc_, bitmap_);
        ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    }
    ~Painting() {
        ::SelectObject(dc_, kept_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    COLORREF at(int x, int y) const { return ::GetPixel(dc_, x, y); }
    // Whether any pixel of the area (left, top, right, bottom; right and bottom outside) has
    // the colour: text drawn there.
    bool shows(RECT area, COLORREF colour) const {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
};

RECT place_in_client(HWND window, HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The metrics of the font a control draws with, as the system realises it: a bitmap face
// comes only in the sizes it has, whatever height was asked for.
TEXTMETRICW realised_font(HWND control) {
    const HDC dc = ::GetDC(control);
    const HGDIOBJ kept =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, kept);
    ::ReleaseDC(control, dc);
    return metrics;
}

// A label shows its whole text on one line, inside the window's client area.
void expect_fits_its_text(HWND window, HWND label) {
    const std::wstring text = window_text(label);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    RECT client;
    ::GetClientRect(window, &client);
    const RECT place = place_in_client(window, label);
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.right, client.right);
    EXPECT_LE(place.bottom, client.bottom);

    const HDC dc = ::GetDC(label);
    const HGDIOBJ kept =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT wrapped{0, 0, place.right - place.left, 0};
    ::DrawTextW(dc, text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, kept);
    ::ReleaseDC(label, dc);
    EXPECT_GE(place.right - place.left, extent.cx);
    EXPECT_GE(place.bottom - place.top, metrics.tmHeight);
    EXPECT_EQ(wrapped.bottom, metrics.tmHeight) << "more than one line";
}

// Keys that IsDialogMessage and the edit controls read with GetKeyState, held while a posted
// key is handled.
class HeldKey {
  public:
    explicit HeldKey(int key) : key_(key) { set(0x80); }
    ~HeldKey() { set(0); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

  private:
    void set(BYTE state) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[key_] = state;
        ::SetKeyboardState(keys);
    }
    int key_;
};

void put_on_clipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

// What a screen reader hears a control called: the name of its accessible object.
std::wstring accessible_name_of(HWND control) {
    static const HRESULT com = ::CoInitialize(nullptr);
    static_cast<void>(com);
    const auto read = test::read_accessible(control);
    return read ? read->name : L"(no accessible object)";
}

// A place of a definition (96 dpi) at a DPI: left, top, right, bottom.
RECT scaled_place(const Place& place, UINT dpi) {
    const int left = scaled(place.left, dpi);
    const int top = scaled(place.top, dpi);
    return {left, top, left + scaled(place.width, dpi), top + scaled(place.height, dpi)};
}

void expect_place(RECT drawn, RECT wanted) {
    EXPECT_EQ(drawn.left, wanted.left);
    EXPECT_EQ(drawn.top, wanted.top);
    EXPECT_EQ(drawn.right, wanted.right);
    EXPECT_EQ(drawn.bottom, wanted.bottom);
}

// The control's font against its entry's: at 96 dpi the bitmap face itself, asked for by its
// character height, in the cell the face gives; at another DPI a face of like look, its cell
// the 96-dpi cell scaled to within a pixel.
void expect_font(HWND control, const FontDefinition& wanted, UINT dpi) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(::GetObjectW(handle, sizeof font, &font), 0);
    const FontChoice choice = font_choice(wanted);
    EXPECT_EQ(font.lfWeight, wanted.bold ? FW_BOLD : FW_NORMAL);
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        EXPECT_EQ(std::wstring(font.lfFaceName), choice.face);
        EXPECT_EQ(font.lfHeight, -wanted.height);
        EXPECT_EQ(realised_font(control).tmHeight, choice.cell);
    } else {
        EXPECT_NEAR(realised_font(control).tmHeight, scaled(choice.cell, dpi), 1.0);
        EXPECT_EQ(realised_font(control).tmPitchAndFamily & TMPF_FIXED_PITCH,
                  (choice.pitch_and_family & FIXED_PITCH) != 0 ? 0 : TMPF_FIXED_PITCH)
            << "the face keeps its pitch";
    }
}

// The converter window against its definition at the DPI it is laid out for: the window's
// size and caption; each entry either a control of its own, in its place (a label that takes
// the size of its text inside its place, fitting its text), in its font and colour, with its
// caption and accessible name, or painted by the window in its place and colour; and the
// Tab key's walk.
void expect_drawn_as_defined(const Form1Window& drawn, UINT dpi) {
    const FormDefinition& form = form1_definition;
    const HWND window = drawn.handle();
    if (dpi == system_dpi()) {
        // (At another DPI the frame stays the system's at its real DPI, under Wine: only the
        // layout inside it is the program's.)
        RECT client;
        ::GetClientRect(window, &client);
        EXPECT_EQ(client.right, scaled(form.client_width, dpi));
        EXPECT_EQ(client.bottom, scaled(form.client_height, dpi));
    }
    EXPECT_EQ(text_of(window), from_utf8(form.caption));
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) &
                  (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU),
              form.system_menu ? WS_SYSMENU : 0);

    const Painting painting(window);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (const ControlDefinition& entry : form.controls) {
        SCOPED_TRACE(std::string(entry.name));
        const RECT wanted = scaled_place(form.place_in_window(entry), dpi);
        const COLORREF colour = colour_ref(shown_colour(form, entry));
        const HWND control = drawn.control(entry);
        if (control == nullptr) {
            // Painted: the panels and the labels of a fixed size.
            const Colour around =
                entry.parent.empty() ? form.colour : shown_colour(form, form.control(entry.parent));
            EXPECT_TRUE(entry.kind == ControlKind::panel ||
                        (entry.kind == ControlKind::label && !entry.auto_size));
            if (entry.kind == ControlKind::panel) {
                const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
                const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
                const Bevel outer = entry.bevel_outer;
                EXPECT_EQ(painting.at(wanted.left, wanted.top), outer == Bevel::none     ? colour
                                                                : outer == Bevel::raised ? light
                                                                                         : shadow);
                EXPECT_EQ(painting.at(wanted.right - 1, wanted.bottom - 1),
                          outer == Bevel::none     ? colour
                          : outer == Bevel::raised ? shadow
                                                   : light);
                EXPECT_EQ(painting.at(wanted.left + 2, wanted.top + 2), colour);
                EXPECT_EQ(painting.at(wanted.right, wanted.bottom), colour_ref(around))
                    << "the panel ends at its place";
                continue;
            }
            // A label: its colour down to its bottom edge, and its text in the window's text
            // colour, one line centred in its height where the entry says so.
            EXPECT_EQ(painting.at(wanted.left, wanted.top), colour);
            EXPECT_EQ(painting.at(wanted.right - 1, wanted.bottom - 1), colour);
            EXPECT_EQ(painting.at(wanted.left, wanted.bottom), colour_ref(around));
            int first = -1;
            int last = -1;
            for (int y = wanted.top; y < wanted.bottom; ++y) {
                if (painting.shows({wanted.left, y, wanted.right, y + 1}, text)) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
            ASSERT_GE(first, 0) << "no text";
            if (entry.centred_vertically) {
                EXPECT_NEAR((first + last + 1) / 2.0, (wanted.top + wanted.bottom) / 2.0, 3.0);
            }
            continue;
        }

        const RECT place = place_in_client(window, control);
        if (entry.auto_size) {
            expect_fits_its_text(window, control);
            EXPECT_EQ(place.bottom, wanted.bottom);
            if (entry.alignment == Alignment::right) {
                EXPECT_EQ(place.right, wanted.right);
            } else {
                EXPECT_EQ(place.left, wanted.left);
            }
        } else {
            expect_place(place, wanted);
        }
        expect_font(control, form.font_of(entry), dpi);
        const UINT message = entry.kind == ControlKind::label ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(
            window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        LOGBRUSH fill{};
        ASSERT_NE(::GetObjectW(brush, sizeof fill, &fill), 0);
        EXPECT_EQ(fill.lbColor, colour);
        EXPECT_EQ(::GetBkColor(dc), colour);
        if (entry.kind == ControlKind::label && entry.name != "L_copyright") {
            // (The footer caption is start-up's.)
            EXPECT_EQ(text_of(control), from_utf8(entry.caption));
        }
        if (!entry.accessible_name.empty()) {
            EXPECT_EQ(accessible_name_of(control), from_utf8(entry.accessible_name));
        }
        EXPECT_EQ((::GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) != 0, entry.tab_stop);
    }
    ::DeleteDC(dc);

    // Tab walks the controls in the definition's order, and back to the start.
    const std::vector<const ControlDefinition*> sequence = form.tab_sequence();
    ASSERT_FALSE(sequence.empty());
    HWND at = drawn.control(*sequence.front());
    for (std::size_t step = 0; step <= sequence.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(at, drawn.control(*sequence[step % sequence.size()]));
        at = ::GetNextDlgTabItem(window, at, FALSE);
    }
}

TEST_F(WindowTest, DrawnAsDefinedAt96Dpi) {
    expect_drawn_as_defined(*window_, USER_DEFAULT_SCREEN_DPI);
    // With start-up's footer caption, which the footer's label fits.
    window_->set_footer(footer_caption());
    expect_fits_its_text(window_->handle(),
                         window_->control(form1_definition.control("L_copyright")));
    // The list's text part answers a screen reader with the list's name.
    const HWND text_part = ::GetWindow(control(id_currencies), GW_CHILD);
    ASSERT_NE(text_part, nullptr);
    EXPECT_EQ(accessible_name_of(text_part),
              from_utf8(form1_definition.control("CB_currencies").accessible_name));
}

TEST_F(WindowTest, DrawnAsDefinedAtTheMonitorsDpi) {
    const HWND window = window_->handle();
    RECT suggested;
    ::GetWindowRect(window, &suggested);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    expect_drawn_as_defined(*window_, 144);
    // Wine's bitmap "MS Sans Serif" has no bold face 24 pixels high: the scalable face of like
    // look is asked for the 96-dpi cell, scaled.
    LOGFONTW font{};
    ::GetObjectW(
        reinterpret_cast<HFONT>(::SendMessageW(control(id_left_currency_text), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 30);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Microsoft Sans Serif");
}

TEST_F(WindowTest, OpensWithTheLeftAmountSelectedAndProgramWritesShowTheStart) {
    EXPECT_EQ(::GetFocus(), control(id_left_currency_value));
    DWORD start = 1;
    DWORD end = 0;
    ::SendMessageW(control(id_left_currency_value), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);  // "    0.000": typing replaces it

    // A name typed past the field's width shows its end; the program's write shows the start.
    focus(id_right_currency_text);
    select_all(id_right_currency_text);
    type(id_right_currency_text, L"Europaeische Waehrungseinheit der Gemeinschaft");
    EXPECT_GT(::SendMessageW(control(id_right_currency_text), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    form_->show_text(Control::E_right_currency_text, "Deutsche Mark der Bundesrepublik");
    EXPECT_EQ(text_of(control(id_right_currency_text)), L"Deutsche Mark der Bundesrepublik");
    EXPECT_EQ(::SendMessageW(control(id_right_currency_text), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The change event ran inside the write: the name already holds the new text.
    EXPECT_EQ(right_currency_text, "Deutsche Mark der Bundesrepublik");
}

TEST_F(WindowTest, LeavingANameFieldIsOneExitAndABoxOpeningIsNone) {
    focus(id_left_currency_text);
    list_resets = 0;
    select_all(id_left_currency_text);
    type(id_left_currency_text, L"Gulden");
    focus(id_right_currency_text);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(list_resets, 1);
    EXPECT_EQ(read_file(config_file_name).substr(0, 24), "------------\r\nGulden\r\nEU");

    // A box opening over the window takes the focus without an exit, and gives it back to the
    // field when it closes.
    std::thread answer([] {
        for (int tries = 0; tries < 400; ++tries) {
            const HWND box = ::FindWindowW(L"#32770", L"Quillet");
            if (box != nullptr && ::IsWindowVisible(box)) {
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(10);
        }
    });
    window_->warn("The number typed is too large.");
    answer.join();
    pump(*window_);
    EXPECT_EQ(::GetFocus(), control(id_right_currency_text));
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(list_resets, 1);

    // A window outside the converter window taking the focus is no exit either.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                         50, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(other);
    ::SetFocus(other);
    pump(*window_);
    EXPECT_EQ(list_resets, 1);
    ::DestroyWindow(other);
}

TEST_F(WindowTest, TabIntoANameFieldSelectsItsWholeTextAcrossTheRefill) {
    // A right name of its own for the pair on show, so that the refill changes that field.
    focus(id_right_currency_text);
    select_all(id_right_currency_text);
    type(id_right_currency_text, L"GBP");
    focus(id_left_currency_text);
    list_resets = 0;
    // Tab from one name to the other: the exit refills the list and writes every field, the
    // one receiving the focus too, and typing still replaces that field's whole text.
    post_key(control(id_left_currency_text), WM_KEYDOWN, VK_TAB);
    pump(*window_);
    ASSERT_EQ(::GetFocus(), control(id_right_currency_text));
    EXPECT_EQ(list_resets, 1);
    type(id_right_currency_text, L"Z");
    EXPECT_EQ(text_of(control(id_right_currency_text)), L"Z");

    // Shift+Tab back into the left name, the same.
    {
        const HeldKey shift(VK_SHIFT);
        post_key(control(id_right_currency_text), WM_KEYDOWN, VK_TAB);
        pump(*window_);
    }
    ASSERT_EQ(::GetFocus(), control(id_left_currency_text));
    EXPECT_EQ(list_resets, 2);
    type(id_left_currency_text, L"Y");
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"Y");
    EXPECT_EQ(read_file(config_file_name).substr(0, 22), "------------\r\nNLG\r\nZ\r\n");
}

TEST_F(WindowTest, NameFieldsHoldOnlyWhatTheTableCanStore) {
    focus(id_left_currency_text);
    select_all(id_left_currency_text);
    // "e" and a combining acute compose to "é"; the rouble sign and an emoji (two UTF-16
    // units) are refused where they are typed; the euro sign has a byte and goes in.
    type(id_left_currency_text, L"Cafe\u0301 \u20BD\U0001F4B6\u20AC");
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"Caf\u00E9 \u20AC");
    EXPECT_EQ(left_currency_text, "Caf\xE9 \x80");

    // A paste goes in without what cannot be stored: composed first, then filtered.
    put_on_clipboard(window_->handle(), L"|x\u20B9y\u5186z\u200Be\u0301");
    // Ctrl+V, as the keyboard delivers it to the field.
    ::SendMessageW(control(id_left_currency_text), WM_CHAR, 0x16, 1);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"Caf\u00E9 \u20AC|xyz\u00E9");

    // Every other way in is filtered alike, the caret after what went in: Shift+Insert, which
    // the edit control pastes without a WM_PASTE; text put in place of the selection, as an
    // input method does; and another program's WM_SETTEXT.
    put_on_clipboard(window_->handle(), L"\u042E\u0430\u043D\u044C \u5143 \u20AC");
    select_all(id_left_currency_text);
    {
        const HeldKey shift(VK_SHIFT);
        ::SendMessageW(control(id_left_currency_text), WM_KEYDOWN, VK_INSERT, 1);
    }
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"  \u20AC");
    EXPECT_EQ(left_currency_text, "  \x80");
    type(id_left_currency_text, L"!");
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"  \u20AC!");
    ::SendMessageW(control(id_left_currency_text), EM_SETSEL, 0, 0);
    ::SendMessageW(control(id_left_currency_text), EM_REPLACESEL, TRUE,
                   reinterpret_cast<LPARAM>(L"\u0420\u0443\u0431$"));
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"$  \u20AC!");
    ::SendMessageW(control(id_left_currency_text), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"Yuan \u5143"));
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"Yuan ");
    EXPECT_EQ(left_currency_text, "Yuan ");

    // The amount fields are left alone: what is no number there turns into "0".
    focus(id_left_currency_value);
    select_all(id_left_currency_value);
    type(id_left_currency_value, L"\u20BD");
    EXPECT_EQ(text_of(control(id_left_currency_value)), L"0");
}

TEST_F(WindowTest, NoFieldGrowsPastItsLimitWhateverWayTheTextComesIn) {
    const std::wstring longest = L"0." + std::wstring(field_length_limit - 3, L'0') + L"5";
    const std::wstring too_long = longest + L"5";
    COMBOBOXINFO list{};
    list.cbSize = sizeof list;
    ASSERT_TRUE(::GetComboBoxInfo(control(id_currencies), &list));
    for (const HWND field : {control(id_left_currency_value), control(id_left_currency_text),
                             control(id_conversie_factor), list.hwndItem}) {
        SCOPED_TRACE(field == list.hwndItem ? id_currencies : ::GetDlgCtrlID(field));
        ::SetFocus(field);
        pump(*window_, std::chrono::milliseconds(30));
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        ::SendMessageW(field, WM_CHAR, L'4', 1);
        ::SendMessageW(field, EM_SETSEL, 0, 1);
        const std::wstring before = text_of(field);
        const std::string right_amount = window_->text(Control::E_right_currency_value);
        const std::string left_name = left_currency_text;
        const auto unchanged = [&] {
            EXPECT_EQ(text_of(field), before);
            const auto selection = ::SendMessageW(field, EM_GETSEL, 0, 0);
            EXPECT_EQ(LOWORD(selection), 0);
            EXPECT_EQ(HIWORD(selection), 1);
            // The converter never saw the longer text.
            EXPECT_EQ(window_->text(Control::E_right_currency_value), right_amount);
            EXPECT_EQ(left_currency_text, left_name);
        };

        // Pasted by Ctrl+V, by Shift+Insert (no WM_PASTE), put in place of the selection, or
        // written by another program: refused as a whole, the text and selection kept.
        put_on_clipboard(window_->handle(), too_long);
        ::SendMessageW(field, WM_CHAR, 0x16, 1);
        unchanged();
        {
            const HeldKey shift(VK_SHIFT);
            ::SendMessageW(field, WM_KEYDOWN, VK_INSERT, 1);
        }
        unchanged();
        ::SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(too_long.c_str()));
        unchanged();
        EXPECT_FALSE(
            ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(too_long.c_str())));
        unchanged();

        // The longest text goes in whole; then one character more is refused where it is typed.
        put_on_clipboard(window_->handle(), longest);
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        ::SendMessageW(field, WM_CHAR, 0x16, 1);
        EXPECT_EQ(text_of(field), longest);
        ::SendMessageW(field, WM_CHAR, L'7', 1);
        EXPECT_EQ(text_of(field), longest);
    }
}

TEST_F(WindowTest, TheListChangesOnlyForTheUser) {
    // The program's own selection and text run no change.
    window_->select_list_entry(2);
    window_->set_list_text("Click to choose currencies");
    pump(*window_);
    EXPECT_EQ(saves_, 0);
    EXPECT_EQ(current_record, 1);

    // Typing in the text part keeps the pair on show; Enter there picks nothing.
    focus(id_currencies);
    const HWND text_part = ::GetFocus();
    ::SendMessageW(text_part, EM_SETSEL, 0, -1);
    ::SendMessageW(text_part, WM_CHAR, L'U', 1);
    pump(*window_);
    EXPECT_EQ(text_of(control(id_currencies)), L"U");
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"NLG");
    post_key(text_part, WM_KEYDOWN, VK_RETURN);
    pump(*window_);
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"NLG");

    // A step down the closed list is a pick, reported once.
    window_->select_list_entry(0);
    list_resets = 0;
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    pump(*window_);
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"DEM");
    EXPECT_EQ(text_of(control(id_right_currency_value)), L"    0.000");
}

TEST_F(WindowTest, AListOpenedMovedInAndCancelledShowsWhatItShowedBefore) {
    focus(id_currencies);
    const HWND text_part = ::GetFocus();
    post_key(text_part, WM_KEYDOWN, VK_F4);
    pump(*window_);
    ASSERT_NE(::SendMessageW(control(id_currencies), CB_GETDROPPEDSTATE, 0, 0), 0);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    pump(*window_);
    post_key(text_part, WM_KEYDOWN, VK_ESCAPE);
    pump(*window_);
    EXPECT_EQ(::SendMessageW(control(id_currencies), CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(text_of(control(id_currencies)), L"Click to choose currencies");
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"NLG");
    EXPECT_EQ(saves_, 0);

    // Opened again and closed on an entry, it picks that entry.
    post_key(text_part, WM_KEYDOWN, VK_F4);
    pump(*window_);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_RETURN);
    pump(*window_);
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"DEM");
}

TEST_F(WindowTest, AltXIsSeenBeforeTheControlAndEndsTheLoopOnce) {
    focus(id_left_currency_text);
    select_all(id_left_currency_text);
    type(id_left_currency_text, L"ATS");
    // X alone goes to the field; with Alt the window takes it before the field does.
    post_key(control(id_left_currency_text), WM_SYSKEYDOWN, 'X', 1 | (1 << 29));
    EXPECT_TRUE(pump(*window_));
    EXPECT_EQ(text_of(control(id_left_currency_text)), L"ATS");
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(read_file(config_file_name).substr(0, 21), "------------\r\nATS\r\nEU");
    // A close that follows saves nothing more, and neither does the window going.
    ::SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    form_.reset();
    window_.reset();
    EXPECT_EQ(saves_, 1);
}

TEST_F(WindowTest, TheCloseBoxSavesOnceAndEndsTheLoop) {
    ::SendMessageW(window_->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(pump(*window_));
    ::SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(list_resets, 0);
}

// ---------------------------------------------------------------- the check dialog

// The check dialog against its definition, as it is made before a message fills it in: its
// size and frame, each control in its place, font and colour with its caption, and the Tab
// key's walk.
TEST(CheckDialogTest, DrawnAsDefined) {
    const FormDefinition& form = check_form_definition;
    CheckFormWindow dialog;
    dialog.set_caption(form.caption);
    const HWND window = dialog.handle();
    ASSERT_NE(window, nullptr);
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, form.client_width);
    EXPECT_EQ(client.bottom, form.client_height);
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU,
              form.system_menu ? WS_SYSMENU : 0);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (std::size_t k = 0; k < form.controls.size(); ++k) {
        const ControlDefinition& entry = form.controls[k];
        SCOPED_TRACE(std::string(entry.name));
        const auto which = static_cast<CheckControl>(k);
        EXPECT_EQ(name_of(which), entry.name);
        const HWND control = dialog.control(which);
        ASSERT_NE(control, nullptr);
        const Place place = form.place_in_window(entry);
        expect_place(place_in_client(window, control),
                     {place.left, place.top, place.left + place.width, place.top + place.height});
        if (entry.kind != ControlKind::panel && entry.kind != ControlKind::image) {
            expect_font(control, form.font_of(entry), USER_DEFAULT_SCREEN_DPI);
            EXPECT_EQ(text_of(control), from_utf8(entry.caption));
        }
        if (entry.kind == ControlKind::label) {
            ::SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(control));
            EXPECT_EQ(::GetBkColor(dc), colour_ref(shown_colour(form, entry)));
        }
        EXPECT_EQ((::GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) != 0, entry.tab_stop);
        if (entry.kind == ControlKind::button) {
            EXPECT_EQ(::GetDlgCtrlID(control), entry.modal_result);
            EXPECT_EQ(::GetWindowLongPtrW(control, GWL_STYLE) & BS_DEFPUSHBUTTON,
                      entry.default_button ? BS_DEFPUSHBUTTON : 0);
        }
    }
    ::DeleteDC(dc);
    const std::vector<const ControlDefinition*> sequence = form.tab_sequence();
    HWND at = dialog.control(static_cast<CheckControl>(sequence.front() - form.controls.data()));
    for (std::size_t step = 0; step <= sequence.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(::GetDlgCtrlID(at), sequence[step % sequence.size()]->modal_result);
        at = ::GetNextDlgTabItem(window, at, FALSE);
    }
}

TEST(CheckDialogTest, OneButtonEnterClosesEscapeDoesNot) {
    CheckFormWindow dialog;
    std::wstring seen_caption;
    std::wstring seen_detail;
    std::atomic<bool> escape_kept_it{false};
    bool ok_visible = false;
    bool cancel_visible = true;
    bool ok_focused = false;
    std::thread user([&] {
        for (int tries = 0; tries < 400 && !::IsWindowVisible(dialog.handle()); ++tries) {
            ::Sleep(10);
        }
        const HWND window = dialog.handle();
        seen_caption = window_text(window);
        HWND detail = nullptr;
        ::EnumChildWindows(
            window,
            [](HWND child, LPARAM found) -> BOOL {
                if (::GetDlgCtrlID(child) == id_vraag2) {
                    *reinterpret_cast<HWND*>(found) = child;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&detail));
        seen_detail = window_text(detail);
        ok_visible = ::IsWindowVisible(::GetDlgItem(window, IDOK));
        cancel_visible = ::IsWindowVisible(::GetDlgItem(window, IDCANCEL));
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
        ok_focused = info.hwndFocus == ::GetDlgItem(window, IDOK);
        ::PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 1);
        ::Sleep(300);
        escape_kept_it = ::IsWindowVisible(window) != 0;
        ::PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_RETURN, 1);
    });
    // Paths are UTF-8, and shown as the system names them.
    present(dialog, {"  Check while file open procedure", "Error 2: File not found.",
                     "C:\\n\xC3\xB6"
                     "dir\\\xE2\x82\xAC.cfg",
                     false});
    user.join();
    EXPECT_EQ(seen_caption, L"  Check while file open procedure");
    EXPECT_EQ(seen_detail, L"C:\\n\u00F6dir\\\u20AC.cfg");
    EXPECT_TRUE(ok_visible);
    EXPECT_FALSE(cancel_visible);
    EXPECT_TRUE(ok_focused);
    EXPECT_TRUE(escape_kept_it);
    EXPECT_FALSE(::IsWindowVisible(dialog.handle()));
}

// Presses Enter in the check dialog once it shows, from another thread, as the user would.
class ClosesTheDialog {
  public:
    explicit ClosesTheDialog(const CheckFormWindow& dialog)
        : user_([&dialog] {
              for (int tries = 0; tries < 400 && (dialog.handle() == nullptr ||
                                                  !::IsWindowVisible(dialog.handle()));
                   ++tries) {
                  ::Sleep(10);
              }
              ::PostMessageW(::GetDlgItem(dialog.handle(), IDOK), WM_KEYDOWN, VK_RETURN, 1);
          }) {}
    ~ClosesTheDialog() { user_.join(); }
    ClosesTheDialog(const ClosesTheDialog&) = delete;
    ClosesTheDialog& operator=(const ClosesTheDialog&) = delete;

  private:
    std::thread user_;
};

std::wstring joined(const std::vector<TextLine>& lines) {
    std::wstring text;
    for (const TextLine& line : lines) {
        for (const TextRun& run : line.runs) {
            text += run.text;
        }
    }
    return text;
}

TEST(CheckDialogTest, ALongPathIsShownWholeFillingItsLines) {
    CheckFormWindow dialog;
    // 262 characters, with a blank early on, where a break between words would leave the
    // first line nearly empty.
    std::string path = "C:\\Program Files\\Quillet";
    for (int segment = 0; path.size() < 250; ++segment) {
        path += "\\segment" + std::to_string(segment);
    }
    path += "\\rates.cfg";
    path.resize(262, 'x');
    {
        const ClosesTheDialog user(dialog);
        present(dialog,
                {"  Check while file open procedure", "Error 3: Path not found.", path, false});
    }
    const HWND label = dialog.control(CheckControl::L_vraag2);
    const std::vector<TextLine>& lines = dialog.shown_lines(CheckControl::L_vraag2);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(joined(lines), std::wstring(path.begin(), path.end()));

    // Each line but the last holds as much as fits: its next character would not.
    RECT box;
    ::GetClientRect(label, &box);
    const HDC dc = ::GetDC(label);
    const HGDIOBJ kept =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(lines[k].runs.size(), 1u);
        const std::wstring more = lines[k].runs[0].text + lines[k + 1].runs[0].text.substr(0, 1);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, more.c_str(), static_cast<int>(more.size()), &extent);
        EXPECT_GT(extent.cx, box.right);
    }
    ::SelectObject(dc, kept);
    ::ReleaseDC(label, dc);

    // The dialog grows to show every line, the button below them.
    EXPECT_GE(box.bottom, static_cast<LONG>(lines.size()) * metrics.tmHeight);
    const RECT below = place_in_client(dialog.handle(), label);
    EXPECT_GE(place_in_client(dialog.handle(), ::GetDlgItem(dialog.handle(), IDOK)).top,
              below.bottom);
    RECT client;
    ::GetClientRect(dialog.handle(), &client);
    EXPECT_GT(client.bottom, 142);

    // A short message afterwards: the dialog as it was laid out.
    {
        const ClosesTheDialog user(dialog);
        present(dialog, {"  Check", "quillet.doc lost/altered", "  ", true});
    }
    ::GetClientRect(dialog.handle(), &client);
    EXPECT_EQ(client.right, 614);
    EXPECT_EQ(client.bottom, 142);
    EXPECT_EQ(dialog.shown_lines(CheckControl::L_vraag1).size(), 1u);
}

TEST(CheckDialogTest, TextsInAnyScriptAreDrawnInAFaceThatHasTheirLetters) {
    CheckFormWindow dialog;
    // Cyrillic and Greek, which the bitmap face lacks, among letters it has.
    const std::string path =
        "Z:\\\xD0\x9A\xD1\x83\xD1\x80\xD1\x81\xD1\x8B "
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"
        "\\rates \xE2\x82\xAC.cfg";
    {
        const ClosesTheDialog user(dialog);
        present(dialog,
                {"  Check while file open procedure", "Error 2: File not found.", path, false});
    }
    const std::vector<TextLine>& lines = dialog.shown_lines(CheckControl::L_vraag2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(joined(lines), from_utf8(path));
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const auto label_font = reinterpret_cast<HFONT>(
        ::SendMessageW(dialog.control(CheckControl::L_vraag2), WM_GETFONT, 0, 0));
    bool other_face = false;
    for (const TextRun& run : lines[0].runs) {
        SCOPED_TRACE(std::string(run.text.begin(), run.text.end()));
        other_face = other_face || run.font != label_font;
        const HGDIOBJ kept = ::SelectObject(dc, run.font);
        std::vector<WORD> glyphs(run.text.size());
        ::GetGlyphIndicesW(dc, run.text.c_str(), static_cast<int>(run.text.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS);
        ::SelectObject(dc, kept);
        for (const WORD glyph : glyphs) {
            EXPECT_NE(glyph, 0xFFFF);
        }
    }
    ::DeleteDC(dc);
    EXPECT_TRUE(other_face);
    // The Latin part stays in the dialog's own face.
    EXPECT_EQ(lines[0].runs.front().font, label_font);
}

TEST(IconFileTest, IconsAreReadFromTheFileOrRefused) {
    const std::string icon = read_file(QUILLET_ICO_PATH);
    const HICON picture = icon_from_file(icon, 32);
    ASSERT_NE(picture, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(picture, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(picture);

    const std::string broken[] = {"", "not an icon", icon.substr(0, 40),
                                  std::string("\0\0\2\0\1\0", 6) + icon.substr(6)};
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes.size());
        try {
            icon_from_file(bytes, 32);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Icon image is not valid");
        }
    }
}

}  // namespace
}  // namespace quillet::win32
