#include "base/extended_precision.h"

#include <bit>
#include <cstdint>

namespace quillet {

namespace detail {

Wide multiply_wide_portable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half = 0xffffffffu;
    const std::uint64_t a_low = a & half;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & half;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    // The middle column, with what carries out of the low one; it cannot overflow 64 bits.
    const std::uint64_t middle = (low_low >> 32) + (low_high & half) + (high_low & half);
    return Wide{high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                (middle << 32) | (low_low & half)};
}

Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    const u128 product = static_cast<u128>(a) * b;
    return Wide{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return multiply_wide_portable(a, b);
#endif
}

}  // namespace detail

namespace {

using detail::Wide;

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// A double taken apart: value = significand * 2^exponent.
struct Operand {
    enum Kind { zero, finite, infinite, not_a_number } kind;
    bool negative;
    std::uint64_t significand;
    int exponent;
};

Operand take_apart(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {
        return {fraction != 0 ? Operand::not_a_number : Operand::infinite, negative, 0, 0};
    }
    if (biased == 0) {
        // Subnormal: no hidden bit, the smallest exponent.
        return {fraction != 0 ? Operand::finite : Operand::zero, negative, fraction, -1074};
    }
    return {Operand::finite, negative, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// A value in the extended format: significand * 2^exponent, the significand's top bit set.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

// Rounds (high:low) * 2^exponent to 64 significant bits, to nearest with ties to even;
// `sticky` stands for nonzero bits below low, as a long division leaves them. The value must
// not be zero.
Extended round_to_extended(Wide value, bool sticky, int exponent) {
    const int shift =
        value.high != 0 ? std::countl_zero(value.high) : 64 + std::countl_zero(value.low);
    if (shift >= 64) {
        // shift - 64 is below 64, as the value is not zero; the analyser cannot see that.
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
        value = Wide{value.low << (shift - 64), 0};
    } else if (shift > 0) {
        value = Wide{(value.high << shift) | (value.low >> (64 - shift)), value.low << shift};
    }
    exponent -= shift;
    std::uint64_t significand = value.high;
    const bool round = (value.low & top_bit) != 0;
    const bool rest = (value.low << 1) != 0 || sticky;
    if (round && (rest || (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = top_bit;
            ++exponent;
        }
    }
    return {significand, exponent + 64};
}

// The second rounding: the extended value to a double, to nearest with ties to even, gradual
// underflow included. Refused when the rounded value overflows, as the unit's store does: an
// extended value a little above DBL_MAX (less than half a unit in a double's last place)
// rounds down to it and is kept.
std::optional<double> to_double(bool negative, Extended value) {
    // The value lies in [2^(exponent + 63), 2^(exponent + 64)).
    const int top = value.exponent + 63;
    if (top > 1023) {
        return std::nullopt;
    }
    // Bits dropped: 11 for a normal double; more below 2^-1022, where the last place of a
    // double stays at 2^-1074.
    const int dropped = top >= -1022 ? 11 : -1074 - value.exponent;
    std::uint64_t kept = 0;
    bool round = false;
    bool rest = false;
    if (dropped < 64) {
        kept = value.significand >> dropped;
        round = ((value.significand >> (dropped - 1)) & 1) != 0;
        rest = (value.significand << (65 - dropped)) != 0;
    } else if (dropped == 64) {
        round = true;  // the top bit, which is set
        rest = (value.significand << 1) != 0;
    }
    // Further down the value is below half the smallest subnormal: it rounds to zero.
    if (round && (rest || (kept & 1) != 0)) {
        ++kept;
    }
    // kept * 2^(exponent + dropped), with the hidden bit of a normal double in kept: adding it
    // carries into the exponent field, so a rounding up to the next power of two, and a
    // subnormal rounded up to the smallest normal, come out right as they are.
    const int scale = value.exponent + dropped;
    std::uint64_t bits = kept;
    if (scale > -1074) {
        bits += static_cast<std::uint64_t>(scale + 1074) << 52;
    }
    // Rounded up past DBL_MAX, kept reaches the exponent field's infinity.
    if ((bits >> 52) == 0x7ff) {
        return std::nullopt;
    }
    if (negative) {
        bits |= top_bit;
    }
    return std::bit_cast<double>(bits);
}

double signed_zero(bool negative) {
    return negative ? -0.0 : 0.0;
}

// A significand moved up so that its top bit is bit 52, as a normal double's is.
void normalise(Operand& x) {
    const int shift = std::countl_zero(x.significand) - 11;
    x.significand <<= shift;
    x.exponent -= shift;
}

}  // namespace

std::optional<double> extended_product(double a, double b) {
    const Operand x = take_apart(a);
    const Operand y = take_apart(b);
    const bool negative = x.negative != y.negative;
    if (x.kind == Operand::not_a_number || y.kind == Operand::not_a_number ||
        x.kind == Operand::infinite || y.kind == Operand::infinite) {
        return std::nullopt;  // a NaN, an infinity, or zero times infinity
    }
    if (x.kind == Operand::zero || y.kind == Operand::zero) {
        return signed_zero(negative);
    }
    const Wide exact = detail::multiply_wide(x.significand, y.significand);
    return to_double(negative, round_to_extended(exact, false, x.exponent + y.exponent));
}

std::optional<double> extended_quotient(double dividend, double divisor) {
    Operand x = take_apart(dividend);
    Operand y = take_apart(divisor);
    const bool negative = x.negative != y.negative;
    if (x.kind == Operand::not_a_number || y.kind == Operand::not_a_number ||
        x.kind == Operand::infinite || y.kind == Operand::zero) {
        return std::nullopt;  // a NaN, an infinite quotient, zero by zero or infinity by infinity
    }
    if (x.kind == Operand::zero || y.kind == Operand::infinite) {
        return signed_zero(negative);
    }
    normalise(x);
    normalise(y);
    // With the dividend's significand at least the divisor's, the first quotient bit is 1.
    if (x.significand < y.significand) {
        x.significand <<= 1;
        --x.exponent;
    }
    // Restoring long division: 64 quotient bits, one more to round on, and whether anything
    // remains. The remainder stays below twice the divisor, 54 bits at most.
    std::uint64_t remainder = x.significand;
    std::uint64_t quotient = 0;
    for (int i = 0; i < 64; ++i) {
        quotient <<= 1;
        if (remainder >= y.significand) {
            remainder -= y.significand;
            quotient |= 1;
        }
        remainder <<= 1;
    }
    const bool round = remainder >= y.significand;
    if (round) {
        remainder -= y.significand;
    }
    // quotient * 2^-63 is the quotient of the significands.
    return to_double(negative,
                     round_to_extended(Wide{quotient, round ? top_bit : 0}, remainder != 0,
                                       x.exponent - y.exponent - 63 - 64));
}

}  // namespace quillet
