// The converter's handlers driven through a fake window: conversion both ways, invalid input,
// moving between pairs, leaving a name field, Alt+X, closing, numbers too large, and a table
// that another program breaks while we run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error_report.h"
#include "base/locations.h"
#include "checkproc/check_message.h"
#include "converter/display.h"
#include "converter/event_cases.h"
#include "converter/fake_window.h"
#include "converter/form1.h"
#include "converter/number_format.h"
#include "session.h"
#include "table/currency_table.h"
#include "table/factor_text.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::FakeWindow;

constexpr Control left_name = Control::E_left_currency_text;
constexpr Control left_amount = Control::E_left_currency_value;
constexpr Control right_name = Control::E_right_currency_text;
constexpr Control right_amount = Control::E_right_currency_value;
constexpr Control factor_field = Control::E_conversie_factor;
constexpr std::uint16_t key_x = 88;

using test::record;

std::string pair_with_factor(const std::string& factor) {
    return record("EUR", "USD", factor) + record("GBP", "JPY", "3");
}

// The handlers on a real table file, through the fake window.
class Converter : public test::Session<FakeWindow> {
  public:
    explicit Converter(const std::string& table) : Session(table) { start(); }

    std::string shown(Control field) const { return window.text(field); }
};

TEST(HandlersTest, LeftAmountConverts) {
    for (const test::LeftTypedCase& c : test::left_typed_cases) {
        SCOPED_TRACE(c.name);
        Converter converter(pair_with_factor(c.factor));
        converter.window.type(left_amount, c.typed);
        EXPECT_EQ(converter.shown(left_amount), c.left_shown);
        EXPECT_EQ(converter.shown(right_amount), c.right_shown);
        EXPECT_TRUE(converter.window.warnings.empty());
    }
}

TEST(HandlersTest, InvalidAmountTurnsIntoZero) {
    for (const test::InvalidAmountCase& c : test::invalid_amount_cases) {
        SCOPED_TRACE(c.name);
        Converter converter(pair_with_factor("2"));
        converter.window.type(left_amount, "7");
        ASSERT_EQ(converter.shown(right_amount), "    14.000");
        if (c.pasted) {
            converter.window.paste(left_amount, c.text);
        } else {
            converter.window.type(left_amount, c.text);
        }
        EXPECT_EQ(converter.shown(left_amount), "0");
        EXPECT_EQ(left_currency_value, 0.0);
        EXPECT_EQ(converter.shown(right_amount), "    0.000");
    }
}

TEST(HandlersTest, RightAmountConvertsBack) {
    for (const test::RightTypedCase& c : test::right_typed_cases) {
        SCOPED_TRACE(c.name);
        Converter converter(pair_with_factor(c.factor));
        converter.window.type(left_amount, "7");
        converter.window.type(right_amount, c.typed);
        EXPECT_EQ(converter.shown(left_amount), c.left_shown);
        EXPECT_EQ(left_currency_value, c.left_value);
        EXPECT_EQ(right_currency_value, std::stod(c.typed));
        EXPECT_EQ(converter.shown(right_amount), c.typed);
        // Whatever the factor, typing the left amount still converts to the right.
        converter.window.type(left_amount, "3");
        EXPECT_EQ(right_currency_value, 3 * std::stod(c.factor));
    }
}

TEST(HandlersTest, FactorTypedMovesTheRightAmount) {
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_amount, "2");
    converter.window.type(factor_field, "3,5");
    EXPECT_EQ(conversie_factor, 3.5);
    EXPECT_EQ(converter.shown(right_amount), "    7.000");
    // Neither the left amount nor the factor field is rewritten while typing.
    EXPECT_EQ(converter.shown(left_amount), "2");
    EXPECT_EQ(converter.shown(factor_field), "3,5");
}

TEST(HandlersTest, RedisplaysOfOtherFieldsAreIgnored) {
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_amount, "5");
    // The right amount is written by the program while the left one has the focus; had its
    // handler acted, it would have divided back and rewritten the left field.
    EXPECT_EQ(converter.shown(right_amount), "    10.000");
    EXPECT_EQ(converter.shown(left_amount), "5");
    EXPECT_EQ(left_currency_value, 5.0);
}

