// rand_s, the C runtime's front to the system's random number generator, is declared only
// when this is set before the first include of stdlib.h.
#define _CRT_RAND_S

#include "platform/platform.h"

#include "platform/command_line.h"
#include "platform/system_calls.h"
#include "platform/windows/utf16.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// Paths and system texts are UTF-8 inside the program and go to and from the system through
// the Unicode ("W") functions, so any name the file system can hold can be opened, whatever
// the user's ANSI code page; the conversion happens here and nowhere else.

namespace quillet::platform {
namespace {

// A closed handle is stored as -1, which is also INVALID_HANDLE_VALUE.
constexpr std::intptr_t no_handle = -1;

HANDLE handle_of(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}
std::intptr_t stored(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

int last_error() {
    return static_cast<int>(::GetLastError());
}

// A call of a save, or the failure a test injects in its place: the call's failure value with
// the injected code as the last error.
template <typename Call>
auto checked(SystemCall which, decltype(std::declval<Call>()()) failed, Call call) {
    if (const int code = injected_failure(which); code != 0) {
        ::SetLastError(static_cast<DWORD>(code));
        return failed;
    }
    return call();
}

// The attributes of an open file: 0, or the system's error code. Only the basic information is
// asked for; the full file information also wants the volume's serial number, which costs
// start-up time under Wine (see bench/RESULTS.md), and the list reads the table once per
// record.
int attributes_of(HANDLE file, DWORD& attributes) {
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info)) {
        return last_error();
    }
    attributes = info.FileAttributes;
    return 0;
}

// A single ReadFile or WriteFile moves at most a DWORD's worth; stay well below it.
constexpr std::size_t max_transfer = std::size_t{1} << 30;

// One ReadFile: the bytes read (0 at the end), or -1 with the error's code in `error`.
std::ptrdiff_t read_from(HANDLE file, char* buffer, std::size_t size, int& error) {
    DWORD count = 0;
    const auto wanted = static_cast<DWORD>(std::min(size, max_transfer));
    if (!::ReadFile(file, buffer, wanted, &count, nullptr)) {
        error = last_error();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

// The user-settable attributes a replacement takes over. Read-only never gets here: such a
// file is refused before anything is written.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// How long a file that someone else holds is waited for before the failure is reported: a
// virus scanner, an indexer or a sync client opens a file for a moment, and ending the program
// for that would lose the user's edits; a hold that lasts is reported all the same.
constexpr std::uint64_t hold_wait_ms = 2000;

// A file someone else has open makes an open fail with a sharing violation while they hold it.
// A rename or delete fails the same way, or with a lock violation, or with access denied when
// the other handle allows deleting.
bool is_held(DWORD code) {
    return code == ERROR_SHARING_VIOLATION;
}

bool is_transient(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED;
}

// Runs a call that fails with GetLastError() set, again and again while its failure is one
// that `waits_out` holds for a passing hold, for about two seconds: first after 10 ms, then
// doubling to at most a quarter of a second between tries. 0 on success, otherwise the last
// error.
template <typename Call>
int with_retries(Call call, bool (*waits_out)(DWORD) = is_transient) {
    const std::uint64_t start = retry_clock_now();
    std::uint32_t wait = 10;
    for (;;) {
        if (call()) {
            return 0;
        }
        const DWORD code = ::GetLastError();
        const std::uint64_t waited = retry_clock_now() - start;
        if (!waits_out(code) || waited >= hold_wait_ms) {
            return static_cast<int>(code);
        }
        retry_clock_pause(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, hold_wait_ms - waited)));
        wait = std::min<std::uint32_t>(wait * 2, 250);
    }
}

// Opens a file, waiting out a passing hold of someone else's.
HANDLE open_waiting(const std::wstring& path, DWORD access, DWORD share) {
    HANDLE file = INVALID_HANDLE_VALUE;
    const int code = with_retries(
        [&] {
            file = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        },
        is_held);
    ::SetLastError(static_cast<DWORD>(code));
    return file;
}

// Where the directory part of a path ends: after its last backslash, slash or drive colon,
// so that "C:t" keeps its temporary file on drive C: too.
std::size_t name_start(const std::string& path) {
    const auto last = path.find_last_of("\\/:");
    return last == std::string::npos ? 0 : last + 1;
}

std::size_t name_start(const std::wstring& path) {
    const auto last = path.find_last_of(L"\\/:");
    return last == std::wstring::npos ? 0 : last + 1;
}

// A number nobody can foresee, from the system's generator. Should that fail, the time, the
// process and a counter still give a name no other save uses; as the file is created only
// where no file of that name exists, a name someone guessed costs no more than a retry.
std::uint64_t unforeseeable_number() {
    unsigned high = 0;
    unsigned low = 0;
    if (::rand_s(&high) == 0 && ::rand_s(&low) == 0) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    }
    static std::atomic<std::uint64_t> counter{0};
    return ::GetTickCount64() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
           (counter++ * 0x9E3779B97F4A7C15u);
}

