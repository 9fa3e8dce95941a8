/*
 * Holds what the program's windows share: text conversion, scaling by DPI, the choice and making
 * of fonts, label layout with fallback fonts, bevelled panels, and the link from window messages
 * to objects. Fonts go from a definition through font_choice to create_font, and FontSet keeps the
 * handles. FallbackFonts must be reset with a font before it lays out text, and the lines it
 * returns name fonts that live until the next reset. Panels, subclassed controls and WindowObject
 * windows each keep one pointer in GWLP_USERDATA, so that slot is taken in all three.
 */
#include "win32/toolkit.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/cp1252.h"
#include "platform/windows/utf16.h"

namespace quillet::win32 {
namespace {

// A function of user32 that older systems lack; null there.
template <typename Function>
Function user32_function(const char* name) {
    // user32 is already loaded in a program with windows, so its handle is enough and nothing has
    // to be loaded or released.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
               : nullptr;
}

// Where a line may not break: before a combining mark or the second half of a character
// beyond the Basic Multilingual Plane.
bool continues_character(wchar_t unit) {
    // Marks outside these five blocks start a piece of their own, and a line may break before
    // them.
    return (unit >= 0xDC00 && unit <= 0xDFFF) || (unit >= 0x0300 && unit <= 0x036F) ||
           (unit >= 0x1AB0 && unit <= 0x1AFF) || (unit >= 0x1DC0 && unit <= 0x1DFF) ||
           (unit >= 0x20D0 && unit <= 0x20FF) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

// Made by set_panel_look and owned by the panel through its user data; freed when another look
// replaces it or the panel is destroyed.
struct PanelLook {
    COLORREF color = colour_ref(gray);
    Bevel outer = Bevel::none;
    Bevel inner = Bevel::none;
};

// A window's own data is kept in its user data rather than in window properties: Wine asks
// its server for a property, and these are read on every message.
template <typename T>
T* data_of(HWND window) {
    return reinterpret_cast<T*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// What subclass() hangs on a control: the procedure it had before and the one that now sees its
// messages first. Freed by subclass_procedure with the control's last message.
struct Subclassed {
    WNDPROC original;
    Subclass ours;
};

LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM w, LPARAM l) {
    auto* look = data_of<PanelLook>(panel);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT edge;
            ::GetClientRect(panel, &edge);
            const auto dc = reinterpret_cast<HDC>(w);
            const HBRUSH brush =
                ::CreateSolidBrush(look != nullptr ? look->color : colour_ref(gray));
            ::FillRect(dc, &edge, brush);
            ::DeleteObject(brush);
            if (look != nullptr) {
                // draw_bevel shrinks edge by a pixel on each side, so the second call draws inside
                // the first.
                draw_bevel(dc, edge, look->outer);
                draw_bevel(dc, edge, look->inner);
            }
            // Nonzero tells the system that the background is done, so that it does not erase
            // again.
            return 1;
        }
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
            // The top-level window answers for every control, whichever panel it sits on.
            return ::SendMessageW(::GetAncestor(panel, GA_ROOT), message, w, l);
        // The last message a window gets. The slot is cleared as well as the look freed, so that
        // data_of cannot return a dead pointer.
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
            delete look;
            break;
        default:
            break;
    }
    return ::DefWindowProcW(panel, message, w, l);
}

LRESULT CALLBACK subclass_procedure(HWND control, UINT message, WPARAM w, LPARAM l) {
    // A copy, because the record is deleted below while its original procedure is still to be
    // called.
    const Subclassed chain = *data_of<Subclassed>(control);
    if (message == WM_NCDESTROY) {
        delete data_of<Subclassed>(control);
        ::SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
        // The original procedure is back in place and still gets this message, so that the
        // control's class can release what it holds.
        return ::CallWindowProcW(chain.original, control, message, w, l);
    }
    // Our procedure receives the original one and decides itself whether to pass the message on.
    return chain.ours(control, message, w, l, chain.original);
}

}  // namespace

std::wstring from_cp1252(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane.
        text += static_cast<wchar_t>(cp1252_to_unicode(static_cast<unsigned char>(byte)));
    }
    return text;
}

// Needs at < text.size(), and always moves at forward, so a loop over a text ends. A high
// surrogate that is last, or has no low one after it, is returned alone and at moves by one.
char32_t next_character(std::wstring_view text, std::size_t& at) {
    const auto unit = static_cast<char32_t>(text[at++]);
    if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size()) {
        const auto low = static_cast<char32_t>(text[at]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++at;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

// Each character gives one byte, so a surrogate pair shrinks to one and the reserved size is never
// exceeded.
std::string to_cp1252(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bytes += unicode_to_cp1252(next_character(text, at));
    }
    return bytes;
}

std::wstring from_utf8(std::string_view text) {
    return platform::to_utf16(text);
}

std::wstring window_text(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked for before may be larger than the text really is, so the count copied
    // decides; it is zero for an empty text or a failure.
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

int scaled(int length, UINT dpi) {
    // MulDiv rounds to the nearest whole number: 13 at 120 dpi is 13 * 120 / 96 = 16.25, so 16.
    return ::MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

UINT system_dpi() {
    using GetDpiForSystem = UINT(WINAPI*)();
    // Looked up on the first call only; a null is remembered too, and later calls go straight to
    // the screen's device context.
    static const auto get = user32_function<GetDpiForSystem>("GetDpiForSystem");
    if (get != nullptr) {
        return get();
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT dpi_of(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto get = user32_function<GetDpiForWindow>("GetDpiForWindow");
    // Zero stands for no window, no such function or a handle the system rejects; all three fall
    // back to the system's DPI.
    const UINT dpi = window != nullptr && get != nullptr ? get(window) : 0;
    return dpi != 0 ? dpi : system_dpi();
}

SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, UINT dpi) {
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32_function<Adjust>("AdjustWindowRectExForDpi");
    // The adjustment grows the rectangle outwards from the client area, so left and top turn
    // negative. A client of 200 by 100 with borders of 8 and a top of 31 becomes (-8, -31, 208,
    // 108), a frame of 216 by 139.
    RECT frame{0, 0, client.cx, client.cy};
    if (adjust != nullptr) {
        adjust(&frame, style, FALSE, extended_style, dpi);
    } else {
        // Without per-monitor scaling, the frame is the system's at its own DPI.
        ::AdjustWindowRectEx(&frame, style, FALSE, extended_style);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void declare_dpi_awareness() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto set = user32_function<SetContext>("SetProcessDpiAwarenessContext");
    // The older call serves both where the function is missing and where it refuses the context.
    if (set == nullptr || !set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        ::SetProcessDPIAware();
    }
}

// Finds the face by name, then the cell by face, height and weight, all of which must match
// exactly. "MS Sans Serif" at 13, not bold, gives a cell of 16; "System" at 11, not bold, has no
// row and throws. A new size in a form therefore needs a row in cells first.
FontChoice font_choice(const FontDefinition& font) {
    // The faces as Wine's bitmap fonts give them, with what Windows maps each to when it
    // scales it.
    struct Face {
        std::string_view face;
        const wchar_t* name;
        const wchar_t* scalable;
        BYTE pitch_and_family;
    };
    static constexpr Face faces[] = {
        {"MS Sans Serif", L"MS Sans Serif", like_sans_serif, sans_serif_family},
        {"System", L"System", like_sans_serif, sans_serif_family},
        {"Small Fonts", L"Small Fonts", like_sans_serif, sans_serif_family},
        {"Courier", L"Courier", like_courier, fixed_pitch_family},
    };
    // The cells of the sizes the windows use, at 96 dpi.
    struct Cell {
        std::string_view face;
        int height;
        bool bold;
        int cell;
    };
    static constexpr Cell cells[] = {
        {"MS Sans Serif", 16, true, 20}, {"MS Sans Serif", 13, false, 16},
        {"MS Sans Serif", 11, true, 13}, {"MS Sans Serif", 11, false, 13},
        {"System", 11, true, 16},        {"Small Fonts", 7, false, 11},
        {"Courier", 11, false, 13},
    };
    for (const Face& face : faces) {
        if (face.face != font.face) {
            continue;
        }
        for (const Cell& cell : cells) {
            if (cell.face == font.face && cell.height == font.height && cell.bold == font.bold) {
                return {face.name, font.height,   font.bold,
                        cell.cell, face.scalable, face.pitch_and_family};
            }
        }
    }
    throw std::logic_error("no font " + std::string(font.face) + " " + std::to_string(font.height));
}

COLORREF colour_ref(const Colour& colour) {
    if (colour.source == Colour::Source::button_face) {
        // Read anew at each call, so a change of the system's colours shows at the next one.
        return ::GetSysColor(COLOR_BTNFACE);
    }
    return RGB(colour.red, colour.green, colour.blue);
}

Colour shown_colour(const FormDefinition& form, const ControlDefinition& control) {
    // Climbs from the control through its parents to the first that sets a colour; an empty parent
    // name means the form itself. The chain of parents has to end in such a name, or the loop
    // would not.
    for (const ControlDefinition* at = &control;; at = &form.control(at->parent)) {
        if (at->colour != parent_colour) {
            return at->colour;
        }
        if (at->parent.empty()) {
            return form.colour;
        }
    }
}

// The caller owns the font returned. At 96 dpi that is the first one made, unmeasured; elsewhere
// it is kept only if it passes the test of face and size, and the scalable face replaces it
// otherwise.
HFONT create_font(const FontChoice& font, UINT dpi) {
    // A negative height asks for the character height, without the internal leading, as the
    // layout gives it.
    const int weight = font.bold ? FW_BOLD : FW_NORMAL;
    const HFONT bitmap =
        ::CreateFontW(-scaled(font.height, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face);
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        return bitmap;
    }
    // At another DPI, the size the face gives must be the layout's, scaled, to within a
    // pixel or a tenth.
    const int cell = scaled(font.cell, dpi);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    // The old object is selected back before the context goes, since a font still selected into a
    // context cannot be deleted.
    const HGDIOBJ kept = ::SelectObject(dc, bitmap);
    TEXTMETRICW metrics{};
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextMetricsW(dc, &metrics);
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);
    const int off = metrics.tmHeight > cell ? metrics.tmHeight - cell : cell - metrics.tmHeight;
    // The face is compared because CreateFontW silently substitutes another when it lacks the one
    // asked for. A cell of 16 at 144 dpi should be 24, so heights from 22 to 26 pass (2 * 10 <=
    // 24, but 3 * 10 is more). Taking at least 10 allows small cells one pixel.
    if (::lstrcmpiW(face, font.face) == 0 && off * 10 <= std::max(cell, 10)) {
        return bitmap;
    }
    ::DeleteObject(bitmap);
    // A positive height asks for the cell height.
    return ::CreateFontW(cell, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         font.pitch_and_family, font.scalable);
}

FontSet::~FontSet() {
    for (const auto& [choice, font] : fonts_) {
        ::DeleteObject(font);
    }
}

// Gives the index under which the font stays for the life of the set. A definition equal in face,
// height and weight gets the index of the first, so each font is made once.
std::size_t FontSet::add(const FontDefinition& font) {
    const FontChoice wanted = font_choice(font);
    for (std::size_t index = 0; index < fonts_.size(); ++index) {
        const FontChoice& made = fonts_[index].first;
        if (::lstrcmpW(made.face, wanted.face) == 0 && made.height == wanted.height &&
            made.bold == wanted.bold) {
            return index;
        }
    }
    // No handle yet: fonts added after a call of make stay null until the next one.
    fonts_.emplace_back(wanted, nullptr);
    return fonts_.size() - 1;
}

// Makes every font anew for the DPI, under the same indices. The handles from before are deleted,
// so whatever uses them must be given the new ones. On the first round they are null and there is
// nothing to delete.
void FontSet::make(UINT dpi) {
    for (auto& [choice, font] : fonts_) {
        ::DeleteObject(font);
        font = create_font(choice, dpi);
    }
}

FallbackFonts::~FallbackFonts() {
    // A null font makes reset free the taken fonts and return before it measures anything.
    reset(nullptr, nullptr);
}

// Starts over with another label font, which stays the caller's; like is kept as a pointer and
// must outlive its use here. The taken fonts go because they were made at the old height, and
// lines laid out before name them, so those texts must be laid out again. The list of face names
// does not depend on the size and is kept.
void FallbackFonts::reset(HFONT own, const wchar_t* like) {
    for (const HFONT font : taken_) {
        ::DeleteObject(font);
    }
    taken_.clear();
    // Goes back together with taken_, whose entry n is made from faces_[n - 1].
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
    // Used later as a positive height for CreateFontW, which asks for the cell height, so fallback
    // letters fit the label's lines.
    cell_ = metrics.tmHeight;
    ascent_ = metrics.tmAscent;
    weight_ = metrics.tmWeight;
}

// With this flag the system marks each missing glyph as 0xFFFF; one such mark is enough for the
// font to be passed over.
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

// Index 0 is the face of like look, index n the system's face n - 1. Fonts are made only up to the
// index asked for: 2 on an empty list makes like_, faces_[0] and faces_[1].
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
                    // A plain callback cannot capture, so the list travels through the LPARAM. The
                    // system reports a face once for each character set, hence the search for
                    // duplicates.
                    auto& faces = *reinterpret_cast<std::vector<std::wstring>*>(list);
                    const std::wstring face = font->lfFaceName;
                    if (font->lfCharSet != SYMBOL_CHARSET && !face.empty() && face[0] != L'@' &&
                        std::find(faces.begin(), faces.end(), face) == faces.end()) {
                        faces.push_back(face);
                    }
                    // Zero would stop the enumeration.
                    return 1;
                },
                reinterpret_cast<LPARAM>(&faces_), 0);
            ::ReleaseDC(nullptr, screen);
        }
        if (next_face_ >= faces_.size()) {
            // Nothing is stored for the end of the list, so a later call with this index gets null
            // again.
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
    // Tries the faces in a fixed order, so a character gets the same font each time until reset.
    // One that no face has makes a font of every face on the way; these are kept for the next
    // search.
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

// Works in four passes: cut the text into pieces and find their fonts, measure them, choose the
// line breaks, and gather each line's pieces into runs. With advances of 10 and a width of 30, "ab
// cd" broken between words fills up at the blank; "c" would reach 40, so the line ends before the
// blank and "cd" makes the next. An empty text gives no lines.
std::vector<TextLine> FallbackFonts::lay_out(std::wstring_view text, int width, Breaks breaks) {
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
        // A piece has at least one unit, so a mark at the very start of the text stands alone.
        std::size_t end = at + 1;
        while (end < text.size() && continues_character(text[end])) {
            ++end;
        }
        if (text[at] == L'\n') {
            pieces.push_back({at, end, own_, 0, true});
        } else if (text[at] != L'\r') {
            // Only the first unit chooses the font, and the marks after it follow in the same one.
            // A carriage return makes no piece at all.
            pieces.push_back({at, end, font_for(dc, text.substr(at, 1)), 0, false});
        }
        at = end;
    }
    // The advances, measured run by run of one font, as the runs are drawn.
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first + 1;
        // A run also ends where pieces do not touch, as around a dropped carriage return, which
        // would otherwise be measured with it.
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
            // The extents are counted from the run's start, one for each unit, so a piece's
            // advance is the difference between its last unit and the piece before. Ends of 7, 15,
            // 15, 22 with a mark as third unit give 7, 8 and 7.
            const int after = ends[pieces[k].end - pieces[first].start - 1];
            pieces[k].advance = pieces[k].line_end ? 0 : after - before;
            // Moves on past a line end too, so that whatever width the font gives it is not
            // charged to the next piece.
            before = after;
        }
        first = last;
    }
    ::SelectObject(dc, kept);
    ::DeleteDC(dc);

    // The lines, as pieces from first to last (not included).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Only the plain space is a place to break; a no-break space holds its words together.
    const auto is_blank = [&](std::size_t k) { return text[pieces[k].start] == L' '; };
    std::size_t first = 0;
    int used = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].line_end) {
            // Two line ends in a row give an empty span here, and so an empty line.
            spans.emplace_back(first, k);
            first = k + 1;
            used = 0;
            continue;
        }
        if (breaks == Breaks::words && is_blank(k) && used + pieces[k].advance > width) {
            // A blank that does not fit ends the line, and is not shown.
            spans.emplace_back(first, k);
            first = k + 1;
            used = 0;
            continue;
        }
        // Goes round again when the part moved down still leaves no room for the piece. The test k
        // > first leaves at least one piece on a line, so one wider than the label stands alone
        // instead of looping for ever.
        while (used + pieces[k].advance > width && k > first) {
            std::size_t end = k;
            if (breaks == Breaks::words) {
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
            // A break at a blank skips that blank; a break at k skips nothing, as piece k opens
            // the new line.
            first = end == k ? k : end + 1;
            used = 0;
            // The pieces between the blank and k have moved to the new line, so their advances are
            // counted again.
            for (std::size_t m = first; m < k; ++m) {
                used += pieces[m].advance;
            }
        }
        used += pieces[k].advance;
    }
    // The rest of the text is the last line. A text that ends in a line end gets an empty one
    // after it: "a\n" gives two lines. A blank swallowed at the very end adds none.
    if (first < pieces.size() || (!pieces.empty() && pieces.back().line_end)) {
        spans.emplace_back(first, pieces.size());
    }

    std::vector<TextLine> lines;
    for (const auto& [from, to] : spans) {
        TextLine line;
        int x = 0;
        for (std::size_t k = from; k < to; ++k) {
            // Neighbours in the same font share a run, which is drawn with one call from the x
            // where it began.
            if (line.runs.empty() || line.runs.back().font != pieces[k].font) {
                line.runs.push_back({{}, pieces[k].font, x});
            }
            line.runs.back().text.append(
                text.substr(pieces[k].start, pieces[k].end - pieces[k].start));
            x += pieces[k].advance;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines must come from this object since its last reset, as their fonts are its own. Colour
// and background mode are the caller's to set, and nothing is clipped to the box: only its left
// and top count.
void FallbackFonts::draw(HDC dc, const std::vector<TextLine>& lines, RECT box) const {
    // On the baseline of the label's own font, as a label of the system draws its text.
    const UINT alignment = ::SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    const HGDIOBJ kept = ::GetCurrentObject(dc, OBJ_FONT);
    int baseline = box.top + ascent_;
    for (const TextLine& line : lines) {
        for (const TextRun& run : line.runs) {
            ::SelectObject(dc, run.font);
            ::ExtTextOutW(dc, box.left + run.x, baseline, 0, nullptr, run.text.c_str(),
                          static_cast<UINT>(run.text.size()), nullptr);
        }
        // The step is the label font's cell whichever fonts the line used: a top of 10 with an
        // ascent of 13 and a cell of 16 puts baselines at 23 and 39.
        baseline += cell_;
    }
    ::SelectObject(dc, kept);
    ::SetTextAlign(dc, alignment);
}

// Draws one pixel of border and shrinks edge to what lies inside, ready for a further bevel;
// without a bevel, edge stays as it is.
void draw_bevel(HDC dc, RECT& edge, Bevel bevel) {
    if (bevel == Bevel::none) {
        return;
    }
    // Brushes of the system's colours belong to the system and are not deleted here.
    const HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    const HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    const HBRUSH top_left = bevel == Bevel::raised ? light : shadow;
    const HBRUSH bottom_right = bevel == Bevel::raised ? shadow : light;
    const RECT top{edge.left, edge.top, edge.right, edge.top + 1};
    const RECT left{edge.left, edge.top, edge.left + 1, edge.bottom};
    // A RECT leaves out its right and bottom edge, so the last row is bottom - 1. The bottom and
    // right strips are painted last and so take the two corners they share with the others.
    const RECT bottom{edge.left, edge.bottom - 1, edge.right, edge.bottom};
    const RECT right{edge.right - 1, edge.top, edge.right, edge.bottom};
    ::FillRect(dc, &top, top_left);
    ::FillRect(dc, &left, top_left);
    ::FillRect(dc, &bottom, bottom_right);
    ::FillRect(dc, &right, bottom_right);
    ::InflateRect(&edge, -1, -1);
}

// Registers the class on the first call. The pointer returned is the class atom in disguise, fit
// for CreateWindowExW but not to be read as a string; it is null if the registration failed.
const wchar_t* panel_class() {
    static const ATOM atom = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = panel_procedure;
        kind.hInstance = ::GetModuleHandleW(nullptr);
        kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = L"QuilletPanel";
        return ::RegisterClassExW(&kind);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

void set_panel_look(HWND panel, COLORREF color, Bevel outer, Bevel inner) {
    // Frees the look it replaces, and does nothing on the first call, when the slot is null. Only
    // for windows of the panel class, as others keep something else there.
    delete data_of<PanelLook>(panel);
    ::SetWindowLongPtrW(panel, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new PanelLook{color, outer, inner}));
    ::InvalidateRect(panel, nullptr, TRUE);
}

// Ties a window to its object: the creator passes the WindowObject as the creation parameter,
// WM_NCCREATE stores it, and later messages go to its handle().
LRESULT CALLBACK WindowObject::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* object = reinterpret_cast<WindowObject*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        object = static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY have no object and get the
    // default treatment.
    if (object == nullptr) {
        return ::DefWindowProcW(window, message, w, l);
    }
    if (message == WM_DPICHANGED) {
        // The new DPI is laid out first, which sets the window's size, so the move that follows
        // leaves the size alone.
        object->lay_out(HIWORD(w));
        // Where the system suggests; the size is the layout's own, just set.
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // handle() still gets this last message, but with window_ already null, so there it has to
        // use the window it is passed.
        object->window_ = nullptr;
    }
    return object->handle(window, message, w, l);
}

void subclass(HWND control, Subclass procedure) {
    // The record is stored before the procedure is swapped, because subclass_procedure reads it on
    // every message without a test for null. A control can be subclassed once only, and its user
    // data must be free for this.
    const auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(control, GWLP_WNDPROC));
    ::SetWindowLongPtrW(control, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new Subclassed{original, procedure}));
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_procedure));
}

}  // namespace quillet::win32