TEST(HandlersTest, PickingAPairSavesAndSwitches) {
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_amount, "2");
    converter.window.type(right_name, "Dollar");
    converter.window.type(factor_field, "1.25");
    converter.window.pick(1);

    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.table(),
              record("EUR", "Dollar", factor_text(1.25)) + record("GBP", "JPY", factor_text(3)));
    EXPECT_EQ(converter.shown(left_name), "GBP");
    EXPECT_EQ(converter.shown(factor_field), "3.00000");
    // The left amount stays and is converted with the new factor.
    EXPECT_EQ(left_currency_value, 2.0);
    EXPECT_EQ(converter.shown(right_amount), "    6.000");
}

TEST(HandlersTest, ListTextEditKeepsThePair) {
    Converter converter(pair_with_factor("2"));
    converter.window.pick(1);
    converter.window.type(factor_field, "4");
    converter.window.edit_list_text("xy");
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "GBP");
    EXPECT_EQ(conversie_factor, 4.0);
    EXPECT_EQ(converter.window.list.size(), 2u);
    // The edit was saved like any other change of the list.
    EXPECT_EQ(converter.table(),
              record("EUR", "USD", factor_text(2)) + record("GBP", "JPY", factor_text(4)));
}

TEST(HandlersTest, LeavingANameFieldSavesAndRefills) {
    Converter converter(pair_with_factor("2") + record("CHF", "SEK", "5"));
    converter.window.pick(1);
    converter.window.type(left_name, "Pound");
    converter.window.move_focus(right_name);

    EXPECT_EQ(converter.table(), record("EUR", "USD", factor_text(2)) +
                                     record("Pound", "JPY", factor_text(3)) +
                                     record("CHF", "SEK", factor_text(5)));
    EXPECT_EQ(converter.window.list[1], " Pound    <--> JPY          ");
    EXPECT_EQ(converter.window.list_text, "Click to choose currencies");
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "Pound");
    EXPECT_EQ(converter.shown(factor_field), "3.00000");
}

TEST(HandlersTest, RedisplayNeverReplacesTheFactor) {
    Converter converter(pair_with_factor("1234.56"));
    converter.window.type(left_amount, "1");
    converter.window.move_focus(left_name);
    // The refill after leaving the name field writes " 1235" into the factor field, which
    // already has the focus; that redisplay must not become the factor.
    converter.window.move_focus(factor_field);
    EXPECT_EQ(converter.shown(factor_field), " 1235");
    EXPECT_EQ(conversie_factor, 1234.56);
    EXPECT_EQ(left_currency_value, 1.0);
    converter.window.press(key_x, {.alt = true});
    EXPECT_EQ(converter.table(), record("EUR", "USD", " 1.23456000000000E+0003") +
                                     record("GBP", "JPY", factor_text(3)));
}

TEST(HandlersTest, NamesAreKeptTo250Characters) {
    Converter converter(pair_with_factor("2"));
    converter.window.paste(left_name, std::string(300, 'a'));
    EXPECT_EQ(left_currency_text, std::string(250, 'a'));
    EXPECT_EQ(converter.shown(left_name), std::string(300, 'a'));
}

TEST(HandlersTest, AltXSavesAndEnds) {
    for (const test::AltXCase& c : test::alt_x_cases) {
        SCOPED_TRACE(c.name);
        const std::string before = pair_with_factor("2");
        Converter converter(before);
        converter.window.focus = right_name;
        EXPECT_EQ(converter.window.press(key_x, c.shift), c.ends);
        EXPECT_EQ(converter.form->ending(), c.ends);
        EXPECT_EQ(converter.window.quits, c.ends ? 1 : 0);
        // A save brings the table into its written form, so any save shows in the bytes.
        EXPECT_EQ(converter.table() != before, c.ends);
    }
}

