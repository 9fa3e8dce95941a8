// The converter's handlers driven through a fake window: conversion both ways, invalid input,
// moving between pairs, leaving a name field, Alt+X, closing, numbers too large, and a table
// that another program breaks while we run.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error_report.h"
#include "base/locations.h"
#include "checkproc/check_message.h"
#include "converter/amounts.h"
#include "converter/display.h"
#include "converter/event_cases.h"
#include "converter/fake_window.h"
#include "converter/form1.h"
#include "converter/keys.h"
#include "converter/saving.h"
#include "session.h"
#include "table/currency_table.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::FakeWindow;

constexpr Control left_name = Control::E_left_currency_text;
constexpr Control left_amount = Control::E_left_currency_value;
constexpr Control right_name = Control::E_right_currency_text;
constexpr Control right_amount = Control::E_right_currency_value;
constexpr Control factor_field = Control::E_conversie_factor;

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
    EXPECT_EQ(converter.table(), record("EUR", "Dollar", " 1.25000000000000E+0000") +
                                     record("GBP", "JPY", " 3.00000000000000E+0000"));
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
    EXPECT_EQ(converter.table(), record("EUR", "USD", " 2.00000000000000E+0000") +
                                     record("GBP", "JPY", " 4.00000000000000E+0000"));
}

TEST(HandlersTest, LeavingANameFieldSavesAndRefills) {
    Converter converter(pair_with_factor("2") + record("CHF", "SEK", "5"));
    converter.window.pick(1);
    converter.window.type(left_name, "Pound");
    converter.window.move_focus(right_name);

    EXPECT_EQ(converter.table(), record("EUR", "USD", " 2.00000000000000E+0000") +
                                     record("Pound", "JPY", " 3.00000000000000E+0000") +
                                     record("CHF", "SEK", " 5.00000000000000E+0000"));
    EXPECT_EQ(converter.window.list[1], " Pound    <--> JPY          ");
    EXPECT_EQ(converter.window.list_shown, "Click to choose currencies");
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
    converter.window.press(keys::x, {.alt = true});
    // Nothing edited, nothing written: the factor keeps every digit the file gave it.
    EXPECT_EQ(converter.table(), pair_with_factor("1234.56"));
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
        converter.window.type(factor_field, "3");
        converter.window.focus = right_name;
        EXPECT_EQ(converter.window.press(keys::x, c.shift), c.ends);
        EXPECT_EQ(converter.form->ending(), c.ends);
        EXPECT_EQ(converter.window.quits, c.ends ? 1 : 0);
        // The factor typed is saved when the program ends, and only then.
        EXPECT_EQ(converter.table() != before, c.ends);
    }
}

TEST(HandlersTest, ClosingSavesOnce) {
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_name, "Euro");
    EXPECT_TRUE(converter.window.close());
    EXPECT_TRUE(converter.form->ending());
    EXPECT_EQ(converter.window.quits, 1);
    EXPECT_EQ(converter.table(), record("Euro", "USD", " 2.00000000000000E+0000") +
                                     record("GBP", "JPY", " 3.00000000000000E+0000"));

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
        EXPECT_EQ(converter.shown(right_amount), c.right_shown);
        EXPECT_EQ(converter.shown(factor_field), c.factor_shown);
    }
}

