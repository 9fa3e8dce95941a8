/*
 * Wraps opening and closing of text files so that a nonzero error code becomes a dialog, followed
 * by a false return or the end of the process. The guarded routines share one reporting step, and
 * the halting path also sets a flag that other code can query through halting().
 */
#include "checkproc/guarded_open.h"

#include "base/exit_codes.h"
#include "platform/platform.h"

namespace quillet {
namespace {

// Never cleared: once set, the process is ending.
bool halted = false;

bool report(int code, std::string_view caption, const std::string& name, bool halt) {
    const CheckMessage message{std::string(caption), io_error_text(code), name};
    if (halt) {
        halt_with(message);
    }
    show_check(message);
    // False, so that the callers' "code == 0 || report(...)" gives their own result directly.
    return false;
}

}  // namespace

void halt_with(const CheckMessage& message) {
    // Set before the dialog opens, because events handled while it is up may already ask
    // halting().
    halted = true;
    show_check(message);
    platform::exit_process(exit_file_failure);
}

bool halting() {
    return halted;
}

std::string io_error_text(std::int32_t code) {
    std::string description = platform::error_description(code);
    // The cast matters where char is signed: bytes of a UTF-8 letter above 127 would be negative,
    // compare below the blank and be cut off. "Access denied.\r\n" becomes "Access denied".
    while (!description.empty() &&
           (static_cast<unsigned char>(description.back()) <= ' ' || description.back() == '.')) {
        description.pop_back();
    }
    return short_text("Error " + std::to_string(code) + ": " + description);
}

bool report_open_failure(int code, std::string_view file_name, bool halt) {
    return report(code, open_check_caption, std::string(file_name), halt);
}

bool guarded_reset(TextReader& file, std::string_view file_name, bool halt) {
    const std::string name(file_name);
    const int code = file.open(name);
    return code == 0 || report(code, open_check_caption, name, halt);
}

bool guarded_rewrite(TextWriter& file, std::string_view file_name, bool halt) {
    const int code = file.open(std::string(file_name));
    return code == 0 || report(code, write_check_caption, file.failed_path(), halt);
}

bool guarded_close(TextReader& file, std::string_view file_name, bool halt) {
    // The error is fetched first, so that closing cannot affect what is reported.
    const int code = file.error();
    file.close();
    return code == 0 || report(code, open_check_caption, std::string(file_name), halt);
}

bool guarded_close(TextWriter& file, std::string_view file_name, bool halt) {
    const int code = file.commit();
    return code == 0 || report(code, write_check_caption, std::string(file_name), halt);
}

}  // namespace quillet
