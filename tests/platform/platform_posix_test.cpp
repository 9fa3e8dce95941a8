/*
 * Checks on a real file system how files are opened, replaced and updated on POSIX, where
 * permission bits, links, inodes and special files matter. Tests of ReplacementFile go through
 * open, write and commit, while a FileUpdate is finished by its write, which also notices a change
 * made since the open. Inode numbers tell a file that was replaced from one written in place, and
 * counting directory entries shows that no temporary copy stayed behind. The current directory,
 * the failure injector and TMPDIR outlive a single test, so each is put back before a failed
 * assertion could end the test early.
 */
#include "platform/platform.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "test_support.h"

namespace quillet::platform {
namespace {

using test::read_file;
using test::TempDir;

TEST(PosixPlatformTest, ErrorDescription) {
    EXPECT_EQ(error_description(ENOENT), "No such file or directory");
    EXPECT_EQ(error_description(file_not_found_code()), "No such file or directory");
    // Codes the system does not know must give an empty text, not the "Unknown error 99999" that
    // strerror returns in glibc.
    EXPECT_EQ(error_description(99999), "");
    EXPECT_EQ(error_description(-5), "");
}

TEST(PosixPlatformTest, Locations) {
    EXPECT_EQ(executable_path(), std::filesystem::canonical("/proc/self/exe").string());
    std::string directory;
    EXPECT_EQ(current_directory(directory), 0);
    EXPECT_EQ(directory, std::filesystem::current_path().string());
}

TEST(PosixPlatformTest, RemovedCurrentDirectoryIsAnErrorNotAnEmptyPath) {
    const auto saved = std::filesystem::current_path();
    // Starts out filled, so that the empty result below proves the failed call cleared it.
    std::string directory = "stale";
    int code = 0;
    {
        TempDir dir;
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }  // removed while current
    code = current_directory(directory);
    // Comes before the expectations, since the process still stands in a deleted directory and
    // later tests would inherit it.
    std::filesystem::current_path(saved);
    EXPECT_EQ(code, ENOENT);
    EXPECT_EQ(directory, "");
}

TEST(PosixReplacementFileTest, KeepsThePermissionBits) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    // A new file usually gets 0644 (umask 022) or 0600 (mkstemp), so 0640 can only come from the
    // old table.
    ASSERT_EQ(::chmod(table.c_str(), 0640), 0);
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(table), "new");