TEST(HandlersTest, ResultsThatRoundToTheLargestDoubleAreShown) {
    // The product lies beyond DBL_MAX by less than half a unit in its last place: stored as a
    // double it rounds down to DBL_MAX, which converts like any amount, whichever field was
    // pasted into.
    struct Case {
        const char* why;
        const char* factor;  // the table's
        Control field;
        const char* pasted;
    };
    const Case cases[] = {
        {"left amount pasted", "1.0384946108076789", left_amount, "1.7310567779106506e308"},
        {"factor pasted", "1", factor_field, "1.0384946108076789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Converter converter(pair_with_factor(c.factor));
        if (c.field != left_amount) {
            converter.window.paste(left_amount, "1.7310567779106506e308");
        }
        converter.window.paste(c.field, c.pasted);
        EXPECT_TRUE(converter.window.warnings.empty());
        EXPECT_EQ(right_currency_value, DBL_MAX);
        EXPECT_EQ(converter.shown(right_amount), " 1.8E+0308");
    }
}

TEST(HandlersTest, PairWhoseProductOverflowsShowsNoRightAmount) {
    // The left amount stays across pairs; with the next pair's factor it converts to more
    // than a double holds. No number the right field could show is left x factor.
    Converter converter(record("EUR", "USD", "0.5") + record("BIG", "HUGE", "150.25"));
    converter.window.paste(left_amount, std::string(307, '9'));
    const double left = left_currency_value;
    // Behind the warning, too.
    converter.window.while_warning = [&] {
        EXPECT_EQ(converter.shown(right_amount), " error");
        EXPECT_EQ(converter.shown(factor_field), "150.250");
    };
    converter.window.pick(1);
    converter.window.while_warning = nullptr;
    EXPECT_EQ(converter.window.warnings,
              std::vector<std::string>{"The result of the conversion is too large: "
                                       "the right amount cannot be shown."});
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "BIG");
    EXPECT_EQ(converter.shown(factor_field), "150.250");
    EXPECT_EQ(left_currency_value, left);
    EXPECT_EQ(converter.shown(left_amount), " 1.0E+0307");
    EXPECT_EQ(converter.shown(right_amount), " error");

    // Every later redisplay says the same, until a conversion can be made again.
    converter.window.move_focus(left_name);
    converter.window.move_focus(right_name);
    EXPECT_EQ(converter.shown(right_amount), " error");
    converter.window.paste(factor_field, "1e999");
    EXPECT_EQ(converter.shown(right_amount), " error");
    converter.window.paste(factor_field, "200");
    EXPECT_EQ(converter.shown(right_amount), " error");
    EXPECT_EQ(converter.shown(factor_field), "150.250");
    EXPECT_EQ(converter.window.warnings.size(), 3u);
    converter.window.paste(factor_field, "0.5");
    EXPECT_EQ(converter.shown(right_amount), " 5.0E+0306");
    converter.window.paste(factor_field, "150.25");
    EXPECT_EQ(converter.shown(right_amount), " 5.0E+0306");
    converter.window.type(left_amount, "2");
    EXPECT_EQ(converter.shown(right_amount), "    1.000");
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

TEST(HandlersTest, RefillAndPairComeFromTheSavesOneReading) {
    Converter converter(pair_with_factor("2") + record("CHF", "SEK", "5"));
    converter.window.pick(1);
    converter.window.type(factor_field, "7");
    converter.window.type(left_name, "Pound");
    // Another program breaks the first record while the window is being refilled, once the
    // last pair shows: the list and the pair on show both come from the save's reading, so
    // nothing is read in between, and the window shows the pair it saved.
    const std::string broken = record("EUR", "USD", "1e999") +
                               record("Pound", "JPY", " 7.00000000000000E+0000") +
                               record("CHF", "SEK", "5");
    converter.window.on_program_write = [&](Control) {
        if (left_currency_text == "CHF" && converter.table() != broken) {
            converter.write_table(broken);
        }
    };
    converter.window.move_focus(right_name);
    converter.window.on_program_write = nullptr;

    EXPECT_TRUE(converter.error_reports.empty());
    EXPECT_EQ(converter.window.list.size(), 3u);
    EXPECT_EQ(converter.window.list[1], " Pound    <--> JPY          ");
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "Pound");
    EXPECT_EQ(converter.shown(right_name), "JPY");
    EXPECT_EQ(converter.shown(factor_field), "7.00000");
    EXPECT_EQ(converter.form->table_place(), 2);
    EXPECT_FALSE(converter.form->pair_edited());

    // The events that read the table next (leaving the name field for the factor, a pick)
    // meet the broken record and go no further: nothing is saved over it, and the pair on
    // show stays what it was.
    converter.window.type(factor_field, "8");
    converter.window.pick(2);
    ASSERT_EQ(converter.error_reports.size(), 2u);
    EXPECT_EQ(converter.table(), broken);
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.shown(left_name), "Pound");
    EXPECT_EQ(conversie_factor, 8.0);
}

// ---------------------------------------------------------------- saves and other writers

// A second program on the same table: its own window, record on show and table size. Only one
// of the two runs at a time: run() swaps its process-wide state in for one step.
class SecondProgram {
  public:
    SecondProgram() {
        run([&] {
            form = std::make_unique<TForm1>(window);
            show_currency_table();
        });
    }
    ~SecondProgram() {
        run([&] { form.reset(); });
    }
    SecondProgram(const SecondProgram&) = delete;
    SecondProgram& operator=(const SecondProgram&) = delete;

    template <typename Step>
    void run(Step step) {
        swap();
        step();
        swap();
    }

    FakeWindow window;
    std::unique_ptr<TForm1> form;

  private:
    void swap() {
        std::swap(left_currency_text, left_name_);
        std::swap(right_currency_text, right_name_);
        std::swap(conversie_factor, factor_);
        std::swap(left_currency_value, left_value_);
        std::swap(right_currency_value, right_value_);
        std::swap(current_record, record_);
        std::swap(record_count, count_);
        std::swap(Form1, form1_);
    }

    std::string left_name_;
    std::string right_name_;
    double factor_ = 0;
    double left_value_ = 0;
    double right_value_ = 0;
    std::int32_t record_ = 0;
    std::int32_t count_ = 0;
    TForm1* form1_ = nullptr;
};

// Each way the window saves, with nothing typed since the pair was shown.
struct SaveCase {
    const char* name;
    std::function<void(FakeWindow&)> save;
};

const SaveCase saves[] = {
    {"Alt+X", [](FakeWindow& w) { w.press(keys::x, {.alt = true}); }},
    {"close box", [](FakeWindow& w) { EXPECT_TRUE(w.close()); }},
    {"pick", [](FakeWindow& w) { w.pick(1); }},
    {"list text edited", [](FakeWindow& w) { w.edit_list_text("x"); }},
    {"name field left",
     [](FakeWindow& w) {
         w.move_focus(left_name);
         w.move_focus(right_name);
     }},
};

