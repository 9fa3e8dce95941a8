#include "checkproc/check_form.h"

#include <array>

#include "checkproc/check_message.h"

namespace quillet {
namespace {

constexpr FontDefinition text_font{"MS Sans Serif", 13, false, 16};

constexpr std::array check_controls{
    ControlDefinition{.name = "Panel1",
                      .kind = ControlKind::panel,
                      .place = {4, 6, 605, 127},
                      .colour = button_face,
                      .bevel_outer = Bevel::lowered,
                      .bevel_inner = Bevel::raised,
                      .tab_order = 0},
    ControlDefinition{.name = "OKButton",
                      .kind = ControlKind::button,
                      .place = {213, 96, 82, 25},
                      .font = text_font,
                      .caption = "exit",
                      .tab_order = 1,
                      .tab_stop = true,
                      .default_button = true,
                      .modal_result = 1},
    ControlDefinition{.name = "ProgramIcon",
                      .kind = ControlKind::image,
                      .parent = "Panel1",
                      .place = {20, 22, 37, 37},
                      .stretch = true},
    // Room for two lines each, and more as the texts need; every caller replaces the
    // placeholders. The message breaks between words, the detail (a path) wherever its line
    // is full.
    ControlDefinition{.name = "L_vraag1",
                      .kind = ControlKind::label,
                      .parent = "Panel1",
                      .place = {76, 22, 517, 32},
                      .font = text_font,
                      .caption = "in te vullen tijdens runtime in te vullen tijdens runtime in "
                                 "te vullen tijdens runtime in te vullen tijdens runtime in te "
                                 "vullen tijdens runtime in te vullen tijdens runtime in te v",
                      .wrap = LineBreaks::words,
                      .grows = true},
    ControlDefinition{.name = "Comments",
                      .kind = ControlKind::label,
                      .parent = "Panel1",
                      .place = {8, 104, 5, 13},
                      .font = {"MS Sans Serif", 11, true, 13},
                      .wrap = LineBreaks::words,
                      .auto_size = true},
    ControlDefinition{.name = "Cbutton",
                      .kind = ControlKind::button,
                      .place = {336, 96, 77, 25},
                      .font = text_font,
                      .caption = "Cancel",
                      .tab_order = 2,
                      .tab_stop = true,
                      .cancel_button = true,
                      .modal_result = 2},
    ControlDefinition{.name = "L_vraag2",
                      .kind = ControlKind::label,
                      .parent = "Panel1",
                      .place = {76, 54, 517, 32},
                      .font = text_font,
                      .caption = "in te vullen tijdens runtime in te vullen tijdens runtime in "
                                 "te vullen tijdens runtime in te vullen tijdens runtime in te "
                                 "vullen tijdens runtime in te vullen tijdens runtime in te vul",
                      .wrap = LineBreaks::anywhere,
                      .grows = true},
};

static_assert(fonts_complete(text_font, check_controls));

// CheckControl names the controls in the definition's order, so that its value is the index
// of the control's entry.
constexpr bool named_in_order() {
    for (std::size_t k = 0; k < check_controls.size(); ++k) {
        if (name_of(static_cast<CheckControl>(k)) != check_controls[k].name) {
            return false;
        }
    }
    return name_of(static_cast<CheckControl>(check_controls.size())).empty();
}
static_assert(named_in_order());

}  // namespace

const FormDefinition check_form_definition{
    .name = "check_form",
    .caption = "   Check",
    .client_width = 614,
    .client_height = 142,
    .colour = button_face,
    .font = text_font,
    .system_menu = false,
    .position = FormPosition::screen_centre_first,
    .active_control = "Cbutton",
    .controls = check_controls,
};

namespace {

// The message's texts, and the buttons' captions whichever of them show.
void fill_in(CheckWindow& window, const CheckMessage& message) {
    window.set_caption(message.caption);
    window.set_text(CheckControl::L_vraag1, message.message);
    window.set_text(CheckControl::L_vraag2, message.detail);
    window.set_text(CheckControl::OKButton, "OK");
    window.set_text(CheckControl::Cbutton, "Cancel");
}

}  // namespace

void present(CheckWindow& window, const CheckMessage& message) {
    fill_in(window, message);
    window.hide(CheckControl::Cbutton);
    // The hidden cancel button was the dialog's active control, so the focus goes to the next
    // control in tab order that can take it, the OK button, whether or not the caller asked
    // for it.
    window.make_active(CheckControl::OKButton);
    window.show_modal();
}

bool ask(CheckWindow& window, const CheckMessage& message) {
    fill_in(window, message);
    window.show(CheckControl::Cbutton);
    // The dialog's own active control: answering with Enter keeps things as they are.
    window.make_active(CheckControl::Cbutton);
    return window.show_modal() == check_form_definition.control("OKButton").modal_result;
}

}  // namespace quillet
