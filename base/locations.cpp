#include "base/locations.h"

#include <algorithm>

#include "platform/platform.h"

namespace quillet {

std::string program_dir;
std::string start_dir;
int start_dir_error = 0;
std::string config_file_name;

std::string directory_of_executable(std::string_view path, bool (*ends_directory)(char)) {
    std::string p(path);
    if (!p.empty() && ends_directory(p.back()) && p.back() != ':') {
        p.pop_back();
    }
    // The scan starts at the next-to-last character and never looks at the last one.
    for (std::size_t k = p.size() >= 2 ? p.size() - 1 : 0; k > 0; --k) {
        // For "/opt/q" the match at index 4 yields "/opt"; for "/q" it is at index 0 and yields an
        // empty string, the same result as finding no separator.
        if (ends_directory(p[k - 1])) {
            return p.substr(0, k - 1);
        }
    }
    return {};
}

std::string join_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    path += platform::path_separator();
    path += name;
    return path;
}

std::string default_table_path() {
    // An empty start_dir would give a separator plus the name, a path in the root directory, so
    // start_dir_error matters before this result is used.
    return join_path(start_dir, default_table_name);
}

std::optional<std::string> first_argument(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    const auto named = std::find_if(arguments.begin() + 1, arguments.end(),
                                    [](const std::string& argument) { return !argument.empty(); });
    return named != arguments.end() ? *named : std::string();
}

void init_locations() {
    program_dir = directory_of_executable(platform::executable_path(), platform::ends_directory);
    start_dir_error = platform::current_directory(start_dir);
}

}  // namespace quillet
