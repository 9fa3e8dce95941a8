// The Windows program: a GUI-subsystem executable, so no console window opens beside it.

#include <windows.h>

#include "app/startup.h"
#include "platform/command_line.h"
#include "win32/dpi.h"
#include "win32/front_end.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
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