TEST(HandlersTest, AnotherProgramsEditIsKeptWhenNothingWasTyped) {
    const std::string others = record("GBP", "JPY", "3");
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.name);
        Converter converter(record("DEM", "EUR", "0.511291881196218") + others);
        converter.write_table(record("DEM", "EUR", "0.6") + others);
        c.save(converter.window);
        // Nothing typed, nothing written: the table as the other program left it.
        EXPECT_EQ(converter.table(), record("DEM", "EUR", "0.6") + others);
        EXPECT_TRUE(converter.check_dialog.messages.empty());
    }
}

TEST(HandlersTest, PairMovedByAnotherProgramIsSavedWhereItIsNow) {
    const std::string a_b = record("A", "B", " 1.00000000000000E+0000");
    const std::string dem = record("DEM", "EUR", " 5.00000000000000E-0001");
    const std::string eur_chf = record("EUR", "CHF", " 2.00000000000000E+0000");
    const std::string inserted = record("NEW", "ONE", " 4.00000000000000E+0000");
    struct Case {
        const char* name;
        std::string now;  // what another program left, with DEM/EUR (pair 2 on show) moved
        std::int32_t place;
    };
    const Case cases[] = {
        {"pair inserted before", a_b + inserted + dem + eur_chf, 3},
        {"pair removed before", dem + eur_chf, 1},
        {"pairs swapped", dem + a_b + eur_chf, 1},
    };
    for (const Case& c : cases) {
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (edited ? ", factor edited" : ", nothing typed"));
            Converter converter(a_b + dem + eur_chf);
            converter.window.pick(1);
            converter.write_table(c.now);
            if (edited) {
                converter.window.type(factor_field, "0,75");
            }
            // Leaving a name field saves, refills the list and shows the pair again.
            converter.window.move_focus(left_name);
            converter.window.move_focus(right_name);
            std::string expected = c.now;
            if (edited) {
                const auto at = expected.find(dem);
                expected.replace(at, dem.size(), record("DEM", "EUR", " 7.50000000000000E-0001"));
            }
            EXPECT_EQ(converter.table(), expected);
            // The window follows the pair to its new place.
            EXPECT_EQ(current_record, c.place);
            EXPECT_EQ(converter.shown(left_name), "DEM");
            EXPECT_EQ(converter.shown(factor_field), edited ? "0.75000" : "0.50000");
            converter.window.press(keys::x, {.alt = true});
            EXPECT_EQ(converter.table(), expected);
            EXPECT_TRUE(converter.check_dialog.messages.empty());
        }
    }
}

TEST(HandlersTest, PairRemovedByAnotherProgramWhileNothingWasTyped) {
    const std::string a_b = record("A", "B", " 1.00000000000000E+0000");
    const std::string dem = record("DEM", "EUR", " 5.00000000000000E-0001");
    for (const int picked : {0, 1}) {
        SCOPED_TRACE(picked);
        Converter converter(a_b + dem);
        converter.window.pick(picked);
        converter.write_table(picked == 0 ? dem : a_b);
        // Leaving a name field shows the pair that stands at the place now, or the last one.
        converter.window.move_focus(left_name);
        converter.window.move_focus(right_name);
        EXPECT_EQ(converter.table(), picked == 0 ? dem : a_b);
        EXPECT_EQ(current_record, 1);
        EXPECT_EQ(converter.shown(left_name), picked == 0 ? "DEM" : "A");
        // What is typed now goes over that pair.
        converter.window.type(factor_field, "3");
        converter.window.press(keys::x, {.alt = true});
        EXPECT_EQ(converter.table(), picked == 0 ? record("DEM", "EUR", " 3.00000000000000E+0000")
                                                 : record("A", "B", " 3.00000000000000E+0000"));
    }
}

TEST(HandlersTest, TwoWindowsOnOneTableKeepEachOthersEdits) {
    const std::string table = record("EUR", "USD", "2") + record("GBP", "JPY", "3");
    {
        // Both show pair 1. The second changes its factor and ends; the first, untouched,
        // ends after it.
        Converter first(table);
        SecondProgram second;
        second.run([&] {
            second.window.type(factor_field, "2.5");
            second.window.press(keys::x, {.alt = true});
        });
        first.window.press(keys::x, {.alt = true});
        EXPECT_EQ(first.table(), record("EUR", "USD", " 2.50000000000000E+0000") +
                                     record("GBP", "JPY", " 3.00000000000000E+0000"));
    }
    {
        // Each edits a pair of its own; the one that saves last keeps the other's edit.
        Converter first(table);
        SecondProgram second;
        second.run([&] {
            second.window.pick(1);
            second.window.type(left_name, "Pound");
            second.window.move_focus(right_name);
        });
        first.window.type(right_name, "Dollar");
        first.window.close();
        second.run([&] { second.window.close(); });
        EXPECT_EQ(first.table(), record("EUR", "Dollar", " 2.00000000000000E+0000") +
                                     record("Pound", "JPY", " 3.00000000000000E+0000"));
        // The first window's list did not show the new name, the second's did.
        EXPECT_EQ(first.window.list[1], " GBP      <--> JPY          ");
        EXPECT_EQ(second.window.list[1], " Pound    <--> JPY          ");
    }
}

