#pragma once

// The converter window as its front-ends draw it: the window's settings and its fourteen
// controls, in the order the window declares them; and the names of the controls the handlers
// know.

#include <optional>
#include <string_view>

#include "base/form_definition.h"
#include "converter/window.h"

namespace quillet {

extern const FormDefinition form1_definition;

// The label start-up puts the footer caption in.
inline constexpr std::string_view footer_label = "L_copyright";

// The logic's name for the control of that name, for the controls the handlers know.
std::optional<Control> control_named(std::string_view name);

// The name of a control the handlers know; empty for none and other. The definition is
// checked against these names where it is compiled.
constexpr std::string_view name_of(Control control) {
    switch (control) {
        case Control::E_left_currency_text:
            return "E_left_currency_text";
        case Control::E_left_currency_value:
            return "E_left_currency_value";
        case Control::E_right_currency_text:
            return "E_right_currency_text";
        case Control::E_right_currency_value:
            return "E_right_currency_value";
        case Control::E_conversie_factor:
            return "E_conversie_factor";
        case Control::CB_currencies:
            return "CB_currencies";
        case Control::none:
        case Control::other:
            break;
    }
    return {};
}

}  // namespace quillet
