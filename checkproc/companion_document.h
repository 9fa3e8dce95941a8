#pragma once

// The program refuses to run without its companion document, or with an altered copy of it:
// at start-up the document's byte count and byte sum must match the values built into the
// program. A plain length-and-sum check: rearranged bytes go unnoticed.

#include <cstdint>
#include <string_view>

#include "base/text_file.h"

namespace quillet {

struct DocumentDigest {
    std::int32_t count = 0;
    std::int32_t sum = 0;
};

// Count and sum of the bytes before the first byte 26. The read that meets the end of the
// data is counted too when no byte came before it, so an empty document gives 1 and 26.
DocumentDigest document_digest(TextReader& file);

// Returns only when the document named file_name in program_dir matches; otherwise shows the
// check dialog (after the open-failure dialog when it cannot be opened) and ends the process.
void check_companion_document(std::string_view file_name, std::int32_t expected_count,
                              std::int32_t expected_sum);

}  // namespace quillet
