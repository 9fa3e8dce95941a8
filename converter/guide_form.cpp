/*
 * Describes the user guide's window as constant data: one read-only text field that fills the
 * window and has the focus from the start.
 */
#include "converter/guide_form.h"

#include <array>

namespace quillet {
namespace {

// Wide enough for the guide's lines of 76 characters beside the scroll bar.
constexpr FontDefinition guide_font{"Courier", 13, false, 16, Pitch::fixed};
constexpr Colour white{Colour::Source::rgb, 255, 255, 255};

constexpr std::array guide_controls{
    ControlDefinition{.name = guide_text,
                      .kind = ControlKind::edit,
                      .place = {8, 8, 664, 448},
                      .colour = white,
                      .font = guide_font,
                      .read_only_lines = true,
                      .tab_order = 0,
                      .tab_stop = true,
                      .accessible_name = "User guide"},
};

// Stops the build if the font check fails for this window.
static_assert(fonts_complete(guide_font, guide_controls));

}  // namespace

// The client area leaves a margin of 8 around the text: 8 + 664 + 8 = 680 across and 8 + 448 + 8 =
// 464 down. Change both sizes together.
const FormDefinition guide_form_definition{
    .name = "guide_form",
    .caption = "Quillet user guide",
    .client_width = 680,
    .client_height = 464,
    .colour = button_face,
    .font = guide_font,
    .position = FormPosition::screen_centre,
    .active_control = guide_text,
    .controls = guide_controls,
};

}  // namespace quillet
