/*
 * Gives tests real files in a directory of their own, records check messages instead of showing
 * them, and resets the global state that tests share. Directories and recorders undo their effect
 * when destroyed, whereas the shared state changes back only when reset_shared_state is called.
 */
#include "test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "app/locations.h"
#include "table/current_record.h"
#include "table/factor_text.h"

namespace quillet::test {

TempDir::TempDir() {
    // The process id keeps parallel test processes apart, and the counter keeps directories within
    // one process apart.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("quillet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempDir::~TempDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(std::string_view name) const {
    return name.empty() ? root_.string() : (root_ / std::string(name)).string();
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string file = path(name);
    // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of this
    // statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

CheckRecorder::CheckRecorder()
    : previous_(set_check_presenter([this](const CheckMessage& m) { messages.push_back(m); })) {}

CheckRecorder::~CheckRecorder() { set_check_presenter(previous_); }

void reset_shared_state() {
    left_currency_text.clear();
    right_currency_text.clear();
    conversie_factor = 0;
    left_currency_value = 0;
    right_currency_value = 0;
    current_record = 0;
    record_count = 0;
    // The table path goes too, so a test sets it after the reset.
    config_file_name.clear();
}

std::string table_of(int records) {
    std::string table;
    for (int i = 1; i <= records; ++i) {
        table += "------------\r\nL" + std::to_string(i) + "\r\nR" + std::to_string(i) + "\r\n" +
                 factor_text(i) + "\r\n";
    }
    return table;
}

}  // namespace quillet::test
