#include "win32/text_layout.h"

#include <algorithm>
#include <climits>

namespace quillet::win32 {
namespace {

// Where a line may not break: before a combining mark or the second half of a character
// beyond the Basic Multilingual Plane.
bool continues_character(wchar_t unit) {
    return (unit >= 0xDC00 && unit <= 0xDFFF) || (unit >= 0x0300 && unit <= 0x036F) ||
           (unit >= 0x1AB0 && unit <= 0x1AFF) || (unit >= 0x1DC0 && unit <= 0x1DFF) ||
           (unit >= 0x20D0 && unit <= 0x20FF) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

}  // namespace

FallbackFonts::~FallbackFonts() {
    reset(nullptr, nullptr);
}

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

HFONT FallbackFonts::taken(std::size_t index) {
    while (taken_.size() <= index) {
        if (taken_.empty()) {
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

std::vector<TextLine> FallbackFonts::lay_out(std::wstring_view text, int width, LineBreaks breaks) {
    if (breaks == LineBreaks::none) {
        width = INT_MAX;
    }
    // The characters, each with the marks that continue it, its font and its advance.
    struct Piece {
        std::size_t start;
        std::size_t end;
        HFONT font;
        int advance;
        bool line_end;
    };
    std::vector<Piece> pieces;
    const HDC dc = ::CreateCompatibleDC(nullptr);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && continues_character(text[end])) {
            ++end;
        }
        if (text[at] == L'\n') {
            pieces.push_back({at, end, own_, 0, true});
        } else if (text[at] != L'\r') {
            pieces.push_back({at, end, font_for(dc, text.substr(at, 1)), 0, false});
        }
        at = end;
    }
    // The advances, measured run by run of one font, as the runs are drawn.
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first + 1;
        while (last < pieces.size() && pieces[last].font == pieces[first].font &&
               pieces[last].start == pieces[last - 1].end) {
            ++last;
        }
        const std::wstring_view run =
            text.substr(pieces[first].start, pieces[last - 1].end - pieces[first].start);
        std::vector<int> ends(run.size());
        SIZE total{};
        ::SelectObject(dc, pieces[first].font);
        ::GetTextExtentExPointW(dc, run.data(), static_cast<int>(run.size()), 0, nullptr,
                                ends.data(), &total);
        int before = 0;
        for (std::size_t k = first; k < last; ++k) {
            const int after = ends[pieces[k].end - pieces[first].start - 1];
            pieces[k].advance = pieces[k].line_end ? 0 : after - before;
            before = after;
        }
        first = last;
    }
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);

    // The lines, as pieces from first to last (not included).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const auto is_blank = [&](std::size_t k) { return text[pieces[k].start] == L' '; };
    std::size_t first = 0;
    int used = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].line_end) {
            spans.emplace_back(first, k);
            first = k + 1;
            used = 0;
            continue;
        }
        if (breaks == LineBreaks::words && is_blank(k) && used + pieces[k].advance > width) {
            // A blank that does not fit ends the line, and is not shown.
            spans.emplace_back(first, k);
            first = k + 1;
            used = 0;
            continue;
        }
        while (used + pieces[k].advance > width && k > first) {
            std::size_t end = k;
            if (breaks == LineBreaks::words) {
                // After the last blank of the line, which is left out; without one, the word
                // is broken where the line is full.
                for (std::size_t b = k; b > first; --b) {
                    if (is_blank(b - 1)) {
                        end = b - 1;
                        break;
                    }
                }
            }
            spans.emplace_back(first, end);
            first = end == k ? k : end + 1;
            used = 0;
            for (std::size_t m = first; m < k; ++m) {
                used += pieces[m].advance;
            }
        }
        used += pieces[k].advance;
    }
    if (first < pieces.size() || (!pieces.empty() && pieces.back().line_end)) {
        spans.emplace_back(first, pieces.size());
    }

    std::vector<TextLine> lines;
    for (const auto& [from, to] : spans) {
        TextLine line;
        int x = 0;
        for (std::size_t k = from; k < to; ++k) {
            if (line.runs.empty() || line.runs.back().font != pieces[k].font) {
                line.runs.push_back({{}, pieces[k].font, x});
            }
            line.runs.back().text.append(
                text.substr(pieces[k].start, pieces[k].end - pieces[k].start));
            x += pieces[k].advance;
        }
        line.width = x;
        lines.push_back(std::move(line));
    }
    return lines;
}

void FallbackFonts::draw(HDC dc, const std::vector<TextLine>& lines, RECT box,
                         Alignment alignment) const {
    // On the baseline of the label's own font, as a label of the system draws its text.
    const UINT kept_alignment = ::SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    int baseline = box.top + ascent_;
    for (const TextLine& line : lines) {
        const int room = box.right - box.left - line.width;
        const int left = box.left + (alignment == Alignment::right    ? room
                                     : alignment == Alignment::centre ? room / 2
                                                                      : 0);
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
