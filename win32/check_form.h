#pragma once

// The program's one message dialog on Win32. It has no behaviour of its own: each caller fills
// in its texts, it is shown modally over whatever window of the program is active, and the
// caller decides what follows.

#include <windows.h>

#include <string>
#include <vector>

#include "win32/toolkit.h"

namespace quillet {
struct CheckMessage;
}

namespace quillet::win32 {

class Tcheck_form : public WindowObject {
  public:
    // The dialog, hidden, with the picture it carries until the program's icon is loaded into
    // it. Its window is made when it first shows: most runs never show it, and start-up need
    // not wait for it.
    Tcheck_form();
    ~Tcheck_form() override;
    Tcheck_form(const Tcheck_form&) = delete;
    Tcheck_form& operator=(const Tcheck_form&) = delete;

    // The dialog's window once it has shown; null before.
    HWND handle() const { return window_; }

    // Fills in the dialog as every caller does (texts in UTF-8), shows it modally and returns
    // when the user has closed it: one visible button, "OK", which has the focus; Enter
    // closes it, Escape does not while the cancel button is hidden.
    void present(const CheckMessage& message);

    // What a text label (id_vraag1, id_vraag2) shows, line by line. A text longer than its
    // label's two lines makes the dialog taller, up to the screen's height.
    const std::vector<TextLine>& shown_lines(int id) const;

    // The picture left of the texts, and the window icon; the dialog owns both.
    void set_picture(HICON picture);
    void set_icon(HICON big, HICON small);

    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) override;

  private:
    void create_window();
    HWND create(const wchar_t* kind, const wchar_t* text, DWORD style, HWND parent, int id,
                RECT layout);
    void lay_out(UINT dpi) override;
    // The texts broken into lines, and the controls and the window placed for them.
    void arrange();
    // Runs the dialog's own message loop until a button ends it.
    int run_modal();

    struct Placed {
        HWND window;
        RECT layout;
    };

    HWND panel_ = nullptr;
    HWND ok_ = nullptr;
    HWND cancel_ = nullptr;
    Placed placed_[7]{};
    int placed_count_ = 0;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT text_font_ = nullptr;
    HFONT comments_font_ = nullptr;
    FallbackFonts text_fonts_;
    std::vector<TextLine> lines_[2];
    HICON picture_ = nullptr;
    bool own_picture_ = false;
    HICON big_icon_ = nullptr;
    HICON small_icon_ = nullptr;
    bool placed_on_screen_ = false;
    int result_ = 0;
};

}  // namespace quillet::win32