std::string temporary_name_for(const std::string& target) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(unforeseeable_number()));
    const std::wstring wide = to_utf16(target);
    const std::size_t start = name_start(wide);
    const std::wstring suffix = L".~" + to_utf16(digits) + L".tmp";
    // Paths without the long-path prefix must stay below MAX_PATH UTF-16 units; the table's
    // own name is shortened to make room for the suffix rather than let the save fail for
    // length.
    const std::size_t room = MAX_PATH - 1;
    const std::size_t used = start + suffix.size();
    const std::size_t keep = used < room ? std::min(room - used, wide.size() - start) : 0;
    return to_utf8(wide.substr(0, start) + wide.substr(start, keep) + suffix);
}

// A clash on an unforeseeable name means someone keeps making files of such names; after
// this many tries the save gives up and says so.
constexpr int temporary_name_tries = 16;

// The directory a file is in, as the user would look for it: its full path when it can be
// had ("C:t" is in the current directory of drive C:).
std::string shown_directory(const std::string& path) {
    std::string directory = path.substr(0, name_start(path));
    if (directory.empty()) {
        directory.assign(1, '.');  // (not = "."; GCC 12 warns falsely of an overlapping copy)
    } else if (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/') &&
               directory[directory.size() - 2] != ':') {
        directory.pop_back();  // the separator before the name, unless it is the root's
    }
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(to_utf16(directory).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? to_utf8({full, length}) : directory;
}

// Whether the system takes the path for a device: CON, PRN, AUX, NUL, COM1, LPT1, CONIN$,
// CONOUT$, in any directory and with any extension. Opening one fails with codes of its own
// (no console, no printer) or succeeds, and a save would try its temporary file under a name
// the system again takes for the device; it is refused as the device it is. A path that names
// the device namespace itself ("\\.\...") is judged by what it opens.
bool names_a_device(const std::wstring& path) {
    if (path.rfind(L"\\\\", 0) == 0) {
        return false;
    }
    wchar_t full[16];
    const DWORD length = ::GetFullPathNameW(path.c_str(), 16, full, nullptr);
    return length > 4 && length < 16 && std::wstring_view(full, 4) == L"\\\\.\\";
}

}  // namespace

char path_separator() {
    return '\\';
}

bool ends_directory(char c) {
    return c == '\\' || c == ':';
}

std::wstring to_utf16(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), length);
    return result;
}

std::string to_utf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

std::string executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    // Up to the longest path the system has; a result that fills the buffer may be cut.
    while (buffer.size() <= 32768) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            return to_utf8({buffer.data(), length});
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

int current_directory(std::string& directory) {
    directory.clear();
    // The directory may change between asking for the size and reading it; ask again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
        if (needed == 0) {
            return last_error();
        }
        std::vector<wchar_t> buffer(needed);
        const DWORD length = ::GetCurrentDirectoryW(needed, buffer.data());
        if (length == 0) {
            return last_error();
        }
        if (length < needed) {
            directory = to_utf8({buffer.data(), length});
            return 0;
        }
    }
    return ERROR_INSUFFICIENT_BUFFER;
}

std::string error_description(int code) {
    wchar_t buffer[256];
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                         buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    if (length == 0 || length >= std::size(buffer)) {
        return {};
    }
    // The limit is on the UTF-8 text the program shows: a description in a language whose
    // letters take several bytes may fit the system's buffer and still be too long.
    std::string description = to_utf8({buffer, length});
    return description.size() <= 255 ? description : std::string();
}

