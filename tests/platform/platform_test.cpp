// Reading and saving files the same way on every system: only the error codes differ, and
// each system's are in the table below.

#include "platform/platform.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "test_support.h"

namespace quillet::platform {
namespace {

using test::read_file;
using test::TempDir;

struct Codes {
    int missing_file;
    int missing_directory;  // a directory on the way does not exist
    int directory;          // a directory opened as a file
    int held;               // the file is held by another reader or writer
    int disk_full;
    int io_error;
};

#ifdef _WIN32
constexpr Codes codes = {ERROR_FILE_NOT_FOUND,    ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                         ERROR_SHARING_VIOLATION, ERROR_DISK_FULL,      ERROR_WRITE_FAULT};
#else
constexpr Codes codes = {ENOENT, ENOENT, EISDIR, EWOULDBLOCK, ENOSPC, EIO};
#endif

std::size_t files_in(const TempDir& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// Makes the calls of a save fail as the test says, and notes each call asked about.
class InjectedFailures {
  public:
    explicit InjectedFailures(FailureInjector injector)
        : previous_(set_failure_injector([this, injector](SystemCall call) {
              calls.push_back(call);
              return injector(call);
          })) {}
    ~InjectedFailures() { set_failure_injector(previous_); }
    InjectedFailures(const InjectedFailures&) = delete;
    InjectedFailures& operator=(const InjectedFailures&) = delete;

    std::vector<SystemCall> calls;

  private:
    FailureInjector previous_;
};

TEST(InputFileTest, OpenFailures) {
    TempDir dir;
    InputFile file;
    EXPECT_EQ(file.open(dir.path("missing")), codes.missing_file);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.open(dir.path("missing/below")), codes.missing_directory);
    EXPECT_EQ(file.open(dir.path()), codes.directory);
    EXPECT_FALSE(file.is_open());
}

TEST(InputFileTest, ReadersShareWritersExclude) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    InputFile first;
    InputFile second;
    ASSERT_EQ(first.open(table), 0);
    EXPECT_EQ(second.open(table), 0);

    // While someone reads, nobody may write.
    ReplacementFile writer;
    EXPECT_EQ(writer.open(table), codes.held);
    first.close();
    second.close();

    ASSERT_EQ(writer.open(table), 0);
    EXPECT_EQ(first.open(table), codes.held);
    writer.discard();
    EXPECT_EQ(first.open(table), 0);
}

TEST(ReplacementFileTest, CommitPutsTheNewContentInPlace) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    EXPECT_EQ(read_file(table), "old");
    ASSERT_EQ(file.commit(), 0);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(read_file(table), "new");
    // Nothing of the attempt is left beside the table.
    EXPECT_EQ(files_in(dir), 1u);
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
    EXPECT_EQ(files_in(dir), 1u);
}

TEST(ReplacementFileTest, CreatesAMissingFileAndRefusesWhatCannotBeWritten) {
    TempDir dir;
    ReplacementFile file;
    ASSERT_EQ(file.open(dir.path("new")), 0);
    ASSERT_EQ(file.write("x", 1), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(dir.path("new")), "x");

    EXPECT_EQ(file.open(dir.path("no/such/dir")), codes.missing_directory);
    std::filesystem::create_directory(dir.path("sub"));
    EXPECT_EQ(file.open(dir.path("sub")), codes.directory);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(files_in(dir), 2u);
}

TEST(ReplacementFileTest, AnyFailedCallOfASaveLeavesTheOldTableWhole) {
    struct Case {
        const char* name;
        SystemCall call;
        int code;
    };
    const Case cases[] = {
        {"copy cannot be created", SystemCall::create_temporary, codes.disk_full},
        {"disk full while writing", SystemCall::write, codes.disk_full},
        {"sync fails", SystemCall::sync, codes.io_error},
        {"close fails", SystemCall::close, codes.io_error},
        {"rename fails", SystemCall::rename, codes.io_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string table = dir.write("t", "old");
        InjectedFailures failures([&](SystemCall call) { return call == c.call ? c.code : 0; });
        ReplacementFile file;
        int result = file.open(table);
        if (result == 0) {
            result = file.write("new", 3);
            if (result != 0) {
                file.discard();  // what the writer of the table does after a failed write
            }
        }
        if (result == 0) {
            result = file.commit();
        }
        EXPECT_EQ(result, c.code);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(read_file(table), "old");
        EXPECT_EQ(files_in(dir), 1u);
        // The failed call was the last one made: nothing went on after it.
        ASSERT_FALSE(failures.calls.empty());
        EXPECT_EQ(failures.calls.back(), c.call);
    }
}

#ifndef _WIN32
TEST(ReplacementFileTest, CallsCutShortByASignalAreMadeAgain) {
    for (const SystemCall interrupted :
         {SystemCall::create_temporary, SystemCall::write, SystemCall::sync}) {
        TempDir dir;
        const std::string table = dir.write("t", "old");
        bool once = false;
        InjectedFailures failures([&](SystemCall call) {
            if (call != interrupted || once) {
                return 0;
            }
            once = true;
            return EINTR;
        });
        ReplacementFile file;
        ASSERT_EQ(file.open(table), 0);
        ASSERT_EQ(file.write("new", 3), 0);
        ASSERT_EQ(file.commit(), 0);
        EXPECT_TRUE(once);
        EXPECT_EQ(read_file(table), "new");
        EXPECT_EQ(files_in(dir), 1u);
    }
}
#endif

}  // namespace
}  // namespace quillet::platform
