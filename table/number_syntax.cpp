#include "table/number_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quillet {

namespace {

// Exponent digits stop counting here. The bound lies far beyond any double and far beyond any
// count of digits a text can carry, yet leaves room for the arithmetic below.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::int32_t position_of(std::size_t index) {
    // 1-based; no text the program handles comes near the limit.
    return static_cast<std::int32_t>(
        std::min<std::size_t>(index + 1, std::numeric_limits<std::int32_t>::max()));
}

// The double nearest to the whole number `digits` times 10^exponent.
double nearest_double(std::string_view digits, std::int64_t exponent, bool negative) {
    const auto first = digits.find_first_not_of('0');
    double magnitude = 0.0;
    if (first != std::string_view::npos) {
        digits.remove_prefix(first);
        // The exponent of the leading digit settles the far cases without asking for text
        // that from_chars would have to take apart.
        const std::int64_t leading = static_cast<std::int64_t>(digits.size()) - 1 + exponent;
        if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
            // Both the digits and the power of ten are exact doubles here, so one
            // multiplication or division rounds correctly. Every factor the program writes
            // takes this path, and filling the list reads the table once per record.
            static constexpr std::array<double, 23> powers = {
                1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            std::uint64_t whole = 0;
            for (const char c : digits) {
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            }
            const auto m = static_cast<double>(whole);
            magnitude = exponent >= 0 ? m * powers[static_cast<std::size_t>(exponent)]
                                      : m / powers[static_cast<std::size_t>(-exponent)];
        } else if (leading > 400) {
            magnitude = std::numeric_limits<double>::infinity();
        } else if (leading >= -400) {
            std::string text(digits);
            std::array<char, 24> exponent_chars{};
            const auto written = std::to_chars(
                exponent_chars.data(), exponent_chars.data() + exponent_chars.size(), exponent);
            text.push_back('e');
            text.append(exponent_chars.data(), written.ptr);
            const auto read = std::from_chars(text.data(), text.data() + text.size(), magnitude);
            if (read.ec == std::errc::result_out_of_range) {
                magnitude = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            }
        }
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == length) {
        return {0.0, position_of(length)};
    }

    // Digits before and after the point, together, as one whole number.
    std::string mantissa;
    std::int64_t fraction_digits = 0;
    // A text that stops being a number still yields the mantissa digits met so far; sign,
    // point and exponent play no part in that value.
    const auto failure = [&](std::size_t index) {
        return ParsedNumber{nearest_double(mantissa, 0, false), position_of(index)};
    };

    while (i < length && is_digit(text[i])) {
        mantissa.push_back(text[i++]);
    }
    if (i < length && text[i] == '.') {
        ++i;
        while (i < length && is_digit(text[i])) {
            mantissa.push_back(text[i++]);
            ++fraction_digits;
        }
    }
    std::int64_t exponent = 0;
    if (i < length && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponent_negative = false;
        if (i < length && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i] == '-';
            ++i;
        }
        if (i == length || !is_digit(text[i])) {
            return failure(i);
        }
        while (i < length && is_digit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i++] - '0'), exponent_cap);
        }
        if (exponent_negative) {
            exponent = -exponent;
        }
    }
    if (i < length) {
        return failure(i);
    }
    return {nearest_double(mantissa, exponent - fraction_digits, negative), 0};
}

}  // namespace quillet
