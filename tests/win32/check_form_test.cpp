// The check dialog on Win32 in the test's own process, under Wine on Xvfb: one button, which
// Enter presses and Escape does not; a long path shown whole, the dialog growing for it; texts
// in any script in faces that have their letters. How it is drawn is form_window_test.cpp's.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "checkproc/check_form.h"
#include "checkproc/check_message.h"
#include "test_support.h"
#include "win32/check_form.h"
#include "window_test_support.h"

namespace quillet::win32 {
namespace {

using test::place_in_client;

TEST(CheckDialogTest, OneButtonEnterClosesEscapeDoesNot) {
    const FormDefinition& form = check_form_definition;
    CheckFormWindow dialog;
    std::wstring seen_caption;
    std::wstring seen_detail;
    std::atomic<bool> escape_kept_it{false};
    bool ok_visible = false;
    bool cancel_visible = true;
    bool ok_focused = false;
    std::thread user([&] {
        for (int tries = 0; tries < 400 && !::IsWindowVisible(dialog.window()); ++tries) {
            ::Sleep(10);
        }
        const HWND window = dialog.window();
        seen_caption = window_text(window);
        seen_detail = window_text(::GetDlgItem(window, control_id(form, "L_vraag2")));
        const HWND ok = ::GetDlgItem(window, control_id(form, "OKButton"));
        ok_visible = ::IsWindowVisible(ok);
        cancel_visible = ::IsWindowVisible(::GetDlgItem(window, control_id(form, "Cbutton")));
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
        ok_focused = info.hwndFocus == ok;
        ::PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 1);
        ::Sleep(300);
        escape_kept_it = ::IsWindowVisible(window) != 0;
        ::PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_RETURN, 1);
    });
    // Paths are UTF-8, and shown as the system names them.
    present(dialog, {"  Check while file open procedure", "Error 2: File not found.",
                     "C:\\n\xC3\xB6"
                     "dir\\\xE2\x82\xAC.cfg"});
    user.join();
    EXPECT_EQ(seen_caption, L"  Check while file open procedure");
    EXPECT_EQ(seen_detail, L"C:\\n\u00F6dir\\\u20AC.cfg");
    EXPECT_TRUE(ok_visible);
    EXPECT_FALSE(cancel_visible);
    EXPECT_TRUE(ok_focused);
    EXPECT_TRUE(escape_kept_it);
    EXPECT_FALSE(::IsWindowVisible(dialog.window()));
}

// Presses Enter in the check dialog once it shows, from another thread, as the user would.
class ClosesTheDialog {
  public:
    explicit ClosesTheDialog(const CheckFormWindow& dialog)
        : user_([&dialog] {
              for (int tries = 0; tries < 400 && (dialog.window() == nullptr ||
                                                  !::IsWindowVisible(dialog.window()));
                   ++tries) {
                  ::Sleep(10);
              }
              ::PostMessageW(dialog.control(CheckControl::OKButton), WM_KEYDOWN, VK_RETURN, 1);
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
    const std::string path = quillet::test::long_path("C:\\Program Files\\Quillet", '\\');
    {
        const ClosesTheDialog user(dialog);
        present(dialog, {"  Check while file open procedure", "Error 3: Path not found.", path});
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
    const RECT below = place_in_client(dialog.window(), label);
    EXPECT_GE(place_in_client(dialog.window(), dialog.control(CheckControl::OKButton)).top,
              below.bottom);
    RECT client;
    ::GetClientRect(dialog.window(), &client);
    EXPECT_GT(client.bottom, check_form_definition.client_height);

    // A short message afterwards: the dialog as it was laid out.
    {
        const ClosesTheDialog user(dialog);
        present(dialog, {"  Check", "quillet.doc lost/altered", "  "});
    }
    ::GetClientRect(dialog.window(), &client);
    EXPECT_EQ(client.right, check_form_definition.client_width);
    EXPECT_EQ(client.bottom, check_form_definition.client_height);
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
        present(dialog, {"  Check while file open procedure", "Error 2: File not found.", path});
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

}  // namespace
}  // namespace quillet::win32
