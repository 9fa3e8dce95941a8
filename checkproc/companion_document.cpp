/*
 * Compares a document's byte count and byte sum with expected values and ends the process unless
 * both match. The digest is taken in one pass over an open reader; the check opens the file,
 * digests it and decides.
 */
#include "checkproc/companion_document.h"

#include <string>

#include "base/error.h"
#include "base/exit_codes.h"
#include "base/locations.h"
#include "base/scrambled.h"
#include "checkproc/check_message.h"
#include "checkproc/guarded_open.h"
#include "platform/platform.h"

namespace quillet {
namespace {

constexpr auto stored_check_message = scramble("quillet.doc lost/altered", 7);
static_assert(sizeof(stored_check_message.stored) <= 24);

std::uint32_t as_unsigned(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

}  // namespace

DocumentDigest document_digest(TextReader& file) {
    // Both wrap around modulo 2^32, like the 32-bit values they are compared with.
    std::uint32_t count = 0;
    std::uint32_t sum = 0;
    // The end is tested after the read, so the body runs at least once. A file holding "AB" gives
    // count 2 and sum 65 + 66 = 131.
    do {
        ++count;
        sum += file.read_byte();
    } while (!file.eof());
    return {static_cast<std::int32_t>(count), static_cast<std::int32_t>(sum)};
}

void check_companion_document(std::string_view file_name, std::int32_t expected_count,
                              std::int32_t expected_sum) {
    const std::string path = join_path(program_dir, file_name);
    TextReader file;
    // Without halt, a failed open comes back here and goes on to the refusal below.
    if (guarded_reset(file, path, false)) {
        const DocumentDigest digest = document_digest(file);
        // Taken before close(), so the result doesn't depend on what closing does to it. A read
        // failure is raised as an error of its own, not reported as an altered document.
        const int read_failure = file.error();
        file.close();
        if (read_failure != 0) {
            raise_error("InOutError", io_error_text(read_failure));
        }
        if (as_unsigned(digest.count) == as_unsigned(expected_count) &&
            as_unsigned(digest.sum) == as_unsigned(expected_sum)) {
            return;
        }
    }
    show_check({"  Check", stored_check_message.plain(), "  "});
    // A missing or altered document means we refused to run: not a normal end.
    platform::exit_process(exit_refused);
}

}  // namespace quillet
