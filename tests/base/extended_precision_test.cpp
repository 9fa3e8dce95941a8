#include "base/extended_precision.h"

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/extended_precision_inputs.h"

namespace quillet {
namespace {

using test::Operation;
using test::same_bits;

std::optional<double> work(Operation operation, double a, double b) {
    return operation == Operation::product ? extended_product(a, b) : extended_quotient(a, b);
}

std::string hex(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%016" PRIx64 ")", x, std::bit_cast<std::uint64_t>(x));
    return text;
}

std::string shown(const std::optional<double>& result) {
    return result ? hex(*result) : std::string("refused");
}

// Operands and results written out once from the x87 unit (write_extended_precision_cases),
// so that systems whose long double is another format are held to the same bits.
struct TabledCase {
    std::uint64_t a;
    std::uint64_t b;
    char operation;
    bool accepted;
    std::uint64_t result;
};

constexpr TabledCase tabled_cases[] = {
#include "base/extended_precision_cases.inc"
};

TEST(ExtendedPrecision, GivesTheTabledBitsOnEverySystem) {
    ASSERT_GE(std::size(tabled_cases), 300u);
    int wrong = 0;
    for (const TabledCase& row : tabled_cases) {
        const double a = std::bit_cast<double>(row.a);
        const double b = std::bit_cast<double>(row.b);
        const auto operation = static_cast<Operation>(row.operation);
        std::optional<double> expected;
        if (row.accepted) {
            expected = std::bit_cast<double>(row.result);
        }
        const std::optional<double> got = work(operation, a, b);
        if (!same_bits(got, expected) && ++wrong <= 10) {
            ADD_FAILURE() << hex(a) << ' ' << row.operation << ' ' << hex(b) << ": " << shown(got)
                          << ", expected " << shown(expected);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Cases whose answer follows from the rules by hand, each with the reason.
TEST(ExtendedPrecision, SignsZerosInfinitiesAndTheEdgesOfTheRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* why;
        Operation operation;
        double a;
        double b;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"a zero takes the product of the signs", Operation::product, 0.0, -3.0, -0.0},
        {"minus zero times minus", Operation::product, -0.0, -3.0, 0.0},
        {"zero divided keeps the signs", Operation::quotient, -0.0, 5.0, -0.0},
        {"a finite number over infinity", Operation::quotient, -1.0, inf, -0.0},
        {"infinity times a number", Operation::product, inf, 2.0, std::nullopt},
        {"zero times infinity", Operation::product, 0.0, inf, std::nullopt},
        {"not a number", Operation::product, nan, 1.0, std::nullopt},
        {"division by zero", Operation::quotient, 1.0, 0.0, std::nullopt},
        {"zero by zero", Operation::quotient, 0.0, -0.0, std::nullopt},
        {"infinity by infinity", Operation::quotient, inf, inf, std::nullopt},
        {"exact", Operation::product, 1.5, 2.5, 3.75},
        {"exact quotient", Operation::quotient, 3.75, 2.5, 1.5},
        {"DBL_MAX itself is kept", Operation::product, DBL_MAX, 1.0, DBL_MAX},
        {"one unit above DBL_MAX is refused", Operation::product, DBL_MAX, 1.0 + DBL_EPSILON,
         std::nullopt},
        {"beyond the range by a power of two", Operation::quotient, DBL_MAX, 0.5, std::nullopt},
        // Beyond DBL_MAX by less than half a unit in a double's last place: the store rounds
        // it down.
        {"rounded down to DBL_MAX from beyond it", Operation::product, 1.0384946108076789,
         1.7310567779106506e308, DBL_MAX},
        // (2^27 - 1)(2^27 + 1) = 2^54 - 1: exactly halfway between DBL_MAX and 2^1024.
        {"halfway past DBL_MAX goes up, and overflows", Operation::product, 0x1.ffffffcp+511,
         0x1.0000002p+512, std::nullopt},
        // Just below halfway, by less than the 64th bit: the first rounding lands on it.
        {"rounded to halfway past DBL_MAX, then up", Operation::product, -0x1.8ae997209e33dp+64,
         0x1.4be6c24c831efp+959, std::nullopt},
        // Half the smallest subnormal is a tie between zero and it: zero is even.
        {"half the smallest subnormal goes to zero", Operation::product, tiny, 0.5, 0.0},
        {"and keeps its sign", Operation::quotient, -tiny, 2.0, -0.0},
        // 1.5 units of the last place: the tie goes to 2, the even one.
        {"a tie among subnormals goes to even", Operation::product, 3 * tiny, 0.5, 2 * tiny},
        {"below half the smallest subnormal", Operation::quotient, tiny, 2.5, 0.0},
        {"a subnormal operand", Operation::product, tiny, 0x1p1000, 0x1p-74},
        {"a subnormal result rounded up to the smallest normal", Operation::product, DBL_MIN - tiny,
         1.0 + DBL_EPSILON, DBL_MIN},
        {"the smallest normal from a quotient", Operation::quotient, DBL_MIN, 1.0, DBL_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto got = work(c.operation, c.a, c.b);
        EXPECT_TRUE(same_bits(got, c.expected)) << shown(got) << ", expected " << shown(c.expected);
    }
}

TEST(ExtendedPrecision, RoundsTwiceWhereOnceWouldGiveAnotherDouble) {
    // The exact product has 66 bits, and its 13 below the 53rd are 2^12 + 1: just over
    // halfway, by less than the 64th bit can hold. Rounded to 64 bits it becomes the exact
    // tie, which goes to the even neighbour below; a double's own rounding goes up.
    const double a = 0x1p53 - 2 * 0x1p13 + 1;
    const double b = 0x1p12 + 1;
    const double once = a * b;
    const auto twice = extended_product(a, b);
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, std::nextafter(once, 0.0)) << hex(*twice) << " once " << hex(once);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*twice) & 1, 0u);
}

