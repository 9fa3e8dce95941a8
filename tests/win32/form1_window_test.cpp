// The converter window on Win32 in the test's own process, under Wine on Xvfb, with its logic
// on a real table: the events as the system delivers them (the change inside the program's
// write, one exit per focus move, none when a box opens, the focus back after it, the list's
// picks from the user only, Alt+X seen before the control) and what a name field refuses. How
// it is drawn is form_window_test.cpp's.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/locations.h"
#include "converter/form1.h"
#include "converter/form1_definition.h"
#include "session.h"
#include "table/current_record.h"
#include "test_support.h"
#include "win32/dpi.h"
#include "win32/field_length.h"
#include "win32/form1_window.h"
#include "win32/texts.h"
#include "window_test_support.h"

namespace quillet::win32 {
namespace {

using quillet::test::record;
using test::HeldKey;
using test::put_on_clipboard;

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
// amount; saves (the session's) and refills are counted.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session_ = std::make_unique<quillet::test::Session<Form1Window>>(
            record("NLG", "EUR", "0.45") + record("DEM", "EUR", "0.5") +
            record("USD", "EUR", "0.9"));
        session_->start();
        list_procedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(control(Control::CB_currencies), GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(counting_list)));
        window().show();
        pump();
        list_resets = 0;
        saves_before_ = session_->saves();
    }
    void TearDown() override {
        if (window().window() != nullptr) {
            ::SetWindowLongPtrW(control(Control::CB_currencies), GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(list_procedure));
        }
        session_.reset();
    }

    Form1Window& window() { return session_->window; }
    HWND control(Control field) { return window().control(field); }
    // The saves since the window showed.
    int saves() const { return session_->saves() - saves_before_; }
    bool pump(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
        return test::pump([this](MSG& message) { return window().preview(message); }, time);
    }
    void focus(Control field) {
        ::SetFocus(control(field));
        pump(std::chrono::milliseconds(30));
    }
    // What the user types: each character as the keyboard delivers it.
    void type(Control field, std::wstring_view keys) {
        for (const wchar_t key : keys) {
            ::SendMessageW(control(field), WM_CHAR, key, 1);
        }
    }
    void select_all(Control field) { ::SendMessageW(control(field), EM_SETSEL, 0, -1); }
    void post_key(HWND to, UINT message, WPARAM key, LPARAM flags = 1) {
        ::PostMessageW(to, message, key, flags);
        ::PostMessageW(to, message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, key,
                       flags | (1u << 30) | (1u << 31));
    }
    std::wstring text(Control field) { return window_text(control(field)); }

    std::unique_ptr<quillet::test::Session<Form1Window>> session_;
    int saves_before_ = 0;
};

TEST_F(WindowTest, OpensWithTheLeftAmountSelectedAndProgramWritesShowTheStart) {
    EXPECT_EQ(::GetFocus(), control(Control::E_left_currency_value));
    DWORD start = 1;
    DWORD end = 0;
    ::SendMessageW(control(Control::E_left_currency_value), EM_GETSEL,
                   reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);  // "    0.000": typing replaces it

    // A name typed past the field's width shows its end; the program's write shows the start.
    focus(Control::E_right_currency_text);
    select_all(Control::E_right_currency_text);
    type(Control::E_right_currency_text, L"Europaeische Waehrungseinheit der Gemeinschaft");
    EXPECT_GT(::SendMessageW(control(Control::E_right_currency_text), EM_GETFIRSTVISIBLELINE, 0, 0),
              0);
    session_->form->write_field(Control::E_right_currency_text, "Deutsche Mark der Bundesrepublik");
    EXPECT_EQ(text(Control::E_right_currency_text), L"Deutsche Mark der Bundesrepublik");
    EXPECT_EQ(::SendMessageW(control(Control::E_right_currency_text), EM_GETFIRSTVISIBLELINE, 0, 0),
              0);
    // The change event ran inside the write: the name already holds the new text.
    EXPECT_EQ(right_currency_text, "Deutsche Mark der Bundesrepublik");
}

