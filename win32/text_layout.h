#pragma once

// How the windows' labels lay out and draw their texts: in lines of the label's width, each
// character in the first font that has its letter (the label's own, then faces of the system),
// so that a text in any script is legible, whatever the label's bitmap face holds. Every line
// is one cell of the label's own font high, on its baseline, as a label of the system draws it.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/form_definition.h"

namespace quillet::win32 {

// Runs are parts of a line in one font, x their start in the line; width is the line's.
struct TextRun {
    std::wstring text;
    HFONT font;
    int x;
};
struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
};

// The fonts of such labels: their own, and the faces taken for the letters it lacks, which it
// owns. They are made at the height of the label's font, so that every line is as high.
class FallbackFonts {
  public:
    FallbackFonts() = default;
    ~FallbackFonts();
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // The labels' own font, and the scalable face of like look to try first for the rest.
    void reset(HFONT own, const wchar_t* like);
    // The text in lines of the width, broken as the label's definition says: not at all (a
    // line ends only where the text does), between words (a word longer than a line broken
    // where it must be), or wherever a line is full (a path, whose separators are no places
    // to break).
    std::vector<TextLine> lay_out(std::wstring_view text, int width, LineBreaks breaks);
    // Draws the lines from the top of the box down, each where the alignment puts it.
    void draw(HDC dc, const std::vector<TextLine>& lines, RECT box, Alignment alignment) const;
    int line_height() const { return cell_; }

  private:
    HFONT font_for(HDC dc, std::wstring_view character);
    // The faces tried for letters the label's font lacks, made one by one as needed: the face
    // of like look, then the system's faces; null past the last.
    HFONT taken(std::size_t index);
    static bool has_letters(HDC dc, HFONT font, std::wstring_view characters);

    HFONT own_ = nullptr;
    const wchar_t* like_ = nullptr;
    int cell_ = 0;
    int ascent_ = 0;
    LONG weight_ = FW_NORMAL;
    std::vector<HFONT> taken_;
    std::vector<std::wstring> faces_;  // the system's faces, listed when first needed
    std::size_t next_face_ = 0;
    bool faces_listed_ = false;
};

}  // namespace quillet::win32
