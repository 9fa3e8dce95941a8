#pragma once

// The program's one message dialog on Win32, drawn from its definition
// (checkproc/check_form.h) by form_window.h. It has no behaviour of its own: the steps every
// message takes (checkproc's present()) fill in its texts through the CheckWindow seam, and
// it runs its modal loop; its buttons end the loop with their numbers.

#include <windows.h>

#include <string_view>
#include <vector>

#include "checkproc/check_form.h"
#include "win32/form_window.h"

namespace quillet::win32 {

class CheckFormWindow : public FormWindow, public CheckWindow {
  public:
    // The dialog, hidden, with the picture it carries until the program's icon is loaded into
    // it. Its window is made when it is first filled in: most runs never show the dialog, and
    // made at start-up it cost a tenth of the start (bench/wine-startup.md).
    CheckFormWindow();
    ~CheckFormWindow() override;

    using FormWindow::control;
    // A control of the dialog; null before the window is made.
    HWND control(CheckControl control) const;

    // What a text label (L_vraag1, L_vraag2) shows, line by line. A text longer than its
    // label's two lines makes the dialog taller, up to the screen's height.
    const std::vector<TextLine>& shown_lines(CheckControl control) const;

    // The picture left of the texts, which the dialog owns (its window icons: set_icons).
    void set_picture(HICON picture);

    // CheckWindow. Enter presses the default button; Escape the cancel one while it shows.
    void set_caption(std::string_view text) override;
    void set_text(CheckControl control, std::string_view text) override;
    void hide(CheckControl control) override;
    void show(CheckControl control) override;
    void make_active(CheckControl control) override;
    int show_modal() override;

  private:
    LRESULT respond(HWND window, UINT message, WPARAM w, LPARAM l) override;
    const ControlDefinition& entry(CheckControl control) const;

    CheckControl active_ = CheckControl::OKButton;
};

}  // namespace quillet::win32
