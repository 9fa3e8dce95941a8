#include "platform/platform.h"

#include "platform/command_line.h"
#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace quillet::platform