// The save that would write over another program's change is refused: the check dialog names
// the pair, the values not saved and the file; the program ends with code 3, the file as the
// other program left it.
TEST(HandlersDeathTest, ChangedPairIsNotOverwritten) {
    const std::string eur_usd = record("EUR", "USD", " 2.00000000000000E+0000");
    const std::string gbp_jpy = record("GBP", "JPY", " 3.00000000000000E+0000");
    struct Case {
        const char* name;
        std::string now;
        const char* typed_name;  // typed as the left name; without one, 4 as the factor
        std::string message;
    };
    const Case cases[] = {
        {"factor changed", record("EUR", "USD", " 2.50000000000000E+0000") + gbp_jpy, nullptr,
         "Pair 1 \\(EUR <--> USD, factor 2\\) has changed in the file since it was shown: "
         "EUR <--> USD, factor 4 was not saved"},
        {"pair removed", gbp_jpy, "Euro",
         "Pair 1 \\(EUR <--> USD, factor 2\\) has changed in the file since it was shown: "
         "Euro <--> USD, factor 2 was not saved"},
        {"pair twice", gbp_jpy + eur_usd + eur_usd, nullptr,
         "Pair 1 \\(EUR <--> USD, factor 2\\) has changed in the file since it was shown: "
         "EUR <--> USD, factor 4 was not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Converter converter(eur_usd + gbp_jpy);
        converter.write_table(c.now);
        if (c.typed_name != nullptr) {
            converter.window.type(left_name, c.typed_name);
        } else {
            converter.window.type(factor_field, "4");
        }
        EXPECT_EXIT(
            {
                set_check_presenter([](const CheckMessage& message) {
                    std::fprintf(stderr, "%s\n%s\n%s\n", message.caption.c_str(),
                                 message.message.c_str(), message.detail.c_str());
                });
                converter.window.press(keys::x, {.alt = true});
            },
            testing::ExitedWithCode(3),
            "^  Check while file write procedure\n" + c.message + "\n.*quillet\\.cfg\n$");
        EXPECT_EQ(converter.table(), c.now);
    }
}

TEST(HandlersDeathTest, SecondWindowsEditOfTheSamePairIsNotOverwritten) {
    Converter first(record("EUR", "USD", "2") + record("GBP", "JPY", "3"));
    SecondProgram second;
    second.run([&] {
        second.window.type(factor_field, "2.5");
        second.window.close();
    });
    const std::string saved = first.table();
    first.window.type(factor_field, "4");
    EXPECT_EXIT(
        {
            set_check_presenter([](const CheckMessage& message) {
                std::fprintf(stderr, "%s\n%s\n", message.caption.c_str(), message.message.c_str());
            });
            first.window.close();
        },
        testing::ExitedWithCode(3),
        "^  Check while file write procedure\nPair 1 \\(EUR <--> USD, factor 2\\) has changed in "
        "the file since it was shown: EUR <--> USD, factor 4 was not saved\n$");
    EXPECT_EQ(first.table(), saved);
    EXPECT_EQ(saved, record("EUR", "USD", " 2.50000000000000E+0000") +
                         record("GBP", "JPY", " 3.00000000000000E+0000"));
}

// What the front-ends deliver to the window while one of the program's boxes is up: the box's
// own message loop passes on a close request (a click on the close box cannot come then, but
// taskkill's can), the end of the session, a pick posted before the box came up.
void everything_a_box_lets_through(Converter& converter) {
    EXPECT_FALSE(converter.window.close());
    EXPECT_FALSE(converter.window.press(keys::x, {false, true, false}));
    converter.window.pick(1);
    converter.window.edit_list_text("x");
    converter.window.move_focus(right_name);
    converter.window.move_focus(left_name);
}

TEST(HandlersTest, NoHandlerRunsInsideABox) {
    const std::string table = pair_with_factor("2") + record("CHF", "SEK", "5");
    Converter converter(table);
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
    // The warning of a number too large (leaving the name for it saves the table).
    converter.window.while_warning = inside;
    converter.window.paste(left_amount, "1e999");
    const std::string saved = converter.table();
    // The report of a table another program broke.
    converter.window.move_focus(left_amount);
    converter.write_table(record("Euro", "USD", " 2.00000000000000E+0000") +
                          record("GBP", "JPY", "1e999"));
    converter.while_error_report = inside;
    converter.window.pick(1);
    ASSERT_EQ(boxes, 2);

    // Once the box is closed, the window handles its events again.
    converter.window.while_warning = nullptr;
    converter.while_error_report = nullptr;
    converter.write_table(saved);
    converter.window.type(factor_field, "4");
    EXPECT_TRUE(converter.window.close());
    EXPECT_EQ(converter.window.quits, 1);
    EXPECT_EQ(converter.table(), record("Euro", "USD", " 4.00000000000000E+0000") +
                                     record("GBP", "JPY", " 3.00000000000000E+0000") +
                                     record("CHF", "SEK", " 5.00000000000000E+0000"));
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
        save_pair_on_show(*converter.form);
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

namespace quillet {
namespace {

// ---------------------------------------------------------------- the table as it is now

const std::string aaa_bbb = record("AAA", "BBB", " 2.00000000000000E+0000");
const std::string ccc_ddd = record("CCC", "DDD", " 3.00000000000000E+0000");

TEST(HandlersTest, ListShowsTheTableAsItIsBeforeAPick) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(left_amount, "10");
    // Another program inserts a pair at the top; the list opens.
    converter.write_table(record("XXX", "YYY", " 5.00000000000000E+0000") + aaa_bbb + ccc_ddd);
    converter.window.open_list();
    EXPECT_EQ(converter.window.list, (std::vector<std::string>{" XXX      <--> YYY          ",
                                                               " AAA      <--> BBB          ",
                                                               " CCC      <--> DDD          "}));
    EXPECT_EQ(record_count, 3);
    // The pair on show, AAA/BBB, followed to its place.
    EXPECT_EQ(current_record, 2);
    converter.window.pick(2);
    EXPECT_EQ(converter.shown(left_name), "CCC");
    EXPECT_EQ(converter.shown(right_amount), "    30.000");
    EXPECT_EQ(current_record, 3);
}

TEST(HandlersTest, PickOfAPairGoneSinceTheListWasFilledShowsNoOtherPair) {
    Converter converter(aaa_bbb + ccc_ddd);
    // Another program removes the last pair, and the list is picked from before it hears.
    converter.write_table(aaa_bbb);
    converter.window.pick(1);
    EXPECT_EQ(converter.shown(left_name), "AAA");
    EXPECT_EQ(converter.window.list, std::vector<std::string>{" AAA      <--> BBB          "});
    EXPECT_EQ(converter.window.list_text(), " AAA      <--> BBB          ");
    EXPECT_EQ(current_record, 1);
    // The pair on show goes on being edited and saved.
    converter.window.type(factor_field, "4");
    converter.window.press(keys::x, {.alt = true});
    EXPECT_EQ(converter.table(), record("AAA", "BBB", " 4.00000000000000E+0000"));
    EXPECT_TRUE(converter.check_dialog.messages.empty());
}

TEST(HandlersTest, PairChangedElsewhereIsShownWhereTheWindowLeftItAlone) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(left_amount, "10");
    converter.write_table(record("AAA", "BBB", "2.5") + ccc_ddd);
    converter.window.file_changed();
    EXPECT_EQ(converter.shown(factor_field), "2.50000");
    // The left amount stays, converted with the table's factor.
    EXPECT_EQ(converter.shown(left_amount), "    10.000");
    EXPECT_EQ(converter.shown(right_amount), "    25.000");
    // A save then writes nothing of the pair: it is the table's own.
    converter.window.press(keys::x, {.alt = true});
    EXPECT_EQ(converter.table(), record("AAA", "BBB", "2.5") + ccc_ddd);
}

TEST(HandlersTest, PairEditedHereStaysAsTypedWhenTheTableChanges) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(factor_field, "7");
    // Another program adds a pair before it: the edit follows the pair.
    const std::string added = record("XXX", "YYY", " 5.00000000000000E+0000");
    converter.write_table(added + aaa_bbb + ccc_ddd);
    converter.window.file_changed();
    EXPECT_EQ(converter.shown(factor_field), "7");
    EXPECT_EQ(current_record, 2);
    converter.window.press(keys::x, {.alt = true});
    EXPECT_EQ(converter.table(), added + record("AAA", "BBB", " 7.00000000000000E+0000") + ccc_ddd);
}

TEST(HandlersDeathTest, PairEditedInBothStaysAsTypedUntilTheSaveRefusesIt) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(factor_field, "7");
    const std::string theirs = record("AAA", "BBB", "2.5") + ccc_ddd;
    converter.write_table(theirs);
    converter.window.file_changed();
    EXPECT_EQ(converter.shown(factor_field), "7");
    EXPECT_EQ(conversie_factor, 7.0);
    EXPECT_EXIT(
        {
            set_check_presenter([](const CheckMessage& message) {
                std::fprintf(stderr, "%s\n", message.message.c_str());
            });
            converter.window.press(keys::x, {.alt = true});
        },
        testing::ExitedWithCode(3),
        "Pair 1 \\(AAA <--> BBB, factor 2\\) has changed in the file since it was shown: "
        "AAA <--> BBB, factor 7 was not saved");
    EXPECT_EQ(converter.table(), theirs);
}

