// What a label shows of its text, with a fake measure in which most characters are one unit
// wide: the lines as each kind of line break makes them, never inside a character, the cut
// with "…" where fewer lines have room, and where the alignment puts each line.

#include "base/label_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// "W" is three units wide, "…" two; a CR, a combining mark and a surrogate pair's second half
// take no room of their own.
int fake_width(std::u16string_view text) {
    int width = 0;
    for (const char16_t unit : text) {
        width += unit == u'W'                                                               ? 3
                 : unit == u'\u2026'                                                        ? 2
                 : unit == u'\r' || unit == u'\u0301' || (unit >= 0xDC00 && unit <= 0xDFFF) ? 0
                                                                                            : 1;
    }
    return width;
}

struct Case {
    const char* name;
    std::u16string_view text;
    LineBreaks breaks;
    Alignment alignment;
    int width;
    std::size_t most;
    // Each line as drawn, "…" included, and where it starts.
    std::vector<std::pair<std::u16string, int>> lines;
};

constexpr auto all = static_cast<std::size_t>(-1);
constexpr auto none = LineBreaks::none;
constexpr auto words = LineBreaks::words;
constexpr auto anywhere = LineBreaks::anywhere;
constexpr auto left = Alignment::left;

// One case a line, as a table reads best.
// clang-format off
const Case cases[] = {
    {"no text, no line", u"", words, left, 5, all, {}},
    {"unbroken, a line may be wider than the label", u"one two three", none, left, 5, all,
     {{u"one two three", 0}}},
    {"only a line break breaks it", u"one\ntwo\n", none, left, 5, all,
     {{u"one", 0}, {u"two", 0}, {u"", 0}}},
    {"a CR LF ends a line as an LF", u"ab\r\ncd", none, left, 5, all,
     {{u"ab\r", 0}, {u"cd", 0}}},
    {"between words, the blank at the break left out", u"one two three", words, left, 7, all,
     {{u"one two", 0}, {u"three", 0}}},
    {"after the last blank that fits", u"ab cd efgh", words, left, 6, all,
     {{u"ab cd", 0}, {u"efgh", 0}}},
    {"a word longer than a line broken where it is full", u"abcdefgh ij", words, left, 3, all,
     {{u"abc", 0}, {u"def", 0}, {u"gh", 0}, {u"ij", 0}}},
    {"as wide as its letters are", u"WWaW", words, left, 7, all, {{u"WWa", 0}, {u"W", 0}}},
    {"anywhere: blanks are letters like the others", u"a b c\\d", anywhere, left, 2, all,
     {{u"a ", 0}, {u"b ", 0}, {u"c\\", 0}, {u"d", 0}}},
    {"a character stays whole: marks, surrogate pairs", u"ae\u0301\U0001F4B6b", anywhere, left,
     2, all, {{u"ae\u0301", 0}, {u"\U0001F4B6b", 0}}},
    {"the last line shown cut: two characters make room for \"…\"", u"one two three four",
     words, left, 7, 2, {{u"one two", 0}, {u"thr\u2026", 0}}},
    {"cut short of two characters", u"a\nb\nc", none, left, 5, 2, {{u"a", 0}, {u"\u2026", 0}}},
    {"cut is whole characters", u"ab\U0001F4B6\nc", none, left, 5, 1, {{u"a\u2026", 0}}},
    {"all lines shown, none cut", u"a\nb", none, left, 5, 2, {{u"a", 0}, {u"b", 0}}},
    {"aligned right: each line to the right edge", u"abc\nW", none, Alignment::right, 10, all,
     {{u"abc", 7}, {u"W", 7}}},
    {"centred: half the room left of each line", u"abc\nabcd", none, Alignment::centre, 10,
     all, {{u"abc", 3}, {u"abcd", 3}}},
    {"aligned after the cut, \"…\" measured", u"abcdef\nx", none, Alignment::right, 10, 1,
     {{u"abcd\u2026", 4}}},
    {"a line wider than its box starts left of it", u"abcdef", none, Alignment::right, 4, all,
     {{u"abcdef", -2}}},
};
// clang-format on

TEST(LabelLinesTest, BrokenCutAndAligned) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlDefinition label{.alignment = c.alignment, .wrap = c.breaks};
        const auto measure = [&](std::size_t from, std::size_t to, bool cut) {
            return fake_width(c.text.substr(from, to - from)) + (cut ? fake_width(u"\u2026") : 0);
        };
        const std::vector<LabelLine> lines = label_lines(c.text, label, c.width, measure, c.most);
        std::vector<std::pair<std::u16string, int>> shown;
        for (const LabelLine& line : lines) {
            std::u16string drawn(c.text.substr(line.from, line.to - line.from));
            if (line.cut) {
                drawn += u'\u2026';
            }
            EXPECT_EQ(line.width, fake_width(drawn));
            shown.emplace_back(drawn, line.left);
        }
        EXPECT_EQ(shown, c.lines);
    }
}

TEST(LabelLinesTest, LinesCentredInTheHeightWhereTheLabelSaysSo) {
    const ControlDefinition top{};
    const ControlDefinition centred{.centred_vertically = true};
    EXPECT_EQ(label_top(top, 20, 2, 6), 0);
    EXPECT_EQ(label_top(centred, 20, 2, 6), 4);
    EXPECT_EQ(label_top(centred, 21, 1, 6), 7);
    // Lines higher than the box overflow it above and below alike.
    EXPECT_EQ(label_top(centred, 10, 3, 6), -4);
}

}  // namespace
}  // namespace quillet
