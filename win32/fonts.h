#pragma once

// The fonts of the windows' definitions as the system makes them, at the DPI of the moment.
// At 96 dpi a font is its face at its character height; Wine's faces of the definitions are
// bitmap faces, which come in few sizes. At another DPI the face is taken where it comes in a
// size that scales with the layout; where it does not, the scalable face of like look and the
// same pitch is asked for the definition's cell height, scaled, so that every line of text
// keeps its place in the layout.

#include <windows.h>

#include <string>
#include <vector>

#include "base/form_definition.h"

namespace quillet::win32 {

// The scalable face of like look for a pitch: the one Windows itself maps "MS Sans Serif" to,
// and the fixed-pitch face it maps "Courier" to.
const wchar_t* scalable_face(Pitch pitch);

HFONT create_font(const FontDefinition& font, UINT dpi);

// The fonts of a window's definition, each made once however many controls use it.
class FontSet {
  public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The index of the font among the window's, added when it is new.
    std::size_t add(const FontDefinition& font);
    // Makes every font anew for the DPI.
    void make(UINT dpi);
    HFONT operator[](std::size_t index) const { return fonts_[index].second; }
    const FontDefinition& definition(std::size_t index) const { return fonts_[index].first; }

  private:
    std::vector<std::pair<FontDefinition, HFONT>> fonts_;
};

}  // namespace quillet::win32
