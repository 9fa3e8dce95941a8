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

TEST(PlatformTest, ErrorDescription) {
    EXPECT_EQ(error_description(ENOENT), "No such file or directory");
    EXPECT_EQ(error_description(file_not_found_code()), "No such file or directory");
    EXPECT_EQ(error_description(99999), "");
    EXPECT_EQ(error_description(-5), "");
}

TEST(PlatformTest, Locations) {
    EXPECT_EQ(executable_path(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(current_directory(), std::filesystem::current_path().string());
}

TEST(InputFileTest, OpenFailures) {
    TempDir dir;
    InputFile file;
    EXPECT_EQ(file.open(dir.path("missing")), ENOENT);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.open(dir.path("missing/below")), ENOENT);
    // A directory opens on this system but cannot be read as a file.
    EXPECT_EQ(file.open(dir.path()), EISDIR);
    EXPECT_FALSE(file.is_open());
}

TEST(InputFileTest, ReadersShareWritersExclude) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    InputFile first;
    InputFile second;
    ASSERT_EQ(first.open(table), 0);
    EXPECT_EQ(second.open(table), 0);

    // While someone reads, nobody may write; the refusal is the system's lock conflict.
    ReplacementFile writer;
    EXPECT_EQ(writer.open(table), EWOULDBLOCK);
    first.close();
    second.close();

    ASSERT_EQ(writer.open(table), 0);
    EXPECT_EQ(first.open(table), EWOULDBLOCK);
    writer.discard();
    EXPECT_EQ(first.open(table), 0);
}

TEST(ReplacementFileTest, CommitPutsTheNewContentInPlace) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ASSERT_EQ(::chmod(table.c_str(), 0640), 0);
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    EXPECT_EQ(read_file(table), "old");
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(table), "new");

    struct stat info {};
    ASSERT_EQ(::stat(table.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Nothing of the attempt is left beside the table.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ReplacementFileTest, DiscardLeavesTheOldContent) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    {
        ReplacementFile file;
        ASSERT_EQ(file.open(table), 0);
        ASSERT_EQ(file.write("new", 3), 0);
    }  // dropped without commit
    EXPECT_EQ(read_file(table), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ReplacementFileTest, CreatesAMissingFile) {
    TempDir dir;
    ReplacementFile file;
    ASSERT_EQ(file.open(dir.path("new")), 0);
    ASSERT_EQ(file.write("x", 1), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(dir.path("new")), "x");

    EXPECT_EQ(file.open(dir.path("no/such/dir")), ENOENT);
    EXPECT_EQ(file.open(dir.path()), EISDIR);
}

TEST(ReplacementFileTest, FollowsASymbolicLink) {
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