int file_not_found_code() {
    return ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> command_line_arguments(int /*argc*/, char** /*argv*/) {
    // The C runtime's argv follows other quoting rules (backslashes escape quotes there);
    // the program splits the line the system keeps by its own rule instead.
    // Split after the conversion: every byte of a multi-byte UTF-8 sequence is above 127, so
    // only blanks, control characters and quotes separate arguments, as in the UTF-16 line.
    return split_command_line(to_utf8(::GetCommandLineW()));
}

std::uintptr_t code_offset(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
}

// ---------------------------------------------------------------- InputFile

InputFile::~InputFile() {
    close();
}

int InputFile::open(const std::string& path) {
    close();
    error_ = 0;
    const std::wstring name = to_utf16(path);
    if (names_a_device(name)) {
        return ERROR_NOT_SUPPORTED;
    }
    // Sharing reading only: others may read along, nobody may write while we read, and the
    // open fails with a sharing violation when someone already holds the file for writing.
    const HANDLE file = open_waiting(name, GENERIC_READ, FILE_SHARE_READ);
    if (file == INVALID_HANDLE_VALUE) {
        return last_error();
    }
    // A device (NUL, CON, a port) or a pipe opens like a file; the program does not support
    // it as a table, and reading one could wait or never end.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return ERROR_NOT_SUPPORTED;
    }
    DWORD attributes = 0;
    if (const int code = attributes_of(file, attributes); code != 0) {
        ::CloseHandle(file);
        return code;
    }
    // Windows answers access denied for a directory opened this way; the check makes sure
    // no file system hands one over to be read as a table.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(file);
        return ERROR_ACCESS_DENIED;
    }
    handle_ = stored(file);
    return 0;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
    return read_from(handle_of(handle_), buffer, size, error_);
}

int file_too_large() {
    return ERROR_FILE_TOO_LARGE;
}

bool InputFile::is_open() const {
    return handle_ != no_handle;
}

void InputFile::close() {
    if (handle_ != no_handle) {
        ::CloseHandle(handle_of(handle_));
        handle_ = no_handle;
    }
}

// ---------------------------------------------------------------- ReplacementFile
//
// Symbolic links need nothing of their own here: tables on Windows are not reached through
// links in practice, and creating one takes rights a normal user lacks. The open follows a
// link like any CreateFileW; the final rename would replace the link itself.

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::is_open() const {
    return handle_ != no_handle;
}

int ReplacementFile::open(const std::string& path) {
    discard();
    target_ = path;
    failed_path_ = path;
    if (names_a_device(to_utf16(path))) {
        return ERROR_NOT_SUPPORTED;
    }
    // Open the table itself for writing, without truncating it: a read-only file or a
    // directory is refused here, before anything is written, and while we hold it nobody
    // else may open it for writing, nor for reading unless they let others write. Like the
    // lock on POSIX systems, the hold does not keep the file from being renamed or deleted.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    const HANDLE lock =
        open_waiting(to_utf16(target_), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (lock != INVALID_HANDLE_VALUE) {
        lock_ = stored(lock);
        // A device or a pipe is never replaced by a file.
        if (::GetFileType(lock) != FILE_TYPE_DISK) {
            discard();
            return ERROR_NOT_SUPPORTED;
        }
        DWORD info_attributes = 0;
        if (const int code = attributes_of(lock, info_attributes); code != 0) {
            discard();
            return code;
        }
        // Windows gives access denied for both when it opens the file; Wine, run by root,
        // opens a read-only file for writing, so the attributes are looked at as well.
        if ((info_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            discard();
            return ERROR_ACCESS_DENIED;
        }
        if ((info_attributes & kept_attributes) != 0) {
            attributes = info_attributes & kept_attributes;
        }
    } else if (const int code = last_error(); code != ERROR_FILE_NOT_FOUND) {
        // A missing directory on the way is ERROR_PATH_NOT_FOUND and is reported as it is.
        return code;
    }

    // A file that already has the new copy's name is someone else's: it is left alone and
    // another name tried. A directory that refuses the copy is what the user is told about.
    for (int attempt = 1;; ++attempt) {
        const std::string candidate = temporary_name_for(target_);
        const HANDLE file = checked(SystemCall::create_temporary, INVALID_HANDLE_VALUE, [&] {
            return ::CreateFileW(to_utf16(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, CREATE_NEW, attributes, nullptr);
        });
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = stored(file);
            temporary_ = candidate;  // ours from here on, and only from here on
            return 0;
        }
        const int code = last_error();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) ||
            attempt == temporary_name_tries) {
            discard();
            failed_path_ = shown_directory(target_);
            return code;
        }
    }
}

