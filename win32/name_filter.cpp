/*
 * Reduces the text of an edit field to the characters that have a Windows-1252 byte. keep_storable
 * reads the field and hands its text to storable_part, which composes it before testing each
 * character; the field is rewritten only if the result differs.
 */
#include "win32/name_filter.h"

#include <algorithm>

#include "base/cp1252.h"
#include "win32/toolkit.h"

namespace quillet::win32 {

bool storable(char32_t character) {
    return has_cp1252_byte(character);
}

std::wstring composed(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    using Normalize = int(WINAPI*)(NORM_FORM, LPCWSTR, int, LPWSTR, int);
    static const auto normalize = system_function<Normalize>(L"normaliz.dll", "NormalizeString");
    if (normalize == nullptr) {
        return std::wstring(text);
    }
    const int length = static_cast<int>(text.size());
    // Without a buffer the call returns just an estimate of the length, which can prove too small,
    // hence the retries.
    int size = normalize(NormalizationC, text.data(), length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::wstring result(static_cast<std::size_t>(size), L'\0');
        const int written = normalize(NormalizationC, text.data(), length, result.data(), size);
        if (written > 0) {
            result.resize(static_cast<std::size_t>(written));
            return result;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        // A buffer too small is reported as the negated new estimate: -12 makes the next attempt
        // use 12.
        size = -written;
    }
    // Not composable (an unpaired surrogate, say): the characters are judged one by one.
    return std::wstring(text);
}

std::wstring storable_part(std::wstring_view text, bool& refused) {
    const std::wstring whole = composed(text);
    std::wstring kept;
    kept.reserve(whole.size());
    refused = false;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t start = at;
        // next_character advances at, so a surrogate pair is kept or dropped whole.
        if (storable(next_character(whole, at))) {
            kept.append(whole, start, at - start);
        } else {
            refused = true;
        }
    }
    return kept;
}

bool keep_storable(HWND field) {
    const std::wstring text = window_text(field);
    bool refused = false;
    const std::wstring kept = storable_part(text, refused);
    if (kept == text) {
        return false;
    }
    // Composition alone, such as e and U+0301 becoming é, rewrites the field without a beep.
    if (refused) {
        ::MessageBeep(MB_OK);
    }
    // The caret stays after what went in.
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    bool ignored = false;
    // Filtering the text before the caret gives its new place: in "a→b" with the caret at 2, "a"
    // remains, so 1.
    const std::wstring before = storable_part(
        std::wstring_view(text).substr(0, std::min<std::size_t>(end, text.size())), ignored);
    const auto caret = static_cast<WPARAM>(std::min(before.size(), kept.size()));
    ::SetWindowTextW(field, kept.c_str());
    ::SendMessageW(field, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    return true;
}

}  // namespace quillet::win32
