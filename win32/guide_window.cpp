/*
 * Shows a text in a modal dialog whose window is made at its first use and serves later calls too:
 * each call replaces the text, scrolls it to its start and places the window, then waits for Enter
 * or Escape.
 */
#include "win32/guide_window.h"

#include "converter/guide_form.h"
#include "win32/texts.h"

namespace quillet::win32 {

GuideWindow::GuideWindow() : FormWindow(guide_form_definition, Kind::dialog) {}

GuideWindow::~GuideWindow() {
    // Done while this class's respond() still exists, since it is pure virtual in the base.
    destroy();
}

void GuideWindow::show_guide(std::string_view text) {
    made();
    const HWND shown = control(guide_text);
    ::SetWindowTextW(shown, from_utf8(text).c_str());
    ::SendMessageW(shown, EM_SETSEL, 0, 0);
    ::SendMessageW(shown, EM_SCROLLCARET, 0, 0);
    place_on_screen();
    run_modal(shown);
}

LRESULT GuideWindow::respond(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            // Enter and Escape, which the dialog manager sends as IDOK and IDCANCEL.
            if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
                modal_result_ = LOWORD(w);
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, w, l);
}

}  // namespace quillet::win32
