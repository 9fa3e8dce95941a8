#include "app/shell_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

using Args = std::vector<std::string>;

TEST(ShellCommandLineTest, FirstArgumentIsTheTableUnlessItIsAnOption) {
    struct Case {
        Args given;
        ShellRequest request;
        Args arguments;  // what run_program gets, for a run
    };
    const Case cases[] = {
        {{"quillet"}, ShellRequest::run, {"quillet"}},
        {{"quillet", "rates.cfg", "ignored"}, ShellRequest::run, {"quillet", "rates.cfg"}},
        // What a window toolkit would take as its own options is a table's path here.
        {{"quillet", "-reverse"}, ShellRequest::run, {"quillet", "-reverse"}},
        {{"quillet", "-platform", "offscreen"}, ShellRequest::run, {"quillet", "-platform"}},
        {{"quillet", "--help"}, ShellRequest::help, {}},
        // Empty arguments are passed over, before options and after --.
        {{"quillet", "", "rates.cfg"}, ShellRequest::run, {"quillet", "rates.cfg"}},
        {{"quillet", "", "", "rates.cfg", "x"}, ShellRequest::run, {"quillet", "rates.cfg"}},
        {{"quillet", "--", "", "rates.cfg"}, ShellRequest::run, {"quillet", "rates.cfg"}},
        {{"quillet", "", "--version", "x"}, ShellRequest::version, {}},
        // Empty arguments and nothing else give an empty path, which the program refuses: a
        // script whose table variable is empty must not get the default table.
        {{"quillet", ""}, ShellRequest::run, {"quillet", ""}},
        {{"quillet", "", ""}, ShellRequest::run, {"quillet", ""}},
        {{"quillet", "--", ""}, ShellRequest::run, {"quillet", ""}},
        {{"quillet", "", "--"}, ShellRequest::run, {"quillet", ""}},
        // Options count only first: later they are ignored like any further argument.
        {{"quillet", "rates.cfg", "--help"}, ShellRequest::run, {"quillet", "rates.cfg"}},
        // After -- the next argument is the path, whatever it looks like.
        {{"quillet", "--", "--help"}, ShellRequest::run, {"quillet", "--help"}},
        {{"quillet", "--", "--", ""}, ShellRequest::run, {"quillet", "--"}},
        {{"quillet", "--"}, ShellRequest::run, {"quillet"}},
        // Anything else that looks like an option is still a path.
        {{"quillet", "--helpful"}, ShellRequest::run, {"quillet", "--helpful"}},
        {{"quillet", "-h"}, ShellRequest::run, {"quillet", "-h"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.given) {
            line += "[" + argument + "]";
        }
        SCOPED_TRACE(line);
        const ShellCommandLine read = read_shell_command_line(c.given);
        EXPECT_EQ(read.request, c.request);
        if (c.request == ShellRequest::run) {
            EXPECT_EQ(read.arguments, c.arguments);
        }
    }
}

}  // namespace
}  // namespace quillet