TEST(HandlersTest, ClosingSavesOnce) {
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_name, "Euro");
    EXPECT_TRUE(converter.window.close());
    EXPECT_TRUE(converter.form->ending());
    EXPECT_EQ(converter.window.quits, 1);
    EXPECT_EQ(converter.table(),
              record("Euro", "USD", factor_text(2)) + record("GBP", "JPY", factor_text(3)));

    // Ending the event loop closes the window once more; that must not write the table again,
    // nor does the focus leaving the name field as the window goes.
    converter.write_table("marker");
    EXPECT_TRUE(converter.window.close());
    converter.window.move_focus(right_name);
    EXPECT_EQ(converter.table(), "marker");
    EXPECT_EQ(converter.window.quits, 1);
}

TEST(HandlersTest, NumbersTooLargeAreRefused) {
    const std::string typed =
        "The number typed is too large. "
        "The amounts keep their previous values.";
    const std::string result =
        "The result of the conversion is too large. "
        "The amounts keep their previous values.";
    for (const test::TooLargeCase& c : test::too_large_cases) {
        SCOPED_TRACE(c.name);
        Converter converter(pair_with_factor(c.factor));
        converter.window.type(left_amount, "3");
        const double left = left_currency_value;
        const double right = right_currency_value;
        const double factor_before = conversie_factor;

        converter.window.paste(c.field, c.pasted);
        EXPECT_EQ(converter.window.warnings,
                  std::vector<std::string>{c.warning == test::TooLarge::result ? result : typed});
        EXPECT_EQ(left_currency_value, left);
        EXPECT_EQ(right_currency_value, right);
        EXPECT_EQ(conversie_factor, factor_before);
        EXPECT_EQ(converter.shown(left_amount), "    3.000");
        EXPECT_EQ(converter.shown(right_amount), amount_text(right));
        EXPECT_EQ(converter.shown(factor_field), factor_display_text(factor_before));
    }
}

TEST(HandlersTest, PairWhoseProductOverflowsIsShownWithTheAmountsKept) {
    Converter converter(record("EUR", "USD", "2") + record("BIG", "HUGE", "1e300"));
    converter.window.paste(left_amount, "1e10");
    converter.window.pick(1);
    EXPECT_EQ(converter.window.warnings,
              std::vector<std::string>{"The result of the conversion is too large. "
                                       "The amounts keep their previous values."});
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "BIG");
    EXPECT_EQ(left_currency_value, 1e10);
    EXPECT_EQ(right_currency_value, 0.0);
}

TEST(HandlersTest, FactorBeyondRangeInTheFileStopsTheHandler) {
    Converter converter(pair_with_factor("2") + record("CHF", "SEK", "5"));
    // Another program breaks the table while we run.
    const std::string broken = pair_with_factor("2") + record("CHF", "SEK", "1e999");
    converter.write_table(broken);
    converter.window.pick(1);
    ASSERT_EQ(converter.error_reports.size(), 1u);
    EXPECT_NE(converter.error_reports[0].find("1e999"), std::string::npos);
    EXPECT_EQ(converter.table(), broken);
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(converter.shown(left_name), "EUR");
    EXPECT_TRUE(converter.check_dialog.messages.empty());

    // Closing cannot save such a table either: the window stays open with the edits.
    EXPECT_FALSE(converter.window.close());
    EXPECT_FALSE(converter.form->ending());
    EXPECT_EQ(converter.window.quits, 0);
}

