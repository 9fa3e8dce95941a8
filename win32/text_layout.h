#pragma once

// How the windows' labels measure and draw their texts, which the core lays out in lines
// (base/label_lines.h): each character in the first font that has its letter (the label's own,
// then faces of the system), so that a text in any script is legible, whatever the label's
// bitmap face holds. Every line is one cell of the label's own font high, on its baseline, as a
// label of the system draws it.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/form_definition.h"

namespace quillet::win32 {

// Runs are parts of a line in one font, x their start in the line; width is the line's, left
// where it starts in its label's box.
struct TextRun {
    std::wstring text;
    HFONT font;
    int x;
};
struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
    int left = 0;
};

// A label's text measured in its fonts, character by character: what its lines are made of.
class MeasuredText {
  public:
    // What the label shows of the text in a box of the width: every line, or the first `most`.
    std::vector<TextLine> lines(const ControlDefinition& label, int width,
                                std::size_t most = static_cast<std::size_t>(-1)) const;

  private:
    friend class FallbackFonts;
    std::u16string text_;      // without its CRs, which are drawn as nothing
    std::vector<HFONT> font_;  // of each unit, its character's
    std::vector<int> x_;       // where each unit's character starts; then the text's end
    HFONT own_ = nullptr;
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
    // The text measured, each character in the first of the fonts that has its letter.
    MeasuredText measure(std::wstring_view text);
    // Draws the lines from the top of the box down, each where its layout starts it.
    void draw(HDC dc, const std::vector<TextLine>& lines, RECT box) const;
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