TEST(HandlersTest, EndFromOutsideSavesAsClosingDoes) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(factor_field, "7");
    converter.window.end();
    EXPECT_TRUE(converter.form->ending());
    EXPECT_EQ(converter.window.quits, 1);
    EXPECT_EQ(converter.table(), record("AAA", "BBB", " 7.00000000000000E+0000") + ccc_ddd);

    // Without a window to show a box in (the display is gone): saved all the same.
    Converter without_display(aaa_bbb);
    without_display.window.type(factor_field, "9");
    EXPECT_TRUE(save_before_ending());
    EXPECT_EQ(without_display.table(), record("AAA", "BBB", " 9.00000000000000E+0000"));
}

TEST(HandlersDeathTest, EndFromOutsideThatCannotSaveEndsWithCode3) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.type(factor_field, "7");
    const std::string broken = aaa_bbb + record("CCC", "DDD", "abc");
    converter.write_table(broken);
    EXPECT_EXIT(
        {
            set_error_presenter([](const ErrorReport& report) {
                std::fprintf(stderr, "%s\n", report.text.c_str());
            });
            converter.window.end();
        },
        testing::ExitedWithCode(3), "Factor \"abc\" of record 2 is not a number");
    EXPECT_EQ(converter.table(), broken);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// ---------------------------------------------------------------- what the window shows

