// The Win32 windows in the test's own process, under Wine on Xvfb: layout, DPI scaling, tab
// order, colours and fonts; the events as the system delivers them (the change inside the
// program's write, one exit per focus move, none when a box opens, the focus back after it,
// the list's picks from the user only, Alt+X seen before the control); what a name field
// refuses; and the check dialog's keys.

#include <gtest/gtest.h>

#include <windows.h>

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
#include "platform/system_calls.h"
#include "table/currency_table.h"
#include "table/current_record.h"
#include "test_support.h"
#include "win32/check_form.h"
#include "win32/control_ids.h"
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

TEST_F(WindowTest, LayoutTabOrderFontsAndColoursAt96Dpi) {
    const HWND window = window_->handle();
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 398);
    EXPECT_EQ(client.bottom, 225);
    EXPECT_EQ(text_of(window), L"Quillet");
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) &
                  (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU),
              WS_SYSMENU);

    struct Place {
        int id;
        RECT rect;  // in the window's client area: left, top, right, bottom
    };
    const Place places[] = {
        {id_left_currency_text, {32, 40, 133, 68}},
        {id_left_currency_value, {32, 96, 133, 120}},
        {id_right_currency_text, {264, 40, 369, 68}},
        {id_right_currency_value, {264, 96, 369, 120}},
        {id_conversie_factor, {172, 101, 229, 121}},
        {id_currencies, {76, 176, 317, 197}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        const RECT rect = place_in_client(window, control(place.id));
        EXPECT_EQ(rect.left, place.rect.left);
        EXPECT_EQ(rect.top, place.rect.top);
        EXPECT_EQ(rect.right, place.rect.right);
        EXPECT_EQ(rect.bottom, place.rect.bottom);
    }

    // The footer's labels fit their texts, the start-up caption included: the first from the
    // window's left edge, the second up to 386, both ending at the window's bottom edge.
    window_->set_footer(footer_caption());
    for (const int id : {id_label3, id_copyright}) {
        expect_fits_its_text(window, control(id));
    }
    EXPECT_EQ(place_in_client(window, control(id_label3)).left, 0);
    EXPECT_EQ(place_in_client(window, control(id_copyright)).right, 386);

    // Tab walks the fields in their working order, and back to the start.
    std::vector<int> order;
    HWND at = control(id_left_currency_value);
    for (int step = 0; step < 7; ++step) {
        order.push_back(::GetDlgCtrlID(at));
        at = ::GetNextDlgTabItem(window, at, FALSE);
    }
    EXPECT_EQ(order,
              (std::vector<int>{id_left_currency_value, id_left_currency_text,
                                id_right_currency_text, id_right_currency_value,
                                id_conversie_factor, id_currencies, id_left_currency_value}));

    // The bitmap faces, and the cells they come in at this size (the layout's 96-dpi look,
    // which other DPIs scale).
    struct Look {
        int id;
        const wchar_t* face;
        LONG height;
        LONG weight;
        LONG cell;
    };
    const Look looks[] = {{id_left_currency_text, L"MS Sans Serif", -16, FW_BOLD, 20},
                          {id_right_currency_value, L"System", -11, FW_BOLD, 16},
                          {id_currencies, L"Courier", -11, FW_NORMAL, 13},
                          {id_copyright, L"Small Fonts", -7, FW_NORMAL, 11}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.id);
        LOGFONTW font{};
        const auto handle =
            reinterpret_cast<HFONT>(::SendMessageW(control(look.id), WM_GETFONT, 0, 0));
        ASSERT_NE(::GetObjectW(handle, sizeof font, &font), 0);
        EXPECT_EQ(std::wstring(font.lfFaceName), look.face);
        EXPECT_EQ(font.lfHeight, look.height);
        EXPECT_EQ(font.lfWeight, look.weight);
        EXPECT_EQ(realised_font(control(look.id)).tmHeight, look.cell);
    }

    // The colour each control is painted in: what the window answers its colour messages.
    struct Colour {
        int id;
        UINT message;
        COLORREF background;
    };
    const Colour colours[] = {{id_left_currency_text, WM_CTLCOLOREDIT, silver},
                              {id_right_currency_value, WM_CTLCOLOREDIT, silver},
                              {id_conversie_factor, WM_CTLCOLOREDIT, yellow},
                              {id_label3, WM_CTLCOLORSTATIC, gray}};
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (const Colour& colour : colours) {
        SCOPED_TRACE(colour.id);
        const auto brush = reinterpret_cast<HBRUSH>(
            ::SendMessageW(window, colour.message, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(control(colour.id))));
        LOGBRUSH fill{};
        ASSERT_NE(::GetObjectW(brush, sizeof fill, &fill), 0);
        EXPECT_EQ(fill.lbColor, colour.background);
        EXPECT_EQ(::GetBkColor(dc), colour.background);
    }
    ::DeleteDC(dc);

    // What the window paints: the raised panel behind the amounts' row, the gray panels
    // under the fields, and the yellow band with the "x" and the arrow's head left and right
    // of the factor field.
    const Painting painting(window);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(painting.at(19, 16), gray);
    EXPECT_EQ(painting.at(20, 16), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(painting.at(22, 18), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(painting.at(388, 148), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(painting.at(389, 149), gray);
    EXPECT_EQ(painting.at(30, 30), gray);
    EXPECT_EQ(painting.at(375, 30), gray);
    EXPECT_EQ(painting.at(148, 96), yellow);
    EXPECT_EQ(painting.at(250, 120), yellow);
    EXPECT_EQ(painting.at(251, 96), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(painting.shows({148, 96, 172, 121}, text));
    EXPECT_TRUE(painting.shows({229, 96, 251, 121}, text));
    EXPECT_FALSE(painting.shows({148, 96, 251, 98}, text));
}

TEST_F(WindowTest, LayoutScalesWithTheMonitorsDpi) {
    const HWND window = window_->handle();
    // The text at 96 dpi, in the faces and sizes the layout is drawn in.
    const int fonted[] = {id_left_currency_text, id_left_currency_value, id_currencies, id_label3};
    std::vector<LONG> heights;
    for (const int id : fonted) {
        heights.push_back(realised_font(control(id)).tmHeight);
    }
    RECT suggested;
    ::GetWindowRect(window, &suggested);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    // (The window's frame is the system's at the window's real DPI; the layout inside it is
    // what the program answers for.)
    // The raised panel from (30, 24), 554 x 200 (369 x 133 at 1.5, rounded).
    const Painting painting(window);
    EXPECT_EQ(painting.at(29, 24), gray);
    EXPECT_EQ(painting.at(30, 24), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(painting.at(30 + 553, 24 + 199), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(painting.at(30 + 554, 24 + 200), gray);
    const RECT amount = place_in_client(window, control(id_left_currency_value));
    EXPECT_EQ(amount.left, 48);
    EXPECT_EQ(amount.top, 144);
    EXPECT_EQ(amount.right - amount.left, 152);  // 101 x 1.5, rounded
    LOGFONTW font{};
    ::GetObjectW(
        reinterpret_cast<HFONT>(::SendMessageW(control(id_left_currency_text), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    // Wine's bitmap "MS Sans Serif" has no bold face 24 pixels high: the scalable face of like
    // look is asked for the 96-dpi cell of 20 pixels, scaled.
    EXPECT_EQ(font.lfHeight, 30);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Microsoft Sans Serif");
    // The text grows with the fields: one and a half times its height at 96 dpi, in a
    // scalable face of like look where the bitmap face has no such size.
    for (std::size_t k = 0; k < std::size(fonted); ++k) {
        SCOPED_TRACE(fonted[k]);
        EXPECT_NEAR(realised_font(control(fonted[k])).tmHeight, heights[k] * 3 / 2.0, 1.0);
    }
    EXPECT_EQ(realised_font(control(id_currencies)).tmPitchAndFamily & TMPF_FIXED_PITCH, 0)
        << "the list keeps a fixed-pitch face";
    for (const int id : {id_label3, id_copyright}) {
        expect_fits_its_text(window, control(id));
    }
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

TEST(CheckDialogTest, OneButtonEnterClosesEscapeDoesNot) {
    Tcheck_form dialog;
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
    dialog.present({"  Check while file open procedure", "Error 2: File not found.",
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
    explicit ClosesTheDialog(const Tcheck_form& dialog)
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

HWND dialog_label(const Tcheck_form& dialog, int id) {
    return ::GetDlgItem(::GetDlgItem(dialog.handle(), id_check_panel1), id);
}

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
    Tcheck_form dialog;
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
        dialog.present(
            {"  Check while file open procedure", "Error 3: Path not found.", path, false});
    }
    const HWND label = dialog_label(dialog, id_vraag2);
    const std::vector<TextLine>& lines = dialog.shown_lines(id_vraag2);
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
        dialog.present({"  Check", "quillet.doc lost/altered", "  ", true});
    }
    ::GetClientRect(dialog.handle(), &client);
    EXPECT_EQ(client.right, 614);
    EXPECT_EQ(client.bottom, 142);
    EXPECT_EQ(dialog.shown_lines(id_vraag1).size(), 1u);
}

TEST(CheckDialogTest, TextsInAnyScriptAreDrawnInAFaceThatHasTheirLetters) {
    Tcheck_form dialog;
    // Cyrillic and Greek, which the bitmap face lacks, among letters it has.
    const std::string path =
        "Z:\\\xD0\x9A\xD1\x83\xD1\x80\xD1\x81\xD1\x8B "
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"
        "\\rates \xE2\x82\xAC.cfg";
    {
        const ClosesTheDialog user(dialog);
        dialog.present(
            {"  Check while file open procedure", "Error 2: File not found.", path, false});
    }
    const std::vector<TextLine>& lines = dialog.shown_lines(id_vraag2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(joined(lines), from_utf8(path));
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const auto label_font =
        reinterpret_cast<HFONT>(::SendMessageW(dialog_label(dialog, id_vraag2), WM_GETFONT, 0, 0));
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
