#pragma once

#include <string>

namespace quillet {

// The 23-character form in which the table file stores a factor: sign position, one digit,
// ".", fourteen digits, "E", exponent sign and four exponent digits. Values that are not
// finite are written as "+Inf", "-Inf" or "Nan", right-aligned to 23 characters.
std::string factor_text(double factor);

// The factor as it is written, in the fewest characters, for a message: its 15 significant
// digits without the trailing zeros, in plain notation from 0.000001 to below 10^15
// (0.511291881196218, 1000, -2), with an exponent beyond (1.5E-12, 2E+300).
std::string short_factor_text(double factor);

}  // namespace quillet