TEST(HandlersTest, TextTheProgramWroteStandsForTheValueItWrote) {
    struct Case {
        const char* name;
        const char* factor;   // in the table
        const char* shown;    // the factor field's text
        const char* retyped;  // typed over it, then taken back to the text shown
    };
    const Case cases[] = {
        {"digits beyond the five shown", "0.511291881196218", "0.51129", "0.511291"},
        {"a factor shown without decimals", "1234.56", " 1235", " 12351"},
        {"a factor shown as 0.00010 below 0.0001", "0.00009999", "0.00010", "0.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = pair_with_factor(c.factor);
        Converter converter(table);
        converter.window.type(left_amount, "100");
        const std::string right_before = converter.shown(right_amount);
        ASSERT_EQ(converter.shown(factor_field), c.shown);
        converter.window.paste(factor_field, c.retyped);
        converter.window.paste(factor_field, c.shown);
        EXPECT_EQ(conversie_factor, std::stod(c.factor));
        EXPECT_EQ(converter.shown(right_amount), right_before);
        // Nothing changed, nothing written: the factor keeps every digit.
        converter.window.press(keys::x, {.alt = true});
        EXPECT_EQ(converter.table(), table);
    }
    // The amounts alike: 10 / 3 shown with three decimals, typed over and back.
    Converter converter(pair_with_factor("3"));
    converter.window.type(right_amount, "10");
    ASSERT_EQ(converter.shown(left_amount), "    3.333");
    converter.window.paste(left_amount, "3.3331");
    converter.window.paste(left_amount, "    3.333");
    EXPECT_EQ(left_currency_value, 10.0 / 3.0);
    EXPECT_EQ(converter.shown(right_amount), "    10.000");
}

TEST(HandlersTest, ChangesThatArriveWithoutTheFocusAreTheUsers) {
    // The focus stays in the left amount throughout.
    Converter converter(pair_with_factor("2"));
    converter.window.type(left_amount, "10");
    converter.window.drop(factor_field, "92.00000");
    EXPECT_EQ(conversie_factor, 92.0);
    EXPECT_EQ(converter.shown(right_amount), "    920.000");
    converter.window.drop(right_amount, "7");
    EXPECT_EQ(left_currency_value, 7.0 / 92.0);
    EXPECT_EQ(converter.shown(left_amount), "    0.076");
    // Refused as typing is: the field shows what the window uses.
    converter.window.drop(right_amount, "    0.000abc");
    EXPECT_EQ(converter.shown(right_amount), "0");
    EXPECT_EQ(converter.shown(left_amount), "    0.000");
    EXPECT_EQ(converter.window.focus, left_amount);
    converter.window.press(keys::x, {.alt = true});
    EXPECT_EQ(converter.table(), record("EUR", "USD", " 9.20000000000000E+0001") +
                                     record("GBP", "JPY", " 3.00000000000000E+0000"));
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(HandlersTest, TableHalfWrittenByAnotherProgramIsLeftForTheNextLook) {
    Converter converter(aaa_bbb + ccc_ddd);
    converter.window.pick(1);
    ASSERT_EQ(converter.shown(left_name), "CCC");
    // An editor writes the table anew: first it is empty, then cut short, then whole.
    for (const std::string& half : {std::string(), aaa_bbb + "------------\r\nCC"}) {
        converter.write_table(half);
        converter.window.file_changed();
        EXPECT_TRUE(converter.error_reports.empty());
        EXPECT_EQ(converter.shown(left_name), "CCC");
    }
    converter.write_table(aaa_bbb + record("CCC", "DDD", " 3.50000000000000E+0000"));
    converter.window.file_changed();
    EXPECT_EQ(converter.window.list.size(), 2u);
    EXPECT_EQ(converter.shown(left_name), "CCC");
    EXPECT_EQ(converter.shown(factor_field), "3.50000");
    // The list stands where it stood, on the pair on show, so that a step goes from there.
    EXPECT_EQ(converter.window.list_index, 1);
    EXPECT_EQ(converter.window.list_text(), " CCC      <--> DDD          ");
    EXPECT_TRUE(converter.error_reports.empty());
    EXPECT_TRUE(converter.check_dialog.messages.empty());
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// ---------------------------------------------------------------- the pair commands

const std::string eee_fff = record("EEE", "FFF", " 5.00000000000000E+0000");
const std::string placeholder_saved = record(" ??", " ??", " 0.00000000000000E+0000");
constexpr ShiftState ctrl{.ctrl = true};
constexpr ShiftState ctrl_shift{.shift = true, .ctrl = true};

std::vector<std::string> lines_of(const FakeWindow& window) {
    return window.list;
}

TEST(PairCommandsTest, NewPairComesAfterThePairOnShowWithTheEditSavedWithIt) {
    Converter converter(aaa_bbb + ccc_ddd + eee_fff);
    converter.window.pick(1);
    converter.window.type(factor_field, "7");
    converter.window.type(left_amount, "2");
    EXPECT_TRUE(converter.window.press(keys::n, ctrl));
    EXPECT_EQ(converter.table(), aaa_bbb + record("CCC", "DDD", " 7.00000000000000E+0000") +
                                     placeholder_saved + eee_fff);
    EXPECT_EQ(record_count, 4);
    EXPECT_EQ(current_record, 3);
    EXPECT_EQ(converter.shown(left_name), " ??");
    EXPECT_EQ(converter.shown(factor_field), "0.00000");
    EXPECT_EQ(converter.shown(right_amount), "    0.000");
    EXPECT_EQ(converter.window.list.size(), 4u);
    EXPECT_EQ(converter.window.list_entry(), 2);
    EXPECT_EQ(converter.window.list_text(), "  ??      <-->  ??          ");
    // Typing names it.
    EXPECT_EQ(converter.window.focus, left_name);
    EXPECT_EQ(converter.window.selected, left_name);
    converter.window.type(left_name, "CHF");
    converter.window.move_focus(right_name);
    EXPECT_EQ(converter.table(), aaa_bbb + record("CCC", "DDD", " 7.00000000000000E+0000") +
                                     record("CHF", " ??", " 0.00000000000000E+0000") + eee_fff);
}

TEST(PairCommandsTest, RemovePairAsksFirstAndShowsThePairAfterIt) {
    struct Case {
        const char* name;
        int picked;  // the entry on show
        bool answer;
        std::string table_after;
        std::string shown_after;
    };
    const Case cases[] = {
        {"OK", 1, true, aaa_bbb + eee_fff, "EEE"},
        {"Cancel", 1, false, aaa_bbb + ccc_ddd + eee_fff, "CCC"},
        {"the last pair: the one before it shows", 2, true, aaa_bbb + ccc_ddd, "CCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Converter converter(aaa_bbb + ccc_ddd + eee_fff);
        converter.window.pick(c.picked);
        converter.check_dialog.answer = c.answer;
        EXPECT_TRUE(converter.window.press(keys::delete_key, ctrl_shift));
        ASSERT_EQ(converter.check_dialog.questions.size(), 1u);
        const CheckMessage& question = converter.check_dialog.questions[0];
        EXPECT_EQ(question.caption, "  Remove pair");
        EXPECT_EQ(question.message, c.picked == 1 ? "Remove pair 2 (CCC <--> DDD) from the table?"
                                                  : "Remove pair 3 (EEE <--> FFF) from the table?");
        EXPECT_EQ(question.detail, config_file_name);
        EXPECT_EQ(converter.table(), c.table_after);
        EXPECT_EQ(converter.shown(left_name), c.shown_after);
        EXPECT_EQ(converter.window.list.size(), c.answer ? 2u : 3u);
    }
}

TEST(PairCommandsTest, MovesChangePlacesWithTheNeighbour) {
    Converter converter(aaa_bbb + ccc_ddd + eee_fff);
    converter.window.pick(1);
    EXPECT_TRUE(converter.window.press(keys::arrow_up, ctrl_shift));
    EXPECT_EQ(converter.table(), ccc_ddd + aaa_bbb + eee_fff);
    EXPECT_EQ(current_record, 1);
    EXPECT_EQ(converter.window.list_entry(), 0);
    // At the top it goes no further up.
    EXPECT_TRUE(converter.window.press(keys::arrow_up, ctrl_shift));
    EXPECT_EQ(converter.table(), ccc_ddd + aaa_bbb + eee_fff);
    for (int step = 0; step < 3; ++step) {
        converter.window.press(keys::arrow_down, ctrl_shift);
    }
    EXPECT_EQ(converter.table(), aaa_bbb + eee_fff + ccc_ddd);
    EXPECT_EQ(current_record, 3);
    EXPECT_EQ(converter.shown(left_name), "CCC");
    EXPECT_EQ(lines_of(converter.window).back(), " CCC      <--> DDD          ");
}

TEST(PairCommandsTest, MenuOffersTheCommandsTheTableAllows) {
    const auto enabled_of = [](const std::vector<MenuEntry>& menu) {
        std::vector<bool> enabled;
        for (const MenuEntry& entry : menu) {
            enabled.push_back(entry.enabled);
        }
        return enabled;
    };
    {
        Converter converter(aaa_bbb + ccc_ddd);
        converter.window.context_menu();
        ASSERT_EQ(converter.window.menus.size(), 1u);
        const std::vector<MenuEntry>& menu = converter.window.menus[0];
        std::vector<std::string> labels;
        for (const MenuEntry& entry : menu) {
            labels.push_back(std::string(entry.label) + " " + std::string(entry.shortcut) +
                             (entry.separated ? " (after a separator)" : ""));
        }
        EXPECT_EQ(labels,
                  (std::vector<std::string>{
                      "New pair Ctrl+N", "Remove pair Ctrl+Shift+Del", "Move pair up Ctrl+Shift+Up",
                      "Move pair down Ctrl+Shift+Down", "User guide F1 (after a separator)"}));
        // The first pair on show: it cannot move up.
        EXPECT_EQ(enabled_of(menu), (std::vector<bool>{true, true, false, true, true}));
        // Chosen from the menu, an entry does what its shortcut does.
        converter.window.menu_choice = WindowCommand::move_pair_down;
        converter.window.press(keys::menu, {});
        EXPECT_EQ(converter.table(), ccc_ddd + aaa_bbb);
        converter.window.menu_choice.reset();
        converter.window.press(keys::f10, {.shift = true});
        EXPECT_EQ(converter.window.menus.size(), 3u);
        EXPECT_EQ(enabled_of(converter.window.menus[2]),
                  (std::vector<bool>{true, true, true, false, true}));
    }
    {
        // One pair: it cannot be removed, nor moved.
        Converter converter(aaa_bbb);
        converter.window.context_menu();
        EXPECT_EQ(enabled_of(converter.window.menus[0]),
                  (std::vector<bool>{true, false, false, false, true}));
        converter.window.press(keys::delete_key, ctrl_shift);
        EXPECT_TRUE(converter.check_dialog.questions.empty());
        EXPECT_EQ(converter.table(), aaa_bbb);
    }
    {
        // A hundred pairs: no new one.
        Converter converter(test::table_of(100));
        converter.window.context_menu();
        EXPECT_FALSE(converter.window.menus[0][0].enabled);
        converter.window.press(keys::n, ctrl);
        EXPECT_EQ(converter.table(), test::table_of(100));
        EXPECT_EQ(record_count, 100);
    }
}

TEST(PairCommandsTest, OtherProgramsEditsOfOtherPairsStay) {
    Converter converter(aaa_bbb + ccc_ddd + eee_fff);
    converter.window.pick(1);
    // Another program changes the last pair and adds one in front.
    const std::string xxx = record("XXX", "YYY", " 9.00000000000000E+0000");
    converter.write_table(xxx + aaa_bbb + ccc_ddd +
                          record("EEE", "FFF", " 6.00000000000000E+0000"));
    converter.window.press(keys::arrow_up, ctrl_shift);
    EXPECT_EQ(converter.table(),
              xxx + ccc_ddd + aaa_bbb + record("EEE", "FFF", " 6.00000000000000E+0000"));
    EXPECT_EQ(current_record, 2);
    EXPECT_EQ(converter.window.list.size(), 4u);
}

TEST(PairCommandsDeathTest, ACommandOnAPairChangedElsewhereWritesNothing) {
    const std::string theirs = aaa_bbb + record("CCC", "DDD", " 3.50000000000000E+0000") + eee_fff;
    struct Case {
        const char* name;
        std::uint16_t key;
        std::string theirs;
        std::string message;
    };
    const Case cases[] = {
        {"remove", keys::delete_key, theirs,
         "Pair 2 \\(CCC <--> DDD, factor 3\\) has changed in the file since it was shown: it "
         "was not removed"},
        {"move up, the pair before it changed", keys::arrow_up,
         record("AAA", "BBB", " 2.50000000000000E+0000") + ccc_ddd + eee_fff,
         "Pair 1 \\(AAA <--> BBB, factor 2\\) has changed in the file since it was shown: pair 2 "
         "was not moved"},
        {"new pair after one removed", keys::n, aaa_bbb + eee_fff,
         "Pair 2 \\(CCC <--> DDD, factor 3\\) has changed in the file since it was shown: no pair "
         "was added after it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Converter converter(aaa_bbb + ccc_ddd + eee_fff);
        converter.window.pick(1);
        converter.write_table(c.theirs);
        EXPECT_EXIT(
            {
                set_check_presenter([](const CheckMessage& message) {
                    std::fprintf(stderr, "%s\n", message.message.c_str());
                });
                converter.window.press(c.key, c.key == keys::n ? ctrl : ctrl_shift);
            },
            testing::ExitedWithCode(3), c.message);
        EXPECT_EQ(converter.table(), c.theirs);
    }
}

TEST(PairCommandsTest, UserGuideShowsTheCompanionDocument) {
    Converter converter(aaa_bbb);
    const std::string guide = test::read_file(QUILLET_DOC_PATH);
    program_dir = std::filesystem::path(QUILLET_DOC_PATH).parent_path().string();
    converter.window.press(keys::f1, {});
    ASSERT_EQ(converter.window.guides.size(), 1u);
    EXPECT_EQ(converter.window.guides[0], guide);  // ASCII: the same in UTF-8
    EXPECT_NE(guide.find("THE TABLE FILE"), std::string::npos);
    // Gone since start-up: said, and the program goes on.
    program_dir = converter.dir.path("nowhere");
    converter.window.command(WindowCommand::user_guide);
    EXPECT_EQ(converter.window.guides.size(), 1u);
    ASSERT_EQ(converter.check_dialog.messages.size(), 1u);
    EXPECT_EQ(converter.check_dialog.messages[0].caption, "  Check while file open procedure");
    EXPECT_FALSE(converter.form->ending());
}

}  // namespace
}  // namespace quillet
