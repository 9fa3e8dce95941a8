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

using test::files_in;
using test::read_file;
using test::TempDir;

struct Codes {
    int missing_file;
    int missing_directory;  // a directory on the way does not exist
    int directory;          // a directory opened as a file
    int held;               // the file is held by another reader or writer
    int disk_full;
    int io_error;
    int exists;  // a file of that name is there already
    int denied;
};

#ifdef _WIN32
constexpr Codes codes = {ERROR_FILE_NOT_FOUND,    ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                         ERROR_SHARING_VIOLATION, ERROR_DISK_FULL,      ERROR_WRITE_FAULT,
                         ERROR_FILE_EXISTS,       ERROR_ACCESS_DENIED};
#else
constexpr Codes codes = {ENOENT, ENOENT, EISDIR, EWOULDBLOCK, ENOSPC, EIO, EEXIST, EACCES};
#endif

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

TEST(ReplacementFileTest, NameClashesAreRetriedAndNoOtherFileIsEverRemoved) {
    struct Case {
        const char* name;
        int clashes;  // how many creations of the new copy find its name taken
        int result;
    };
    const Case cases[] = {
        {"one clash", 1, 0},
        {"a run of clashes", 5, 0},
        {"a clash every time", 1000, codes.exists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string table = dir.write("t", "old");
        // Files of the kind a save makes, left by someone else: none of them is ours.
        const std::string foreign[] = {dir.write(".t.0000000000000000.tmp", "theirs"),
                                       dir.write("t.~0000000000000000.tmp", "theirs")};
        int clashes = 0;
        InjectedFailures failures([&](SystemCall call) {
            return call == SystemCall::create_temporary && clashes++ < c.clashes ? codes.exists : 0;
        });
        ReplacementFile file;
        int result = file.open(table);
        if (result == 0) {
            ASSERT_EQ(file.write("new", 3), 0);
            result = file.commit();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(read_file(table), c.result == 0 ? "new" : "old");
        if (c.result != 0) {
            // The directory refused the copy (a clash every time): the directory is named.
            EXPECT_EQ(file.failed_path(), std::filesystem::canonical(dir.path()).string());
            EXPECT_LT(clashes, 100) << "gave up after a bounded number of tries";
        }
        for (const std::string& path : foreign) {
            EXPECT_EQ(read_file(path), "theirs");
        }
        EXPECT_EQ(files_in(dir), 3u);
    }
}

TEST(ReplacementFileTest, FailedOpenNamesWhatRefused) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    {
        // A table that may be written, in a directory that takes no new file.
        InjectedFailures failures([](SystemCall call) {
            return call == SystemCall::create_temporary ? codes.denied : 0;
        });
        ReplacementFile file;
        EXPECT_EQ(file.open(table), codes.denied);
        EXPECT_EQ(file.failed_path(), std::filesystem::canonical(dir.path()).string());
    }
    // The table itself refused: the table is named, as given.
    InputFile reader;
    ASSERT_EQ(reader.open(table), 0);
    ReplacementFile file;
    EXPECT_EQ(file.open(table), codes.held);
    EXPECT_EQ(file.failed_path(), table);
    EXPECT_EQ(files_in(dir), 1u);
    EXPECT_EQ(read_file(table), "old");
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
