#include "converter/number_format.h"

#include <algorithm>
#include <cmath>

#include "table/decimal.h"

namespace quillet {

namespace {

// From this magnitude on a number would need too many digits for a field and is written in
// the short scientific form instead.
constexpr double scientific_from = 0x1p120;

constexpr std::size_t list_line_limit = 250;

// The first of the two rounding steps: the exact value is rounded to 17 places after the
// leading group of digits (10^k scales the magnitude into 1..16). A double lying just below a
// half-way point of the written decimals is thereby treated as lying on it, so that 0.0045 is
// written as 0.005 with three decimals, as a reader would expect.
DecimalDigits rounded_magnitude(double magnitude) {
    DecimalDigits number = exact_decimal(magnitude);
    int k = 0;
    if (magnitude >= 10.0) {
        // floor(e2 * log10(2)) in integers, exact for every exponent a double can have: the
        // decimal exponent of the magnitude or one less. One less leaves a quotient of 10 to
        // 20, of which only up to 16 is wanted.
        k = (std::ilogb(magnitude) * 78913) >> 18;
        if (k < number.exponent && number.digits.compare(0, 2, "16") >= 0) {
            k = number.exponent;
        }
    }
    round_half_up(number, k - 17);
    return number;
}

void append_capped(std::string& line, std::string_view part) {
    line.append(part.substr(0, list_line_limit - std::min(line.size(), list_line_limit)));
}

void pad_to(std::string& line, std::size_t width) {
    if (line.size() < width) {
        line.append(width - line.size(), ' ');
    }
}

}  // namespace

std::string format_fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "Nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(value);
    DecimalDigits number = rounded_magnitude(magnitude);

    std::string text;
    if (magnitude >= scientific_from) {
        round_half_up(number, number.exponent - 1);
        text.push_back(value < 0 ? '-' : ' ');
        text.push_back(digit_at(number, number.exponent));
        text.push_back('.');
        text.push_back(digit_at(number, number.exponent - 1));
        text.append(exponent_text(number.exponent));
        return text;
    }

    round_half_up(number, -decimals);
    // The sign stays even when every written digit is zero: "-0.000" tells the reader the
    // amount was negative.
    if (std::signbit(value)) {
        text.push_back('-');
    }
    for (int place = std::max(number.exponent, 0); place >= -decimals; --place) {
        text.push_back(digit_at(number, place));
        if (place == 0 && decimals > 0) {
            text.push_back('.');
        }
    }
    return text;
}

std::string amount_text(double amount) {
    std::string text = format_fixed(amount, 3);
    if (text.size() < 8) {
        text.insert(0, 4, ' ');
    } else if (text.size() < 10) {
        text.insert(0, 1, ' ');
    }
    return text;
}

std::string factor_display_text(double factor) {
    // Compared with the sign, so every negative factor keeps five decimals; written as
    // negations so that NaN, which compares false to everything, gets five as well.
    int decimals = 0;
    if (!(factor >= 1000.0)) {
        decimals = 3;
    }
    if (!(factor >= 100.0)) {
        decimals = 4;
    }
    if (!(factor >= 10.0)) {
        decimals = 5;
    }
    std::string text = format_fixed(factor, decimals);
    if (text.size() < 6) {
        text.insert(0, 1, ' ');
    }
    return text;
}

std::string currency_list_line(std::string_view left_name, std::string_view right_name) {
    // A name too long for its column is not cut; the rest of the line moves right instead.
    std::string line = " ";
    append_capped(line, left_name);
    pad_to(line, 9);
    append_capped(line, " <--> ");
    append_capped(line, right_name);
    pad_to(line, 28);
    return line;
}

}  // namespace quillet
