// The Windows program: a GUI-subsystem executable, so no console window opens beside it.

#include <windows.h>

#include "app/startup.h"
#include "platform/command_line.h"
#include "win32/dpi.h"
#include "win32/front_end.h"

namespace {

// The mark by which the installer and the uninstaller (win32/installer.nsi) tell that Quillet is
// running, so that they leave an installation whole rather than replace or remove part of it
// under the program: a named mutex, which exists from here until the process ends, however it
// ends. (A window would exist only once start-up has made it, and its class name tells
// nothing about the program.) In the global namespace, so that an installation for every user
// sees a copy another user runs; in the session's own when the global one cannot be had.
void mark_running() {
    if (::CreateMutexW(nullptr, FALSE, L"Global\\Quillet.Running") == nullptr) {
        ::CreateMutexW(nullptr, FALSE, L"Local\\Quillet.Running");
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    mark_running();
    // The manifest asks for per-monitor DPI awareness; a loader that does not read it gets
    // the same from here (where the manifest has been read, this call changes nothing).
    quillet::win32::declare_dpi_awareness();
    // The command line is split from the system's own copy, by the program's rule.
    const auto arguments = quillet::platform::command_line_arguments(0, nullptr);
    int code = 0;
    {
        quillet::win32::Win32FrontEnd front_end;
        code = quillet::run_program(front_end, arguments);
    }
    return code;
}
