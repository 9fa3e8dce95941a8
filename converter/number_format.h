#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Fixed notation with a given number of decimals, rounded on the exact decimal value of the
// double in two steps; magnitudes from 2^120 on take a short scientific form.
std::string format_fixed(double value, int decimals);

// The text of an amount field: three decimals, padded on the left to line up.
std::string amount_text(double amount);

// The text of the factor field: fewer decimals as the factor grows.
std::string factor_display_text(double factor);

// One entry of the list of pairs, padded so that the names form columns in a fixed-pitch font.
std::string currency_list_line(std::string_view left_name, std::string_view right_name);

}  // namespace quillet
