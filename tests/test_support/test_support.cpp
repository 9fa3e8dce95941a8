/*
 * Gives the tests real files, recorded check dialogs, a clean shared state and table bytes to
 * compare with. A temporary directory takes its name from this process and a counter, or from an
 * inherited run id and a label. Table texts are built up from written_whole_number through record
 * to table_of.
 */
#include "test_support.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/locations.h"
#include "checkproc/guarded_open.h"
#include "converter/amounts.h"
#include "table/current_record.h"

namespace quillet::test {
namespace {

std::string process_id() {
#ifdef _WIN32
    return std::to_string(::_getpid());
#else
    return std::to_string(::getpid());
#endif
}

// The process id of the first test process, handed down to the processes it starts.
const std::string& run_id() {
    // Worked out once per process. The first one finds the variable unset or empty and puts its
    // own id there, so a child process inherits it and arrives at the same labelled path.
    static const std::string id = [] {
        constexpr const char* variable = "QUILLET_TEST_RUN";
        if (const char* inherited = std::getenv(variable); inherited != nullptr && *inherited) {
            return std::string(inherited);
        }
        std::string own = process_id();
#ifdef _WIN32
        ::_putenv_s(variable, own.c_str());
#else
        ::setenv(variable, own.c_str(), 1);
#endif
        return own;
    }();
    return id;
}

std::filesystem::path fresh_directory(const std::string& name) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("quillet-test-" + name);
    // Clears what an earlier run left under this name. A child that makes the same labelled
    // directory again empties it too.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}

// A whole number from 1 up as a save writes it, worked out here from its decimal digits: 12 is
// " 1.20000000000000E+0001".
std::string written_whole_number(int number) {
    const std::string digits = std::to_string(number);
    std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    // One digit, the point and 14 decimals make 16 characters: 250 becomes 2.50000000000000 with
    // exponent 2. An int has at most ten digits, so the exponent fits in one digit after "000".
    mantissa.resize(16, '0');
    return " " + mantissa + "E+000" + std::to_string(digits.size() - 1);
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    root_ = fresh_directory(process_id() + "-" + std::to_string(counter++));
}

TempDir::TempDir(std::string_view label)
    : root_(fresh_directory(run_id() + "-" + std::string(label))) {}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(std::string_view name) const {
    // Joining an empty name would leave a trailing separator, so the root is returned as it is.
    return name.empty() ? root_.string() : (root_ / std::string(name)).string();
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string file = path(name);
    // Binary mode keeps "\r\n" as given, and the unnamed stream closes at the end of this
    // statement, so the file can be read straight away.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened yields an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

std::string missing_file_message() {
#ifdef _WIN32
    return io_error_text(ERROR_FILE_NOT_FOUND);
#else
    return "Error 2: No such file or directory";
#endif
}

std::string regex_quoted(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        if (std::string_view("\\.^$*+?()[]{}|").find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

CheckRecorder::CheckRecorder()
    : previous_(set_check_presenter([this](const CheckMessage& m) { messages.push_back(m); })),
      previous_asker_(set_check_asker([this](const CheckMessage& m) {
          questions.push_back(m);
          // Read at each question, so a test can change the answer between two of them.
          return answer;
      })) {}

CheckRecorder::~CheckRecorder() {
    set_check_asker(previous_asker_);
    set_check_presenter(previous_);
}

void reset_shared_state() {
    left_currency_text.clear();
    right_currency_text.clear();
    conversie_factor = 0;
    left_currency_value = 0;
    right_currency_value = 0;
    current_record = 0;
    record_count = 0;
    config_file_name.clear();
}

std::size_t files_in(const TempDir& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

std::string record(std::string_view left, std::string_view right, std::string_view factor) {
    std::string text = "------------\r\n";
    for (const std::string_view line : {left, right, factor}) {
        text.append(line).append("\r\n");
    }
    return text;
}

std::string long_path(std::string_view start, char separator) {
    std::string path(start);
    for (int segment = 0; path.size() < 250; ++segment) {
        path += separator + ("segment" + std::to_string(segment));
    }
    path += separator + std::string("rates.cfg");
    // Cuts or pads to exactly 262. From a 24-character start the loop stops at 254, the file name
    // makes 264, and the last two characters go.
    path.resize(262, 'x');
    return path;
}

std::string table_of(int records) {
    std::string table;
    // Counts from 1, so zero records give an empty table.
    for (int i = 1; i <= records; ++i) {
        table += record("L" + std::to_string(i), "R" + std::to_string(i), written_whole_number(i));
    }
    return table;
}

}  // namespace quillet::test
