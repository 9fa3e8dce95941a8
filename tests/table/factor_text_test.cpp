/*
 * Pins down the two text forms of a factor and ties them to the parser that reads them back. Fixed
 * examples cover layout, rounding, the ends of the double range and values that are not finite.
 * The later tests send factors through factor_text and parse_number in turn, so a failure there
 * can come from either function. Random inputs start from fixed seeds, which makes a failing run
 * repeatable.
 */
#include "table/factor_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "table/number_syntax.h"

namespace quillet {
namespace {

using limits = std::numeric_limits<double>;

TEST(FactorText, WritesFifteenSignificantDigitsAndAFourDigitExponent) {
    EXPECT_EQ(factor_text(1.5), " 1.50000000000000E+0000");
    EXPECT_EQ(factor_text(0.45378), " 4.53780000000000E-0001");
    EXPECT_EQ(factor_text(1000), " 1.00000000000000E+0003");
    EXPECT_EQ(factor_text(0), " 0.00000000000000E+0000");
    // Zero keeps its sign bit, which a comparison cannot see: -0.0 < 0 is false.
    EXPECT_EQ(factor_text(-0.0), "-0.00000000000000E+0000");
    EXPECT_EQ(factor_text(-2), "-2.00000000000000E+0000");
    EXPECT_EQ(factor_text(1.0 / 3), " 3.33333333333333E-0001");
    EXPECT_EQ(factor_text(1.95583), " 1.95583000000000E+0000");
    EXPECT_EQ(factor_text(0.1), " 1.00000000000000E-0001");
    // Eighteen digits go in: 678 follows 1.23456789012345, so the fifteenth digit rises from 5 to
    // 6.
    EXPECT_EQ(factor_text(123456789012345678.0), " 1.23456789012346E+0017");
}

TEST(FactorText, ShortFormIsTheWrittenValueWithoutTrailingZeros) {
    // The cases sit on both sides of the switch to an exponent: 0.000001 and the fifteen-digit
    // 123456789012345 are still plain, while 1.5e-7 and 1e15 are not. The short exponent drops its
    // leading zeros.
    const std::pair<double, const char*> cases[] = {
        {0.511291881196218, "0.511291881196218"},
        // Digits beyond the fifteenth are not written, so not shown either.
        {0.5112918811962181, "0.511291881196218"},
        {2, "2"},
        {1000, "1000"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "-0"},
        {0.0001, "0.0001"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {-2e300, "-2E+300"},
    };
    for (const auto& [factor, shown] : cases) {
        EXPECT_EQ(short_factor_text(factor), shown) << factor_text(factor);
    }
}

// In 1000000000000005 the fifteenth digit is 0 and exactly 5 follows. Rounding half to even would
// keep the 0, so this value tells the two rules apart.
TEST(FactorText, RoundsHalfUpOnTheExactValue) {
    // Both lie exactly half-way at the fifteenth digit.
    EXPECT_EQ(factor_text(1000000000000005.0), " 1.00000000000001E+0015");
    // Half up applies to the magnitude; rounding toward plus infinity would give a last digit of 0
    // here.
    EXPECT_EQ(factor_text(-1000000000000005.0), "-1.00000000000001E+0015");
    // The carry runs through every digit and raises the exponent.
    EXPECT_EQ(factor_text(999999999999999.5), " 1.00000000000000E+0015");
    // A double holds this quarter exactly. It is below the half, so nothing carries and the
    // exponent stays at 14.
    EXPECT_EQ(factor_text(999999999999999.25), " 9.99999999999999E+0014");
    // The double nearest 1.000000000000005 lies just above the half-way point.
    EXPECT_EQ(factor_text(1.000000000000005), " 1.00000000000001E+0000");
}

TEST(FactorText, CoversTheWholeRangeOfDoubles) {
    EXPECT_EQ(factor_text(limits::denorm_min()), " 4.94065645841247E-0324");
    EXPECT_EQ(factor_text(-limits::denorm_min()), "-4.94065645841247E-0324");
    EXPECT_EQ(factor_text(limits::min()), " 2.22507385850720E-0308");
    // The largest double is about 1.7976931348623157e308, so plain rounding would end in 232. The
    // text ends in 231 because the rounded-up number would read back as infinity.
    EXPECT_EQ(factor_text(limits::max()), " 1.79769313486231E+0308");
    EXPECT_EQ(factor_text(-limits::max()), "-1.79769313486231E+0308");
    EXPECT_EQ(factor_text(1.797693134862314e308), " 1.79769313486231E+0308");
}

// Nan shows no sign, even when its sign bit is set, and takes one more blank than the infinities
// to end in the same column.
TEST(FactorText, RightAlignsValuesThatAreNotFinite) {
    EXPECT_EQ(factor_text(limits::infinity()), "                   +Inf");
    EXPECT_EQ(factor_text(-limits::infinity()), "                   -Inf");
    EXPECT_EQ(factor_text(limits::quiet_NaN()), "                    Nan");
    EXPECT_EQ(factor_text(-limits::quiet_NaN()), "                    Nan");
}

// Hand-picked edge values followed by random finite doubles, 3000 in all with the picked ones
// counted in.
std::vector<double> sample_doubles() {
    std::vector<double> sample = {
        0.0,          -0.0,          1.0 / 3, 2.0 / 3,       0.1,
        1e-300,       6.02214076e23, 1e22,    limits::min(), limits::denorm_min(),
        5e-324,       1.5e-320,      1e300,   -7.5,          40.3399,
        limits::max()};
    std::mt19937_64 random(20240601);
    while (sample.size() < 3000) {
        // Random bits rather than a random value spread the sample over all exponents, tiny and
        // huge alike. About one pattern in 2048 is an infinity or a NaN and is drawn again.
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) {
            sample.push_back(x);
        }
    }
    return sample;
}

// Compares texts, not values: fifteen digits cannot hold every double, so the first write may
// change the value, but the second must repeat the first.
TEST(FactorText, IsWrittenTheSameAfterBeingReadBack) {
    // A factor read from the table and saved again must not drift from one save to the next.
    for (const double x : sample_doubles()) {
        const std::string text = factor_text(x);
        ASSERT_EQ(text.size(), 23U) << text;
        const ParsedNumber back = parse_number(text);
        ASSERT_EQ(back.error_position, 0) << text;
        EXPECT_EQ(factor_text(back.value), text);
    }
}

TEST(FactorText, LargestDoublesStillReadBack) {
    // Rounded up to fifteen digits they would lie beyond every double, and the saved table
    // could not be read again.
    for (const double x :
         {limits::max(), std::nextafter(limits::max(), 0.0), 1.797693134862315e308}) {
        const ParsedNumber back = parse_number(factor_text(x));
        EXPECT_EQ(back.error_position, 0);
        // All three inputs end at the same fifteen-digit value, the last one below the overflow
        // limit.
        EXPECT_EQ(back.value, 1.79769313486231e308);
    }
}

// A double can carry any decimal of up to fifteen digits there and back within its normal range,
// so here the value itself must survive, not just the text.
TEST(FactorText, KeepsEveryDoubleOfFifteenDigits) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> mantissas(1, 999'999'999'999'999);
    // The upper bound keeps the product finite: a mantissa just under 1e15 with exponent 290 stays
    // below 1e305. The lower bound reaches into the denormals.
    std::uniform_int_distribution<int> exponents(-320, 290);
    for (int i = 0; i < 3000; ++i) {
        char buffer[48];
        // At most fifteen digits, the 'e' and four exponent characters are written, well within
        // the buffer. to_chars adds no terminating zero, so the string is built from both ends.
        auto end = std::to_chars(buffer, buffer + 30, mantissas(random)).ptr;
        *end++ = 'e';
        end = std::to_chars(end, buffer + sizeof buffer, exponents(random)).ptr;
        const std::string decimal(buffer, end);

        const double x = parse_number(decimal).value;
        // Denormals carry fewer than fifteen digits; only normal doubles keep them all.
        if (std::fabs(x) < limits::min()) {
            continue;
        }
        EXPECT_EQ(parse_number(factor_text(x)).value, x) << decimal;
    }
}

}  // namespace
}  // namespace quillet
