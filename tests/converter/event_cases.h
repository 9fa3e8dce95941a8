#pragma once

// What the user enters and what the converter window then shows, as one table for two suites:
// the handler test drives the logic through a fake window, the Qt event test through real key
// clicks and pastes. Each case starts from the pairs EUR/USD at the case's factor and
// GBP/JPY at 3. A case added here runs in both; what only one of them can see (a Qt
// field's caret, the fake window's recorded warning texts) stays in that suite.

#include "converter/window.h"

namespace quillet::test {

// The left amount typed over, key by key: both amount fields then show these texts.
struct LeftTypedCase {
    const char* name;
    const char* factor;
    const char* typed;
    const char* left_shown;
    const char* right_shown;
};

inline constexpr LeftTypedCase left_typed_cases[] = {
    {"decimal comma", "2", "1,5", "1,5", "    3.000"},
    {"decimal point", "2", "1.5", "1.5", "    3.000"},
    // A lone "-" is no number, so a negative amount cannot be typed sign first.
    {"minus typed first", "0.5", "-4", "04", "    2.000"},
    {"large", "1000", "123456", "123456", "123456000.000"},
    // "1e" is no number: the field turns into "0" and typing goes on after it.
    {"exponent typed letter by letter", "2", "1e3", "03", "    6.000"},
    // Worked in extended precision and rounded twice; rounded once it would show 2.398.
    {"product rounded twice", "0.050", "47.97", "47.97", "    2.399"},
};

// After 7 was typed as the left amount at factor 2, a text that is no number replaces it,
// typed or pasted: the field shows "0" and the right amount zero.
struct InvalidAmountCase {
    const char* name;
    const char* text;
    bool pasted;
};

inline constexpr InvalidAmountCase invalid_amount_cases[] = {
    {"letters", "abc", false},
    {"lone minus", "-", false},
    {"lone plus", "+", false},
    {"trailing blank", "5 ", false},
    {"cleared", "", false},
    {"grouping comma with point", "1,234.5", true},
    {"tab before the number", "\t5", true},
};

// After 7 was typed as the left amount, the right amount is typed: the left amount shows the
// conversion back, or " error" and keeps its value where the factor cannot divide.
struct RightTypedCase {
    const char* name;
    const char* factor;
    const char* typed;
    const char* left_shown;
    double left_value;
};

inline constexpr RightTypedCase right_typed_cases[] = {
    {"factor 2", "2", "1", "    0.500", 0.5},
    {"two digits at factor 2", "2", "10", "    5.000", 5.0},
    {"factor 0.0001 still divides", "0.0001", "1", " 10000.000", 10000.0},
    // Rounded twice; rounded once the quotient would show 2.001.
    {"quotient rounded twice", "0.4", "0.8006", "    2.002", 0x1.003126e978d5p+1},
    {"factor 0", "0", "1", " error", 7.0},
    {"negative factor", "-2", "1", " error", 7.0},
    {"below 0.0001", "0.00009", "1", " error", 7.0},
};

// X pressed with the right name field active: only Alt+X saves and ends the program.
struct AltXCase {
    const char* name;
    ShiftState shift;
    bool ends;
};

inline constexpr AltXCase alt_x_cases[] = {
    {"Alt+X", {.alt = true}, true},
    {"Alt+Shift+X", {.shift = true, .alt = true}, false},
    {"Ctrl+Alt+X", {.alt = true, .ctrl = true}, false},
    {"X", {}, false},
    {"Ctrl+X", {.ctrl = true}, false},
};

// After 3 was typed as the left amount, a number too large is pasted into a field: the user
// is warned, and the amounts and the factor keep their values and their texts: the left amount
// shows "    3.000", the right amount and the factor what the case says.
enum class TooLarge { number_typed, result };

struct TooLargeCase {
    const char* name;
    const char* factor;
    Control field;
    const char* pasted;
    TooLarge warning;
    const char* right_shown;
    const char* factor_shown;
};

inline constexpr TooLargeCase too_large_cases[] = {
    {"typed amount beyond a double", "2", Control::E_left_currency_value, "1e999",
     TooLarge::number_typed, "    6.000", "2.00000"},
    {"product beyond a double", "10", Control::E_left_currency_value, "1e308", TooLarge::result,
     "    30.000", "10.0000"},
    {"quotient beyond a double", "0.001", Control::E_right_currency_value, "1e306",
     TooLarge::result, "    0.003", "0.00100"},
    {"typed right amount beyond a double", "2", Control::E_right_currency_value, "-1e999",
     TooLarge::number_typed, "    6.000", "2.00000"},
    {"factor beyond a double", "2", Control::E_conversie_factor, "-1e999", TooLarge::number_typed,
     "    6.000", "2.00000"},
    {"new factor times the amount beyond a double", "2", Control::E_conversie_factor, "1e308",
     TooLarge::result, "    6.000", "2.00000"},
};

}  // namespace quillet::test
