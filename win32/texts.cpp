/*
 * Converts texts between the program's Windows-1252 or UTF-8 and the system's UTF-16, reads a
 * window's text and composes text to NFC. The byte conversions are left to the core and platform
 * functions; composing asks the system and falls back to a copy of its input.
 */
#include "win32/texts.h"

#include "base/cp1252.h"
#include "platform/windows/utf16.h"
#include "win32/system_function.h"

namespace quillet::win32 {

std::wstring from_cp1252(std::string_view bytes) {
    const std::u16string text = cp1252_to_utf16(bytes);
    return {text.begin(), text.end()};
}

// The system's UTF-16 is the core's.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::string to_cp1252(std::wstring_view text) {
    return utf16_to_cp1252({reinterpret_cast<const char16_t*>(text.data()), text.size()});
}

std::wstring from_utf8(std::string_view text) {
    return platform::to_utf16(text);
}

std::wstring window_text(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One unit more than the length, for the null that GetWindowTextW writes at the end.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    // The count copied leaves out the null and may be below the length asked for; zero, for an
    // empty text or a failure, gives an empty string.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::u16string composed(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    using Normalize = int(WINAPI*)(NORM_FORM, LPCWSTR, int, LPWSTR, int);
    // Looked up on the first call only; a null result is kept too.
    static const auto normalize = system_function<Normalize>(L"normaliz.dll", "NormalizeString");
    if (normalize == nullptr) {
        return std::u16string(text);
    }
    const auto* source = reinterpret_cast<LPCWSTR>(text.data());
    const int length = static_cast<int>(text.size());
    // Without a buffer the call returns only an estimate of the size, so the loop may have to grow
    // it.
    int size = normalize(NormalizationC, source, length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::u16string result(static_cast<std::size_t>(size), u'\0');
        const int written = normalize(NormalizationC, source, length,
                                      reinterpret_cast<LPWSTR>(result.data()), size);
        if (written > 0) {
            result.resize(static_cast<std::size_t>(written));
            return result;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        // A buffer too small gives the needed size negated: -12 makes the next attempt with 12
        // units.
        size = -written;
    }
    return std::u16string(text);
}

}  // namespace quillet::win32
