#pragma once

// What the Win32 window tests share: running a window's messages as the program does, reading
// back what a window shows, pixel by pixel, the fonts its controls draw with and what a screen
// reader hears, and doing what a user does (keys held, the clipboard).

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "accessible_read.h"
#include "base/form_definition.h"
#include "win32/dpi.h"
#include "win32/texts.h"

namespace quillet::win32::test {

// Runs the thread's messages, each first offered to `preview` as the program's event loop
// does, for a while or until the loop is told to end (true then).
inline bool pump(const std::function<bool(MSG&)>& preview,
                 std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    const auto end = std::chrono::steady_clock::now() + time;
    MSG message;
    while (std::chrono::steady_clock::now() < end) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return true;
            }
            if (!preview(message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        ::Sleep(5);
    }
    return false;
}

// A colour of a definition as the system shows it.
inline COLORREF system_colour(const Colour& colour) {
    switch (colour.source) {
        case Colour::Source::button_face:
            return ::GetSysColor(COLOR_BTNFACE);
        case Colour::Source::window_text:
            return ::GetSysColor(COLOR_WINDOWTEXT);
        case Colour::Source::rgb:
        case Colour::Source::parent:
            break;
    }
    return RGB(colour.red, colour.green, colour.blue);
}

// A window's client area read back pixel by pixel: what the window paints itself
// (WM_PRINTCLIENT: the panels and the labels it paints, with the controls left out), or what
// it shows with every control painted over it.
class Drawing {
  public:
    enum class Of { window_alone, window_and_controls };

    Drawing(HWND window, Of what) : dc_(::CreateCompatibleDC(nullptr)) {
        RECT client;
        ::GetClientRect(window, &client);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = client.right;
        format.bmiHeader.biHeight = -client.bottom;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        kept_ = ::SelectObject(dc_, bitmap_);
        if (what == Of::window_alone) {
            ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
            return;
        }
        ::RedrawWindow(window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const HDC shown = ::GetDC(window);
        ::BitBlt(dc_, 0, 0, client.right, client.bottom, shown, 0, 0, SRCCOPY);
        ::ReleaseDC(window, shown);
    }
    ~Drawing() {
        ::SelectObject(dc_, kept_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    COLORREF at(int x, int y) const { return ::GetPixel(dc_, x, y); }
    // Whether any pixel of the area (left, top, right, bottom; right and bottom outside) has
    // the colour: text drawn there.
    bool shows(RECT area, COLORREF colour) const {
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
};

inline RECT place_in_client(HWND window, HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A place of a definition (96 dpi) at a DPI: left, top, right, bottom.
inline RECT scaled_place(const Place& place, UINT dpi) {
    const int left = scaled(place.left, dpi);
    const int top = scaled(place.top, dpi);
    return {left, top, left + scaled(place.width, dpi), top + scaled(place.height, dpi)};
}

inline void expect_place(RECT drawn, RECT wanted) {
    EXPECT_EQ(drawn.left, wanted.left);
    EXPECT_EQ(drawn.top, wanted.top);
    EXPECT_EQ(drawn.right, wanted.right);
    EXPECT_EQ(drawn.bottom, wanted.bottom);
}

// The metrics and face of the font a control draws with, as the system realises it: a
// bitmap face comes only in the sizes it has, whatever height was asked for.
struct RealisedFont {
    TEXTMETRICW metrics{};
    std::wstring face;
};
inline RealisedFont realised_font(HWND control) {
    const HDC dc = ::GetDC(control);
    const HGDIOBJ kept =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RealisedFont font;
    ::GetTextMetricsW(dc, &font.metrics);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    font.face = face;
    ::SelectObject(dc, kept);
    ::ReleaseDC(control, dc);
    return font;
}

// The control's font against the definition's: at 96 dpi the face itself, of its weight, a
// cell of the definition's height; at another DPI a face of the same pitch, its cell the
// 96-dpi cell scaled to within a pixel.
inline void expect_font(HWND control, const FontDefinition& wanted, UINT dpi) {
    const RealisedFont font = realised_font(control);
    EXPECT_EQ(font.metrics.tmWeight, wanted.bold ? FW_BOLD : FW_NORMAL);
    // (The flag is set for a face of variable pitch.)
    EXPECT_EQ((font.metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0,
              wanted.pitch == Pitch::fixed);
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        EXPECT_EQ(font.face, from_utf8(wanted.face));
        EXPECT_EQ(font.metrics.tmHeight, wanted.cell);
    } else {
        EXPECT_NEAR(font.metrics.tmHeight, scaled(wanted.cell, dpi), 1.0);
    }
}

// A label shows its whole text on one line, inside the window's client area.
inline void expect_fits_its_text(HWND window, HWND label) {
    const std::wstring text = window_text(label);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    RECT client;
    ::GetClientRect(window, &client);
    const RECT place = place_in_client(window, label);
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.right, client.right);
    EXPECT_LE(place.bottom, client.bottom);

    const HDC dc = ::GetDC(label);
    const HGDIOBJ kept =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT wrapped{0, 0, place.right - place.left, 0};
    ::DrawTextW(dc, text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, kept);
    ::ReleaseDC(label, dc);
    EXPECT_GE(place.right - place.left, extent.cx);
    EXPECT_GE(place.bottom - place.top, metrics.tmHeight);
    if (!text.empty()) {
        EXPECT_EQ(wrapped.bottom, metrics.tmHeight) << "more than one line";
    }
}

// Keys that IsDialogMessage and the edit controls read with GetKeyState, held while a posted
// key is handled.
class HeldKey {
  public:
    explicit HeldKey(int key) : key_(key) { set(0x80); }
    ~HeldKey() { set(0); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

  private:
    void set(BYTE state) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[key_] = state;
        ::SetKeyboardState(keys);
    }
    int key_;
};

inline void put_on_clipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

// What a screen reader hears a control called: the name of its accessible object.
inline std::wstring accessible_name_of(HWND control) {
    static const HRESULT com = ::CoInitialize(nullptr);
    static_cast<void>(com);
    const auto read = quillet::test::read_accessible(control);
    return read ? read->name : L"(no accessible object)";
}

}  // namespace quillet::win32::test
