#include "checkproc/guarded_open.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test_support.h"

namespace quillet {
namespace {

using test::CheckRecorder;
using test::read_file;
using test::TempDir;

TEST(IoErrorTextTest, Layout) {
    EXPECT_EQ(io_error_text(ENOENT), "Error 2: No such file or directory");
    EXPECT_EQ(io_error_text(EACCES), "Error 13: Permission denied");
    // No description: nothing behind the blank.
    EXPECT_EQ(io_error_text(99999), "Error 99999: ");
    EXPECT_EQ(io_error_text(-1), "Error -1: ");
}

TEST(GuardedResetTest, MissingFileShowsOneDialogAndReturnsFalse) {
    TempDir dir;
    CheckRecorder dialog;
    TextReader file;
    EXPECT_FALSE(guarded_reset(file, dir.path("missing.cfg"), false));
    EXPECT_FALSE(file.is_open());
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].caption, "  Check while file open procedure");
    EXPECT_EQ(dialog.messages[0].message, "Error 2: No such file or directory");
    EXPECT_EQ(dialog.messages[0].detail, dir.path("missing.cfg"));
}

TEST(GuardedResetTest, OpensAnExistingFile) {
    TempDir dir;
    CheckRecorder dialog;
    TextReader file;
    ASSERT_TRUE(guarded_reset(file, dir.write("t", "line\r\n"), false));
    EXPECT_EQ(file.read_line(), "line");
    EXPECT_TRUE(dialog.messages.empty());
}

TEST(GuardedResetTest, LongNameIsCutTo250) {
    TempDir dir;
    CheckRecorder dialog;
    TextReader file;
    const std::string name = dir.path(std::string(260, 'n'));
    EXPECT_FALSE(guarded_reset(file, name, false));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].detail, name.substr(0, 250));
}

TEST(GuardedResetDeathTest, HaltEndsWithCode3) {
    TempDir dir;
    TextReader file;
    EXPECT_EXIT(guarded_reset(file, dir.path("missing.cfg"), true), testing::ExitedWithCode(3),
                "  Check while file open procedure\nError 2: No such file or directory\n");
}

TEST(GuardedRewriteTest, OldContentStaysUntilClosed) {
    TempDir dir;
    const std::string table = dir.write("t", "old\r\n");
    TextWriter file;
    ASSERT_TRUE(guarded_rewrite(file, table, true));
    file.write_line("new");
    EXPECT_EQ(read_file(table), "old\r\n");
    ASSERT_TRUE(guarded_close(file, table, true));
    EXPECT_EQ(read_file(table), "new\r\n");
}

TEST(GuardedRewriteTest, FailureShowsTheWriteCaption) {
    TempDir dir;
    CheckRecorder dialog;
    TextWriter file;
    EXPECT_FALSE(guarded_rewrite(file, dir.path("no/such/dir/t"), false));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].caption, "  Check while file write procedure");
    EXPECT_EQ(dialog.messages[0].message, "Error 2: No such file or directory");
}

TEST(GuardedRewriteTest, AFileLockedByAReaderIsNotWritten) {
    TempDir dir;
    CheckRecorder dialog;
    const std::string table = dir.write("t", "old\r\n");
    TextReader reader;
    ASSERT_EQ(reader.open(table), 0);
    TextWriter file;
    EXPECT_FALSE(guarded_rewrite(file, table, false));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].message, io_error_text(EWOULDBLOCK));
    EXPECT_EQ(read_file(table), "old\r\n");
}

TEST(GuardedRewriteDeathTest, HaltEndsWithCode3) {
    TempDir dir;
    TextWriter file;
    EXPECT_EXIT(guarded_rewrite(file, dir.path("no/such/dir/t"), true), testing::ExitedWithCode(3),
                "  Check while file write procedure\n");
}

}  // namespace
}  // namespace quillet
