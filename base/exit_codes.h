#pragma once

namespace quillet {

// How the process ends. Only a normal end is 0, so scripts can tell a refusal from success.
enum ExitCode : int {
    exit_normal = 0,
    exit_error_report = 1,  // an error reached the "Application Error" box during start-up
    exit_refused = 2,       // the companion document or the table's size made us refuse to run
    exit_file_failure = 3,  // a file could not be opened or written
};

}  // namespace quillet
