#pragma once

#include <string>

namespace quillet {

// The 23-character form in which the table file stores a factor: sign position, one digit,
// ".", fourteen digits, "E", exponent sign and four exponent digits. Values that are not
// finite are written as "+Inf", "-Inf" or "Nan", right-aligned to 23 characters.
std::string factor_text(double factor);

}  // namespace quillet