TEST_F(WindowTest, LeavingANameFieldIsOneExitAndABoxOpeningIsNone) {
    focus(Control::E_left_currency_text);
    list_resets = 0;
    select_all(Control::E_left_currency_text);
    type(Control::E_left_currency_text, L"Gulden");
    focus(Control::E_right_currency_text);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(list_resets, 1);
    EXPECT_EQ(session_->table().substr(0, 24), "------------\r\nGulden\r\nEU");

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
    window().warn("The number typed is too large.");
    answer.join();
    pump();
    EXPECT_EQ(::GetFocus(), control(Control::E_right_currency_text));
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(list_resets, 1);

    // A window outside the converter window taking the focus is no exit either.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                         50, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(other);
    ::SetFocus(other);
    pump();
    EXPECT_EQ(list_resets, 1);
    ::DestroyWindow(other);
}

TEST_F(WindowTest, TabIntoANameFieldSelectsItsWholeTextAcrossTheRefill) {
    // A right name of its own for the pair on show, so that the refill changes that field.
    focus(Control::E_right_currency_text);
    select_all(Control::E_right_currency_text);
    type(Control::E_right_currency_text, L"GBP");
    focus(Control::E_left_currency_text);
    list_resets = 0;
    // Tab from one name to the other: the exit refills the list and writes every field, the
    // one receiving the focus too, and typing still replaces that field's whole text.
    post_key(control(Control::E_left_currency_text), WM_KEYDOWN, VK_TAB);
    pump();
    ASSERT_EQ(::GetFocus(), control(Control::E_right_currency_text));
    EXPECT_EQ(list_resets, 1);
    type(Control::E_right_currency_text, L"Z");
    EXPECT_EQ(text(Control::E_right_currency_text), L"Z");

    // Shift+Tab back into the left name, the same.
    {
        const HeldKey shift(VK_SHIFT);
        post_key(control(Control::E_right_currency_text), WM_KEYDOWN, VK_TAB);
        pump();
    }
    ASSERT_EQ(::GetFocus(), control(Control::E_left_currency_text));
    EXPECT_EQ(list_resets, 2);
    type(Control::E_left_currency_text, L"Y");
    EXPECT_EQ(text(Control::E_left_currency_text), L"Y");
    EXPECT_EQ(session_->table().substr(0, 22), "------------\r\nNLG\r\nZ\r\n");
}

TEST_F(WindowTest, NameFieldsHoldOnlyWhatTheTableCanStore) {
    focus(Control::E_left_currency_text);
    select_all(Control::E_left_currency_text);
    // "e" and a combining acute compose to "é"; the rouble sign and an emoji (two UTF-16
    // units) are refused where they are typed; the euro sign has a byte and goes in.
    type(Control::E_left_currency_text, L"Cafe\u0301 \u20BD\U0001F4B6\u20AC");
    EXPECT_EQ(text(Control::E_left_currency_text), L"Caf\u00E9 \u20AC");
    EXPECT_EQ(left_currency_text, "Caf\xE9 \x80");

    // A paste goes in without what cannot be stored: composed first, then filtered.
    put_on_clipboard(window().window(), L"|x\u20B9y\u5186z\u200Be\u0301");
    // Ctrl+V, as the keyboard delivers it to the field.
    ::SendMessageW(control(Control::E_left_currency_text), WM_CHAR, 0x16, 1);
    EXPECT_EQ(text(Control::E_left_currency_text), L"Caf\u00E9 \u20AC|xyz\u00E9");

    // Every other way in is filtered alike, the caret after what went in: Shift+Insert, which
    // the edit control pastes without a WM_PASTE; text put in place of the selection, as an
    // input method does; and another program's WM_SETTEXT.
    put_on_clipboard(window().window(), L"\u042E\u0430\u043D\u044C \u5143 \u20AC");
    select_all(Control::E_left_currency_text);
    {
        const HeldKey shift(VK_SHIFT);
        ::SendMessageW(control(Control::E_left_currency_text), WM_KEYDOWN, VK_INSERT, 1);
    }
    EXPECT_EQ(text(Control::E_left_currency_text), L"  \u20AC");
    EXPECT_EQ(left_currency_text, "  \x80");
    type(Control::E_left_currency_text, L"!");
    EXPECT_EQ(text(Control::E_left_currency_text), L"  \u20AC!");
    ::SendMessageW(control(Control::E_left_currency_text), EM_SETSEL, 0, 0);
    ::SendMessageW(control(Control::E_left_currency_text), EM_REPLACESEL, TRUE,
                   reinterpret_cast<LPARAM>(L"\u0420\u0443\u0431$"));
    EXPECT_EQ(text(Control::E_left_currency_text), L"$  \u20AC!");
    ::SendMessageW(control(Control::E_left_currency_text), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"Yuan \u5143"));
    EXPECT_EQ(text(Control::E_left_currency_text), L"Yuan ");
    EXPECT_EQ(left_currency_text, "Yuan ");

    // The amount fields are left alone: what is no number there turns into "0".
    focus(Control::E_left_currency_value);
    select_all(Control::E_left_currency_value);
    type(Control::E_left_currency_value, L"\u20BD");
    EXPECT_EQ(text(Control::E_left_currency_value), L"0");
}

