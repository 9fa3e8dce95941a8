#pragma once

// Shared pieces of the core tests: real files in a fresh temporary directory, a recorder for
// the check dialog's messages, and a clean current record.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "checkproc/check_message.h"

namespace quillet::test {

class TempDir {
  public:
    TempDir();
    // A directory under a name of the test's choosing that a death test's child process
    // finds again: on Windows the child runs the test anew from its start, in a process of
    // its own, and must report the same paths as the parent expects.
    explicit TempDir(std::string_view label);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(std::string_view name = {}) const;
    std::string write(std::string_view name, std::string_view bytes) const;

  private:
    std::filesystem::path root_;
};

std::string read_file(const std::string& path);

// How many entries the directory holds: a save leaves no temporary file behind.
std::size_t files_in(const TempDir& dir);

// One record of a table file, its factor line as given.
std::string record(std::string_view left, std::string_view right, std::string_view factor);

// What the check dialog says of a file that does not exist. Windows words it differently in
// each language and in Wine, so there it is the system's own text.
std::string missing_file_message();

// Text to be matched literally in a death test's expected output. Windows paths hold
// backslashes, which GoogleTest's regular expressions there would take as escapes.
std::string regex_quoted(std::string_view text);

// Records every message the check dialog would show, instead of showing it, and every question
// it would ask, answering each as `answer` says.
class CheckRecorder {
  public:
    CheckRecorder();
    ~CheckRecorder();
    CheckRecorder(const CheckRecorder&) = delete;
    CheckRecorder& operator=(const CheckRecorder&) = delete;

    std::vector<CheckMessage> messages;
    std::vector<CheckMessage> questions;
    bool answer = true;

  private:
    CheckPresenter previous_;
    CheckAsker previous_asker_;
};

// Current record, amounts and table path back to their start-up values.
void reset_shared_state();

// A table file of n records named L<i>/R<i> with factor i, in the program's written form.
std::string table_of(int records);

// A path of 262 characters in folders joined by the separator, starting with the given folder,
// which holds a blank early on, where a break between words would leave a first line nearly
// empty.
std::string long_path(std::string_view start, char separator);

}  // namespace quillet::test
