/*
 * Converts between Windows-1252 bytes, UTF-16 and UTF-8, one character at a time. Bytes outside
 * 0x80 to 0x9F equal their code points; for the rest, both directions read the same table, which
 * keeps them inverse to each other. The string functions loop over the single-character ones.
 */
#include "base/cp1252.h"

#include <array>
#include <cstddef>

namespace quillet {
namespace {

// Bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control of the same number, as Windows itself does, so they survive
// a round trip too.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return high_controls[static_cast<std::size_t>(byte - 0x80)];
    }
    return byte;
}

namespace {

// The byte for a character, or -1.
int byte_of(char32_t character) {
    // U+0080 to U+009F are held back for the table search: U+0081 is found there, but U+0080 is
    // not, since byte 0x80 means U+20AC.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<int>(character);
    }
    for (std::size_t i = 0; i < high_controls.size(); ++i) {
        if (high_controls[i] == character) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

}  // namespace

char unicode_to_cp1252(char32_t character) {
    const int byte = byte_of(character);
    return byte < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(byte));
}

// Asks byte_of, since a "?" from unicode_to_cp1252 could also be a real question mark.
bool has_cp1252_byte(char32_t character) {
    return byte_of(character) >= 0;
}

// `at` must be below text.size() on entry; it moves by one unit, or by two for a pair.
char32_t next_code_point(std::u16string_view text, std::size_t& at) {
    const char32_t unit = text[at++];
    if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size()) {
        const char32_t low = text[at];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++at;
            // Each half carries ten bits: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

std::u16string cp1252_to_utf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane.
        text += static_cast<char16_t>(cp1252_to_unicode(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const char32_t c = cp1252_to_unicode(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, five bits and six: 0xE9 becomes C3 A9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes suffice, as the table's largest value is 0x2122: 0x20AC becomes E2 82
            // AC.
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string utf16_to_cp1252(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // next_code_point advances `at`, so a surrogate pair yields one "?", not two.
    for (std::size_t at = 0; at < text.size();) {
        bytes += unicode_to_cp1252(next_code_point(text, at));
    }
    return bytes;
}

}  // namespace quillet
