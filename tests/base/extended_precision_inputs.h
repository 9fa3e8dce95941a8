#pragma once

// Operands for checking the converter's arithmetic, in the shapes where a rounding goes wrong:
// amounts and factors as users type them, random bit patterns, exact ties at the 53rd and the
// 64th bit, products built to round differently once and twice, subnormal results and
// operands, results around DBL_MAX, and the neighbours of 0.0001. One fixed-seed stream, the
// same on every system (mt19937_64's output is fixed by the standard; its distributions are
// not, so none is used), for the comparison with the hardware and for writing the table of
// expected results.
//
// On x86, x87_product and x87_quotient have the x87 unit work the same arithmetic, as the
// reference, refusals included.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

#include "base/extended_precision.h"

namespace quillet::test {

enum class Operation : char { product = '*', quotient = '/' };

struct Operands {
    double a;
    double b;
};

// The kinds of operands the stream makes; each is a function of the random source.
enum class Shape {
    user_amounts,     // 0 to 6 decimals, and factors of 1 to 5 decimals
    random_bits,      // any 64-bit pattern, NaNs and infinities included
    tie_at_53,        // an exact product halfway between two doubles
    tie_at_64,        // an exact product halfway between two extended values
    double_rounding,  // a product just off a halfway point, so the two roundings disagree
    subnormal,        // tiny results and operands
    near_max,         // results within a few units of DBL_MAX
    near_threshold,   // factors next to 0.0001
};

inline constexpr Shape all_shapes[] = {
    Shape::user_amounts,    Shape::random_bits, Shape::tie_at_53, Shape::tie_at_64,
    Shape::double_rounding, Shape::subnormal,   Shape::near_max,  Shape::near_threshold};

inline const char* name_of(Shape shape) {
    switch (shape) {
        case Shape::user_amounts:
            return "amounts and factors as typed";
        case Shape::random_bits:
            return "random bit patterns";
        case Shape::tie_at_53:
            return "exact ties at the 53rd bit";
        case Shape::tie_at_64:
            return "exact ties at the 64th bit";
        case Shape::double_rounding:
            return "off a tie by less than the 64th bit";
        case Shape::subnormal:
            return "subnormal results and operands";
        case Shape::near_max:
            return "results around DBL_MAX";
        case Shape::near_threshold:
            return "factors next to 0.0001";
    }
    return "";
}

class OperandStream {
  public:
    explicit OperandStream(std::uint64_t seed) : random_(seed) {}

    Operands next(Shape shape, Operation operation) {
        switch (shape) {
            case Shape::user_amounts:
                return user_amounts(operation);
            case Shape::random_bits:
                return {std::bit_cast<double>(random_()), std::bit_cast<double>(random_())};
            case Shape::tie_at_53:
                return tie(operation, 54);
            case Shape::tie_at_64:
                return tie(operation, 65);
            case Shape::double_rounding:
                return double_rounding(operation);
            case Shape::subnormal:
                return subnormal(operation);
            case Shape::near_max:
                return near_max(operation);
            case Shape::near_threshold:
                return near_threshold(operation);
        }
        return {};
    }

  private:
    std::uint64_t below(std::uint64_t bound) { return random_() % bound; }

    double with_random_sign(double x) { return (random_() & 1) != 0 ? -x : x; }

