#include "platform/platform.h"

#include "platform/command_line.h"
#include "platform/digest.h"
#include "platform/system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" char __executable_start;  // first byte of the executable image (GNU linkers)

namespace quillet::platform {
namespace {

int fd_of(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Retries calls that a signal interrupted; any other failure is the caller's to report.
template <typename Call>
auto retry(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

int close_fd(int fd) {
    // close() must not be retried on EINTR: the descriptor is gone either way.
    return ::close(fd) == 0 ? 0 : errno;
}

// A call of a save, or the failure a test injects in its place.
template <typename Call>
auto checked(SystemCall which, Call call) {
    if (const int code = injected_failure(which); code != 0) {
        errno = code;
        return static_cast<decltype(call())>(-1);
    }
    return call();
}

std::string directory_part(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_part(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names, following symbolic links (also dangling ones, so that a
// link to a file not yet created still gets the file created where it points).
int resolve_links(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(info.st_mode)) {
            return 0;
        }
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const auto length = ::readlink(resolved.c_str(), target.data(), target.size() - 1);
        if (length < 0) {
            return errno;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.empty() || next.front() != '/') {
            next = directory_part(resolved) + "/" + next;
        }
        resolved = next;
    }
    return ELOOP;
}

// 64 bits from the kernel's generator. Should it fail, the time, the process and a counter
// still give a name no other save uses; as the file is created only where no file of that
// name exists, even a name someone guessed costs no more than one more try.
std::uint64_t unforeseeable_number() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
        return value;
    }
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(now.tv_sec) << 32) ^
           static_cast<std::uint64_t>(now.tv_nsec) ^
           (static_cast<std::uint64_t>(::getpid()) << 20) ^ (counter++ * 0x9E3779B97F4A7C15u);
}

// The name of a new copy of the file, in the file's own directory. It is hidden, tells
// whose copy it is, and is kept within NAME_MAX even for a file name of the longest length.
std::string temporary_name_for(const std::string& name) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(unforeseeable_number()));
    return "." + name.substr(0, 200) + "." + digits + ".tmp";
}

// A clash on an unforeseeable name means someone keeps making files of such names; after
// this many tries the save gives up and says so.
constexpr int temporary_name_tries = 16;

// 0 for a regular file; otherwise the code it is refused with. A directory says so itself;
// for a device, a pipe or a socket, using it as a file is what the program does not support.
int not_a_regular_file(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return 0;
    }
    return S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
}

// The directory as the user would look for it: its full path when it can be had.
std::string shown_directory(const std::string& directory) {
    char* full = ::realpath(directory.c_str(), nullptr);
    if (full == nullptr) {
        return directory;
    }
    std::string shown(full);
    std::free(full);
    return shown;
}

// Opens an existing file on disk for reading, with a shared lock: others may read it along,
// and the open fails while someone holds it for writing. 0, or the system's error code with
// nothing left open.
int open_for_reading(const std::string& path, int& opened) {
    // The type is looked at before the open: opening a device can act on it (a tape rewinds,
    // a modem line drops), and opening a FIFO waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno;
    }
    if (const int code = not_a_regular_file(info); code != 0) {
        return code;
    }
    // Without waiting, in case something else has taken the file's place since; the type of
    // what was opened is what counts.
    const int fd =
        retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) {
        return errno;
    }
    int code = 0;
    if (::fstat(fd, &info) != 0) {
        code = errno;
    } else if (code = not_a_regular_file(info); code == 0) {
        if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
            retry([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) != 0) {
            code = errno;
        }
    }
    if (code != 0) {
        close_fd(fd);
        return code;
    }
    opened = fd;
    return 0;
}

}  // namespace

char path_separator() {
    return '/';
}

bool ends_directory(char c) {
    return c == '/';
}

std::string executable_path() {
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

int current_directory(std::string& directory) {
    directory.clear();
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return errno;
    }
    directory = buffer.data();
    return 0;
}