TEST(ExtendedPrecision, WideMultiplicationWithoutA128BitInteger) {
    constexpr std::uint64_t all = ~std::uint64_t{0};
    EXPECT_EQ(detail::multiply_wide_portable(all, all), (detail::Wide{all - 1, 1}));
    EXPECT_EQ(detail::multiply_wide_portable(std::uint64_t{1} << 63, 2), (detail::Wide{1, 0}));
    EXPECT_EQ(detail::multiply_wide_portable(0xffffffffu, 0x100000001u),
              (detail::Wide{0, 0xffffffffffffffffu}));
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t x = random() >> (random() % 64);
        const std::uint64_t y = random() >> (random() % 64);
        ASSERT_EQ(detail::multiply_wide_portable(x, y), detail::multiply_wide(x, y))
            << x << " * " << y;
    }
}

#ifdef QUILLET_HAVE_X87

// How many operands of each shape the comparison with the hardware takes.
int count_of(test::Shape shape, Operation operation) {
    switch (shape) {
        case test::Shape::user_amounts:
            return 1000000;
        case test::Shape::random_bits:
            return 500000;
        case test::Shape::double_rounding:
            // Quotients off a tie are found by drawing, about a thousand draws each.
            return operation == Operation::product ? 200000 : 5000;
        default:
            return 200000;
    }
}

// Whether the exact product or quotient lies beyond DBL_MAX in magnitude: the fused
// multiply-add works the difference from the exact product, without rounding it first.
bool beyond_max(Operation operation, double a, double b) {
    return operation == Operation::product ? std::fma(std::fabs(a), std::fabs(b), -DBL_MAX) > 0
                                           : std::fma(DBL_MAX, std::fabs(b), -std::fabs(a)) < 0;
}

class ExtendedPrecisionOnX87 : public ::testing::Test {
  protected:
    void SetUp() override {
        // With the precision control at 53 or 24 bits the unit would round differently, and
        // the comparison would prove nothing.
        ASSERT_EQ(test::x87_precision_control(), 3) << "the x87 unit is not at extended precision";
    }
};

