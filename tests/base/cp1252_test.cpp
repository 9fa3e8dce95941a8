/*
 * Checks the conversion between Windows-1252 bytes and Unicode characters in both directions,
 * first as a round trip over the 256 byte values, then on hand-picked characters, some of which
 * have no byte.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillet
