#include "base/label_lines.h"

#include <algorithm>

namespace quillet {

// The second half of a surrogate pair, a combining mark, or a CR.
bool continues_character(char16_t unit) {
    return (unit >= 0xDC00 && unit <= 0xDFFF) || (unit >= 0x0300 && unit <= 0x036F) ||
           (unit >= 0x1AB0 && unit <= 0x1AFF) || (unit >= 0x1DC0 && unit <= 0x1DFF) ||
           (unit >= 0x20D0 && unit <= 0x20FF) || (unit >= 0xFE20 && unit <= 0xFE2F) ||
           unit == u'\r';
}

namespace {

// A character of the text, text[from, to): `lead` is its own first unit (past the CRs a line
// may start with), `line_end` whether it is an LF.
struct Piece {
    std::size_t from;
    std::size_t to;
    std::size_t lead;
    bool line_end;
};

std::vector<Piece> pieces_of(std::u16string_view text) {
    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lead = at;
        while (lead < text.size() && text[lead] == u'\r') {
            ++lead;
        }
        if (lead == text.size()) {
            // CRs at the end belong to the character before them, if any.
            if (!pieces.empty()) {
                pieces.back().to = text.size();
            }
            break;
        }
        std::size_t to = lead + 1;
        while (to < text.size() && continues_character(text[to])) {
            ++to;
        }
        pieces.push_back({at, to, lead, text[lead] == u'\n'});
        at = to;
    }
    return pieces;
}

}  // namespace

std::vector<LabelLine> label_lines(std::u16string_view text, const ControlDefinition& label,
                                   int width, const MeasureText& measure, std::size_t most) {
    const std::vector<Piece> pieces = pieces_of(text);
    const bool words = label.wrap == LineBreaks::words;
    // Whether pieces [first, end) fit on one line.
    const auto fit = [&](std::size_t first, std::size_t end) {
        return label.wrap == LineBreaks::none ||
               measure(pieces[first].from, pieces[end - 1].to, false) <= width;
    };
    const auto blank = [&](std::size_t k) { return text[pieces[k].lead] == u' '; };

    // The lines, as pieces from first to last (not included). A line is filled as long as the
    // next piece fits, which is found by halving: text grows no narrower as it grows longer,
    // and each measure may cost a front-end the shaping of a whole line.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t first = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].line_end) {
            spans.emplace_back(first, k);
            first = k + 1;
            continue;
        }
        // The first piece from k on, up to the line's end, that does not fit behind the line.
        std::size_t low = k;
        std::size_t high = k;
        while (high < pieces.size() && !pieces[high].line_end) {
            ++high;
        }
        const std::size_t end_of_line = high;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (fit(first, middle + 1)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        k = low;
        if (k == end_of_line) {
            --k;  // the loop goes on at the line's end
            continue;
        }
        if (words && blank(k)) {
            // A blank that does not fit ends the line, and is not shown.
            spans.emplace_back(first, k);
            first = k + 1;
            continue;
        }
        while (k > first && !fit(first, k + 1)) {
            std::size_t end = k;
            if (words) {
                // After the last blank of the line, which is left out; without one, the word
                // is broken where the line is full.
                for (std::size_t b = k; b > first; --b) {
                    if (blank(b - 1)) {
                        end = b - 1;
                        break;
                    }
                }
            }
            spans.emplace_back(first, end);
            first = end == k ? k : end + 1;
        }
    }
    if (first < pieces.size() || (!pieces.empty() && pieces.back().line_end)) {
        spans.emplace_back(first, pieces.size());
    }

    const bool cut = spans.size() > most;
    if (cut) {
        spans.resize(most);
    }
    std::vector<LabelLine> lines;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        auto [from, to] = spans[k];
        LabelLine line;
        line.cut = cut && k + 1 == spans.size();
        if (line.cut) {
            // "…" stands in for the line's last two characters.
            to = std::max(from, to >= 2 ? to - 2 : 0);
        }
        line.from = from < pieces.size() ? pieces[from].from : text.size();
        line.to = from < to ? pieces[to - 1].to : line.from;
        line.width = line.from < line.to || line.cut ? measure(line.from, line.to, line.cut) : 0;
        const int room = width - line.width;
        line.left = label.alignment == Alignment::right    ? room
                    : label.alignment == Alignment::centre ? room / 2
                                                           : 0;
        lines.push_back(line);
    }
    return lines;
}

int label_top(const ControlDefinition& label, int height, std::size_t lines, int line_height) {
    return label.centred_vertically ? (height - static_cast<int>(lines) * line_height) / 2 : 0;
}

}  // namespace quillet
