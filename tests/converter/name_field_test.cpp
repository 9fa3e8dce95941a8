// What a name field keeps of what is entered: composed first, then every character without a
// Windows-1252 byte left out, the caret after what went in. The front-ends' own tests show
// only that their fields go through this rule, with their system's composition.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "converter/name_field.h"

namespace quillet {
namespace {

// Composition as NFC does it for the sequences the cases use: a letter and a combining mark
// to one character (which Windows-1252 may lack), the angstrom sign to the letter Å.
std::u16string compose(std::u16string_view text) {
    static constexpr std::pair<std::u16string_view, std::u16string_view> pairs[] = {
        {u"e\u0301", u"\u00E9"}, {u"A\u0328", u"\u0104"}, {u"\u212B", u"\u00C5"}};
    std::u16string composed;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : pairs) {
            if (text.substr(at).starts_with(from)) {
                composed += to;
                at += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            composed += text[at++];
        }
    }
    return composed;
}

struct Case {
    const char* name;
    std::u16string_view text;
    std::size_t caret;
    std::u16string_view kept;
    std::size_t kept_caret;
    bool refused;
};

constexpr Case cases[] = {
    {"storable text stays as it is", u"Euro \u20AC", 3, u"Euro \u20AC", 3, false},
    {"empty", u"", 0, u"", 0, false},
    {"a character without a byte is left out, the caret after what went in", u"ab\u20BDc", 3,
     u"abc", 2, true},
    {"left out before the caret", u"\u5143ab", 0, u"ab", 0, true},
    {"letter and combining acute compose to a storable letter", u"Cafe\u0301", 5, u"Caf\u00E9", 4,
     false},
    {"the caret inside a composed sequence stays behind it", u"e\u0301x", 2, u"\u00E9x", 1, false},
    {"composed first: a letter whose composition has no byte goes as a whole", u"A\u0328b", 2, u"b",
     0, true},
    {"a mark that composes with nothing is left out", u"x\u0301y", 3, u"xy", 2, true},
    {"a singleton composes to its letter", u"\u212B", 1, u"\u00C5", 1, false},
    {"line ends and byte 26 show as the blanks they are saved as",
     u"a\r\nb\x1A"
     u"c\n",
     5, u"a  b c ", 5, false},
    {"a character beyond the BMP goes with both halves", u"a\U0001F4B6b", 3, u"ab", 1, true},
    {"an unpaired surrogate is left out",
     u"a\xD800"
     u"b",
     3, u"ab", 2, true},
    {"a caret past the end stands at the end", u"ab", 9, u"ab", 2, false},
};

TEST(NameFieldTest, KeepsWhatTheTableCanStore) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameFieldText kept = storable_name(c.text, c.caret, compose);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.caret, c.kept_caret);
        EXPECT_EQ(kept.refused, c.refused);
    }
}

}  // namespace
}  // namespace quillet
