#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

// What parse_number read. error_position is 0 when the whole text is a number; otherwise it
// is the 1-based position at which the text stopped being one, and value holds the failure
// value (the mantissa digits met so far, read as one whole number).
struct ParsedNumber {
    double value;
    std::int32_t error_position;
};

// Reads a decimal number: leading blanks, optional sign, digits, optional "." and digits,
// optional exponent. Only "." is a decimal point. A value beyond the range of a double comes
// back as an infinity with error_position 0; callers that must not store one check for it.
ParsedNumber parse_number(std::string_view text);

}  // namespace quillet