TEST_F(WindowTest, NoFieldGrowsPastItsLimitWhateverWayTheTextComesIn) {
    const std::wstring longest = L"0." + std::wstring(field_length_limit - 3, L'0') + L"5";
    const std::wstring too_long = longest + L"5";
    COMBOBOXINFO list{};
    list.cbSize = sizeof list;
    ASSERT_TRUE(::GetComboBoxInfo(control(Control::CB_currencies), &list));
    for (const HWND field :
         {control(Control::E_left_currency_value), control(Control::E_left_currency_text),
          control(Control::E_conversie_factor), list.hwndItem}) {
        SCOPED_TRACE(::GetDlgCtrlID(field == list.hwndItem ? ::GetParent(field) : field));
        ::SetFocus(field);
        pump(std::chrono::milliseconds(30));
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        ::SendMessageW(field, WM_CHAR, L'4', 1);
        ::SendMessageW(field, EM_SETSEL, 0, 1);
        const std::wstring before = window_text(field);
        const std::string right_amount = window().text(Control::E_right_currency_value);
        const std::string left_name = left_currency_text;
        const auto unchanged = [&] {
            EXPECT_EQ(window_text(field), before);
            const auto selection = ::SendMessageW(field, EM_GETSEL, 0, 0);
            EXPECT_EQ(LOWORD(selection), 0);
            EXPECT_EQ(HIWORD(selection), 1);
            // The converter never saw the longer text.
            EXPECT_EQ(window().text(Control::E_right_currency_value), right_amount);
            EXPECT_EQ(left_currency_text, left_name);
        };

        // Pasted by Ctrl+V, by Shift+Insert (no WM_PASTE), put in place of the selection, or
        // written by another program: refused as a whole, the text and selection kept.
        put_on_clipboard(window().window(), too_long);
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
        put_on_clipboard(window().window(), longest);
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        ::SendMessageW(field, WM_CHAR, 0x16, 1);
        EXPECT_EQ(window_text(field), longest);
        ::SendMessageW(field, WM_CHAR, L'7', 1);
        EXPECT_EQ(window_text(field), longest);
    }
}

TEST_F(WindowTest, TheListChangesOnlyForTheUser) {
    // The program's own selection and text run no change.
    window().select_list_entry(2);
    window().set_list_text("Click to choose currencies");
    pump();
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(current_record, 1);

    // Typing in the text part keeps the pair on show; Enter there picks nothing.
    focus(Control::CB_currencies);
    const HWND text_part = ::GetFocus();
    ::SendMessageW(text_part, EM_SETSEL, 0, -1);
    ::SendMessageW(text_part, WM_CHAR, L'U', 1);
    pump();
    EXPECT_EQ(text(Control::CB_currencies), L"U");
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text(Control::E_left_currency_text), L"NLG");
    post_key(text_part, WM_KEYDOWN, VK_RETURN);
    pump();
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text(Control::E_left_currency_text), L"NLG");

    // A step down the closed list is a pick, reported once.
    window().select_list_entry(0);
    list_resets = 0;
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    pump();
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(text(Control::E_left_currency_text), L"DEM");
    EXPECT_EQ(text(Control::E_right_currency_value), L"    0.000");
}

