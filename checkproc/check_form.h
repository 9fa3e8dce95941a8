#pragma once

// The check dialog: its definition, the seam a front-end's dialog window implements, and the
// steps every message takes through it. The dialog has no behaviour of its own; the steps
// fill in its texts, hide its second button and show it modally.

#include <string_view>

#include "base/form_definition.h"

namespace quillet {

struct CheckMessage;

// The dialog as its front-ends draw it, its seven controls in declaration order.
extern const FormDefinition check_form_definition;

// The dialog's controls, in the definition's order: a value is the index of its control's
// entry, which the definition checks where it is compiled.
enum class CheckControl { Panel1, OKButton, ProgramIcon, L_vraag1, Comments, Cbutton, L_vraag2 };

constexpr std::string_view name_of(CheckControl control) {
    switch (control) {
        case CheckControl::Panel1:
            return "Panel1";
        case CheckControl::OKButton:
            return "OKButton";
        case CheckControl::ProgramIcon:
            return "ProgramIcon";
        case CheckControl::L_vraag1:
            return "L_vraag1";
        case CheckControl::Comments:
            return "Comments";
        case CheckControl::Cbutton:
            return "Cbutton";
        case CheckControl::L_vraag2:
            return "L_vraag2";
    }
    return {};
}

class CheckWindow {
  public:
    virtual ~CheckWindow() = default;

    // Texts in UTF-8.
    virtual void set_caption(std::string_view text) = 0;
    virtual void set_text(CheckControl control, std::string_view text) = 0;
    virtual void hide(CheckControl control) = 0;
    virtual void show(CheckControl control) = 0;
    virtual void make_active(CheckControl control) = 0;
    // Shows the dialog modally and returns, with the button's modal result, when the user
    // has closed it.
    virtual int show_modal() = 0;
};

// Fills in the dialog for the message as every caller does, shows it and returns when the
// user has closed it: one visible button, "OK", which has the focus.
void present(CheckWindow& window, const CheckMessage& message);

// Fills in the dialog for a question (check_message.h, ask_check): both buttons, the focus on
// "Cancel". True when the user closed it with "OK".
bool ask(CheckWindow& window, const CheckMessage& message);

}  // namespace quillet
