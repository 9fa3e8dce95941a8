#include "app/startup.h"

#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "base/error.h"
#include "base/error_report.h"
#include "base/exit_codes.h"
#include "base/locations.h"
#include "base/scrambled.h"
#include "checkproc/companion_document.h"
#include "checkproc/guarded_open.h"
#include "companion_digest.h"
#include "converter/display.h"
#include "converter/form1.h"
#include "platform/platform.h"
#include "table/currency_table.h"

namespace quillet {
namespace {

// What the open dialog names when the current directory, home of the default table, is gone.
constexpr std::string_view current_directory_detail = "current directory (for quillet.cfg)";

constexpr auto stored_footer_caption = scramble(
    "\xA9"
    "1998",
    5);

std::string read_icon_file(const std::string& path) {
    platform::InputFile file;
    if (file.open(path) != 0) {
        raise_error("FileOpenError", "Cannot open file " + path);
    }
    std::string bytes;
    char buffer[4096];
    for (std::ptrdiff_t count; (count = file.read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    if (file.error() != 0) {
        raise_error("FileOpenError", "Cannot open file " + path);
    }
    return bytes;
}

}  // namespace

std::string footer_caption() {
    return stored_footer_caption.plain();
}

void load_program_icon(FrontEnd& front_end) {
    const std::string picture_path = join_path(program_dir, program_icon_name);
    front_end.set_check_dialog_picture(read_icon_file(picture_path));
    const std::string icon_path = join_path(program_dir, program_icon_name);
    front_end.set_check_dialog_icon(read_icon_file(icon_path));
}

int run_program(FrontEnd& front_end, const std::vector<std::string>& arguments) {
    TForm1 form(front_end.create_main_window());
    front_end.create_check_dialog();

    try {
        init_locations();
        front_end.set_footer_caption(footer_caption());
        check_companion_document(companion_document_name, companion_byte_count, companion_byte_sum);
        const std::optional<std::string> argument = first_argument(arguments);
        if (argument && argument->empty()) {
            // A script whose table variable is empty would otherwise edit the default table.
            halt_with({std::string(open_check_caption), "An empty argument names no table file",
                       "Name the table file, or give no argument for quillet.cfg in the "
                       "current directory"});
        } else if (argument) {
            config_file_name = *argument;
        } else if (start_dir_error != 0) {
            // The default table lives in the current directory; when that cannot be had (it
            // was removed), any other place would be a guess that could overwrite a file.
            report_open_failure(start_dir_error, current_directory_detail, true);
        } else {
            config_file_name = default_table_path();
        }
        show_currency_table();
        load_program_icon(front_end);
    } catch (const Error& error) {
        report_application_error(error);
        return exit_error_report;
    }

    front_end.run_event_loop();
    return exit_normal;
}

}  // namespace quillet
