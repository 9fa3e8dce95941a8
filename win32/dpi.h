#pragma once

// The windows are laid out at 96 dpi and scaled to the DPI of the monitor they stand on. The
// DPI functions of Windows 10 are looked up when the program runs, so that an older system can
// start it: there everything is laid out for the system's DPI.

#include <windows.h>

namespace quillet::win32 {

// A length of the 96-dpi layout at the given DPI.
int scaled(int length, UINT dpi);

// The system's DPI, and a window's (the system's where the system cannot say).
UINT system_dpi();
UINT dpi_of(HWND window);
// A monitor's DPI; 0 where the system cannot say.
UINT dpi_of(HMONITOR monitor);

// The outer size of a window of the style for a client area at a DPI.
SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, UINT dpi);

// Tells the system that the program scales its windows to each monitor's DPI itself.
void declare_dpi_awareness();

}  // namespace quillet::win32
