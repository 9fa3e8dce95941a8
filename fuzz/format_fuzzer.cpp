// Any double through the display formats: no crash, the layout holds, and the fixed form lies
// within half a unit of its last place (plus what the first rounding step may add) of the
// double, decided on exact decimal values: neither side of the comparison is rounded.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/number_format.h"
#include "table/number_syntax.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Non-negative fixed-point decimals as digit strings of one common layout: integer_digits
// digits before the point and fraction_digits after it, no point stored. A double's fraction
// never has more than 1074 digits, and the fixed form is only used below 2^120 (37 digits).
constexpr std::size_t integer_digits = 40;
constexpr std::size_t fraction_digits = 1080;
constexpr std::size_t width = integer_digits + fraction_digits;

// "123.45" (digits and at most one point) in the common layout.
std::string aligned(const std::string& text) {
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string whole = text.substr(0, point);
    const std::string fraction = point < text.size() ? text.substr(point + 1) : "";
    require(whole.size() <= integer_digits && fraction.size() <= fraction_digits);
    return std::string(integer_digits - whole.size(), '0') + whole + fraction +
           std::string(fraction_digits - fraction.size(), '0');
}

// The exact value of a finite magnitude below 2^120: the C library writes every digit when
// asked for enough of them.
std::string exact(double magnitude) {
    std::string text(integer_digits + fraction_digits + 8, '\0');
    const int n = std::snprintf(text.data(), text.size(), "%.*f", static_cast<int>(fraction_digits),
                                magnitude);
    require(n > 0 && static_cast<std::size_t>(n) < text.size());
    text.resize(static_cast<std::size_t>(n));
    return aligned(text);
}

// 5 x 10^place in the common layout.
std::string five_at(int place) {
    std::string number(width, '0');
    const long index = static_cast<long>(integer_digits) - 1 - place;
    require(index >= 0 && index < static_cast<long>(width));
    number[static_cast<std::size_t>(index)] = '5';
    return number;
}

std::string add(const std::string& a, const std::string& b) {
    std::string sum(width, '0');
    int carry = 0;
    for (std::size_t i = width; i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    require(carry == 0);
    return sum;
}

// |a - b|.
std::string distance(std::string a, std::string b) {
    if (a < b) {
        std::swap(a, b);
    }
    std::string difference(width, '0');
    int borrow = 0;
    for (std::size_t i = width; i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = static_cast<char>('0' + d + 10 * borrow);
    }
    return difference;
}

// The decimal exponent of the first non-zero digit, 0 for zero.
int decimal_exponent(const std::string& number) {
    const std::size_t first = number.find_first_not_of('0');
    return first == std::string::npos
               ? 0
               : static_cast<int>(integer_digits) - 1 - static_cast<int>(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double) + 1) {
        return 0;
    }
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[sizeof value] % 6;

    const std::string text = quillet::format_fixed(value, decimals);
    quillet::amount_text(value);
    quillet::factor_display_text(value);

    if (!std::isfinite(value)) {
        require(text == "Nan" || text == "+Inf" || text == "-Inf");
        return 0;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 0x1p120) {
        require(text.size() == 10 && text[2] == '.' && text[4] == 'E' && text[5] == '+');
        // Two significant digits: within 5% of the magnitude. Read in long double, because
        // near the largest double the rounded text lies beyond it; the read's own error is
        // some 10^-19 of the value, far inside the 5%.
        const long double back = std::strtold(text.c_str() + 1, nullptr);
        require(std::fabs(back - magnitude) <= 0.05L * magnitude);
        return 0;
    }
    const quillet::ParsedNumber back = quillet::parse_number(text);
    require(back.error_position == 0);
    require(std::signbit(back.value) == std::signbit(value));
    const bool negative = text[0] == '-';
    require(negative == std::signbit(value));
    const std::string digits = text.substr(negative ? 1 : 0);
    require(digits.find_first_not_of("0123456789.") == std::string::npos);
    require(digits.find('.') == (decimals == 0
                                     ? std::string::npos
                                     : digits.size() - 1 - static_cast<std::size_t>(decimals)));

    // The written value T and the double V, both exact. The first rounding step works at the
    // 17th decimal of the magnitude scaled into 1..16, which is never finer than the 17th
    // decimal below the leading digit of max(V, 1); the second rounds half up at the last
    // written place. So |T - V| <= 5 x 10^(-decimals-1) + 5 x 10^(e-18), e the decimal
    // exponent of max(V, 1).
    const std::string written = aligned(digits);
    const std::string exact_value = exact(magnitude);
    const int e = std::max(decimal_exponent(exact_value), 0);
    const std::string bound = add(five_at(-decimals - 1), five_at(e - 18));
    require(distance(written, exact_value) <= bound);
    return 0;
}
