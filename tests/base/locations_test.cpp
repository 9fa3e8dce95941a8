#include "base/locations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace quillet {
namespace {

bool windows_separator(char c) {
    return c == '\\' || c == ':';
}
bool posix_separator(char c) {
    return c == '/';
}

TEST(LocationsTest, DirectoryOfExecutableOnWindows) {
    EXPECT_EQ(directory_of_executable(R"(C:\Apps\Conv\conv.exe)", windows_separator),
              R"(C:\Apps\Conv)");
    EXPECT_EQ(directory_of_executable(R"(C:\conv.exe)", windows_separator), "C:");
    EXPECT_EQ(directory_of_executable(R"(C:\Apps\Conv\)", windows_separator), "C:\\Apps");
    // The last character is never examined.
    EXPECT_EQ(directory_of_executable(R"(C:\Apps:)", windows_separator), "C:");
    EXPECT_EQ(directory_of_executable("conv.exe", windows_separator), "");
    EXPECT_EQ(directory_of_executable("", windows_separator), "");
}

TEST(LocationsTest, DirectoryOfExecutableOnPosix) {
    EXPECT_EQ(directory_of_executable("/usr/lib/quillet/quillet", posix_separator),
              "/usr/lib/quillet");
    EXPECT_EQ(directory_of_executable("/quillet", posix_separator), "");
    // Only the first 250 characters of a long path are looked at.
    const std::string deep = "/" + std::string(244, 'd') + "/abcdefghij/quillet";
    EXPECT_EQ(directory_of_executable(deep, posix_separator), "/" + std::string(244, 'd'));
}

TEST(LocationsTest, JoinPath) {
    const std::string sep(1, platform::path_separator());
    EXPECT_EQ(join_path("dir", "quillet.cfg"), "dir" + sep + "quillet.cfg");
    // The separator is added even after one: the root gives two in a row.
    EXPECT_EQ(join_path(sep, "quillet.cfg"), sep + sep + "quillet.cfg");
    EXPECT_EQ(join_path(std::string(245, 'd'), "quillet.cfg").size(), 250u);
    EXPECT_EQ(join_path(std::string(245, 'd'), "quillet.ico", 255).size(), 255u);
}

TEST(LocationsTest, FirstArgument) {
    EXPECT_EQ(first_argument({"quillet"}), "");
    EXPECT_EQ(first_argument({"quillet", "a.cfg", "b.cfg"}), "a.cfg");
    EXPECT_EQ(first_argument({"quillet", "", "b.cfg"}), "b.cfg");
    // Whole, however long and whatever it looks like: a path cut short names another file.
    EXPECT_EQ(first_argument({"quillet", std::string(300, 'x')}), std::string(300, 'x'));
    EXPECT_EQ(first_argument({"quillet", "-reverse"}), "-reverse");
}

TEST(LocationsTest, DefaultTablePathIsWhole) {
    const std::string saved = start_dir;
    start_dir = std::string(300, 'd');
    const std::string path = default_table_path();
    start_dir = saved;
    EXPECT_EQ(path, std::string(300, 'd') + platform::path_separator() + "quillet.cfg");
}

}  // namespace
}  // namespace quillet
