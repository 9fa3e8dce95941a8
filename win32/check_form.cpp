/*
 * Puts the message dialog's texts, buttons and result behind calls that name a control by its
 * CheckControl value. The window is made by the first call that needs it. Callers fill in the
 * texts, hide or show controls and choose the active one, then call show_modal, whose loop ends
 * through the modal_result_ that respond sets.
 */
#include "win32/check_form.h"

#include "win32/texts.h"

namespace quillet::win32 {

CheckFormWindow::CheckFormWindow() : FormWindow(check_form_definition, Kind::dialog) {
    active_ = static_cast<CheckControl>(form().index_of(form().control(form().active_control)));
}

CheckFormWindow::~CheckFormWindow() {
    // Called here because, once this destructor is done, a virtual call from FormWindow no longer
    // reaches this class's respond().
    destroy();
}

const ControlDefinition& CheckFormWindow::entry(CheckControl which) const {
    // The enumerators must keep the order of the definition's controls: value 2 means controls[2],
    // with no range check.
    return form().controls[static_cast<std::size_t>(which)];
}

HWND CheckFormWindow::control(CheckControl which) const {
    return control(entry(which));
}

const std::vector<TextLine>& CheckFormWindow::shown_lines(CheckControl which) const {
    return FormWindow::shown_lines(entry(which));
}

void CheckFormWindow::set_picture(HICON picture) {
    FormWindow::set_picture(entry(CheckControl::ProgramIcon), picture);
}

void CheckFormWindow::set_caption(std::string_view text) {
    ::SetWindowTextW(made(), from_utf8(text).c_str());
}

void CheckFormWindow::set_text(CheckControl which, std::string_view text) {
    // Must come before control(which), which is null until the window exists.
    made();
    ::SetWindowTextW(control(which), from_utf8(text).c_str());
}

void CheckFormWindow::hide(CheckControl which) {
    made();
    ::ShowWindow(control(which), SW_HIDE);
}

void CheckFormWindow::show(CheckControl which) {
    made();
    ::ShowWindow(control(which), SW_SHOWNA);
}

void CheckFormWindow::make_active(CheckControl which) {
    active_ = which;
}

int CheckFormWindow::show_modal() {
    made();
    arrange();
    // Follows arrange() because a long text can make the dialog taller, and its position depends
    // on the final size.
    place_on_screen();
    return run_modal(control(active_));
}

LRESULT CheckFormWindow::respond(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND: {
            // A button ends the dialog with its number while it shows. The dialog manager
            // sends Escape as IDCANCEL: it presses the cancel button, only while it is visible.
            const int id = LOWORD(w);
            for (const ControlDefinition& button : form().controls) {
                const HWND shown = control(button);
                if (button.kind == ControlKind::button &&
                    (id == control_id(form(), button.name) ||
                     (id == IDCANCEL && button.cancel_button)) &&
                    ::IsWindowVisible(shown)) {
                    modal_result_ = button.modal_result;
                }
            }
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcW(window, message, w, l);
}

}  // namespace quillet::win32
