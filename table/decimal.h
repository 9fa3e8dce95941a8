#pragma once

#include <string>

namespace quillet {

// A non-negative decimal held digit by digit: digits "d1d2...dn" with exponent e stand for
// d1.d2...dn x 10^e. The first digit is not zero, except for zero itself ("0", exponent 0).
// Every double the program writes goes through this form, so that rounding decides on the
// exact value of the double and not on a binary approximation of a decimal place.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The exact decimal value of |value|, every digit of it; value must be finite.
DecimalDigits exact_decimal(double value);

// Rounds half up at the place 10^place: no digit is left below it, and a carry out of the first
// digit puts a new digit in front and raises the exponent.
void round_half_up(DecimalDigits& number, int place);

// The digit at the place 10^place, '0' where the number holds none.
char digit_at(const DecimalDigits& number, int place);

// "E", the exponent's sign and its magnitude as four digits, as in "E+0036" or "E-0324".
std::string exponent_text(int exponent);

}  // namespace quillet
