/*
 * Pins down which texts parse_number accepts, what value it gives and where it reports an error.
 * An error position of 0 means the whole text was read; otherwise it is the one-based place of the
 * first character that does not fit, or one past the end when the text stops too early.
 * Out-of-range numbers are not errors: they become infinity or zero.
 */
#include "table/number_syntax.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Read = std::pair<double, std::int32_t>;

// Joins both results so that one comparison checks value and position together. Pairs compare with
// ==, which takes -0 and 0 as equal, so the sign of zero has a test of its own.
Read read(std::string_view text) {
    const ParsedNumber parsed = parse_number(text);
    return {parsed.value, parsed.error_position};
}

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ParseNumber, AcceptsEveryFormOfANumber) {
    EXPECT_EQ(read("5"), Read(5, 0));
    EXPECT_EQ(read(" 5"), Read(5, 0));
    EXPECT_EQ(read("   -12"), Read(-12, 0));
    EXPECT_EQ(read("+5"), Read(5, 0));
    EXPECT_EQ(read("-.5"), Read(-0.5, 0));
    EXPECT_EQ(read("5."), Read(5, 0));
    EXPECT_EQ(read(".5"), Read(0.5, 0));
    // A point or an exponent is enough without any digit; the missing mantissa counts as 0.
    EXPECT_EQ(read("."), Read(0, 0));
    EXPECT_EQ(read("e3"), Read(0, 0));
    EXPECT_EQ(read("-E-7"), Read(0, 0));
    EXPECT_EQ(read("1e3"), Read(1000, 0));
    EXPECT_EQ(read("2.5E-2"), Read(0.025, 0));
    EXPECT_EQ(read("1.5e+2"), Read(150, 0));
    EXPECT_EQ(read("007.50"), Read(7.5, 0));
    EXPECT_EQ(read(".5e1"), Read(5, 0));
    // Too large for a signed 64-bit integer, so the digits cannot simply be gathered in one.
    EXPECT_EQ(read("12345678901234567890"), Read(12345678901234567890.0, 0));
    EXPECT_EQ(read("0.1"), Read(0.1, 0));
    EXPECT_EQ(read("1.95583"), Read(1.95583, 0));
    EXPECT_EQ(read("0.333333333333333"), Read(0.333333333333333, 0));
}

TEST(ParseNumber, ReportsWhereTheTextStopsBeingANumber) {
    // The value of a failed text is its mantissa digits so far as a whole number: sign, point
    // and exponent do not count.
    EXPECT_EQ(read(""), Read(0, 1));
    // Leading blanks are skipped but still counted: two blanks put the missing number at position
    // 3.
    EXPECT_EQ(read("  "), Read(0, 3));
    EXPECT_EQ(read("-"), Read(0, 2));
    EXPECT_EQ(read("  +"), Read(0, 4));
    EXPECT_EQ(read("5 "), Read(5, 2));
    // Only blanks may lead, so a tab already fails at position 1.
    EXPECT_EQ(read("\t5"), Read(0, 1));
    EXPECT_EQ(read("- 5"), Read(0, 2));
    EXPECT_EQ(read("1e"), Read(1, 3));
    EXPECT_EQ(read("1e+"), Read(1, 4));
    EXPECT_EQ(read("1ex"), Read(1, 3));
    // The second point is the fourth character; the digits 1 and 2 before it make 12, not 1.2.
    EXPECT_EQ(read("1.2.3"), Read(12, 4));
    EXPECT_EQ(read("1,5"), Read(1, 2));
    EXPECT_EQ(read("12a"), Read(12, 3));
    EXPECT_EQ(read("-3.25x"), Read(325, 6));
    EXPECT_EQ(read("1.5e5x"), Read(15, 6));
    EXPECT_EQ(read("1e5."), Read(1, 4));
    EXPECT_EQ(read("x1"), Read(0, 1));
    // The huge exponent does not upset the position: two characters and twenty digits come first,
    // so the trailing blank is number 23.
    EXPECT_EQ(read("1e99999999999999999999 "), Read(1, 23));
}