std::string error_description(int code) {
    // strerrordesc_np gives the untranslated text and, unlike strerror, nothing for an
    // unknown number.
    const char* text = ::strerrordesc_np(code);
    if (text == nullptr) {
        return {};
    }
    std::string description(text);
    if (description.size() > 255) {
        return {};
    }
    return description;
}

int file_not_found_code() {
    return ENOENT;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    // The shell has already split the line; its arguments are taken as they come.
    return std::vector<std::string>(argv, argv + argc);
}

std::uintptr_t code_offset(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(&__executable_start);
}

// ---------------------------------------------------------------- InputFile

InputFile::~InputFile() {
    close();
}

int InputFile::open(const std::string& path) {
    close();
    error_ = 0;
    int fd = -1;
    if (const int code = open_for_reading(path, fd); code != 0) {
        return code;
    }
    handle_ = fd;
    return 0;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
    const auto count = retry([&] { return ::read(fd_of(handle_), buffer, size); });
    if (count < 0) {
        error_ = errno;
        return -1;
    }
    return count;
}

int file_too_large() {
    return EFBIG;
}

bool InputFile::is_open() const {
    return handle_ >= 0;
}

void InputFile::close() {
    if (handle_ >= 0) {
        close_fd(fd_of(handle_));  // nothing was written, so nothing can be lost here
        handle_ = -1;
    }
}

// ---------------------------------------------------------------- ReplacementFile

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::is_open() const {
    return handle_ >= 0;
}