int ReplacementFile::write(const char* data, std::size_t size) {
    if (handle_ == no_handle) {
        return ERROR_INVALID_HANDLE;
    }
    while (size > 0) {
        DWORD count = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, max_transfer));
        if (!checked(SystemCall::write, FALSE, [&] {
                return ::WriteFile(handle_of(handle_), data, chunk, &count, nullptr);
            })) {
            return last_error();
        }
        if (count == 0) {
            return ERROR_WRITE_FAULT;
        }
        data += count;
        size -= count;
    }
    return 0;
}

int ReplacementFile::commit() {
    if (handle_ == no_handle) {
        return ERROR_INVALID_HANDLE;
    }
    const HANDLE file = handle_of(handle_);
    if (sync_to_disk() &&
        !checked(SystemCall::sync, FALSE, [&] { return ::FlushFileBuffers(file); })) {
        const int code = last_error();
        discard();
        return code;
    }
    handle_ = no_handle;
    int code = ::CloseHandle(file) ? 0 : last_error();
    if (const int injected = injected_failure(SystemCall::close); injected != 0) {
        code = injected;
    }
    if (code != 0) {
        discard();
        return code;
    }
    // Windows does not rename over a file that is still open, not even through a handle that
    // allows deleting (unless asked for POSIX rename semantics, which older systems and Wine
    // lack; Wine answers access denied), so our hold on the table ends here. Anyone who opens
    // the table between here and the rename makes the rename fail while they hold it: the
    // retries wait out a short look by a scanner or a reader; a longer hold fails the save
    // and leaves the old table as it is. ReplaceFileW is not used: it would keep the old
    // file's access list too, but Wine's version drops the attributes (a hidden table comes
    // back visible) and, unlike MoveFileExW, goes ahead over a file we still hold, so tests
    // run under Wine would say little about Windows.
    if (lock_ != no_handle) {
        ::CloseHandle(handle_of(lock_));
        lock_ = no_handle;
    }
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync_to_disk() ? MOVEFILE_WRITE_THROUGH : 0);
    if (const int failed = with_retries([&] {
            return checked(SystemCall::rename, FALSE, [&] {
                       return ::MoveFileExW(to_utf16(temporary_).c_str(), to_utf16(target_).c_str(),
                                            flags);
                   }) != 0;
        });
        failed != 0) {
        discard();
        return failed;
    }
    temporary_.clear();
    discard();
    return 0;
}

void ReplacementFile::discard() {
    if (handle_ != no_handle) {
        ::CloseHandle(handle_of(handle_));
        handle_ = no_handle;
    }
    if (!temporary_.empty()) {
        with_retries([&] { return ::DeleteFileW(to_utf16(temporary_).c_str()) != 0; });
        temporary_.clear();
    }
    if (lock_ != no_handle) {
        ::CloseHandle(handle_of(lock_));
        lock_ = no_handle;
    }
}

// ---------------------------------------------------------------- FileUpdate

namespace {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    DWORD links = 0;
};

int identity_of(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return last_error();
    }
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    return 0;
}

int write_all(HANDLE file, std::string_view content, SystemCall which) {
    const char* data = content.data();
    std::size_t size = content.size();
    while (size > 0) {
        DWORD count = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, max_transfer));
        if (!checked(which, FALSE,
                     [&] { return ::WriteFile(file, data, chunk, &count, nullptr); })) {
            return last_error();
        }
        if (count == 0) {
            return ERROR_WRITE_FAULT;
        }
        data += count;
        size -= count;
    }
    return 0;
}

std::string full_path(const std::string& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(to_utf16(path).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? to_utf8({full, length}) : path;
}

}  // namespace

FileUpdate::~FileUpdate() {
    close();
}

void FileUpdate::forget_copy() {
    if (copy_handle_ != no_handle) {
        ::CloseHandle(handle_of(copy_handle_));
        copy_handle_ = no_handle;
    }
    if (!copy_.empty()) {
        with_retries([&] { return ::DeleteFileW(to_utf16(copy_).c_str()) != 0; });
        copy_.clear();
    }
}

