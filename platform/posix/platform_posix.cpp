#include "platform/platform.h"

#include "platform/command_line.h"
#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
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

std::string temporary_name_for(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    // Keep the name within NAME_MAX even for a target name of the longest allowed length.
    std::string base = name_part(target).substr(0, 200);
    return directory_part(target) + "/." + base + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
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

std::string current_directory() {
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return {};
    }
    return std::string(buffer.data());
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
    const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        close_fd(fd);
        return code;
    }
    if (S_ISDIR(info.st_mode)) {
        close_fd(fd);
        return EISDIR;
    }
    if (retry([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) != 0) {
        const int code = errno;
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
    if (const int code = resolve_links(path, target_); code != 0) {
        return code;
    }
    // Open the file itself for writing, without truncating it: this is where a read-only,
    // immutable or read-only-mounted table is refused, before anything is written.
    struct stat existing {};
    bool exists = false;
    const int lock_fd = retry(
        [&] { return ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (lock_fd >= 0) {
        exists = true;
        if (::fstat(lock_fd, &existing) != 0 ||
            retry([&] { return ::flock(lock_fd, LOCK_EX | LOCK_NB); }) != 0) {
            const int code = errno;
            close_fd(lock_fd);
            return code;
        }
        lock_ = lock_fd;
    } else if (errno != ENOENT) {
        return errno;
    }

    temporary_ = temporary_name_for(target_);
    const int fd = retry([&] {
        return checked(SystemCall::create_temporary, [&] {
            return ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          0666);
        });
    });
    if (fd < 0) {
        const int code = errno;
        discard();
        return code;
    }
    handle_ = fd;
    if (exists) {
        // The replacement takes over the old file's permission bits (and, where we may,
        // its owner), so a save never widens or narrows who can read the table.
        if (::fchmod(fd, existing.st_mode & 07777) != 0) {
            const int code = errno;
            discard();
            return code;
        }
        if (::geteuid() == 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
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
    if (checked(SystemCall::rename,
                [&] { return ::rename(temporary_.c_str(), target_.c_str()); }) != 0) {
        code = errno;
        discard();
        return code;
    }
    temporary_.clear();
    if (sync_to_disk()) {
        // Make the rename itself durable. The new content is already in place at this
        // point, so a directory that cannot be synced does not turn the save into a failure.
        const int dir = ::open(directory_part(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            retry([&] { return ::fsync(dir); });
            close_fd(dir);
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
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (lock_ >= 0) {
        close_fd(fd_of(lock_));  // releases the lock
        lock_ = -1;
    }
}

}  // namespace quillet::platform
