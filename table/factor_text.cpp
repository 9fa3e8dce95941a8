#include "table/factor_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "table/decimal.h"

namespace quillet {

namespace {

constexpr std::size_t text_width = 23;
// Fifteen significant digits: few enough that every such text reads back unchanged, so a
// factor once written is written the same at every later save.
constexpr int significant_digits = 15;

std::string right_aligned(std::string_view word) {
    std::string text(text_width - word.size(), ' ');
    text.append(word);
    return text;
}

}  // namespace

std::string factor_text(double factor) {
    if (std::isnan(factor)) {
        return right_aligned("Nan");
    }
    if (std::isinf(factor)) {
        return right_aligned(factor > 0 ? "+Inf" : "-Inf");
    }
    DecimalDigits number = exact_decimal(factor);
    round_half_up(number, number.exponent - (significant_digits - 1));
    // Rounding up the doubles nearest the largest one would write a number no double can
    // hold, and the table could not be read again; those are written rounded down instead.
    constexpr std::string_view largest_digits = "179769313486231";
    if (number.exponent == 308 && number.digits.substr(0, significant_digits) > largest_digits) {
        number.digits = largest_digits;
    }

    std::string text;
    text.reserve(text_width);
    text.push_back(std::signbit(factor) ? '-' : ' ');
    text.push_back(digit_at(number, number.exponent));
    text.push_back('.');
    for (int i = 1; i < significant_digits; ++i) {
        text.push_back(digit_at(number, number.exponent - i));
    }
    text.append(exponent_text(number.exponent));
    return text;
}

std::string short_factor_text(double factor) {
    const std::string written = factor_text(factor);
    if (!std::isfinite(factor)) {
        return written.substr(written.find_first_not_of(' '));
    }
    // " d.dddddddddddddddE+xxxx": the digits without the point, and the exponent.
    std::string digits = written.substr(1, 1) + written.substr(3, significant_digits - 1);
    digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
    const int exponent = std::atoi(written.c_str() + 18);
    std::string text = written[0] == '-' ? "-" : "";
    if (exponent < -6 || exponent >= 15) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        return text + written.substr(17, 2) + std::to_string(std::abs(exponent));
    }
    if (exponent < 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
        return text + digits + std::string(whole - digits.size(), '0');
    }
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace quillet