TEST_F(WindowTest, AListOpenedMovedInAndCancelledShowsWhatItShowedBefore) {
    focus(Control::CB_currencies);
    const HWND text_part = ::GetFocus();
    post_key(text_part, WM_KEYDOWN, VK_F4);
    pump();
    ASSERT_NE(::SendMessageW(control(Control::CB_currencies), CB_GETDROPPEDSTATE, 0, 0), 0);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    pump();
    post_key(text_part, WM_KEYDOWN, VK_ESCAPE);
    pump();
    EXPECT_EQ(::SendMessageW(control(Control::CB_currencies), CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(text(Control::CB_currencies), L"Click to choose currencies");
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(text(Control::E_left_currency_text), L"NLG");
    EXPECT_EQ(saves(), 0);

    // Opened again and closed on an entry, it picks that entry.
    post_key(text_part, WM_KEYDOWN, VK_F4);
    pump();
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_DOWN);
    post_key(text_part, WM_KEYDOWN, VK_RETURN);
    pump();
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(text(Control::E_left_currency_text), L"DEM");
}

TEST_F(WindowTest, AltXIsSeenBeforeTheControlAndEndsTheLoopOnce) {
    focus(Control::E_left_currency_text);
    select_all(Control::E_left_currency_text);
    type(Control::E_left_currency_text, L"ATS");
    // X alone goes to the field; with Alt the window takes it before the field does.
    post_key(control(Control::E_left_currency_text), WM_SYSKEYDOWN, 'X', 1 | (1 << 29));
    EXPECT_TRUE(pump());
    EXPECT_EQ(text(Control::E_left_currency_text), L"ATS");
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(session_->table().substr(0, 21), "------------\r\nATS\r\nEU");
    // A close that follows saves nothing more, and neither does the window going.
    ::SendMessageW(window().window(), WM_CLOSE, 0, 0);
    session_->form.reset();
    ::DestroyWindow(window().window());
    EXPECT_EQ(saves(), 1);
}

// The menu the window pops up, read inside the program's own process (another program cannot
// read a menu's entries under Wine): each entry's text with its shortcut, whether it is
// greyed, and separators; then it is closed without a choice.
std::vector<std::wstring> popped_up_menu;

void CALLBACK read_and_close_menu(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (popup == nullptr || !::IsWindowVisible(popup)) {
        return;
    }
    ::KillTimer(nullptr, timer);
    const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int k = 0; k < ::GetMenuItemCount(menu); ++k) {
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION);
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(k), text, 128, MF_BYPOSITION);
        popped_up_menu.push_back((state & MF_SEPARATOR) != 0
                                     ? L"--"
                                     : std::wstring(text) +
                                           ((state & MF_GRAYED) != 0 ? L" (disabled)" : L""));
    }
    ::EndMenu();
}

TEST_F(WindowTest, TheMenuShowsEachCommandWithItsShortcut) {
    for (const UINT key : {UINT{VK_APPS}, UINT{VK_F10}}) {
        popped_up_menu.clear();
        ::SetTimer(nullptr, 0, 20, read_and_close_menu);
        focus(Control::CB_currencies);
        const bool system_key = key == VK_F10;
        if (system_key) {
            // Shift+F10: a key the system sends as a system key.
            BYTE keys[256] = {};
            ::GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            ::SetKeyboardState(keys);
        }
        post_key(control(Control::CB_currencies), system_key ? WM_SYSKEYDOWN : WM_KEYDOWN, key);
        pump();
        if (system_key) {
            BYTE keys[256] = {};
            ::GetKeyboardState(keys);
            keys[VK_SHIFT] = 0;
            ::SetKeyboardState(keys);
        }
        EXPECT_EQ(popped_up_menu,
                  (std::vector<std::wstring>{L"New pair\tCtrl+N", L"Remove pair\tCtrl+Shift+Del",
                                             L"Move pair up\tCtrl+Shift+Up (disabled)",
                                             L"Move pair down\tCtrl+Shift+Down", L"--",
                                             L"User guide\tF1"}))
            << "key " << key;
    }
}

