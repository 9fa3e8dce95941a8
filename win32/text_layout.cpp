/*
 * Measures, breaks and draws label text, taking the letters the label's own font lacks from other
 * faces. FallbackFonts::reset() adopts the own font and its metrics, measure() gives each UTF-16
 * unit a font and a position, MeasuredText::lines() turns these into runs of one font, and draw()
 * puts the runs on shared baselines. Measured texts and lines hold bare font handles, and reset()
 * deletes the fallback fonts among them, so a text must be measured anew after a reset() before it
 * is drawn.
 */
#include "win32/text_layout.h"

#include <algorithm>

#include "base/label_lines.h"

namespace quillet::win32 {

FallbackFonts::~FallbackFonts() {
    reset(nullptr, nullptr);
}

// Deletes only the fonts created here; `own` stays the caller's and must outlive its use. `like`
// is kept as a pointer and read when taken() first needs it, so its characters must stay valid
// too. The list of face names survives, as it does not depend on the font. A null `own` just lets
// go of the fonts, as the destructor needs.
void FallbackFonts::reset(HFONT own, const wchar_t* like) {
    for (const HFONT font : taken_) {
        ::DeleteObject(font);
    }
    taken_.clear();
    next_face_ = 0;
    own_ = own;
    like_ = like;
    if (own == nullptr) {
        return;
    }
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ kept = ::SelectObject(dc, own);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);
    cell_ = metrics.tmHeight;
    ascent_ = metrics.tmAscent;
    weight_ = metrics.tmWeight;
}

// GGI_MARK_NONEXISTING_GLYPHS makes the call write 0xFFFF for a character the font lacks; one such
// mark, or a failed call, counts as lacking.
bool FallbackFonts::has_letters(HDC dc, HFONT font, std::wstring_view characters) {
    const HGDIOBJ kept = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(characters.size());
    const DWORD found =
        ::GetGlyphIndicesW(dc, characters.data(), static_cast<int>(characters.size()),
                           glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, kept);
    return found != GDI_ERROR &&
           std::none_of(glyphs.begin(), glyphs.end(), [](WORD glyph) { return glyph == 0xFFFF; });
}

// Creates fonts only as far as `index` asks: place 0 is the face named by like_, place n the face
// faces_[n - 1]. On an empty list, taken(2) creates like_, faces_[0] and faces_[1] and returns the
// last. Null means the faces have run out, which ends the search in font_for().
HFONT FallbackFonts::taken(std::size_t index) {
    while (taken_.size() <= index) {
        if (taken_.empty()) {
            // A positive height asks for a cell of that height, not a character height, so the
            // fallback's lines match the own font's.
            taken_.push_back(::CreateFontW(cell_, 0, 0, 0, weight_, FALSE, FALSE, FALSE,
                                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                           DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, like_));
            continue;
        }
        if (!faces_listed_) {
            // Every face of the system, once, symbol fonts and vertical faces left out.
            faces_listed_ = true;
            LOGFONTW wanted{};
            wanted.lfCharSet = DEFAULT_CHARSET;
            const HDC screen = ::GetDC(nullptr);
            ::EnumFontFamiliesExW(
                screen, &wanted,
                [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) -> int {
                    auto& faces = *reinterpret_cast<std::vector<std::wstring>*>(list);
                    const std::wstring face = font->lfFaceName;
                    // A face can be reported more than once, for several character sets, hence the
                    // search for its name.
                    if (font->lfCharSet != SYMBOL_CHARSET && !face.empty() && face[0] != L'@' &&
                        std::find(faces.begin(), faces.end(), face) == faces.end()) {
                        faces.push_back(face);
                    }
                    return 1;
                },
                reinterpret_cast<LPARAM>(&faces_), 0);
            ::ReleaseDC(nullptr, screen);
        }
        if (next_face_ >= faces_.size()) {
            return nullptr;
        }
        taken_.push_back(::CreateFontW(cell_, 0, 0, 0, weight_, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                       faces_[next_face_++].c_str()));
    }
    return taken_[index];
}

HFONT FallbackFonts::font_for(HDC dc, std::wstring_view character) {
    // A character beyond the Basic Multilingual Plane cannot be looked up by its halves: the
    // scalable face of like look draws it, with the faces the system links to it.
    if (character[0] >= 0xD800 && character[0] <= 0xDFFF) {
        return taken(0);
    }
    if (has_letters(dc, own_, character)) {
        return own_;
    }
    // A letter that no face has creates a font for every face listed; they stay in taken_, so
    // later searches until the next reset() only look them up.
    for (std::size_t index = 0;; ++index) {
        const HFONT font = taken(index);
        if (font == nullptr) {
            return own_;  // no face has it: the label's own shows its sign for a missing letter
        }
        if (has_letters(dc, font, character)) {
            return font;
        }
    }
}

