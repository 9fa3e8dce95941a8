#pragma once

// The program's one message dialog on Win32, drawn from its definition
// (checkproc/check_form.h). It has no behaviour of its own: the steps every message takes
// (checkproc's present()) fill in its texts through the CheckWindow seam, and it draws them
// and runs its modal loop.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checkproc/check_form.h"
#include "win32/toolkit.h"

namespace quillet::win32 {

class CheckFormWindow : public WindowObject, public CheckWindow {
  public:
    // The dialog, hidden, with the picture it carries until the program's icon is loaded into
    // it. Its window is made when it is first filled in: most runs never show it, and start-up
    // need not wait for it.
    CheckFormWindow();
    ~CheckFormWindow() override;
    CheckFormWindow(const CheckFormWindow&) = delete;
    CheckFormWindow& operator=(const CheckFormWindow&) = delete;

    // The dialog's window once it has been filled in; null before.
    HWND handle() const { return window_; }
    // A control of the dialog; null before the window is made.
    HWND control(CheckControl control) const;

    // What a text label (L_vraag1, L_vraag2) shows, line by line. A text longer than its
    // label's two lines makes the dialog taller, up to the screen's height.
    const std::vector<TextLine>& shown_lines(CheckControl control) const;

    // The picture left of the texts, and the window icon; the dialog owns both.
    void set_picture(HICON picture);
    void set_icon(HICON big, HICON small);

    // CheckWindow. Enter presses the default button; Escape the cancel one while it shows.
    void set_caption(std::string_view text) override;
    void set_text(CheckControl control, std::string_view text) override;
    void hide(CheckControl control) override;
    void make_active(CheckControl control) override;
    int show_modal() override;

    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) override;

  private:
    // One control of the definition as the dialog draws it, in declaration order.
    struct Part {
        const ControlDefinition* entry = nullptr;
        Place place;  // in the dialog's client area, at 96 dpi
        int id = 0;
        HWND window = nullptr;
        std::size_t font = 0;  // in fonts_
        // The labels that draw their texts themselves: the lines they show.
        bool draws_text = false;
        std::vector<TextLine> lines;
    };

    void create_window();
    void create(Part& part);
    Part& part(CheckControl control) { return parts_[static_cast<std::size_t>(control)]; }
    const Part& part(CheckControl control) const {
        return parts_[static_cast<std::size_t>(control)];
    }
    Part& part_of_name(std::string_view name);
    void lay_out(UINT dpi) override;
    // The texts broken into lines, and the controls and the window placed for them.
    void arrange();

    std::vector<Part> parts_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The fonts of the definition, made for the DPI of the moment.
    FontSet fonts_;
    FallbackFonts text_fonts_;
    CheckControl active_ = CheckControl::OKButton;
    HICON picture_ = nullptr;
    bool own_picture_ = false;
    HICON big_icon_ = nullptr;
    HICON small_icon_ = nullptr;
    bool placed_on_screen_ = false;
    int result_ = 0;
};

}  // namespace quillet::win32
