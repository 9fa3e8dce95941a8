#include "table/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillet {

namespace {

// No double has more than 767 significant digits.
constexpr int most_digits = 767;

// A bound on the significant digits of a double's exact decimal value, far below 767 for the
// values people use, so the exact digits cost little. A double is m * 2^e with an integer m
// below 2^53: with a fraction (e < 0) its digits are those of m * 5^-e, at most
// 17 + 0.7 * -e of them; without one, as many as its integer part has.
int digit_bound(double magnitude) {
    if (magnitude == 0) {
        return 1;
    }
    const int binary_exponent = std::ilogb(magnitude);
    const int fraction_bits = 52 - binary_exponent;
    const int bound = fraction_bits > 0 ? 17 + (fraction_bits * 7 + 9) / 10
                                        : ((binary_exponent * 78913) >> 18) + 2;
    return std::min(bound, most_digits);
}

}  // namespace

DecimalDigits exact_decimal(double value) {
    // With at least as many digits as the value has, libstdc++ writes the exact digits (not a
    // shortest or rounded form), and the trailing zeros can simply be dropped.
    std::array<char, most_digits + 16> buffer{};
    const double magnitude = std::fabs(value);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, digit_bound(magnitude));
    const char* const end = result.ptr;

    // The text is "d.ddd...e+XX": one digit, the point, the other digits, the exponent.
    DecimalDigits number;
    const char* p = buffer.data();
    number.digits.push_back(*p);
    for (p += 2; p != end && *p != 'e'; ++p) {
        number.digits.push_back(*p);
    }
    if (p != end) {
        ++p;
        if (*p == '+') {
            ++p;
        }
        std::from_chars(p, end, number.exponent);
    }

    const auto last = number.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        return {"0", 0};
    }
    number.digits.resize(last + 1);
    return number;
}

void round_half_up(DecimalDigits& number, int place) {
    const long long keep = static_cast<long long>(number.exponent) - place + 1;
    if (keep >= static_cast<long long>(number.digits.size())) {
        return;
    }
    if (keep < 0) {
        // The number lies below a tenth of the place, so it is nearer to zero than to half.
        number = {"0", 0};
        return;
    }
    const auto kept = static_cast<std::size_t>(keep);
    // The digits are exact, so the first dropped digit alone tells whether the rest reaches
    // half of the place.
    const bool up = number.digits[kept] >= '5';
    number.digits.resize(kept);
    if (!up) {
        if (number.digits.empty()) {
            number = {"0", 0};
        }
        return;
    }
    std::size_t i = kept;
    while (i > 0 && number.digits[i - 1] == '9') {
        number.digits[i - 1] = '0';
        --i;
    }
    if (i == 0) {
        number.digits.insert(number.digits.begin(), '1');
        ++number.exponent;
    } else {
        ++number.digits[i - 1];
    }
}

char digit_at(const DecimalDigits& number, int place) {
    const long long index = static_cast<long long>(number.exponent) - place;
    if (index < 0 || index >= static_cast<long long>(number.digits.size())) {
        return '0';
    }
    return number.digits[static_cast<std::size_t>(index)];
}

std::string exponent_text(int exponent) {
    std::string text = exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    const char digits[] = {static_cast<char>('0' + magnitude / 1000 % 10),
                           static_cast<char>('0' + magnitude / 100 % 10),
                           static_cast<char>('0' + magnitude / 10 % 10),
                           static_cast<char>('0' + magnitude % 10)};
    text.append(digits, sizeof digits);
    return text;
}

}  // namespace quillet