TEST_F(ExtendedPrecisionOnX87, AgreesBitForBitOverAFixedStream) {
    test::OperandStream stream(20270102);
    for (const test::Shape shape : test::all_shapes) {
        for (const Operation operation : {Operation::product, Operation::quotient}) {
            SCOPED_TRACE(std::string(test::name_of(shape)) + ", " + static_cast<char>(operation));
            const int count = count_of(shape, operation);
            int wrong = 0;
            int refused = 0;
            int rounded_twice = 0;  // where a double's own rounding would give another result
            int down_to_max = 0;    // kept, rounded down to DBL_MAX from beyond it
            int up_past_max = 0;    // refused, where a double's own rounding keeps DBL_MAX
            for (int i = 0; i < count; ++i) {
                const test::Operands x = stream.next(shape, operation);
                const auto expected = test::on_x87(operation, x.a, x.b);
                const auto got = work(operation, x.a, x.b);
                if (!same_bits(got, expected) && ++wrong <= 5) {
                    ADD_FAILURE() << hex(x.a) << ' ' << static_cast<char>(operation) << ' '
                                  << hex(x.b) << ": " << shown(got) << ", the x87 unit "
                                  << shown(expected);
                }
                const double once = operation == Operation::product ? x.a * x.b : x.a / x.b;
                if (!expected) {
                    ++refused;
                    up_past_max += std::isfinite(once) ? 1 : 0;
                    continue;
                }
                if (std::bit_cast<std::uint64_t>(once) != std::bit_cast<std::uint64_t>(*expected)) {
                    ++rounded_twice;
                }
                down_to_max += beyond_max(operation, x.a, x.b) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0);
            // Each shape is what it says: these would catch a stream that lost its point.
            if (shape == test::Shape::double_rounding) {
                EXPECT_GT(rounded_twice, count / 4);
            }
            if (shape == test::Shape::near_max) {
                EXPECT_GT(refused, count / 10);
                EXPECT_LT(refused, count * 9 / 10);
                if (operation == Operation::product) {
                    EXPECT_GT(down_to_max, count / 50);
                    EXPECT_GT(up_past_max, count / 200);
                }
            }
        }
    }
}

TEST_F(ExtendedPrecisionOnX87, TheDivisionThresholdIsAPlainComparison) {
    // The factor widened and compared with 0.0001 held in extended precision, against the
    // handlers' double comparison, on the neighbours of 0.0001 and on random factors.
    const long double threshold = 0.0001L;
    double factor = 0.0001;
    for (int i = 0; i < 50; ++i) {
        factor = std::nextafter(factor, 0.0);
    }
    for (int i = 0; i < 100; ++i, factor = std::nextafter(factor, 1.0)) {
        EXPECT_EQ(static_cast<long double>(factor) > threshold, factor >= 0.0001) << hex(factor);
    }
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 100000; ++i) {
        const double f = std::bit_cast<double>(random());
        ASSERT_EQ(static_cast<long double>(f) > threshold, f >= 0.0001) << hex(f);
    }
}

TEST_F(ExtendedPrecisionOnX87, TheTableWasWrittenFromThisUnit) {
    for (const TabledCase& row : tabled_cases) {
        const auto expected =
            test::on_x87(static_cast<Operation>(row.operation), std::bit_cast<double>(row.a),
                         std::bit_cast<double>(row.b));
        ASSERT_EQ(expected.has_value(), row.accepted) << row.a << row.operation << row.b;
        if (expected) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*expected), row.result);
        }
    }
}

#else

TEST(ExtendedPrecisionOnX87, AgreesBitForBitOverAFixedStream) {
    GTEST_SKIP() << "this compiler's long double is not the x87 format; the tabled cases hold "
                    "this system to the x87 unit's bits";
}

#endif

}  // namespace
}  // namespace quillet
