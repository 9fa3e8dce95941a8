# Byte count and byte sum of the companion document, as the program's check reads it: every
# byte up to (not including) the first byte 26 counts; the read that meets the end of the
# data counts once more and adds 26. Both wrap as 32-bit signed values.
file(READ "${DOC}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_total "${hex_length} / 2")
set(count 0)
set(sum 0)
set(offset 0)
while(offset LESS hex_length)
    string(SUBSTRING "${hex}" ${offset} 2 byte)
    if(byte STREQUAL "1a")
        break()
    endif()
    math(EXPR value "0x${byte}")
    math(EXPR count "${count} + 1")
    math(EXPR sum "${sum} + ${value}")
    math(EXPR offset "${offset} + 2")
endwhile()
if(count EQUAL 0)
    set(count 1)
    set(sum 26)
endif()
# A document of more than 2^31 bytes cannot ship; the values stay well inside 32 bits.
file(WRITE "${OUT}.tmp"
"#pragma once
// Generated from quillet.doc at build time; do not edit.
#include <cstdint>
namespace quillet {
inline constexpr std::int32_t companion_byte_count = ${count};
inline constexpr std::int32_t companion_byte_sum = ${sum};
}  // namespace quillet
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