    struct stat info {};
    ASSERT_EQ(::stat(table.c_str(), &info), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one
    // would show as well.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(PosixReplacementFileTest, FollowsASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("real"));
    const std::string target = dir.write("real/t", "old");
    // A relative target is resolved from the directory of the link, not from the current one.
    std::filesystem::create_symlink("real/t", dir.path("link"));
    // A link to a file not yet there gets the file created where it points.
    std::filesystem::create_symlink("real/later", dir.path("dangling"));

    ReplacementFile file;
    ASSERT_EQ(file.open(dir.path("link")), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link")));
    EXPECT_EQ(read_file(target), "new");

    // The same object is opened again, which a finished commit must allow.
    ASSERT_EQ(file.open(dir.path("dangling")), 0);
    ASSERT_EQ(file.write("x", 1), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dangling")));
    EXPECT_EQ(read_file(dir.path("real/later")), "x");
}

// Files that are not files on disk, made in a test directory: a FIFO, a socket and, where
// the test may make device nodes (as root), the null and the zero device.
struct SpecialFile {
    const char* name;
    mode_t type;
};

// Whatever cannot be made is left out of the result without an error; the caller decides how few
// are too few.
std::vector<SpecialFile> make_special_files(const TempDir& dir) {
    std::vector<SpecialFile> made;
    if (::mkfifo(dir.path("fifo").c_str(), 0666) == 0) {
        made.push_back({"fifo", S_IFIFO});
    }
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir.path("socket");
    // The strict comparison leaves room for the terminating null copied below. With a longer path
    // the socket is skipped.
    if (sock >= 0 && socket_path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
        // It is bind() that creates the socket file.
        if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            made.push_back({"socket", S_IFSOCK});
        }
    }
    if (sock >= 0) {
        ::close(sock);  // the socket file stays
    }
    if (::mknod(dir.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        made.push_back({"null", S_IFCHR});
    }
    if (::mknod(dir.path("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
        made.push_back({"zero", S_IFCHR});
    }
    return made;
}

TEST(PosixFileTypeTest, OnlyRegularFilesAreOpenedOrReplaced) {
    TempDir dir;
    const std::vector<SpecialFile> special = make_special_files(dir);
    ASSERT_GE(special.size(), 2u) << "not even a FIFO and a socket could be made";
    for (const SpecialFile& file : special) {
        for (const bool through_link : {false, true}) {
            SCOPED_TRACE(std::string(file.name) + (through_link ? " through a link" : ""));
            std::string path = dir.path(file.name);
            if (through_link) {
                path = dir.path(std::string(file.name) + "-link");
                std::filesystem::create_symlink(file.name, path);
            }
            // A FIFO would block these opens for good, and the zero device never end a read.
            InputFile reader;
            EXPECT_EQ(reader.open(path), ENOTSUP);
            EXPECT_FALSE(reader.is_open());
            ReplacementFile writer;
            EXPECT_EQ(writer.open(path), ENOTSUP);
            // For a link, the path reported is the link as given, not the file it points to.
            EXPECT_EQ(writer.failed_path(), path);
            EXPECT_FALSE(writer.is_open());

            struct stat info {};
            // lstat() looks at the entry itself, so a regular file or a link put in its place
            // would be noticed.
            ASSERT_EQ(::lstat(dir.path(file.name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & S_IFMT, file.type) << "replaced";
        }
    }
    // Each special file has one link beside it: a FIFO and a socket make 4 entries, and a leftover
    // temporary file would be a fifth.
    EXPECT_EQ(static_cast<std::size_t>(
                  std::distance(std::filesystem::directory_iterator(dir.path()), {})),
              2 * special.size())
        << "nothing but the files and their links";
}

// ---------------------------------------------------------------- FileUpdate

struct stat stat_of(const std::string& path) {
    struct stat info {};
    // A fatal assertion cannot be used in a function that returns a value; after a failure the
    // caller gets the zeroed struct.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Opens the file for an update and writes content: 0 or the error code.
int update(FileUpdate& file, const std::string& path, std::string_view content) {
    const int opened = file.open(path);
    return opened != 0 ? opened : file.write(content);
}

TEST(PosixFileUpdateTest, ReplacesTheFileKeepingItsPermissionsAndAttributes) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ASSERT_EQ(::chmod(table.c_str(), 0640), 0);
    // Not every file system takes user attributes; where this one does not, only that part of the
    // test is dropped.
    const bool attributes = ::setxattr(table.c_str(), "user.origin", "shop", 4, 0) == 0;
    const ino_t before = stat_of(table).st_ino;
    FileUpdate file;
    ASSERT_EQ(update(file, table, "new"), 0);
    EXPECT_EQ(read_file(table), "new");
    // The copy exists beside the old file before it takes over the name, so the two cannot have
    // the same inode number.
    EXPECT_NE(stat_of(table).st_ino, before) << "replaced, by a copy made whole first";
    EXPECT_EQ(stat_of(table).st_mode & 07777, 0640u);
    if (attributes) {
        // The attribute is stored without a null; the zeroed buffer supplies it for the string
        // comparison.
        char value[8] = {};
        EXPECT_EQ(::getxattr(table.c_str(), "user.origin", value, sizeof value), 4);
        EXPECT_STREQ(value, "shop");
    }
    EXPECT_EQ(test::files_in(dir), 1u);
}

TEST(PosixFileUpdateTest, FileWithOtherNamesIsWrittenInPlace) {
    TempDir dir;
    const std::string table = dir.write("t", "old content");
    // Renaming a copy over the table would leave this second name with the old content, hence the
    // write in place.
    ASSERT_EQ(::link(table.c_str(), dir.path("other name").c_str()), 0);
    const ino_t before = stat_of(table).st_ino;
    FileUpdate file;
    ASSERT_EQ(update(file, table, "new"), 0);
    // The new content is 3 bytes and the old 11, so writing in place must also cut off the rest.
    EXPECT_EQ(read_file(table), "new");
    EXPECT_EQ(read_file(dir.path("other name")), "new");
    EXPECT_EQ(stat_of(table).st_ino, before);
    EXPECT_EQ(stat_of(table).st_nlink, 2u);
    EXPECT_EQ(test::files_in(dir), 2u);
}

TEST(PosixFileUpdateTest, FailureWhileWritingInPlaceLeavesTheWholeContentInTheCopy) {
    TempDir dir;
    const std::string table = dir.write("t", "old content");
    ASSERT_EQ(::link(table.c_str(), dir.path("other name").c_str()), 0);
    // Only the overwrite of the table fails; 0 lets the other calls go ahead, so the copy is
    // complete by then.
    const auto previous = set_failure_injector(
        [](SystemCall call) { return call == SystemCall::overwrite ? EIO : 0; });
    FileUpdate file;
    EXPECT_EQ(update(file, table, "new content"), EIO);
    // Restored before the fatal assertion below, which would otherwise leave the injector set for
    // later tests.
    set_failure_injector(previous);
    EXPECT_FALSE(file.changed_meanwhile());
    ASSERT_FALSE(file.kept_copy().empty());
    EXPECT_EQ(std::filesystem::path(file.kept_copy()).parent_path(),
              std::filesystem::canonical(dir.path()));
    EXPECT_EQ(read_file(file.kept_copy()), "new content");
    EXPECT_EQ(test::files_in(dir), 3u) << "the table, its other name and the copy";
}

TEST(PosixFileUpdateTest, WriteOfAnotherProgramSinceTheOpenIsNeverOverwritten) {
    TempDir dir;
    struct Case {
        const char* name;
        void (*meanwhile)(const TempDir&);
    };
    const Case cases[] = {
        {"written in place, as long as before", [](const TempDir& d) { d.write("t", "OLD"); }},
        {"replaced by another file", [](const TempDir& d) {
             // Same bytes and length as the table, so only the identity of the file gives the
             // change away.
             d.write("u", "old");
             std::filesystem::rename(d.path("u"), d.path("t"));
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes "old" again, as the case before left other content behind.
        const std::string table = dir.write("t", "old");
        FileUpdate file;
        ASSERT_EQ(file.open(table), 0);
        c.meanwhile(dir);
        EXPECT_NE(file.write("new"), 0);
        EXPECT_TRUE(file.changed_meanwhile());
        EXPECT_NE(read_file(table), "new");
        EXPECT_EQ(test::files_in(dir), 1u);
    }
}

// Runs `step` in a child process as another user (4321) who is a member of group 1234 only,
// as a colleague of the table's owner in a shared folder; its exit status.
template <typename Step>
int as_another_user(Step step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {1234};
        // The user is changed last: once root is given up, the process may no longer set its
        // groups. setgroups() also drops those inherited from root.
        if (::setgroups(1, groups) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0) {
            ::_exit(100);
        }
        ::_exit(step());
    }
    // Expectations failing in the child do not reach the parent, so the exit status is the only
    // result. It holds 8 bits, enough for an error code such as EACCES (13); 100 means the switch
    // of user failed, 200 that the child did not exit normally.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(PosixFileUpdateTest, SaveByAnotherMemberOfTheGroupKeepsOwnerAndGroupInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file another owner and act as another user";
    }
    // The folder belongs to the owner, and the saver may not write in it: the copy goes to
    // a temporary folder of the saver's.
    TempDir dir;
    std::filesystem::create_directory(dir.path("shared"));
    const std::string table = dir.write("shared/t", "old content");
    ASSERT_EQ(::chown(table.c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chmod(table.c_str(), 0660), 0);
    // Others may pass through the test directory but not write in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::filesystem::create_directory(dir.path("tmp"));
    // chmod() sets the mode in full, as the umask would have cut it at creation; the sticky bit
    // makes it like /tmp.
    ASSERT_EQ(::chmod(dir.path("tmp").c_str(), 01777), 0);
    ::setenv("TMPDIR", dir.path("tmp").c_str(), 1);
    const ino_t before = stat_of(table).st_ino;
    const int status = as_another_user([&] {
        FileUpdate file;
        return update(file, table, "new");
    });
    ::unsetenv("TMPDIR");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(table), "new");
    const struct stat after = stat_of(table);
    // A replacement made by the saver would have a new inode and belong to user 4321.
    EXPECT_EQ(after.st_ino, before);
    EXPECT_EQ(after.st_uid, 1234u);
    EXPECT_EQ(after.st_gid, 1234u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    // After a successful save the copy in the temporary folder is gone too.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("tmp")));
}

}  // namespace
}  // namespace quillet::platform