TEST(HandlersTest, FailedRefillPutsTheRecordBack) {
    Converter converter(pair_with_factor("2") + record("CHF", "SEK", "5"));
    converter.window.type(factor_field, "7");
    converter.window.type(left_name, "Euro");
    // Another program breaks the last record between our save and the refill's reading of it.
    // The refill has shown the second pair by then.
    const std::string broken = record("Euro", "USD", factor_text(7)) +
                               record("GBP", "JPY", factor_text(3)) + record("CHF", "SEK", "1e999");
    converter.window.on_program_write = [&](Control) {
        if (left_currency_text == "GBP" && converter.table() != broken) {
            converter.write_table(broken);
        }
    };
    converter.window.move_focus(right_name);
    converter.window.on_program_write = nullptr;

    ASSERT_EQ(converter.error_reports.size(), 1u);
    // The pair on show is what it was before the exit, in memory and in the window, so a
    // later save writes it where it belongs rather than the second pair's names over it.
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(left_currency_text, "Euro");
    EXPECT_EQ(right_currency_text, "USD");
    EXPECT_EQ(conversie_factor, 7.0);
    EXPECT_EQ(converter.shown(left_name), "Euro");
    EXPECT_EQ(converter.shown(right_name), "USD");
    EXPECT_EQ(converter.shown(factor_field), "7.00000");
}

// What the front-ends deliver to the window while one of the program's boxes is up: the box's
// own message loop passes on a close request (a click on the close box cannot come then, but
// taskkill's can), the end of the session, a pick posted before the box came up.
void everything_a_box_lets_through(Converter& converter) {
    EXPECT_FALSE(converter.window.close());
    EXPECT_FALSE(converter.window.press(key_x, {false, true, false}));
    converter.window.pick(1);
    converter.window.edit_list_text("x");
    converter.window.move_focus(right_name);
    converter.window.move_focus(left_name);
}

TEST(HandlersTest, NoHandlerRunsInsideABox) {
    const std::string table = pair_with_factor("2") + record("CHF", "SEK", "5");
    Converter converter(table);
    converter.window.type(left_name, "ECU");
    converter.window.move_focus(left_amount);
    const std::string saved = converter.table();
    converter.window.type(left_name, "Euro");

    int boxes = 0;
    const auto inside = [&] {
        ++boxes;
        const std::string before = converter.table();
        everything_a_box_lets_through(converter);
        EXPECT_EQ(converter.table(), before);
        EXPECT_EQ(converter.window.quits, 0);
        EXPECT_EQ(current_record, 1);
    };
    // The warning of a number too large.
    converter.window.while_warning = inside;
    converter.window.paste(left_amount, "1e999");
    // The report of a table another program broke.
    converter.window.move_focus(left_amount);
    converter.write_table(record("ECU", "USD", factor_text(2)) + record("GBP", "JPY", "1e999"));
    converter.while_error_report = inside;
    converter.window.pick(1);
    ASSERT_EQ(boxes, 2);

    // Once the box is closed, the window handles its events again.
    converter.window.while_warning = nullptr;
    converter.while_error_report = nullptr;
    converter.write_table(saved);
    EXPECT_TRUE(converter.window.close());
    EXPECT_EQ(converter.window.quits, 1);
    EXPECT_EQ(converter.table(), record("Euro", "USD", factor_text(2)) +
                                     record("GBP", "JPY", factor_text(3)) +
                                     record("CHF", "SEK", factor_text(5)));
}

TEST(HandlersDeathTest, NothingIsSavedOnTheWayToExitCode3) {
    const std::string table = pair_with_factor("2") + record("CHF", "SEK", "5");
    Converter converter(table);
    converter.window.pick(1);
    converter.window.type(left_name, "Pound");
    // The table cannot be read when the name field is left: the check dialog comes up, and
    // the program will end with exit code 3. While it is up the table is back, and all the
    // front-ends can pass on arrives.
    std::filesystem::remove(config_file_name);
    std::filesystem::create_directory(config_file_name);
    const auto inside = [&](const CheckMessage& message) {
        std::fprintf(stderr, "%s\n", message.caption.c_str());
        std::filesystem::remove(config_file_name);
        converter.write_table(table);
        everything_a_box_lets_through(converter);
        save_currency_table(current_record);
        std::fprintf(stderr, "table %s\n", converter.table() == table ? "kept" : "changed");
    };
    EXPECT_EXIT(
        {
            set_check_presenter(inside);
            converter.window.move_focus(right_name);
        },
        testing::ExitedWithCode(3), "^  Check while file open procedure\ntable kept\n$");
}

}  // namespace
}  // namespace quillet
