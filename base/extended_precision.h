#pragma once

// The converter's arithmetic: a product or quotient of two doubles is worked in extended
// precision (a 64-bit significand, as the x87 format holds it), rounded to nearest even, and
// that value is rounded again to a double. The two roundings are both part of the result: a
// result rounded once, straight to 53 bits, differs from it in about two cases in ten thousand.
//
// Everything is integer arithmetic on the significands, so the bits are the same on every
// processor and with every compiler, whatever its long double is (80 bits on x86 with GCC,
// Clang and mingw-w64; 128 bits on aarch64 Linux; a plain double with MSVC). The extended
// exponent range is never reached: a product or quotient of two doubles lies between 2^-2148
// and 2^2098, far inside it, so the first rounding is always one to 64 significant bits.

#include <cstdint>
#include <optional>

namespace quillet {

// The result as a double, or nothing when it is not a number or infinite, or when the second
// rounding overflows, as the x87 unit's store to a double does: a result that rounds to
// DBL_MAX is kept, however far past it the first rounding lay. Underflow passes silently: a
// tiny result rounds to a subnormal or a signed zero. The sign of a zero result is the
// product of the operands' signs, as in hardware.
std::optional<double> extended_product(double a, double b);
std::optional<double> extended_quotient(double dividend, double divisor);

namespace detail {

// A 128-bit unsigned number, for the exact product of two significands.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Wide&, const Wide&) = default;
};

// The full product of two 64-bit numbers: the compiler's 128-bit integers where it has them,
// otherwise multiply_wide_portable.
Wide multiply_wide(std::uint64_t a, std::uint64_t b);
// The same from four 32-bit products, for compilers without a 128-bit integer (MSVC).
Wide multiply_wide_portable(std::uint64_t a, std::uint64_t b);

}  // namespace detail

}  // namespace quillet
