#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace quillet::platform {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, SplitCommandLine) {
    EXPECT_EQ(split_command_line(R"(conv.exe rates.cfg)"), (Args{"conv.exe", "rates.cfg"}));
    EXPECT_EQ(split_command_line("conv.exe \t rates.cfg  second "),
              (Args{"conv.exe", "rates.cfg", "second"}));
    EXPECT_EQ(split_command_line(R"("C:\Program Files\conv.exe" "My Rates.cfg")"),
              (Args{R"(C:\Program Files\conv.exe)", "My Rates.cfg"}));
    // Quotes never belong to the argument, and may enclose any part of it.
    EXPECT_EQ(split_command_line(R"(c a"b c"d)"), (Args{"c", "ab cd"}));
    EXPECT_EQ(split_command_line(R"(c "unterminated stretch)"),
              (Args{"c", "unterminated stretch"}));
    // A pair of quotes that stands alone is an empty argument; next to other characters it
    // adds nothing to them.
    EXPECT_EQ(split_command_line(R"(c "")"), (Args{"c", ""}));
    EXPECT_EQ(split_command_line(R"(c "" x)"), (Args{"c", "", "x"}));
    EXPECT_EQ(split_command_line("c \"\"\t"), (Args{"c", ""}));
    EXPECT_EQ(split_command_line(R"(c ""x x"" "")"), (Args{"c", "x", "x", ""}));
    EXPECT_EQ(split_command_line("c\x01x"), (Args{"c", "x"}));
    EXPECT_EQ(split_command_line(""), Args{});
}

}  // namespace
}  // namespace quillet::platform
