#include "checkproc/guarded_open.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>

#include "platform/platform.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::CheckRecorder;
using test::read_file;
using test::regex_quoted;
using test::TempDir;

// What the dialog says of a missing file, of a missing directory on the way, and the code of
// a file someone else holds. Windows words these differently in each language and in Wine, so
// there the texts are the system's own; IoErrorTextTest checks their form.
const std::string missing_file_text = test::missing_file_message();
#ifdef _WIN32
const std::string missing_directory_text = io_error_text(ERROR_PATH_NOT_FOUND);
constexpr int held_by_another_code = ERROR_SHARING_VIOLATION;
#else
const std::string missing_directory_text = missing_file_text;
constexpr int held_by_another_code = EWOULDBLOCK;
#endif

TEST(IoErrorTextTest, Layout) {
#ifdef _WIN32
    // The system's text loses its closing full stop and line break.
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
        const std::string description = platform::error_description(code);
        ASSERT_TRUE(description.ends_with(".\r\n")) << description;
        EXPECT_EQ(io_error_text(code), "Error " + std::to_string(code) + ": " +
                                           description.substr(0, description.size() - 3));
    }
#else
    EXPECT_EQ(io_error_text(ENOENT), "Error 2: No such file or directory");
    EXPECT_EQ(io_error_text(EACCES), "Error 13: Permission denied");
#endif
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
    EXPECT_EQ(dialog.messages[0].message, missing_file_text);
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
                "  Check while file open procedure\n" + regex_quoted(missing_file_text) + "\n");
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
    EXPECT_EQ(dialog.messages[0].message, missing_directory_text);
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
    EXPECT_EQ(dialog.messages[0].message, io_error_text(held_by_another_code));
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
