#include "base/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(Cp1252Test, EveryByteComesBackUnchanged) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = cp1252_to_unicode(static_cast<unsigned char>(byte));
        EXPECT_EQ(static_cast<unsigned char>(unicode_to_cp1252(character)), byte) << byte;
        // This holds even for bytes such as 0x81 that Windows-1252 leaves unassigned.
        EXPECT_TRUE(has_cp1252_byte(character)) << byte;
    }
}

TEST(Cp1252Test, Characters) {
    EXPECT_EQ(cp1252_to_unicode(0x80), U'\u20AC');  // euro sign
    EXPECT_EQ(cp1252_to_unicode(0x9F), U'\u0178');
    EXPECT_EQ(cp1252_to_unicode(0xE9), U'\u00E9');
    EXPECT_EQ(unicode_to_cp1252(U'\u20AC'), '\x80');
    EXPECT_EQ(unicode_to_cp1252(U'\u2122'), '\x99');
    // Characters Windows-1252 cannot hold are stored as "?".
    EXPECT_EQ(unicode_to_cp1252(U'\u20BD'), '?');  // rouble sign
    EXPECT_EQ(unicode_to_cp1252(U'\U0001F4B6'), '?');
    EXPECT_EQ(unicode_to_cp1252(U'\u0100'), '?');
    for (const char32_t missing : {U'\u20BD', U'\U0001F4B6', U'\u0100', U'\u200B', U'\u0301'}) {
        EXPECT_FALSE(has_cp1252_byte(missing)) << static_cast<unsigned>(missing);
    }
    // A real question mark has a byte, so only has_cp1252_byte tells it from a replaced character.
    EXPECT_TRUE(has_cp1252_byte(U'?'));
}

TEST(Cp1252Test, TextsInEachForm) {
    EXPECT_EQ(cp1252_to_utf8("\x80 caf\xE9 \x99"), "\xE2\x82\xAC caf\xC3\xA9 \xE2\x84\xA2");
    EXPECT_EQ(cp1252_to_utf16("\x80 caf\xE9"), u"\u20AC caf\u00E9");
    // A surrogate pair is one character, "?" as a whole; so is half a pair on its own.
    EXPECT_EQ(utf16_to_cp1252(u"\u20AC\u00E9\U0001F4B6x"), "\x80\xE9?x");
    const std::u16string halves{u'\xDC00', u'a', u'\xD800'};
    EXPECT_EQ(utf16_to_cp1252(halves), "?a?");
}

TEST(Cp1252Test, CodePointsOfUtf16) {
    const std::u16string text = u"a\U0001F4B6\u20AC";
    std::size_t at = 0;
    EXPECT_EQ(next_code_point(text, at), U'a');
    EXPECT_EQ(next_code_point(text, at), U'\U0001F4B6');
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(next_code_point(text, at), U'\u20AC');
    EXPECT_EQ(at, text.size());
    // Half a pair stands for itself, and the unit after it is read on its own.
    const std::u16string halves{u'\xD800', u'b', u'\xD800'};
    at = 0;
    EXPECT_EQ(next_code_point(halves, at), char32_t{0xD800});
    EXPECT_EQ(next_code_point(halves, at), U'b');
    EXPECT_EQ(next_code_point(halves, at), char32_t{0xD800});
    EXPECT_EQ(at, 3u);
}

}  // namespace
}  // namespace quillet
