#include "win32/fonts.h"

#include <algorithm>

#include "win32/dpi.h"
#include "win32/texts.h"

namespace quillet::win32 {

const wchar_t* scalable_face(Pitch pitch) {
    return pitch == Pitch::fixed ? L"Courier New" : L"Microsoft Sans Serif";
}

HFONT create_font(const FontDefinition& font, UINT dpi) {
    const std::wstring face = from_utf8(font.face);
    // A negative height asks for the character height, without the internal leading, as the
    // layout gives it.
    const int weight = font.bold ? FW_BOLD : FW_NORMAL;
    const HFONT asked =
        ::CreateFontW(-scaled(font.height, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        return asked;
    }
    // At another DPI, the size the face gives must be the layout's, scaled, to within a
    // pixel or a tenth.
    const int cell = scaled(font.cell, dpi);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ kept = ::SelectObject(dc, asked);
    TEXTMETRICW metrics{};
    wchar_t given[LF_FACESIZE] = {};
    ::GetTextMetricsW(dc, &metrics);
    ::GetTextFaceW(dc, LF_FACESIZE, given);
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);
    const int off = metrics.tmHeight > cell ? metrics.tmHeight - cell : cell - metrics.tmHeight;
    if (::lstrcmpiW(given, face.c_str()) == 0 && off * 10 <= std::max(cell, 10)) {
        return asked;
    }
    ::DeleteObject(asked);
    // A positive height asks for the cell height.
    const BYTE family =
        font.pitch == Pitch::fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    return ::CreateFontW(cell, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, family,
                         scalable_face(font.pitch));
}

FontSet::~FontSet() {
    for (const auto& [definition, font] : fonts_) {
        ::DeleteObject(font);
    }
}

std::size_t FontSet::add(const FontDefinition& font) {
    const auto same = std::find_if(fonts_.begin(), fonts_.end(),
                                   [&](const auto& made) { return made.first == font; });
    if (same != fonts_.end()) {
        return static_cast<std::size_t>(same - fonts_.begin());
    }
    fonts_.emplace_back(font, nullptr);
    return fonts_.size() - 1;
}

void FontSet::make(UINT dpi) {
    for (auto& [definition, font] : fonts_) {
        ::DeleteObject(font);
        font = create_font(definition, dpi);
    }
}

}  // namespace quillet::win32