    // An integer of up to `digits` digits with up to `decimals` of them after the point, as the
    // nearest double (both exact, and the division rounds correctly).
    double decimal(int digits, int decimals) {
        static constexpr double powers[] = {1,   10,  1e2, 1e3,  1e4,  1e5, 1e6,
                                            1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
        const auto units = static_cast<double>(below(static_cast<std::uint64_t>(powers[digits])));
        return units / powers[decimals];
    }

    Operands user_amounts(Operation operation) {
        const int amount_decimals = static_cast<int>(below(7));
        const double amount =
            decimal(amount_decimals + 1 + static_cast<int>(below(6)), amount_decimals);
        const int factor_decimals = 1 + static_cast<int>(below(5));
        double factor = decimal(factor_decimals + static_cast<int>(below(4)), factor_decimals);
        if (operation == Operation::quotient && factor == 0) {
            factor = 0.5;
        }
        return {amount, factor};
    }

    // Two odd integers whose exact product has `bits` significant bits, the last of them set:
    // halfway between two numbers of bits - 1 significant bits. Scaled by powers of two. A
    // quotient of doubles is never an exact tie; for a quotient the shape divides the rounded
    // product by one of its factors, which lands just off an exact double.
    Operands tie(Operation operation, int bits) {
        for (;;) {
            const int a_bits = 1 + static_cast<int>(below(53));
            const int b_bits = bits - a_bits + static_cast<int>(below(2));
            if (b_bits < 1 || b_bits > 53) {
                continue;
            }
            const std::uint64_t a = odd_with_bits(a_bits);
            const std::uint64_t b = odd_with_bits(b_bits);
            if (bit_width_of_product(a, b) == bits) {
                return scaled(operation, a, b);
            }
        }
    }

    Operands double_rounding(Operation operation) {
        return operation == Operation::product ? product_off_a_tie() : quotient_off_a_tie();
    }

    // A product whose bits below the 53rd are just under or just over halfway, by less than
    // the 64th bit can hold: the extended rounding lands on the tie, which then goes to the
    // even neighbour, where one rounding would have gone the other way. An odd b of
    // `low_bits` bits and a 53-bit a make a product of 53 + low_bits bits (or one fewer,
    // which is drawn again); the low bits of a follow from the wanted low bits of the product
    // through b's inverse modulo a power of two.
    Operands product_off_a_tie() {
        for (;;) {
            const int low_bits = 13 + static_cast<int>(below(30));
            const std::uint64_t b = odd_with_bits(low_bits);
            const std::uint64_t half = std::uint64_t{1} << (low_bits - 1);
            const std::uint64_t off = 1 + below((std::uint64_t{1} << (low_bits - 12)) - 1);
            const std::uint64_t wanted = (random_() & 1) != 0 ? half - off : half + off;
            const std::uint64_t mask = (std::uint64_t{1} << low_bits) - 1;
            const std::uint64_t low = (wanted * inverse_of(b)) & mask;
            const std::uint64_t high =
                std::uint64_t{1} << 52 | (random_() & ((std::uint64_t{1} << 52) - 1));
            const std::uint64_t a = (high & ~mask) | low;
            if (bit_width_of_product(a, b) == 53 + low_bits) {
                return scaled(Operation::product, a, b);
            }
        }
    }

    // A quotient within 2^-11 of a unit in the last place of halfway, found by drawing: the
    // remainder of the rounded quotient, exact through a fused multiply-add, tells how far the
    // exact quotient lies from it.
    Operands quotient_off_a_tie() {
        for (;;) {
            const double x =
                std::ldexp(significand_of(random_()), static_cast<int>(below(200)) - 100);
            const double y =
                std::ldexp(significand_of(random_()), static_cast<int>(below(200)) - 100);
            const double q = x / y;
            const double remainder = std::fma(-q, y, x);
            const double unit = std::ldexp(1.0, std::ilogb(q) - 52);
            const double from_half = 0.5 - std::fabs(remainder / y) / unit;
            if (from_half < 0x1p-11) {
                return {with_random_sign(x), y};
            }
        }
    }

    Operands subnormal(Operation operation) {
        const std::uint64_t bits_a = random_();
        const std::uint64_t bits_b = random_();
        const double sa = significand_of(bits_a);
        const double sb = significand_of(bits_b);
        switch (below(3)) {
            case 0: {
                // A subnormal operand: the exponent field zero.
                const double tiny = std::bit_cast<double>(bits_a & 0x800fffffffffffffu);
                return {tiny, with_random_sign(std::ldexp(sb, static_cast<int>(below(1100))))};
            }
            case 1: {
                // Results from 2^-1000 down to below the smallest subnormal.
                const int ea = -static_cast<int>(below(1000));
                const int target = -1000 - static_cast<int>(below(90));
                if (operation == Operation::product) {
                    return {with_random_sign(std::ldexp(sa, ea)), std::ldexp(sb, target - ea)};
                }
                return {with_random_sign(std::ldexp(sa, target + ea)), std::ldexp(sb, ea)};
            }
            default: {
                // A result within a few units of the smallest normal double.
                const double smallest = DBL_MIN;
                const double a = std::ldexp(sa, static_cast<int>(below(40)));
                double b = operation == Operation::product ? smallest / a : a / smallest;
                b = walk(b, static_cast<int>(below(9)) - 4);
                return {with_random_sign(a), b};
            }
        }
    }

    // Results within a few units of a double's last place of DBL_MAX, on both sides of the
    // overflow boundary: DBL_MAX and half a unit, where the second rounding goes up to 2^1024.
    // Half the products lie within a few units of the 64th bit of that boundary, where the
    // first rounding decides: just below it by less than half such a unit, a product rounds
    // to the boundary, which the second rounding takes up (a single rounding keeps DBL_MAX).
    // A quotient of two doubles never lies between DBL_MAX and 2^1024 (a ratio below 1 of two
    // integers below 2^53 is at most 1 - 2^-53, the significand of DBL_MAX), so for quotients
    // the window holds the two sides of DBL_MAX itself.
    Operands near_max(Operation operation) {
        if (operation == Operation::product && (random_() & 1) != 0) {
            return product_at_overflow();
        }
        const double a = std::ldexp(significand_of(random_()), static_cast<int>(below(200)));
        double b = operation == Operation::product ? DBL_MAX / a : a / DBL_MAX;
        b = walk(b, static_cast<int>(below(9)) - 4);
        return {with_random_sign(a), b};
    }

    // Two 53-bit significands whose product lies within 2^44 of the boundary
    // (2^54 - 1) * 2^51, where the 64th bit is 2^41, found by drawing the first: the second,
    // the integer nearest to boundary / first, leaves the product within first / 2 (about
    // 2^52) of the boundary, so about one draw in 180 comes that close. Scaled, the boundary
    // is (2^54 - 1) * 2^970.
    Operands product_at_overflow() {
        const detail::Wide boundary{(std::uint64_t{1} << 41) - 1, 0xfff8000000000000u};
        for (;;) {
            const std::uint64_t a =
                std::uint64_t{1} << 52 | (random_() & ((std::uint64_t{1} << 52) - 1));
            // 2^105 / a to the nearest, within one of boundary / a.
            const auto nearest =
                static_cast<std::uint64_t>(std::nearbyint(0x1p105 / static_cast<double>(a)));
            std::uint64_t b = 0;
            std::uint64_t distance = ~std::uint64_t{0};
            for (const std::uint64_t candidate : {nearest - 1, nearest, nearest + 1}) {
                const std::uint64_t off =
                    distance_of(detail::multiply_wide(a, candidate), boundary);
                if (off < distance) {
                    distance = off;
                    b = candidate;
                }
            }
            if (b >= std::uint64_t{1} << 53 || distance >= std::uint64_t{1} << 44) {
                continue;
            }
            const int ea = static_cast<int>(below(200)) - 52;
            return {with_random_sign(std::ldexp(static_cast<double>(a), ea)),
                    std::ldexp(static_cast<double>(b), 919 - ea)};
        }
    }

    // |x - y|, or the largest 64-bit number when it is larger.
    static std::uint64_t distance_of(detail::Wide x, detail::Wide y) {
        if (x.high < y.high || (x.high == y.high && x.low < y.low)) {
            std::swap(x, y);
        }
        const std::uint64_t borrow = x.low < y.low ? 1 : 0;
        return x.high - y.high - borrow != 0 ? ~std::uint64_t{0} : x.low - y.low;
    }

    Operands near_threshold(Operation) {
        const double factor = walk(0.0001, static_cast<int>(below(9)) - 4);
        const int decimals = static_cast<int>(below(7));
        return {decimal(decimals + 1 + static_cast<int>(below(6)), decimals), factor};
    }

    std::uint64_t odd_with_bits(int bits) {
        if (bits == 1) {
            return 1;
        }
        const std::uint64_t top = std::uint64_t{1} << (bits - 1);
        return top | (random_() & (top - 1)) | 1;
    }

    Operands scaled(Operation operation, std::uint64_t a, std::uint64_t b) {
        const int ea = static_cast<int>(below(200)) - 100;
        const int eb = static_cast<int>(below(200)) - 100;
        const double x = with_random_sign(std::ldexp(static_cast<double>(a), ea));
        const double y = with_random_sign(std::ldexp(static_cast<double>(b), eb));
        if (operation == Operation::product) {
            return {x, y};
        }
        // The dividend is the exact product only where it fits a double; otherwise the rounded
        // product, which keeps the quotient just off a tie.
        return {x * y, y};
    }

    // A double in [1, 2) with the pattern's significand.
    static double significand_of(std::uint64_t bits) {
        return std::bit_cast<double>((bits & 0x000fffffffffffffu) | 0x3ff0000000000000u);
    }

    // x moved by `steps` doubles (towards +infinity when positive).
    static double walk(double x, int steps) {
        for (; steps > 0; --steps) {
            x = std::nextafter(x, INFINITY);
        }
        for (; steps < 0; ++steps) {
            x = std::nextafter(x, -INFINITY);
        }
        return x;
    }

    // The inverse of an odd number modulo 2^64, by Newton's iteration.
    static std::uint64_t inverse_of(std::uint64_t odd) {
        std::uint64_t inverse = odd;  // right to 3 bits
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - odd * inverse;
        }
        return inverse;
    }

