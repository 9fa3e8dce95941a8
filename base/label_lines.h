#pragma once

// What a label shows of its text, the same in every front-end, which only measures and draws:
// the text broken into lines of the label's width as its definition says (LineBreaks), each
// line placed as its alignment says, and where the label has room for fewer lines than the
// text needs, the last line shown cut with "…".
//
// Texts are UTF-16, as both toolkits hold them. A line never breaks inside a character: a
// surrogate pair, a character with the combining marks that follow it, or a CR, which is no
// character of a line (a CR LF ends a line as an LF does) and is drawn as nothing.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "base/form_definition.h"

namespace quillet {

// Whether the unit belongs to the character before it, so that no line breaks before it.
bool continues_character(char16_t unit);

// The width of text[from, to) drawn on one line, followed by "…" where `cut` says so, in the
// front-end's units (pixels at the label's DPI).
using MeasureText = std::function<int(std::size_t from, std::size_t to, bool cut)>;

struct LabelLine {
    std::size_t from = 0;  // the line shows text[from, to)
    std::size_t to = 0;
    bool cut = false;  // and after it "…", in place of the rest of the text
    int width = 0;     // as measured, "…" included
    int left = 0;      // where it starts in the label's box
};

// The lines the label shows of its text in a box of that width: all of them, or the first
// `most` only, the last of those then losing its last two characters to "…".
std::vector<LabelLine> label_lines(std::u16string_view text, const ControlDefinition& label,
                                   int width, const MeasureText& measure,
                                   std::size_t most = static_cast<std::size_t>(-1));

// Where the first line's top stands in a box of that height: at its top, or with the lines
// centred in its height where the label's definition says so.
int label_top(const ControlDefinition& label, int height, std::size_t lines, int line_height);

}  // namespace quillet