void FileUpdate::close() {
    forget_copy();
    if (handle_ != no_handle) {
        ::CloseHandle(handle_of(handle_));
        handle_ = no_handle;
    }
}

int FileUpdate::open(const std::string& path) {
    close();
    error_ = 0;
    path_ = path;
    target_ = path;
    failed_path_ = path;
    changed_meanwhile_ = false;
    kept_copy_.clear();
    const std::wstring name = to_utf16(path);
    if (names_a_device(name)) {
        return ERROR_NOT_SUPPORTED;
    }
    // Held from here to the end of the update: others may read along, nobody may write. With
    // write access where it can be had, so that the file can be overwritten in place through
    // this very handle (a second one for writing would conflict with it); for reading only
    // where it cannot (a read-only file, or another reader who lets nobody write).
    HANDLE file = INVALID_HANDLE_VALUE;
    const int code = with_retries(
        [&] {
            may_write_ = true;
            file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                return true;
            }
            const DWORD refused = ::GetLastError();
            if (refused != ERROR_ACCESS_DENIED && refused != ERROR_SHARING_VIOLATION) {
                return false;
            }
            may_write_ = false;
            file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        },
        is_held);
    if (code != 0) {
        return code;
    }
    handle_ = stored(file);
    const auto fail = [this](int failure) {
        close();
        return failure;
    };
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        return fail(ERROR_NOT_SUPPORTED);
    }
    DWORD attributes = 0;
    if (const int failure = attributes_of(file, attributes); failure != 0) {
        return fail(failure);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return fail(ERROR_ACCESS_DENIED);
    }
    FileIdentity identity;
    if (const int failure = identity_of(file, identity); failure != 0) {
        return fail(failure);
    }
    identity_[0] = identity.volume;
    identity_[1] = identity.index;
    return 0;
}

std::ptrdiff_t FileUpdate::read(char* buffer, std::size_t size) {
    // Held since it was opened, the file is read as it was then.
    return read_from(handle_of(handle_), buffer, size, error_);
}

int FileUpdate::write_copy(std::string_view content) {
    const HANDLE copy = handle_of(copy_handle_);
    int code = write_all(copy, content, SystemCall::write);
    if (code == 0 && sync_to_disk() &&
        !checked(SystemCall::sync, FALSE, [&] { return ::FlushFileBuffers(copy); })) {
        code = last_error();
    }
    copy_handle_ = no_handle;
    int closed = ::CloseHandle(copy) ? 0 : last_error();
    if (const int injected = injected_failure(SystemCall::close); injected != 0) {
        closed = injected;
    }
    return code != 0 ? code : closed;
}

