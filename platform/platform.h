#pragma once

// Operating-system services the program needs, and nothing more. Each function has one
// implementation per system (platform/posix, platform/windows); everything above this layer
// is written once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::platform {

// Separator used when the program joins a directory and a file name.
char path_separator();

// True for a character at which the executable's directory part ends.
bool ends_directory(char c);

// Full path of the running executable as the system reports it.
std::string executable_path();

// The process's current directory as the system reports it: 0, or the system's error code
// when it cannot be had (it was removed, say), and directory is then empty.
int current_directory(std::string& directory);

// The system's description of an error number, as the system gives it (trailing stops and
// line breaks included). Empty when the system has none, or when it would not fit 255 bytes.
std::string error_description(int code);

// The error number the system uses for a file that does not exist.
int file_not_found_code();

// Offset of a code address from the start of the executable's image.
std::uintptr_t code_offset(const void* address);

// Ends the process with an exit code after flushing the standard streams.
[[noreturn]] void exit_process(int code);

// Whether a replaced file is synced to disk before it is put in place. Always on in the
// program; measuring tools may turn it off to see what the sync costs.
void set_sync_to_disk(bool enabled);
bool sync_to_disk();

// An existing file opened for reading. While it is open other programs may read the file
// but not write it: the open takes a shared lock and fails if someone holds it for writing.
// Only a file on disk is opened: a directory, a device, a pipe or a socket is refused, and
// nothing that could wait or have effects of its own is done with it.
class InputFile {
  public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // 0 on success, otherwise the system's error code; the file then stays closed.
    int open(const std::string& path);
    // Bytes read (0 at the end of the file), or -1 after an error whose code error() gives.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    int error() const { return error_; }
    bool is_open() const;
    void close();

  private:
    std::intptr_t handle_ = -1;
    int error_ = 0;
};

// A file written anew and put in place in one step. open() checks that the file may be
// written and locks it against other writers; the content goes to a temporary file beside
// it, which commit() flushes to disk and renames over the file. Until commit() succeeds the
// old content is untouched; after any failure nothing of the attempt is left behind. A
// symbolic link is followed, so the file it names is replaced and the link stays a link.
// What is not a file on disk (a directory, a device, a pipe) is refused, never replaced. The
// temporary file gets a name nobody can foresee and is created only where no file of that
// name exists; the only file ever removed is the one this object created.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // 0 on success, otherwise the system's error code; nothing is then left open or created.
    int open(const std::string& path);
    // After a failed open(): what refused, to be named to the user. The path as given, or the
    // directory when it was the new copy beside the file that could not be made there.
    const std::string& failed_path() const { return failed_path_; }
    // 0 or the system's error code.
    int write(const char* data, std::size_t size);
    // 0 when the new content is in place, otherwise the system's error code, with the old
    // content whole and the temporary file removed.
    int commit();
    // Drops the new content; the old file stays as it was.
    void discard();
    bool is_open() const;

  private:
    std::string target_;
    std::string temporary_;
    std::string failed_path_;
    std::intptr_t handle_ = -1;
    std::intptr_t lock_ = -1;
    std::intptr_t directory_ = -1;  // where the temporary file is made, where the system needs it
};

}  // namespace quillet::platform
