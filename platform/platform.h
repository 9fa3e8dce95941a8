#pragma once

// Operating-system services the program needs, and nothing more. Each function has one
// implementation per system (platform/posix, platform/windows); everything above this layer
// is written once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Whether exit_process has been called: the program itself is ending the process.
bool exit_process_called();

// Called while the process is already ending (from a handler the C library runs at exit):
// from then on exit_process ends the process at once, with its code, running nothing more.
void ending_inside_exit();

// A descriptor that becomes readable when the process is asked to end from outside: SIGTERM
// (a shutdown, a service manager), SIGHUP (the terminal it was started from closed) or SIGINT
// (Ctrl+C). The signals' handlers only write a byte to it; the program's own thread reads it
// (take_end_requests) and ends the program as closing its window would. -1 where the system
// has no such signals. Made the first time it is asked for.
int end_request_channel();
// Empties the channel; true when it held a request.
bool take_end_requests();

// Whether a replaced file is synced to disk before it is put in place. Always on in the
// program; measuring tools may turn it off to see what the sync costs.
void set_sync_to_disk(bool enabled);
bool sync_to_disk();

// The most a file is read whole into memory: far beyond any table, well short of what memory
// holds.
inline constexpr std::size_t largest_whole_read = std::size_t{64} << 20;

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
    // The rest of the file: 0, or the system's error code (the system's "file too large" for
    // a file beyond the limit given).
    int read_all(std::string& bytes, std::size_t limit);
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

// An existing file read whole and then, where its content must change, given the new content
// without losing a write of anyone else's, and staying the file it was.
//
// - Nothing another program writes between read() and write() is overwritten: on Windows the
//   file stays open from the read to the end of the write, and nobody else may write it
//   meanwhile; elsewhere write() makes sure, just before the new content takes the file's
//   place, that the file is still the one read, with the bytes read, and otherwise writes
//   nothing and says so (changed_meanwhile), for the caller to read it again.
// - The file keeps its owner, group, permissions, access list, other names (hard links) and
//   place on disk. The new content goes to a copy beside the file, which is flushed to disk
//   and renamed over the file where the copy can be made to carry all of that (on Windows,
//   the system's replacement keeps what the file has). Where it cannot (a save by another
//   user than the file's owner, a file with other names, a directory that may not be written,
//   on Windows a reader that lets others write), the whole new content is on disk in the copy
//   first and the file is then overwritten in place; should that fail part-way, the copy is
//   left, and kept_copy() names it.
// - What a file system cannot keep (FAT keeps no owner or permissions) is not asked of it.
// - A symbolic link is followed: the file it names is read and written, the link stays.
class FileUpdate {
  public:
    FileUpdate() = default;
    ~FileUpdate();
    FileUpdate(const FileUpdate&) = delete;
    FileUpdate& operator=(const FileUpdate&) = delete;

    // Opens the file: 0, or the system's error code (InputFile's for what is no file on
    // disk), with nothing left open.
    int open(const std::string& path);
    // Reads on from the file's start, as InputFile::read.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    int error() const { return error_; }
    // Puts content in place of what the file held when opened: 0 once it is there; otherwise
    // the system's
    // error code of the first failure, or changed_meanwhile(). Either way the update is over.
    int write(std::string_view content);
    // After a failed write(): another program changed the file since it was read, and nothing
    // was written.
    bool changed_meanwhile() const { return changed_meanwhile_; }
    // After a failed write(): what refused, to be named to the user (the file, or the
    // directory where a copy could not be made).
    const std::string& failed_path() const { return failed_path_; }
    // After a failed write() that had begun to overwrite the file in place: the file that
    // holds the whole new content. Empty otherwise.
    const std::string& kept_copy() const { return kept_copy_; }
    // Ends the update without writing.
    void close();

  private:
    int write_copy(std::string_view content);
    void forget_copy();
    // Whether the file is still the one opened, with the bytes it had then (POSIX).
    bool still_as_read() const;

    std::string path_;
    std::string target_;         // the file itself, links followed
    std::intptr_t handle_ = -1;  // the file as read, open until the update ends
    int error_ = 0;
    std::uint64_t identity_[2] = {0, 0};
    // What the file held when opened, to be found again before it is replaced (POSIX).
    std::uint64_t size_ = 0;
    std::array<std::uint8_t, 32> digest_{};
    std::uint64_t position_ = 0;
    bool may_write_ = false;  // whether handle_ may write too (Windows)
    std::string copy_;        // the copy of the new content, while it is ours
    std::intptr_t copy_handle_ = -1;
    std::intptr_t copy_directory_ = -1;  // where the copy is (POSIX)
    bool copy_beside_ = false;    // made in the file's directory, so it can be renamed over it
    bool copy_replaces_ = false;  // carries all the file has, so the rename loses nothing
    bool changed_meanwhile_ = false;
    std::string failed_path_;
    std::string kept_copy_;
};

}  // namespace quillet::platform
