#pragma once

// The user guide's window as its front-ends draw it: the text of the companion document,
// read-only and scrollable, in a fixed-pitch font; Escape and Enter close it.

#include <string_view>

#include "base/form_definition.h"

namespace quillet {

extern const FormDefinition guide_form_definition;

// The control that shows the text.
inline constexpr std::string_view guide_text = "M_guide";

}  // namespace quillet
