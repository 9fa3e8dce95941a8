/*
 * Pins down the exact text that numbers and currency pairs turn into, blanks and signs included.
 * The fixed-point cases carry the rounding rules: the scaled magnitude is rounded at its
 * seventeenth decimal, then half up at the last written place, and from 2^120 on a scientific form
 * takes over. The amount and factor cases expect the same digits with leading blanks in front and,
 * for factors, a number of decimals chosen by value. The list-line cases cover column padding and
 * the cut at 250 characters.
 */
#include "converter/number_format.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace quillet {
namespace {

using limits = std::numeric_limits<double>;

TEST(FormatFixed, WritesNonFiniteValuesAsWords) {
    // The requested decimals add nothing to the words, and positive infinity carries a plus sign
    // that finite numbers do not get.
    EXPECT_EQ(format_fixed(limits::quiet_NaN(), 3), "Nan");
    EXPECT_EQ(format_fixed(limits::infinity(), 3), "+Inf");
    EXPECT_EQ(format_fixed(-limits::infinity(), 0), "-Inf");
}

TEST(FormatFixed, WritesTheGivenNumberOfDecimals) {
    EXPECT_EQ(format_fixed(0, 0), "0");
    EXPECT_EQ(format_fixed(0, 3), "0.000");
    EXPECT_EQ(format_fixed(1.5, 3), "1.500");
    EXPECT_EQ(format_fixed(-1234.5, 1), "-1234.5");
    EXPECT_EQ(format_fixed(0.25, 5), "0.25000");
    EXPECT_EQ(format_fixed(40.3399, 4), "40.3399");
    EXPECT_EQ(format_fixed(7, 0), "7");
    // Past the seventeenth place the digits come out as zeros.
    EXPECT_EQ(format_fixed(0.1, 20), "0.10000000000000001000");
}

// Ties move away from zero: 2.5 gives 3 and -0.5 gives -1, where printf's default rounding to even
// would give 2 and -0. The inputs 0.125, 2.5, 0.5 and 0.0625 are exact in binary, so they are true
// ties.
TEST(FormatFixed, RoundsHalfUpWithTheCarryRunningLeft) {
    EXPECT_EQ(format_fixed(0.125, 2), "0.13");
    EXPECT_EQ(format_fixed(2.5, 0), "3");
    EXPECT_EQ(format_fixed(0.5, 0), "1");
    EXPECT_EQ(format_fixed(-0.5, 0), "-1");
    EXPECT_EQ(format_fixed(0.0625, 3), "0.063");
    // The carry can cross the point and add a digit: the 6 after the third decimal turns all six
    // nines before it into 1000.000.
    EXPECT_EQ(format_fixed(999.9996, 3), "1000.000");
    EXPECT_EQ(format_fixed(9.9996, 3), "10.000");
    EXPECT_EQ(format_fixed(0.996, 2), "1.00");
    EXPECT_EQ(format_fixed(99999.5, 0), "100000");
}

TEST(FormatFixed, FirstRoundsTheExactValueAtTheSeventeenthPlace) {
    // The doubles of 0.0045 and 999.9996 lie a hair below the half-way point of the last
    // written place; those of 2.675 and 1.005 lie further below and still round down.
    EXPECT_EQ(format_fixed(0.0045, 3), "0.005");
    // At seventeen decimals 2.675 is still 2.67499999999999982, so the second rounding sees a 4
    // and drops it, while 0.0045 has by then become a true tie and goes up.
    EXPECT_EQ(format_fixed(2.675, 2), "2.67");
    EXPECT_EQ(format_fixed(1.005, 2), "1.00");
    // From 10 on the place moves up with the magnitude: near 1e20 it is the hundreds.
    EXPECT_EQ(format_fixed(100000000000000016384.0, 0), "100000000000000016400");
    EXPECT_EQ(format_fixed(100000000000000065536.0, 1), "100000000000000065500.0");
    // Scaled by 10^14 to 10.0..., which puts the seventeenth decimal at the thousandths: .375
    // survives whole, and two decimals then round it up to .38.
    EXPECT_EQ(format_fixed(1000000000000000.375, 2), "1000000000000000.38");
    EXPECT_EQ(format_fixed(1000000000000000.375, 3), "1000000000000000.375");
    EXPECT_EQ(format_fixed(1e15, 3), "1000000000000000.000");
    EXPECT_EQ(format_fixed(100000000000000016.0, 0), "100000000000000016");
}

TEST(FormatFixed, ScalesTheMagnitudeIntoOneToSixteenBeforeTheFirstRounding) {
    // Scaled by 10^19 to 1.75..., whose 17th decimal is the hundreds; scaled by 10^18 it
    // would be 17.5..., beyond 16, and a digit too many would survive.
    EXPECT_EQ(format_fixed(17524406870024073216.0, 3), "17524406870024073200.000");
    EXPECT_EQ(format_fixed(-17524406870024073216.0, 0), "-17524406870024073200");
    // Scaled by 10^22 to 9.99..., so the seventeenth decimal is the hundred thousands and the
    // ending 91611392 becomes 91600000.
    EXPECT_EQ(format_fixed(99999999999999991611392.0, 0), "99999999999999991600000");
    // Scaled by 10^18 to 12.3..., within 16: the 17th decimal is the tens.
    EXPECT_EQ(format_fixed(12345678901234567168.0, 0), "12345678901234567170");
}

TEST(FormatFixed, KeepsTheMinusSignWhenTheDigitsAreZero) {
    // Negative zero compares equal to zero, so a test for "less than 0" would lose this sign; the
    // sign has to come from the value's sign bit.
    EXPECT_EQ(format_fixed(-0.0, 2), "-0.00");
    EXPECT_EQ(format_fixed(-0.0, 0), "-0");
    EXPECT_EQ(format_fixed(-0.0004, 3), "-0.000");
    EXPECT_EQ(format_fixed(-0.4, 0), "-0");
    EXPECT_EQ(format_fixed(-1e-30, 5), "-0.00000");
}

TEST(FormatFixed, SwitchesToScientificFormAt2To120) {
    const double two_to_120 = std::ldexp(1.0, 120);
    // The largest double below 2^120 still comes out in full, rounded first at 10^18.
    EXPECT_EQ(format_fixed(std::nextafter(two_to_120, 0.0), 0),
              "1329227995784915725000000000000000000");
    EXPECT_EQ(format_fixed(1e36, 2), "1000000000000000042000000000000000000.00");
    // The requested decimals no longer count: the form has one decimal and a four-digit exponent,
    // and a blank stands where a negative value has its minus.
    EXPECT_EQ(format_fixed(two_to_120, 3), " 1.3E+0036");
    EXPECT_EQ(format_fixed(2e36, 3), " 2.0E+0036");
    EXPECT_EQ(format_fixed(-2e36, 0), "-2.0E+0036");
    // Rounding 9.99 to one decimal carries into a second digit before the point, so the exponent
    // goes up by one.
    EXPECT_EQ(format_fixed(9.99e36, 3), " 1.0E+0037");
    EXPECT_EQ(format_fixed(limits::max(), 3), " 1.8E+0308");
    EXPECT_EQ(format_fixed(-limits::max(), 3), "-1.8E+0308");
    // The same two steps: 2.95e36 lies within the first step of its half-way point and
    // rounds up, 1.45e37 lies further below it and rounds down.
    EXPECT_EQ(format_fixed(2.95e36, 3), " 3.0E+0036");
    EXPECT_EQ(format_fixed(1.45e37, 3), " 1.4E+0037");
}

TEST(AmountText, LinesUpTheAmounts) {
    // The padding ignores the sign: 1.5 and -1.5 both get four blanks, so the minus makes the text
    // one longer. Amounts of four and five digits get one blank, those of six digits none.
    EXPECT_EQ(amount_text(0), "    0.000");
    EXPECT_EQ(amount_text(1.5), "    1.500");
    EXPECT_EQ(amount_text(-1.5), "    -1.500");
    EXPECT_EQ(amount_text(12.3456), "    12.346");
    EXPECT_EQ(amount_text(9.9996), "    10.000");
    EXPECT_EQ(amount_text(0.0625), "    0.063");
    EXPECT_EQ(amount_text(0.0045), "    0.005");
    EXPECT_EQ(amount_text(-0.0004), "    -0.000");
    EXPECT_EQ(amount_text(1234.5), " 1234.500");
    EXPECT_EQ(amount_text(-1234.5), " -1234.500");
    EXPECT_EQ(amount_text(12345.678), " 12345.678");
    EXPECT_EQ(amount_text(123456.7), "123456.700");
    EXPECT_EQ(amount_text(-123456.7), "-123456.700");
    // This blank is the sign place of the scientific form itself; no padding comes on top of it.
    EXPECT_EQ(amount_text(2e36), " 2.0E+0036");
    EXPECT_EQ(amount_text(limits::infinity()), "    +Inf");
    EXPECT_EQ(amount_text(limits::quiet_NaN()), "    Nan");
}

TEST(FactorDisplayText, ShowsFewerDecimalsAsTheFactorGrows) {
    // The signed value picks the decimals: five below 10, four below 100, three below 1000, then
    // none. That is why -5000 still shows five.
    EXPECT_EQ(factor_display_text(1.95583), "1.95583");
    EXPECT_EQ(factor_display_text(0.015625), "0.01563");
    EXPECT_EQ(factor_display_text(0), "0.00000");
    EXPECT_EQ(factor_display_text(-12.5), "-12.50000");
    EXPECT_EQ(factor_display_text(-5000), "-5000.00000");
    // The decimals are picked before rounding: 9.999996 is below 10 and keeps five although it is
    // written as 10.00000, while 10 itself gets four.
    EXPECT_EQ(factor_display_text(9.999996), "10.00000");
    EXPECT_EQ(factor_display_text(10), "10.0000");
    EXPECT_EQ(factor_display_text(40.3399), "40.3399");
    EXPECT_EQ(factor_display_text(99.99999), "100.0000");
    EXPECT_EQ(factor_display_text(100), "100.000");
    EXPECT_EQ(factor_display_text(999.9999), "1000.000");
    EXPECT_EQ(factor_display_text(1000), " 1000");
    EXPECT_EQ(factor_display_text(1000.5), " 1001");
    // The leading blank depends on the rounded digits: 99999.5 is below 100000, but its text has
    // six digits and gets no blank, unlike that of 1000.5.
    EXPECT_EQ(factor_display_text(99999.5), "100000");
    EXPECT_EQ(factor_display_text(limits::quiet_NaN()), " Nan");
    EXPECT_EQ(factor_display_text(limits::infinity()), " +Inf");
    EXPECT_EQ(factor_display_text(3e36), " 3.0E+0036");
}

TEST(CurrencyListLine, PadsTheNamesIntoColumns) {
    // A blank, the first name padded to 8, the arrow between blanks, then the second name, with
    // the whole line filled up to 28 characters.
    EXPECT_EQ(currency_list_line("NLG", "EUR"), " NLG      <--> EUR          ");
    EXPECT_EQ(currency_list_line(" ??", " ??"), "  ??      <-->  ??          ");
    // A first name of 13 pushes the arrow right, and the filling shrinks to keep the total at 28:
    // four blanks follow here, against ten after EUR above.
    EXPECT_EQ(currency_list_line("Deutsche Mark", "Euro"), " Deutsche Mark <--> Euro    ");
    EXPECT_EQ(currency_list_line("", ""), "          <-->              ");
    EXPECT_EQ(currency_list_line("ABCDEFGH", "B"), " ABCDEFGH <--> B            ");
    EXPECT_EQ(currency_list_line("NLG", "Nederlandse gulden (NLG)"),
              " NLG      <--> Nederlandse gulden (NLG)");
}

TEST(CurrencyListLine, NeverGrowsPast250Characters) {
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    EXPECT_EQ(currency_list_line(a, "EUR"), " " + std::string(249, 'a'));
    // The limit applies to the line as a whole, so it can cut the arrow: 1 + 246 characters leave
    // room for three more.
    EXPECT_EQ(currency_list_line(std::string(246, 'a'), "EUR"),
              " " + std::string(246, 'a') + " <-");
    // Blank, padded name and arrow take 1 + 8 + 6 = 15 characters, which leaves 235 for the second
    // name.
    EXPECT_EQ(currency_list_line("NLG", b), " NLG      <--> " + std::string(235, 'b'));
    EXPECT_EQ(currency_list_line(std::string(200, 'a'), b),
              " " + std::string(200, 'a') + " <--> " + std::string(43, 'b'));
}

}  // namespace
}  // namespace quillet
