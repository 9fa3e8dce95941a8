#include "checkproc/guarded_open.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <filesystem>

#include "platform/platform.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::CheckRecorder;
using test::read_file;
using test::regex_quoted;
using test::TempDir;

// What the dialog says of a missing file, of a missing directory on the way, of a file someone
// else holds, and of a refusal to make a file, with the refusal's code. Windows words these
// differently in each language and in Wine, so there the texts are the system's own;
// IoErrorTextTest checks their form.
const std::string missing_file_text = test::missing_file_message();
#ifdef _WIN32
const std::string missing_directory_text = io_error_text(ERROR_PATH_NOT_FOUND);
const std::string held_by_another_text = io_error_text(ERROR_SHARING_VIOLATION);
constexpr int denied_code = ERROR_ACCESS_DENIED;
const std::string denied_text = io_error_text(denied_code);
#else
const std::string missing_directory_text = missing_file_text;
const std::string held_by_another_text = "Error 11: Resource temporarily unavailable";
constexpr int denied_code = EACCES;
const std::string denied_text = "Error 13: Permission denied";
#endif

TEST(IoErrorTextTest, Layout) {
#ifdef _WIN32
    // The system's text loses its closing full stop and line break.
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
        const std::string description = platform::error_description(code);
        ASSERT_TRUE(description.ends_with(".\r\n")) << description;
        // The 3 is the length of ".\r\n". The assertion above has to come first: with a shorter
        // description the unsigned subtraction would wrap and substr would return the whole text.
        EXPECT_EQ(io_error_text(code), "Error " + std::to_string(code) + ": " +
                                           description.substr(0, description.size() - 3));
    }
#else
    EXPECT_EQ(io_error_text(ENOENT), "Error 2: No such file or directory");
    EXPECT_EQ(io_error_text(EACCES), "Error 13: Permission denied");
#endif
    // No description: nothing behind the blank.
    EXPECT_EQ(io_error_text(99999), "Error 99999: ");
    // The code is printed with its sign, not as a large unsigned number.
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

TEST(GuardedResetTest, LongNameIsUsedWhole) {
    // A 261-character path whose first 250 characters name another, existing file: that file
    // must not be the one opened (and later overwritten by a save).
    TempDir dir;
    CheckRecorder dialog;
    // The 1 stands for the separator: a directory path of 20 characters gets a name of 229, and 20
    // + 1 + 229 = 250. The assertion below confirms the sum.
    const std::string prefix = dir.write(std::string(250 - dir.path().size() - 1, 'n'), "other");
    ASSERT_EQ(prefix.size(), 250u);
    const std::string name = prefix + std::string(11, 'm');
    TextReader file;
    EXPECT_FALSE(guarded_reset(file, name, false));
    EXPECT_FALSE(file.is_open());
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].detail, name);
    EXPECT_EQ(read_file(prefix), "other");
}

TEST(GuardedResetDeathTest, HaltEndsWithCode3) {
    TempDir dir;
    TextReader file;
    // The statement runs in a child process, so the exit does not end the test run. The system's
    // text is quoted because the expected output is a regular expression.
    EXPECT_EXIT(guarded_reset(file, dir.path("missing.cfg"), true), testing::ExitedWithCode(3),
                "  Check while file open procedure\n" + regex_quoted(missing_file_text) + "\n");
}

TEST(GuardedRewriteTest, OldContentStaysUntilClosed) {
    TempDir dir;
    const std::string table = dir.write("t", "old\r\n");
    TextWriter file;
    ASSERT_TRUE(guarded_rewrite(file, table, true));
    file.write_line("new");
    // Reading the table while the writer is still open shows that new lines do not go into it
    // directly; a program stopped here would leave the old table whole.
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
    EXPECT_EQ(dialog.messages[0].message, held_by_another_text);
    EXPECT_EQ(dialog.messages[0].detail, table);
    EXPECT_EQ(read_file(table), "old\r\n");
}

TEST(GuardedRewriteTest, ADirectoryThatTakesNoNewFileIsNamedNotTheTable) {
    // The table may be written; the copy that replaces it cannot be made beside it.
    TempDir dir;
    CheckRecorder dialog;
    const std::string table = dir.write("t", "old\r\n");
    const auto previous = platform::set_failure_injector([](platform::SystemCall call) {
        return call == platform::SystemCall::create_temporary ? denied_code : 0;
    });
    TextWriter file;
    const bool opened = guarded_rewrite(file, table, false);
    platform::set_failure_injector(previous);
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].caption, "  Check while file write procedure");
    EXPECT_EQ(dialog.messages[0].message, denied_text);
    EXPECT_EQ(dialog.messages[0].detail, std::filesystem::canonical(dir.path()).string());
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