int ReplacementFile::open(const std::string& path) {
    discard();
    failed_path_ = path;
    if (const int code = resolve_links(path, target_); code != 0) {
        return code;
    }
    // Open the file itself for writing, without truncating it: this is where a read-only,
    // immutable or read-only-mounted table is refused, before anything is written. What is
    // not a regular file is refused before it is opened at all, as when reading.
    struct stat existing {};
    bool exists = false;
    if (::stat(target_.c_str(), &existing) == 0) {
        if (const int code = not_a_regular_file(existing); code != 0) {
            return code;
        }
        const int lock_fd = retry(
            [&] { return ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
        if (lock_fd < 0) {
            return errno;
        }
        lock_ = lock_fd;
        int code = 0;
        if (::fstat(lock_fd, &existing) != 0 ||
            retry([&] { return ::flock(lock_fd, LOCK_EX | LOCK_NB); }) != 0) {
            code = errno;
        } else {
            code = not_a_regular_file(existing);
        }
        if (code != 0) {
            discard();
            return code;
        }
        exists = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    // The new copy is made in the directory held open here, and renamed within it: the save
    // stays in one directory even if that is moved meanwhile, and a file name that is long
    // but allowed never becomes a path too long for the system. A directory that refuses
    // the copy is what the user is told about, not the file, which may well be writable.
    const std::string directory = directory_part(target_);
    const int dir =
        retry([&] { return ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    if (dir < 0) {
        const int code = errno;
        discard();
        failed_path_ = shown_directory(directory);
        return code;
    }
    directory_ = dir;
    const std::string name = name_part(target_);
    for (int attempt = 1;; ++attempt) {
        const std::string candidate = temporary_name_for(name);
        const int fd = retry([&] {
            return checked(SystemCall::create_temporary, [&] {
                return ::openat(dir, candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            });
        });
        if (fd >= 0) {
            handle_ = fd;
            temporary_ = candidate;  // ours from here on, and only from here on
            break;
        }
        // A file of that name is someone else's: it is left alone and another name tried.
        const int code = errno;
        if (code != EEXIST || attempt == temporary_name_tries) {
            discard();
            failed_path_ = shown_directory(directory);
            return code;
        }
    }
    if (exists) {
        // The replacement takes over the old file's permission bits (and, where we may,
        // its owner), so a save never widens or narrows who can read the table.
        if (::fchmod(fd_of(handle_), existing.st_mode & 07777) != 0) {
            const int code = errno;
            discard();
            return code;
        }
        if (::geteuid() == 0 && ::fchown(fd_of(handle_), existing.st_uid, existing.st_gid) != 0) {
            const int code = errno;
            discard();
            return code;
        }
    }
    return 0;
}

int ReplacementFile::write(const char* data, std::size_t size) {
    if (handle_ < 0) {
        return EBADF;
    }
    while (size > 0) {
        const auto count = retry([&] {
            return checked(SystemCall::write, [&] { return ::write(fd_of(handle_), data, size); });
        });
        if (count < 0) {
            return errno;
        }
        if (count == 0) {
            return EIO;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return 0;
}

int ReplacementFile::commit() {
    if (handle_ < 0) {
        return EBADF;
    }
    const int fd = fd_of(handle_);
    if (sync_to_disk() &&
        retry([&] { return checked(SystemCall::sync, [&] { return ::fsync(fd); }); }) != 0) {
        const int code = errno;
        discard();
        return code;
    }
    handle_ = -1;
    int code = close_fd(fd);
    if (const int injected = injected_failure(SystemCall::close); injected != 0) {
        code = injected;
    }
    if (code != 0) {
        discard();
        return code;
    }
    const int dir = fd_of(directory_);
    if (checked(SystemCall::rename, [&] {
            return ::renameat(dir, temporary_.c_str(), dir, name_part(target_).c_str());
        }) != 0) {
        code = errno;
        discard();
        return code;
    }
    temporary_.clear();
    if (sync_to_disk()) {
        // Make the rename itself durable. The new content is already in place at this
        // point, so a directory that cannot be synced does not turn the save into a failure.
        const int readable = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (readable >= 0) {
            retry([&] { return ::fsync(readable); });
            close_fd(readable);
        }
    }
    discard();
    return 0;
}

void ReplacementFile::discard() {
    if (handle_ >= 0) {
        close_fd(fd_of(handle_));
        handle_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlinkat(fd_of(directory_), temporary_.c_str(), 0);
        temporary_.clear();
    }
    if (directory_ >= 0) {
        close_fd(fd_of(directory_));
        directory_ = -1;
    }
    if (lock_ >= 0) {
        close_fd(fd_of(lock_));  // releases the lock
        lock_ = -1;
    }
}

// ---------------------------------------------------------------- FileUpdate

namespace {

// How long another program's reading (a shared lock) is waited for before a replacement.
constexpr std::uint64_t lock_wait_ms = 2000;

int lock_exclusively(int fd) {
    const std::uint64_t start = retry_clock_now();
    std::uint32_t wait = 10;
    for (;;) {
        if (retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
            return 0;
        }
        const int code = errno;
        const std::uint64_t waited = retry_clock_now() - start;
        if (code != EWOULDBLOCK || waited >= lock_wait_ms) {
            return code;
        }
        retry_clock_pause(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, lock_wait_ms - waited)));
        wait = std::min<std::uint32_t>(wait * 2, 250);
    }
}

// The size and digest of what a file holds from its start to its end.
int digest_of(int fd, std::uint64_t& size, std::array<std::uint8_t, 32>& digest) {
    Sha256 sha;
    size = 0;
    char buffer[65536];
    for (;;) {
        const auto count =
            retry([&] { return ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(size)); });
        if (count < 0) {
            return errno;
        }
        if (count == 0) {
            digest = sha.finish();
            return 0;
        }
        sha.add({buffer, static_cast<std::size_t>(count)});
        size += static_cast<std::uint64_t>(count);
    }
}

int write_all(int fd, std::string_view content, SystemCall which, bool at_start) {
    const char* data = content.data();
    std::size_t size = content.size();
    off_t at = 0;
    while (size > 0) {
        const auto count = retry([&] {
            return checked(which, [&] {
                return at_start ? ::pwrite(fd, data, size, at) : ::write(fd, data, size);
            });
        });
        if (count < 0) {
            return errno;
        }
        if (count == 0) {
            return EIO;
        }
        data += count;
        at += count;
        size -= static_cast<std::size_t>(count);
    }
    return 0;
}

// Whether a failure says the file system has no such thing, rather than that it refused.
bool not_kept_here(int code) {
    return code == ENOSYS || code == ENOTSUP;  // (EOPNOTSUPP is ENOTSUP on Linux)
}

// Gives the copy the extended attributes the file has that a user may set: its access list
// and the user's own attributes. False when one of them cannot be given.
bool copy_attributes(int from, int to) {
    const auto size = ::flistxattr(from, nullptr, 0);
    if (size < 0) {
        return not_kept_here(errno);
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    const auto listed = ::flistxattr(from, names.data(), names.size());
    if (listed < 0) {
        return false;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.rfind("user.", 0) != 0 && name != "system.posix_acl_access") {
            continue;  // the system's own (security labels) are the system's to give
        }
        const auto length = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (length < 0) {
            return false;
        }
        std::vector<char> value(static_cast<std::size_t>(length));
        const auto read = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (read < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(read), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the copy carry the file's owner, group and permissions as far as this process may and
// the file system keeps them; true when it then carries all that the file has, so that a
// rename over the file loses nothing of it.
bool carries_all(int copy, int original, const struct stat& file) {
    // Failures are judged by what the copy has afterwards: a file system that keeps no
    // permissions (FAT) refuses the call, and gives the copy the same as the file anyway.
    ::fchmod(copy, file.st_mode & 07777);
    struct stat made {};
    if (::fstat(copy, &made) != 0) {
        return false;
    }
    if (made.st_uid != file.st_uid || made.st_gid != file.st_gid) {
        // Only the superuser may give a file away; a member of the file's group may give the
        // copy that group.
        const uid_t owner = ::geteuid() == 0 ? file.st_uid : static_cast<uid_t>(-1);
        if (::fchown(copy, owner, file.st_gid) == 0) {
            ::fchmod(copy, file.st_mode & 07777);  // a change of owner drops set-id bits
        }
    }
    if (!copy_attributes(original, copy)) {
        return false;
    }
    if (::fstat(copy, &made) != 0) {
        return false;
    }
    return made.st_uid == file.st_uid && made.st_gid == file.st_gid &&
           (made.st_mode & 07777) == (file.st_mode & 07777);
}

}  // namespace

FileUpdate::~FileUpdate() {
    close();
}

void FileUpdate::forget_copy() {
    if (copy_handle_ >= 0) {
        close_fd(fd_of(copy_handle_));
        copy_handle_ = -1;
    }
    if (!copy_.empty()) {
        ::unlinkat(fd_of(copy_directory_), copy_.c_str(), 0);
        copy_.clear();
    }
    if (copy_directory_ >= 0) {
        close_fd(fd_of(copy_directory_));
        copy_directory_ = -1;
    }
}

void FileUpdate::close() {
    forget_copy();
    if (handle_ >= 0) {
        close_fd(fd_of(handle_));  // and with it the lock
        handle_ = -1;
    }
}

int FileUpdate::open(const std::string& path) {
    close();
    path_ = path;
    failed_path_ = path;
    changed_meanwhile_ = false;
    kept_copy_.clear();
    error_ = 0;
    position_ = 0;
    if (const int code = resolve_links(path, target_); code != 0) {
        return code;
    }
    int fd = -1;
    if (const int code = open_for_reading(target_, fd); code != 0) {
        return code;
    }
    handle_ = fd;
    struct stat info {};
    const int code = ::fstat(fd, &info) != 0 ? errno : digest_of(fd, size_, digest_);
    if (code != 0) {
        close();
        return code;
    }
    identity_[0] = static_cast<std::uint64_t>(info.st_dev);
    identity_[1] = static_cast<std::uint64_t>(info.st_ino);
    // Others may write again once it is read through: whether they did is seen before anything
    // is replaced. Holding on would keep a second window's save from ever locking the file.
    ::flock(fd, LOCK_UN);
    return 0;
}

std::ptrdiff_t FileUpdate::read(char* buffer, std::size_t size) {
    const auto count =
        retry([&] { return ::pread(fd_of(handle_), buffer, size, static_cast<off_t>(position_)); });
    if (count < 0) {
        error_ = errno;
        return -1;
    }
    position_ += static_cast<std::uint64_t>(count);
    return count;
}

bool FileUpdate::still_as_read() const {
    const int fd = retry(
        [&] { return ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) {
        return false;
    }
    struct stat now {};
    std::uint64_t size_now = 0;
    std::array<std::uint8_t, 32> digest_now{};
    const bool same =
        ::fstat(fd, &now) == 0 && static_cast<std::uint64_t>(now.st_dev) == identity_[0] &&
        static_cast<std::uint64_t>(now.st_ino) == identity_[1] &&
        digest_of(fd, size_now, digest_now) == 0 && size_now == size_ && digest_now == digest_;
    close_fd(fd);
    return same;
}

int FileUpdate::write_copy(std::string_view content) {
    const int fd = fd_of(copy_handle_);
    int code = write_all(fd, content, SystemCall::write, false);
    if (code == 0 && sync_to_disk() &&
        retry([&] { return checked(SystemCall::sync, [&] { return ::fsync(fd); }); }) != 0) {
        code = errno;
    }
    copy_handle_ = -1;
    const int closed = close_fd(fd);
    if (const int injected = injected_failure(SystemCall::close); injected != 0) {
        code = code != 0 ? code : injected;
    }
    return code != 0 ? code : closed;
}

int FileUpdate::write(std::string_view content) {
    changed_meanwhile_ = false;
    kept_copy_.clear();
    failed_path_ = path_;
    if (handle_ < 0) {
        return EBADF;
    }
    const auto fail = [this](int code) {
        close();
        return code;
    };
    // The file itself, opened for writing without truncating it: this is where a read-only,
    // immutable or read-only-mounted file is refused, before anything is written.
    const int out = retry(
        [&] { return ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (out < 0) {
        return fail(errno);
    }
    struct Closer {
        int fd;
        ~Closer() { close_fd(fd); }
    } out_closer{out};
    struct stat file {};
    if (::fstat(out, &file) != 0) {
        return fail(errno);
    }
    if (static_cast<std::uint64_t>(file.st_dev) != identity_[0] ||
        static_cast<std::uint64_t>(file.st_ino) != identity_[1]) {
        changed_meanwhile_ = true;
        return fail(EAGAIN);
    }

    // The copy of the new content: beside the file, where it can take the file's place; in the
    // temporary directory where the file's directory takes none, only to be safe while the
    // file is overwritten. Each is made through its directory held open: the save stays in
    // one directory even if that is moved meanwhile, and a long file name never becomes a
    // path too long for the system.
    const std::string directory = directory_part(target_);
    const std::string name = name_part(target_);
    const char* temporary = std::getenv("TMPDIR");
    const std::string elsewhere = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
    int refusal = 0;
    for (const bool beside : {true, false}) {
        const std::string where = beside ? directory : elsewhere;
        const int dir =
            retry([&] { return ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
        if (dir < 0) {
            refusal = refusal != 0 ? refusal : errno;
            break;
        }
        copy_directory_ = dir;
        const std::string prefix = beside ? "" : "quillet-";
        for (int attempt = 1; attempt <= temporary_name_tries; ++attempt) {
            const std::string candidate = prefix + temporary_name_for(name);
            const int fd = retry([&] {
                return checked(SystemCall::create_temporary, [&] {
                    return ::openat(dir, candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
                });
            });
            if (fd >= 0) {
                copy_handle_ = fd;
                copy_ = candidate;  // ours from here on, and only from here on
                copy_beside_ = beside;
                break;
            }
            // A file of that name is someone else's: it is left alone and another name tried.
            const int code = errno;
            if (code != EEXIST) {
                refusal = refusal != 0 ? refusal : code;
                break;
            }
            refusal = refusal != 0 ? refusal : (attempt == temporary_name_tries ? EEXIST : 0);
        }
        if (!copy_.empty()) {
            break;
        }
        close_fd(dir);
        copy_directory_ = -1;
        // Only a directory that may not be written sends the copy elsewhere, and only when the
        // file itself may be written in place.
        if (!beside || (refusal != EACCES && refusal != EPERM && refusal != EROFS)) {
            break;
        }
    }
    if (copy_.empty()) {
        failed_path_ = shown_directory(directory);
        return fail(refusal != 0 ? refusal : EEXIST);
    }
    copy_replaces_ = copy_beside_ && file.st_nlink == 1 &&
                     carries_all(fd_of(copy_handle_), fd_of(handle_), file);
    if (!copy_replaces_) {
        // Only read, a copy that stays behind must not show the content to more people than
        // the file does.
        ::fchmod(fd_of(copy_handle_), file.st_mode & 0600);
    }
    if (const int code = write_copy(content); code != 0) {
        return fail(code);
    }

    // From here to the end no other program of ours changes the file (they lock it too); and
    // it must still be the file read, with the bytes read.
    if (const int code = lock_exclusively(fd_of(handle_)); code != 0) {
        return fail(code);
    }
    // Read afresh through a new open: some file systems (FUSE's FAT among them) hand an open
    // descriptor stale data once another file of the directory has been written.
    if (!still_as_read()) {
        changed_meanwhile_ = true;
        return fail(EAGAIN);
    }

    if (copy_replaces_) {
        const int dir = fd_of(copy_directory_);
        if (checked(SystemCall::rename,
                    [&] { return ::renameat(dir, copy_.c_str(), dir, name.c_str()); }) != 0) {
            return fail(errno);
        }
        copy_.clear();
        if (sync_to_disk()) {
            // The rename itself made durable. The content is in place by now, so a directory
            // that cannot be synced does not make the save a failure.
            const int readable = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (readable >= 0) {
                retry([&] { return ::fsync(readable); });
                close_fd(readable);
            }
        }
        close();
        return 0;
    }

    // In place: the file keeps all it is; the whole new content is safe in the copy meanwhile.
    int code = write_all(out, content, SystemCall::overwrite, true);
    if (code == 0 &&
        retry([&] { return ::ftruncate(out, static_cast<off_t>(content.size())); }) != 0) {
        code = errno;
    }
    if (code == 0 && sync_to_disk() &&
        retry([&] { return checked(SystemCall::sync, [&] { return ::fsync(out); }); }) != 0) {
        code = errno;
    }
    if (code != 0) {
        kept_copy_ = shown_directory(copy_beside_ ? directory : elsewhere) + "/" + copy_;
        copy_.clear();  // left for the user: the file itself may now be half written
        return fail(code);
    }
    close();
    return 0;
}

// ---------------------------------------------------------------- requests to end

namespace {

std::atomic<int> end_request_write{-1};

extern "C" void request_end(int) {
    // Only what a signal handler may do: one write, errno as it was.
    const int saved = errno;
    const int fd = end_request_write.load();
    if (fd >= 0) {
        const char request = 1;
        [[maybe_unused]] const auto written = ::write(fd, &request, 1);
    }
    errno = saved;
}

int end_request_read = -1;

}  // namespace

int end_request_channel() {
    if (end_request_read >= 0) {
        return end_request_read;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    end_request_read = ends[0];
    end_request_write = ends[1];
    struct sigaction action {};
    action.sa_handler = request_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
    return end_request_read;
}

bool take_end_requests() {
    if (end_request_read < 0) {
        return false;
    }
    bool requested = false;
    char buffer[64];
    while (::read(end_request_read, buffer, sizeof buffer) > 0) {
        requested = true;
    }
    return requested;
}

}  // namespace quillet::platform