MeasuredText FallbackFonts::measure(std::wstring_view text) {
    MeasuredText measured;
    measured.own_ = own_;
    for (const wchar_t unit : text) {
        // Dropping the carriage returns makes "\r\n" a single line end; every index from here on
        // counts in text_, not in the text passed in.
        if (unit != L'\r') {
            measured.text_ += static_cast<char16_t>(unit);
        }
    }
    const std::u16string& units = measured.text_;
    // The characters, each with the marks that continue it, and its font.
    struct Piece {
        std::size_t start;
        std::size_t end;
        HFONT font;
    };
    std::vector<Piece> pieces;
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (std::size_t at = 0; at < units.size();) {
        std::size_t end = at + 1;
        while (end < units.size() && continues_character(units[end])) {
            ++end;
        }
        // Only the first unit chooses the font. The marks after it follow along, so a letter and
        // its accent are never split between two fonts.
        const std::wstring_view character(reinterpret_cast<const wchar_t*>(units.data()) + at, 1);
        pieces.push_back({at, end, units[at] == u'\n' ? own_ : font_for(dc, character)});
        at = end;
    }
    // The advances, measured run by run of one font, as the runs are drawn; a line end takes
    // no room.
    measured.font_.resize(units.size());
    // One entry more than there are units: the last is the end of the text, so any range's width
    // is x_[to] - x_[from].
    measured.x_.assign(units.size() + 1, 0);
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    int x = 0;
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first + 1;
        while (last < pieces.size() && pieces[last].font == pieces[first].font) {
            ++last;
        }
        const std::size_t start = pieces[first].start;
        const auto* run = reinterpret_cast<const wchar_t*>(units.data()) + start;
        const auto length = static_cast<int>(pieces[last - 1].end - start);
        // Without a pointer for the count that fits, the call ignores its limit of 0 and fills in
        // an extent, counted from the run's start, for every unit.
        std::vector<int> ends(static_cast<std::size_t>(length));
        SIZE total{};
        ::SelectObject(dc, pieces[first].font);
        ::GetTextExtentExPointW(dc, run, length, 0, nullptr, ends.data(), &total);
        int before = 0;
        for (std::size_t k = first; k < last; ++k) {
            const int after = ends[pieces[k].end - start - 1];
            for (std::size_t unit = pieces[k].start; unit < pieces[k].end; ++unit) {
                measured.font_[unit] = pieces[k].font;
                measured.x_[unit] = x;
            }
            // For "a\nb" in one font with extents 7, 13 and 20, the positions are 0, 7, 7 and the
            // end 14: the line end's 6 is skipped by moving `before` to 13 without moving x.
            x += units[pieces[k].start] == u'\n' ? 0 : after - before;
            before = after;
        }
        first = last;
    }
    measured.x_[units.size()] = x;
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);
    return measured;
}

std::vector<TextLine> MeasuredText::lines(const ControlDefinition& label, int width,
                                          std::size_t most) const {
    // "…" in the font of the character before it.
    const auto ellipsis_font = [&](std::size_t from, std::size_t to) {
        return to > from ? font_[to - 1] : own_;
    };
    // Handed to label_lines() to try out line breaks; a plain range costs one subtraction, and
    // only a cut one needs a device context, for the width of its ellipsis.
    const auto measure = [&](std::size_t from, std::size_t to, bool cut) {
        int line = x_[to] - x_[from];
        if (cut) {
            const HDC dc = ::CreateCompatibleDC(nullptr);
            const HGDIOBJ kept = ::SelectObject(dc, ellipsis_font(from, to));
            SIZE ellipsis{};
            ::GetTextExtentPoint32W(dc, L"\u2026", 1, &ellipsis);
            ::SelectObject(dc, kept);
            ::DeleteDC(dc);
            line += ellipsis.cx;
        }
        return line;
    };
    std::vector<TextLine> lines;
    for (const LabelLine& laid_out : label_lines(text_, label, width, measure, most)) {
        TextLine line;
        for (std::size_t unit = laid_out.from; unit < laid_out.to; ++unit) {
            if (line.runs.empty() || line.runs.back().font != font_[unit]) {
                // A run's place counts from its line's start: with the line starting at 30 and the
                // run at 42, it is 12. draw() adds the line's own left.
                line.runs.push_back({{}, font_[unit], x_[unit] - x_[laid_out.from]});
            }
            line.runs.back().text += static_cast<wchar_t>(text_[unit]);
        }
        if (laid_out.cut) {
            const HFONT font = ellipsis_font(laid_out.from, laid_out.to);
            // The ellipsis shares the last unit's font and so joins the last run; only a cut line
            // without any text needs a run made for it, in the own font.
            if (line.runs.empty()) {
                line.runs.push_back({{}, font, 0});
            }
            line.runs.back().text += L'\u2026';
        }
        line.width = laid_out.width;
        line.left = laid_out.left;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Of the box only left and top are read, so the text is not clipped to it here; colour and
// background mode are those the caller set on `dc`.
void FallbackFonts::draw(HDC dc, const std::vector<TextLine>& lines, RECT box) const {
    // On the baseline of the label's own font, as a label of the system draws its text.
    const UINT kept_alignment = ::SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    // With top 10, ascent 13 and cell 16, the baselines are 23, 39 and 55, whichever fonts a line
    // mixes.
    int baseline = box.top + ascent_;
    for (const TextLine& line : lines) {
        const int left = box.left + line.left;
        for (const TextRun& run : line.runs) {
            ::SelectObject(dc, run.font);
            ::ExtTextOutW(dc, left + run.x, baseline, 0, nullptr, run.text.c_str(),
                          static_cast<UINT>(run.text.size()), nullptr);
        }
        baseline += cell_;
    }
    ::SelectObject(dc, kept);
    ::SetTextAlign(dc, kept_alignment);
}

}  // namespace quillet::win32
