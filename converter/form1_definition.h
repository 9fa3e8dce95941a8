#pragma once

// The converter window as its front-ends draw it: the window's settings and its fourteen
// controls, in the order the window declares them. Edit fields select their whole text when
// they receive the focus other than by a mouse click, have no length limit, and show their
// text in the window-text colour.

#include <optional>
#include <string_view>

#include "base/form_definition.h"
#include "converter/window.h"

namespace quillet {

extern const FormDefinition form1_definition;

// The logic's name for the control of that name, for the controls the handlers know.
std::optional<Control> control_named(std::string_view name);

// The name of a control the handlers know.
std::string_view name_of(Control control);

}  // namespace quillet