    static int bit_width_of_product(std::uint64_t a, std::uint64_t b) {
        const detail::Wide product = detail::multiply_wide(a, b);
        return product.high != 0 ? 64 + static_cast<int>(std::bit_width(product.high))
                                 : static_cast<int>(std::bit_width(product.low));
    }

    std::mt19937_64 random_;
};

// Refused alike, or the same double to the bit, so that -0 and +0 differ.
inline bool same_bits(const std::optional<double>& x, const std::optional<double>& y) {
    const auto bits = [](const std::optional<double>& z) {
        return z ? std::optional(std::bit_cast<std::uint64_t>(*z)) : std::nullopt;
    };
    return bits(x) == bits(y);
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define QUILLET_HAVE_X87 1

// The x87 unit's precision control: 3 is the 64-bit significand the reference needs.
inline int x87_precision_control() {
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (control >> 8) & 3;
}

// The x87 unit's own result: it loads a, multiplies or divides by b, and stores the result
// to a double, and its status word says whether it refused: an invalid operation, a division
// by zero, or an overflow of the store (after both roundings, the one to 64 bits and the one
// to a double). An infinite or NaN operand passes through without a flag, into a result that
// is not finite, which the program refuses too.
inline std::optional<double> x87_operation(Operation operation, double a, double b) {
    double result = 0;
    std::uint16_t status = 0;
    if (operation == Operation::product) {
        __asm__ volatile("fnclex\n\tfldl %2\n\tfmull %3\n\tfstpl %0\n\tfnstsw %1"
                         : "=m"(result), "=m"(status)
                         : "m"(a), "m"(b));
    } else {
        __asm__ volatile("fnclex\n\tfldl %2\n\tfdivl %3\n\tfstpl %0\n\tfnstsw %1"
                         : "=m"(result), "=m"(status)
                         : "m"(a), "m"(b));
    }
    constexpr std::uint16_t invalid = 0x01;
    constexpr std::uint16_t zero_divide = 0x04;
    constexpr std::uint16_t overflow = 0x08;
    if ((status & (invalid | zero_divide | overflow)) != 0 || !std::isfinite(result)) {
        return std::nullopt;
    }
    return result;
}

inline std::optional<double> x87_product(double a, double b) {
    return x87_operation(Operation::product, a, b);
}

inline std::optional<double> x87_quotient(double a, double b) {
    return x87_operation(Operation::quotient, a, b);
}

inline std::optional<double> on_x87(Operation operation, double a, double b) {
    return operation == Operation::product ? x87_product(a, b) : x87_quotient(a, b);
}
#endif

}  // namespace quillet::test
