#include "base/locations.h"

#include <gtest/gtest.h>

#include <optional>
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
}

TEST(LocationsTest, LongProgramDirectoryIsTakenWhole) {
    // A folder name of 141 characters, most of them two bytes in UTF-8: 276 bytes. Cut short,
    // the directory would name a folder where the document and the icon are not.
    std::string folder;
    for (int i = 0; i < 135; ++i) {
        folder += "\xC3\xA4";  // a-umlaut
    }
    folder += "-Kurse/";
    const std::string directory = "/opt/" + folder + std::string(244, 'd');
    EXPECT_EQ(directory_of_executable(directory + "/quillet", posix_separator), directory);
    EXPECT_EQ(directory_of_executable("C:\\" + std::string(300, 'p') + "\\quillet.exe",
                                      windows_separator),
              "C:\\" + std::string(300, 'p'));
}

TEST(LocationsTest, JoinPath) {
    const std::string sep(1, platform::path_separator());
    EXPECT_EQ(join_path("dir", "quillet.cfg"), "dir" + sep + "quillet.cfg");
    // The separator is added even after one: the root gives two in a row.
    EXPECT_EQ(join_path(sep, "quillet.cfg"), sep + sep + "quillet.cfg");
    // Whole, however long: the document's and the icon's paths in a deep program folder.
    EXPECT_EQ(join_path(std::string(245, 'd'), "quillet.doc"),
              std::string(245, 'd') + sep + "quillet.doc");
}

TEST(LocationsTest, FirstArgument) {
    EXPECT_EQ(first_argument({"quillet"}), std::nullopt);
    EXPECT_EQ(first_argument({"quillet", "a.cfg", "b.cfg"}), "a.cfg");
    // An empty argument is passed over when another follows it; empty arguments alone give
    // an empty one, which names no table and which start-up refuses.
    EXPECT_EQ(first_argument({"quillet", "", "b.cfg"}), "b.cfg");
    EXPECT_EQ(first_argument({"quillet", "", "", "b.cfg", ""}), "b.cfg");
    EXPECT_EQ(first_argument({"quillet", ""}), "");
    EXPECT_EQ(first_argument({"quillet", "", ""}), "");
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