// The sign must outlast a zero mantissa, a missing one and an underflow, and signbit is needed
// because -0.0 == 0.0 holds.
TEST(ParseNumber, KeepsTheSignOfZero) {
    for (const char* text : {"-0", "-.", "-0.000e12", "-e5", "-1e-400"}) {
        const ParsedNumber parsed = parse_number(text);
        EXPECT_EQ(parsed.error_position, 0) << text;
        EXPECT_EQ(parsed.value, 0.0) << text;
        EXPECT_TRUE(std::signbit(parsed.value)) << text;
    }
    EXPECT_FALSE(std::signbit(parse_number("0").value));
    EXPECT_FALSE(std::signbit(parse_number("1e-400").value));
}

TEST(ParseNumber, RoundsToTheNearestDouble) {
    // 2^53 + 1 lies half-way between two doubles; one more digit anywhere after it, however
    // far out, decides for the upper one.
    EXPECT_EQ(read("9007199254740993"), Read(9007199254740992.0, 0));
    // The exact tie above goes to the even neighbour, 2^53; this tail lifts the value past the
    // tie.
    EXPECT_EQ(read("9007199254740993.000000000000000000000001"), Read(9007199254740994.0, 0));
    EXPECT_EQ(read("9007199254740992.999999999999999999999999"), Read(9007199254740992.0, 0));

    // A 400-digit mantissa whose last digit settles the rounding.
    const std::string long_tail = "9007199254740993" + std::string(383, '0') + "1";
    ASSERT_EQ(long_tail.size(), 400U);
    // The exponent moves the point back by 384 of the 400 digits, leaving 9007199254740993 and a
    // tiny fraction, which again lies just above the tie.
    EXPECT_EQ(read(long_tail + "e-384"), Read(9007199254740994.0, 0));
    EXPECT_EQ(read("0." + std::string(399, '0') + "1e400"), Read(1, 0));
    // Neither part fits a double on its own scale: 1e1000 overflows, yet together with e-1300 the
    // result is 1e-300.
    EXPECT_EQ(read("1" + std::string(1000, '0') + "e-1300"), Read(1e-300, 0));
    EXPECT_EQ(read(std::string(500, '0') + "12.5"), Read(12.5, 0));
}

TEST(ParseNumber, OverflowsToInfinityAndUnderflowsToZero) {
    EXPECT_EQ(read("1e309"), Read(infinity, 0));
    EXPECT_EQ(read("-1e309"), Read(-infinity, 0));
    EXPECT_EQ(read("1" + std::string(400, '0')), Read(infinity, 0));
    // Twenty nines fit no 64-bit integer, so an exponent that wrapped round while being read would
    // give a wrong finite value.
    EXPECT_EQ(read("1e99999999999999999999"), Read(infinity, 0));
    // This is the largest double rounded up to fifteen digits, the text that factor_text must
    // avoid writing.
    EXPECT_EQ(read("1.79769313486232E+0308"), Read(infinity, 0));
    EXPECT_EQ(read("1.7976931348623157e308"), Read(std::numeric_limits<double>::max(), 0));

    EXPECT_EQ(read("1e-99999999999999999999"), Read(0, 0));
    // A zero mantissa stays zero whatever the exponent, rather than turning into infinity or NaN.
    EXPECT_EQ(read("0e99999999999999999999"), Read(0, 0));
    // Half the smallest denormal is about 2.47e-324: 2e-324 lies below it and goes to zero, 3e-324
    // lies above and goes up.
    EXPECT_EQ(read("2e-324"), Read(0, 0));
    EXPECT_EQ(read("3e-324"), Read(std::numeric_limits<double>::denorm_min(), 0));
    EXPECT_EQ(read("4.9406564584124654e-324"), Read(std::numeric_limits<double>::denorm_min(), 0));
    EXPECT_EQ(read("2.2250738585072014e-308"), Read(std::numeric_limits<double>::min(), 0));
    // The exponent is counted against the digits after the point, not on its own.
    EXPECT_EQ(read("0." + std::string(500, '0') + "1e480"), Read(1e-21, 0));
}

}  // namespace
}  // namespace quillet
