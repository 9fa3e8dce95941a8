#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "base/locations.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/system_calls.h"
#include "platform/windows/utf16.h"
#include "test_support.h"

namespace quillet::platform {
namespace {

using test::files_in;
using test::read_file;
using test::TempDir;

std::string current_directory_or_code() {
    std::string directory;
    const int code = current_directory(directory);
    return code == 0 ? directory : "error " + std::to_string(code);
}

// Set for a copy of this program that is only to write down the arguments it was given.
constexpr const char* arguments_report_variable = "QUILLET_TEST_ARGUMENTS_TO";

// Such a copy does its work before any test runs, and ends there.
[[maybe_unused]] const bool reports_arguments_only = [] {
    const char* report = std::getenv(arguments_report_variable);
    if (report == nullptr) {
        return false;
    }
    std::ofstream out(report, std::ios::binary);
    // Where it runs from and in, then what it was given.
    out << executable_path() << '\n' << current_directory_or_code() << '\n';
    for (const std::string& argument : command_line_arguments(0, nullptr)) {
        out << argument << '\n';
    }
    out.close();
    std::exit(out ? 0 : 1);
}();

DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesW(to_utf16(path).c_str());
}

// A handle some other program holds on the file, with the access and sharing given.
class ForeignHandle {
  public:
    ForeignHandle(const std::string& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(to_utf16(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ForeignHandle() { release(); }
    ForeignHandle(const ForeignHandle&) = delete;
    ForeignHandle& operator=(const ForeignHandle&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held()) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

  private:
    HANDLE handle_;
};

// The clock the waits for a held file go by, for the length of a test: a pause moves it on at
// once, with no real waiting, and the test may act at the moment it has reached.
class FakeRetryClock {
  public:
    explicit FakeRetryClock(std::function<void(std::uint64_t now)> at_pause = {})
        : at_pause_(std::move(at_pause)),
          previous_(set_retry_clock({[this] { return now_; },
                                     [this](std::uint32_t milliseconds) {
                                         now_ += milliseconds;
                                         ++pauses_;
                                         if (at_pause_) {
                                             at_pause_(now_);
                                         }
                                     }})) {}
    ~FakeRetryClock() { set_retry_clock(previous_); }
    FakeRetryClock(const FakeRetryClock&) = delete;
    FakeRetryClock& operator=(const FakeRetryClock&) = delete;

    std::uint64_t waited() const { return now_; }
    int pauses() const { return pauses_; }

  private:
    std::uint64_t now_ = 0;
    int pauses_ = 0;
    std::function<void(std::uint64_t)> at_pause_;
    RetryClock previous_;
};

// Puts the current directory back however a test ends.
class CurrentDirectoryGuard {
  public:
    CurrentDirectoryGuard() : saved_(current_directory_or_code()) {}
    ~CurrentDirectoryGuard() { ::SetCurrentDirectoryW(to_utf16(saved_).c_str()); }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

  private:
    std::string saved_;
};

// What the system reports as the current directory while it is the test's directory (the
// temporary folder may be reached through a short or differently cased name).
std::string current_directory_of(const TempDir& dir) {
    CurrentDirectoryGuard guard;
    ::SetCurrentDirectoryW(to_utf16(dir.path()).c_str());
    return current_directory_or_code();
}

TEST(WindowsPlatformTest, ErrorDescriptionIsTheSystemsText) {
    // The text itself differs between Windows versions, languages and Wine; its form does not.
    const std::string missing = error_description(file_not_found_code());
    EXPECT_EQ(file_not_found_code(), ERROR_FILE_NOT_FOUND);
    ASSERT_GT(missing.size(), 3u);
    EXPECT_TRUE(missing.ends_with(".\r\n")) << missing;
    EXPECT_NE(error_description(ERROR_SHARING_VIOLATION), missing);
    EXPECT_EQ(error_description(99999), "");
    EXPECT_EQ(error_description(-5), "");
}

TEST(WindowsPlatformTest, ProgramDirectoryComesFromTheExecutablesPath) {
    const std::string executable = executable_path();
    ASSERT_GT(executable.size(), 3u);
    EXPECT_EQ(executable.substr(1, 2), ":\\") << executable;
    EXPECT_EQ(executable.find('/'), std::string::npos) << executable;
    EXPECT_TRUE(executable.ends_with(".exe")) << executable;
    EXPECT_TRUE(std::filesystem::is_regular_file(executable));

    init_locations();
    EXPECT_EQ(program_dir + "\\" + std::filesystem::path(executable).filename().string(),
              executable);
    EXPECT_TRUE(std::filesystem::is_directory(program_dir));
    EXPECT_EQ(program_dir.find('/'), std::string::npos) << program_dir;
}

TEST(WindowsPlatformTest, StartDirectoryAtADrivesRoot) {
    TempDir dir;  // outlives the guard: Windows deletes no directory that is still current
    CurrentDirectoryGuard guard;
    ASSERT_TRUE(::SetCurrentDirectoryW(L"C:\\"));
    init_locations();
    EXPECT_EQ(current_directory_or_code(), "C:\\");
    EXPECT_EQ(start_dir, "C:\\");
    // The system keeps the root's backslash; joining adds one more.
    EXPECT_EQ(join_path(start_dir, default_table_name), "C:\\\\quillet.cfg");

    ASSERT_TRUE(::SetCurrentDirectoryW(to_utf16(dir.path()).c_str()));
    init_locations();
    EXPECT_TRUE(std::filesystem::equivalent(start_dir, dir.path())) << start_dir;
}

TEST(WindowsPlatformTest, DoubledBackslashStillNamesTheFile) {
    // What a table in a drive's root is called, as the program joins it.
    TempDir dir;
    const std::string doubled = join_path(dir.path() + "\\", "t");
    ASSERT_NE(doubled.find("\\\\t"), std::string::npos);
    ReplacementFile file;
    ASSERT_EQ(file.open(doubled), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(dir.path("t")), "new");
    InputFile reader;
    EXPECT_EQ(reader.open(doubled), 0);
}

[[gnu::noinline]] int some_code(int x) {
    return x * 3 + 1;
}

TEST(WindowsPlatformTest, CodeOffsetIsWithinTheImage) {
    const auto base = reinterpret_cast<const char*>(::GetModuleHandleW(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const std::uintptr_t image_size = headers->OptionalHeader.SizeOfImage;

    EXPECT_EQ(code_offset(base), 0u);
    const std::uintptr_t offset = code_offset(reinterpret_cast<const void*>(&some_code));
    EXPECT_GT(offset, 0u);
    EXPECT_LT(offset, image_size);
}

TEST(WindowsPlatformDeathTest, ExitProcessEndsWithTheCodeAfterFlushing) {
    EXPECT_EXIT(
        {
            std::setvbuf(stderr, nullptr, _IOFBF, 4096);
            std::fputs("last words", stderr);
            exit_process(7);
        },
        testing::ExitedWithCode(7), "last words");
}

// Runs a copy of this program that writes down its executable's path, its current directory
// and its arguments, one a line, as UTF-8. The command line goes to the system as UTF-16.
std::string report_of_child(const std::string& executable, const std::string& line,
                            const std::string& directory) {
    TempDir dir;
    const std::string report = dir.path("arguments");
    EXPECT_EQ(::_putenv_s(arguments_report_variable, report.c_str()), 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::wstring wide_line = to_utf16(line);
    const BOOL started =
        ::CreateProcessW(to_utf16(executable).c_str(), wide_line.data(), nullptr, nullptr, FALSE, 0,
                         nullptr, to_utf16(directory).c_str(), &startup, &child);
    ::_putenv_s(arguments_report_variable, "");
    if (!started) {
        ADD_FAILURE() << "CreateProcessW: " << ::GetLastError();
        return {};
    }
    EXPECT_EQ(::WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exit_code = 1;
    ::GetExitCodeProcess(child.hProcess, &exit_code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_EQ(exit_code, 0u);
    return read_file(report);
}

TEST(WindowsCommandLineTest, ArgumentsComeFromTheSystemsCommandLine) {
    TempDir dir;
    const std::string executable = executable_path();
    // The C runtime would read the last backslash as escaping the quote; the program's rule
    // keeps it. A pair of quotes standing alone is an empty argument, as it is there.
    const std::string line =
        "\"" + executable + "\"  \"My Rates.cfg\" a\"b c\"d \"\" \"C:\\Tables\\\"";
    EXPECT_EQ(report_of_child(executable, line, dir.path()),
              executable + "\n" + current_directory_of(dir) + "\n" + executable +
                  "\nMy Rates.cfg\nab cd\n\nC:\\Tables\\\n");
}

TEST(WindowsCommandLineTest, NonAsciiNamesArriveAsUtf8) {
    // A program folder, a start folder and a table name with letters outside any one ANSI
    // code page: each reaches the program whole, as UTF-8.
    TempDir dir;
    const std::string program_folder = dir.path() + "\\Programme \xC3\xBC\xE2\x82\xAC";
    const std::string start_folder = dir.path() + "\\Start \xC3\xB6 \xE5\x86\x86";
    ASSERT_TRUE(::CreateDirectoryW(to_utf16(program_folder).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(to_utf16(start_folder).c_str(), nullptr));
    const std::string copy = program_folder + "\\quillet_core_tests.exe";
    ASSERT_TRUE(::CopyFileW(to_utf16(executable_path()).c_str(), to_utf16(copy).c_str(), TRUE));
    const std::string table = "K\xC3\xA4se \xE2\x82\xAC\xF0\x9F\x92\xB6.cfg";

    EXPECT_EQ(report_of_child(copy, "\"" + copy + "\" \"" + table + "\"", start_folder),
              copy + "\n" + start_folder + "\n" + copy + "\n" + table + "\n");
}

TEST(WindowsInputFileTest, ReadsTheWholeFile) {
    TempDir dir;
    const std::string content = std::string(70000, 'a') + "\r\n\x1A" + "end";
    InputFile file;
    ASSERT_EQ(file.open(dir.write("t", content)), 0);
    std::string seen;
    char buffer[4096];
    for (std::ptrdiff_t count; (count = file.read(buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(seen, content);
}

TEST(WindowsInputFileTest, OtherProgramsHoldingTheFileAreKeptOut) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    {
        // Someone else holds the file for writing: a sharing violation, not a half-read table.
        ForeignHandle writer(table, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.held());
        const FakeRetryClock clock;
        InputFile file;
        EXPECT_EQ(file.open(table), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(file.is_open());
    }
    // While we read, or hold the table to replace it, no other program may write it.
    InputFile reader;
    ASSERT_EQ(reader.open(table), 0);
    EXPECT_FALSE(ForeignHandle(table, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).held());
    reader.close();
    ReplacementFile writer;
    ASSERT_EQ(writer.open(table), 0);
    EXPECT_FALSE(ForeignHandle(table, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).held());
    writer.discard();
    EXPECT_TRUE(ForeignHandle(table, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).held());
}

TEST(WindowsSharingTest, ShortHoldIsWaitedOut) {
    // A scanner or an indexer has the table open for writing for half a second, while the
    // table is opened to be read and to be replaced.
    TempDir dir;
    const std::string table = dir.write("t", "old");
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reading" : "replacing");
        ForeignHandle scanner(table, GENERIC_WRITE, FILE_SHARE_READ);
        ASSERT_TRUE(scanner.held());
        const FakeRetryClock clock([&](std::uint64_t now) {
            if (now >= 500) {
                scanner.release();
            }
        });
        if (reading) {
            InputFile file;
            EXPECT_EQ(file.open(table), 0);
        } else {
            ReplacementFile file;
            ASSERT_EQ(file.open(table), 0);
            ASSERT_EQ(file.write("new", 3), 0);
            EXPECT_EQ(file.commit(), 0);
        }
        EXPECT_GE(clock.waited(), 500u);
        EXPECT_LT(clock.waited(), 1000u);
    }
    EXPECT_EQ(read_file(table), "new");
}

TEST(WindowsSharingTest, HoldThatLastsIsReportedAfterTwoSeconds) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ForeignHandle editor(table, GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_TRUE(editor.held());
    {
        const FakeRetryClock clock;
        InputFile file;
        EXPECT_EQ(file.open(table), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(clock.waited(), 2000u);
        // Tries come closer at first and at most a quarter of a second apart.
        EXPECT_GE(clock.pauses(), 9);
        EXPECT_LE(clock.pauses(), 16);
    }
    {
        const FakeRetryClock clock;
        ReplacementFile file;
        EXPECT_EQ(file.open(table), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(clock.waited(), 2000u);
    }
    editor.release();
    EXPECT_EQ(read_file(table), "old");
    EXPECT_EQ(files_in(dir), 1u);
}

TEST(WindowsSharingTest, OtherFailuresAreReportedAtOnce) {
    TempDir dir;
    const FakeRetryClock clock;
    InputFile reader;
    EXPECT_EQ(reader.open(dir.path("missing")), ERROR_FILE_NOT_FOUND);
    const std::string table = dir.write("t", "old");
    ASSERT_TRUE(::SetFileAttributesW(to_utf16(table).c_str(), FILE_ATTRIBUTE_READONLY));
    ReplacementFile writer;
    EXPECT_EQ(writer.open(table), ERROR_ACCESS_DENIED);
    ::SetFileAttributesW(to_utf16(table).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(clock.pauses(), 0);
}

// Neither read nor replaced, and the failure names the path as it was given.
void expect_refused_as_unsupported(const std::string& path) {
    SCOPED_TRACE(path);
    InputFile reader;
    EXPECT_EQ(reader.open(path), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(reader.is_open());
    ReplacementFile writer;
    EXPECT_EQ(writer.open(path), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(writer.failed_path(), path);
}

TEST(WindowsFileTypeTest, DevicesAndPipesAreNeitherReadNorReplaced) {
    // A pipe another program serves; opening it as a table would wait on that program. Each
    // open below takes an instance of its own.
    const std::string pipe_name =
        "\\\\.\\pipe\\quillet-test-" + std::to_string(::GetCurrentProcessId());
    HANDLE instances[2];
    for (HANDLE& instance : instances) {
        instance = ::CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_DUPLEX,
                                      PIPE_TYPE_BYTE | PIPE_WAIT, 2, 512, 512, 0, nullptr);
        ASSERT_NE(instance, INVALID_HANDLE_VALUE) << ::GetLastError();
    }
    for (const std::string& path : {std::string("NUL"), pipe_name}) {
        expect_refused_as_unsupported(path);
    }
    for (const HANDLE instance : instances) {
        ::CloseHandle(instance);
    }
}

TEST(WindowsFileTypeTest, DeviceNamesAreRefusedAsDevicesNamingThePathGiven) {
    // Names the system takes for a device wherever they stand and whatever their extension.
    // Without a console or a printer, opening them fails with other codes (6, 2), and the save
    // would try to make its temporary file under such a name, which is a device as well.
    for (const std::string path :
         {"CON", "CONIN$", "CONOUT$", "PRN", "LPT1", "aux.cfg", "C:\\nowhere\\con.txt"}) {
        expect_refused_as_unsupported(path);
    }
}

TEST(WindowsReplacementFileTest, KeepsTheAttributesWithOrWithoutSync) {
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synced" : "not synced");
        set_sync_to_disk(sync);
        TempDir dir;
        const std::string table = dir.write("t", "old");
        ASSERT_TRUE(::SetFileAttributesW(to_utf16(table).c_str(), FILE_ATTRIBUTE_HIDDEN));
        ReplacementFile file;
        ASSERT_EQ(file.open(table), 0);
        ASSERT_EQ(file.write("new", 3), 0);
        EXPECT_EQ(read_file(table), "old");
        ASSERT_EQ(file.commit(), 0);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(read_file(table), "new");
        // The replacement keeps what the user set on the file.
        EXPECT_NE(attributes_of(table) & FILE_ATTRIBUTE_HIDDEN, 0u);
        // Nothing of the attempt is left beside the table, and the table is free again.
        EXPECT_EQ(files_in(dir), 1u);
        EXPECT_TRUE(ForeignHandle(table, GENERIC_WRITE, 0).held());
    }
    set_sync_to_disk(true);
}

TEST(WindowsReplacementFileTest, TableNameNearThePathLimitIsSaved) {
    // Without the long-path prefix the system takes no path of MAX_PATH (260) UTF-16 units or
    // more: the temporary file beside a table whose name nearly reaches the limit must still
    // fit.
    TempDir dir;
    const std::string table = dir.write(std::string(255 - dir.path().size() - 1, 'n'), "old");
    ASSERT_EQ(table.size(), 255u);
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(read_file(table), "new");
    EXPECT_EQ(files_in(dir), 1u);
}

TEST(WindowsReplacementFileTest, ReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ASSERT_TRUE(::SetFileAttributesW(to_utf16(table).c_str(), FILE_ATTRIBUTE_READONLY));
    ReplacementFile file;
    EXPECT_EQ(file.open(table), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(files_in(dir), 1u);
    EXPECT_EQ(read_file(table), "old");
    EXPECT_NE(attributes_of(table) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW(to_utf16(table).c_str(), FILE_ATTRIBUTE_NORMAL);  // lets the directory go
}

TEST(WindowsReplacementFileTest, TableHeldByAnotherProgramFailsTheCommitCleanly) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    // A reader that lets others write gets in beside our hold, and stays.
    ForeignHandle reader(table, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.held());

    const FakeRetryClock clock;
    const int code = file.commit();
    EXPECT_TRUE(code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) << code;
    EXPECT_EQ(clock.waited(), 2000u);
    EXPECT_FALSE(file.is_open());
    reader.release();
    EXPECT_EQ(read_file(table), "old");
    EXPECT_EQ(files_in(dir), 1u);
}

TEST(WindowsReplacementFileTest, CommitWaitsOutAShortHold) {
    TempDir dir;
    const std::string table = dir.write("t", "old");
    ReplacementFile file;
    ASSERT_EQ(file.open(table), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    ForeignHandle reader(table, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.held());

    // The reader lets go as soon as commit() has given up its own hold on the table, which
    // shows as the table becoming free for a writer that shares nothing but reading.
    std::thread scanner([&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up &&
               !ForeignHandle(table, GENERIC_WRITE, FILE_SHARE_READ).held()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        reader.release();
    });
    const int code = file.commit();
    scanner.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(table), "new");
    EXPECT_EQ(files_in(dir), 1u);
}

TEST(WindowsFilesTest, NonAsciiPathsAreTheSystemsOwnNames) {
    TempDir dir;
    // "nödir\\Wechselkurse €円.cfg": letters of three code pages, and one outside the BMP.
    const std::string folder = dir.path() +
                               "\\n\xC3\xB6"
                               "dir";
    const std::string table =
        folder + "\\Wechselkurse \xE2\x82\xAC\xE5\x86\x86\xF0\x9F\x92\xB6.cfg";
    const std::wstring wide_table =
        to_utf16(dir.path()) + L"\\n\u00F6dir\\Wechselkurse \u20AC\u5186\U0001F4B6.cfg";
    ASSERT_EQ(to_utf16(table), wide_table);
    ASSERT_EQ(to_utf8(wide_table), table);

    InputFile reader;
    EXPECT_EQ(reader.open(table), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(::CreateDirectoryW(to_utf16(folder).c_str(), nullptr));
    EXPECT_EQ(reader.open(table), ERROR_FILE_NOT_FOUND);

    ReplacementFile writer;
    ASSERT_EQ(writer.open(table), 0);
    ASSERT_EQ(writer.write("new", 3), 0);
    ASSERT_EQ(writer.commit(), 0);
    // The file on disk carries the name as given, and nothing else is left in its folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(wide_table)));
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(std::filesystem::path(to_utf16(folder))), {}),
              1);

    ASSERT_EQ(reader.open(table), 0);
    char buffer[8];
    EXPECT_EQ(reader.read(buffer, sizeof buffer), 3);
    reader.close();

    {
        CurrentDirectoryGuard guard;
        ASSERT_TRUE(::SetCurrentDirectoryW(to_utf16(folder).c_str()));
        EXPECT_EQ(current_directory_or_code(), current_directory_of(dir) +
                                                   "\\n\xC3\xB6"
                                                   "dir");
    }
}

TEST(WindowsFilesTest, Utf16ConversionsAtTheEdges) {
    EXPECT_EQ(to_utf16(""), L"");
    EXPECT_EQ(to_utf8(L""), "");
    // Bytes that are no UTF-8 and a lone surrogate each become one replacement character.
    EXPECT_EQ(to_utf16("a\xFF"
                       "b"),
              L"a\uFFFDb");
    EXPECT_EQ(to_utf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace quillet::platform
