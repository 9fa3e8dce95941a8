#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "test_support.h"

namespace quillet::platform {
namespace {

using test::read_file;
using test::TempDir;

TEST(PosixPlatformTest, ErrorDescription) {
    EXPECT_EQ(error_description(ENOENT), "No such file or directory");
    EXPECT_EQ(error_description(file_not_found_code()), "No such file or directory");
    EXPECT_EQ(error_description(99999), "");
    EXPECT_EQ(error_description(-5), "");
}

TEST(PosixPlatformTest, Locations) {
    EXPECT_EQ(executable_path(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(current_directory(), std::filesystem::current_path().string());
}

TEST(PosixReplacementFileTest, KeepsThePermissionBits) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ASSERT_EQ(::chmod(table.c_str(), 0640), 0);
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(table), "new");

    struct stat info {};
    ASSERT_EQ(::stat(table.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(PosixReplacementFileTest, FollowsASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("real"));
    const std::string target = dir.write("real/t", "old");
    std::filesystem::create_symlink("real/t", dir.path("link"));
    // A link to a file not yet there gets the file created where it points.
    std::filesystem::create_symlink("real/later", dir.path("dangling"));

    ReplacementFile file;
    ASSERT_EQ(file.open(dir.path("link")), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link")));
    EXPECT_EQ(read_file(target), "new");

    ASSERT_EQ(file.open(dir.path("dangling")), 0);
    ASSERT_EQ(file.write("x", 1), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dangling")));
    EXPECT_EQ(read_file(dir.path("real/later")), "x");
}

}  // namespace
}  // namespace quillet::platform