TEST_F(WindowTest, ARightClickOnTheListOrTheBackgroundOffersTheCommands) {
    // What the system sends for a right click: the window under the pointer, and where it is.
    RECT list;
    ::GetWindowRect(control(Control::CB_currencies), &list);
    const LPARAM at = MAKELPARAM(list.left + 5, list.top + 5);
    COMBOBOXINFO inside{};
    inside.cbSize = sizeof inside;
    ASSERT_TRUE(::GetComboBoxInfo(control(Control::CB_currencies), &inside));
    const HWND text_part = inside.hwndItem;
    for (const HWND clicked : {text_part, window().window()}) {
        popped_up_menu.clear();
        ::SetTimer(nullptr, 0, 20, read_and_close_menu);
        ::PostMessageW(clicked, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(clicked), at);
        pump();
        EXPECT_EQ(popped_up_menu,
                  (std::vector<std::wstring>{L"New pair\tCtrl+N", L"Remove pair\tCtrl+Shift+Del",
                                             L"Move pair up\tCtrl+Shift+Up (disabled)",
                                             L"Move pair down\tCtrl+Shift+Down", L"--",
                                             L"User guide\tF1"}))
            << (clicked == text_part ? "the list" : "the background");
    }
}

TEST_F(WindowTest, TheCloseBoxSavesOnceAndEndsTheLoop) {
    type(Control::E_left_currency_text, L"ATS");
    ::SendMessageW(window().window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(pump());
    ::SendMessageW(window().window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(list_resets, 0);
}

// The list is filled with the drop-down part's redrawing off: open, it shows the list's font,
// entries of their height and a scroll bar fitted to a fill longer than it shows; a refill
// that fits hides the scroll bar.
TEST(WindowListTest, TheOpenListShowsItsFontAndAScrollBarFittedToItsEntries) {
    std::string table;
    for (int i = 1; i <= 30; ++i) {
        table += record("C" + std::to_string(i), "EUR", "1.5");
    }
    quillet::test::Session<Form1Window> session(table);
    session.start();
    session.window.show();
    const auto pump = [&session] {
        test::pump([&session](MSG& message) { return session.window.preview(message); },
                   std::chrono::milliseconds(150));
    };
    pump();

    const HWND list = session.window.control(Control::CB_currencies);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(::GetComboBoxInfo(list, &parts));
    const auto scroll_bar_shown = [&parts] {
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        EXPECT_TRUE(::GetScrollBarInfo(parts.hwndList, OBJID_VSCROLL, &bar));
        return (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
    };
    const auto scroll_range = [&parts] {
        SCROLLINFO range{};
        range.cbSize = sizeof range;
        range.fMask = SIF_RANGE | SIF_PAGE;
        ::GetScrollInfo(parts.hwndList, SB_VERT, &range);
        return std::pair{range.nMax, range.nPage};
    };
    const auto drop_down = [&](bool open) {
        ::SendMessageW(list, CB_SHOWDROPDOWN, open ? TRUE : FALSE, 0);
        pump();
        EXPECT_EQ(::IsWindowVisible(parts.hwndList) != FALSE, open);
    };

    ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 30);
    for (const auto& [index, expected] :
         {std::pair{0, L" C1       <--> EUR          "}, {29, L" C30      <--> EUR          "}}) {
        wchar_t line[64] = {};
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(line));
        EXPECT_EQ(std::wstring(line), expected);
    }
    EXPECT_FALSE(::IsWindowVisible(parts.hwndList));

    drop_down(true);
    const ControlDefinition& entry = form1_definition.control("CB_currencies");
    test::expect_font(parts.hwndList, form1_definition.font_of(entry), system_dpi());
    EXPECT_EQ(::SendMessageW(parts.hwndList, LB_GETITEMHEIGHT, 0, 0),
              scaled(entry.item_height, system_dpi()));
    EXPECT_TRUE(scroll_bar_shown());
    // The whole list in its range, a page of no more than the entries the drop-down shows.
    const auto [last, page] = scroll_range();
    EXPECT_EQ(last, 29);
    EXPECT_GE(page, 1u);
    EXPECT_LE(page, static_cast<UINT>(entry.drop_down_count));
    drop_down(false);

    session.window.set_list_entries({"A", "B", "C"});
    EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(::IsWindowVisible(parts.hwndList));
    drop_down(true);
    EXPECT_FALSE(scroll_bar_shown());
    drop_down(false);
}

}  // namespace
}  // namespace quillet::win32