int FileUpdate::write(std::string_view content) {
    changed_meanwhile_ = false;
    kept_copy_.clear();
    failed_path_ = path_;
    if (handle_ == no_handle) {
        return ERROR_INVALID_HANDLE;
    }
    const auto fail = [this](int code) {
        close();
        return code;
    };
    const HANDLE file = handle_of(handle_);
    DWORD attributes = 0;
    if (const int code = attributes_of(file, attributes); code != 0) {
        return fail(code);
    }
    // Windows refuses write access to a read-only file; Wine, run by root, gives it, so the
    // attribute is looked at as well. Either way nothing is written.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return fail(ERROR_ACCESS_DENIED);
    }
    FileIdentity identity;
    if (const int code = identity_of(file, identity); code != 0) {
        return fail(code);
    }

    // The copy of the new content: beside the file, where it can take the file's place; in the
    // temporary folder where the file's folder takes none, only to be safe while the file is
    // overwritten.
    for (int attempt = 1;; ++attempt) {
        const std::string candidate = temporary_name_for(target_);
        const HANDLE copy = checked(SystemCall::create_temporary, INVALID_HANDLE_VALUE, [&] {
            return ::CreateFileW(to_utf16(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, CREATE_NEW,
                                 (attributes & kept_attributes) != 0 ? attributes & kept_attributes
                                                                     : FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        });
        if (copy != INVALID_HANDLE_VALUE) {
            copy_handle_ = stored(copy);
            copy_ = candidate;  // ours from here on, and only from here on
            copy_beside_ = true;
            break;
        }
        const int code = last_error();
        if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) &&
            attempt < temporary_name_tries) {
            continue;
        }
        wchar_t folder[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
        if (code == ERROR_ACCESS_DENIED && may_write_ && length > 0 && length <= MAX_PATH) {
            const std::string elsewhere = temporary_name_for(
                to_utf8({folder, length}) + "quillet-" +
                to_utf8(to_utf16(target_).substr(name_start(to_utf16(target_)))));
            const HANDLE kept = checked(SystemCall::create_temporary, INVALID_HANDLE_VALUE, [&] {
                return ::CreateFileW(to_utf16(elsewhere).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            });
            if (kept != INVALID_HANDLE_VALUE) {
                copy_handle_ = stored(kept);
                copy_ = elsewhere;
                copy_beside_ = false;
                break;
            }
        }
        failed_path_ = shown_directory(target_);
        return fail(code);
    }
    if (const int code = write_copy(content); code != 0) {
        return fail(code);
    }

    // Nobody could write the file while it was held, but it may have been renamed away and
    // another put under its name (as some editors save): that one is not ours to replace.
    {
        const HANDLE named = ::CreateFileW(to_utf16(target_).c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        FileIdentity now;
        const bool same = named != INVALID_HANDLE_VALUE && identity_of(named, now) == 0 &&
                          now.volume == identity_[0] && now.index == identity_[1];
        if (named != INVALID_HANDLE_VALUE) {
            ::CloseHandle(named);
        }
        if (!same) {
            changed_meanwhile_ = true;
            return fail(ERROR_SHARING_VIOLATION);
        }
    }

    int code = 0;
    if (copy_beside_ && identity.links == 1) {
        // The system's replacement keeps what the file has (its access list, attributes and
        // creation time) and goes ahead over readers that let others delete it, this update's
        // own hold among them. A reader who does not lets the file be written in place, if it
        // lets others write; one who lets neither holds it, and is waited for.
        const std::wstring target = to_utf16(target_);
        const std::wstring copy = to_utf16(copy_);
        // Asked first whether every holder lets the file be deleted, as the replacement needs:
        // a replacement that fails part-way leaves files of its own behind under Wine.
        const auto replace = [&] {
            const HANDLE probe = ::CreateFileW(
                target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                return false;
            }
            ::CloseHandle(probe);
            return checked(SystemCall::rename, FALSE, [&] {
                       return ::ReplaceFileW(target.c_str(), copy.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
                   }) != 0;
        };
        code = may_write_ ? (replace() ? 0 : last_error()) : with_retries(replace);
        if (code == 0) {
            copy_.clear();
            close();
            return 0;
        }
        if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The file has gone from its name and the copy has not taken it: put the copy there.
            if (::MoveFileExW(to_utf16(copy_).c_str(), to_utf16(target_).c_str(),
                              MOVEFILE_WRITE_THROUGH)) {
                copy_.clear();
                close();
                return 0;
            }
            kept_copy_ = full_path(copy_);
            copy_.clear();
            return fail(code);
        }
        if (!may_write_) {
            return fail(code);
        }
    } else if (!may_write_) {
        return fail(ERROR_SHARING_VIOLATION);
    }

    // In place, through the hold: the file keeps all it is; the whole new content is safe in
    // the copy meanwhile.
    LARGE_INTEGER start{};
    code = ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ? 0 : last_error();
    if (code == 0) {
        code = write_all(file, content, SystemCall::overwrite);
    }
    if (code == 0 && !::SetEndOfFile(file)) {
        code = last_error();
    }
    if (code == 0 && sync_to_disk() &&
        !checked(SystemCall::sync, FALSE, [&] { return ::FlushFileBuffers(file); })) {
        code = last_error();
    }
    if (code != 0) {
        kept_copy_ = full_path(copy_);
        copy_.clear();  // left for the user: the file itself may now be half written
        return fail(code);
    }
    close();
    return 0;
}

// ---------------------------------------------------------------- requests to end

// Windows asks a program with windows to end through its windows (WM_CLOSE, WM_ENDSESSION).
int end_request_channel() {
    return -1;
}

bool take_end_requests() {
    return false;
}

}  // namespace quillet::platform
