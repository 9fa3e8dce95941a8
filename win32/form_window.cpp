#include "win32/form_window.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "base/label_lines.h"
#include "win32/accessible_name.h"
#include "win32/dpi.h"
#include "win32/edit_field.h"
#include "win32/texts.h"

namespace quillet::win32 {

// One entry of the definition as the window draws it, in declaration order.
struct FormWindow::Part {
    const ControlDefinition* entry = nullptr;
    HWND window = nullptr;  // null: painted by the window itself
    int id = 0;
    std::size_t font = 0;  // in fonts_
    COLORREF colour = 0;
    COLORREF text_colour = 0;
    HBRUSH brush = nullptr;
    RECT rect{};    // where it stands in the client area, at the DPI of the moment
    RECT placed{};  // where its window is made and put (a list's reaching over its open list)
    // Labels: the lines they show.
    std::vector<TextLine> lines;
    std::optional<EditField> field;
    // Images: the picture, owned.
    HICON picture = nullptr;
    ComboBox combo;
    std::wstring accessible_name;
};

namespace {

constexpr DWORD extended_window_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Whether the window paints the entry itself rather than make a control of it: the panels,
// and the labels whose size the definition fixes. A label whose size follows its text is one
// the program writes while it runs; as a control of its own, a screen reader reads it, and so
// does another program.
bool painted(const ControlDefinition& entry) {
    return entry.kind == ControlKind::panel ||
           (entry.kind == ControlKind::label && !entry.auto_size && !entry.grows);
}

// A control's window class and styles, from its kind and settings.
struct Making {
    const wchar_t* window_class;
    DWORD style;
    DWORD extended_style;
};
Making making(const ControlDefinition& entry) {
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (entry.tab_stop ? WS_TABSTOP : 0);
    switch (entry.kind) {
        case ControlKind::edit: {
            const EditField field(entry);
            return {EditField::window_class(), style | field.style(), field.extended_style()};
        }
        case ControlKind::combo_box:
            return {ComboBox::window_class(), style | ComboBox::style(), 0};
        case ControlKind::button:
            return {L"BUTTON", style | (entry.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                    0};
        case ControlKind::label:
        case ControlKind::image:
            // Drawn by the window (draw_item), as it paints its own labels.
            return {L"STATIC", style | SS_NOPREFIX | SS_OWNERDRAW, 0};
        case ControlKind::panel:
            break;
    }
    throw std::logic_error("no control is made of " + std::string(entry.name));
}

COLORREF colour_ref(const Colour& colour) {
    switch (colour.source) {
        case Colour::Source::button_face:
            return ::GetSysColor(COLOR_BTNFACE);
        case Colour::Source::window_text:
            return ::GetSysColor(COLOR_WINDOWTEXT);
        case Colour::Source::rgb:
        case Colour::Source::parent:
            break;
    }
    return RGB(colour.red, colour.green, colour.blue);
}

// Draws a one-pixel bevel inside the rectangle and moves the rectangle in past it.
void draw_bevel(HDC dc, RECT& edge, Bevel bevel) {
    if (bevel == Bevel::none) {
        return;
    }
    const HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    const HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    const HBRUSH top_left = bevel == Bevel::raised ? light : shadow;
    const HBRUSH bottom_right = bevel == Bevel::raised ? shadow : light;
    const RECT top{edge.left, edge.top, edge.right, edge.top + 1};
    const RECT left{edge.left, edge.top, edge.left + 1, edge.bottom};
    const RECT bottom{edge.left, edge.bottom - 1, edge.right, edge.bottom};
    const RECT right{edge.right - 1, edge.top, edge.right, edge.bottom};
    ::FillRect(dc, &top, top_left);
    ::FillRect(dc, &left, top_left);
    ::FillRect(dc, &bottom, bottom_right);
    ::FillRect(dc, &right, bottom_right);
    ::InflateRect(&edge, -1, -1);
}

// Where a window of the size stands centred on the work area.
POINT centred(const RECT& area, SIZE size) {
    return {area.left + (area.right - area.left - size.cx) / 2,
            area.top + (area.bottom - area.top - size.cy) / 2};
}

RECT work_area(HWND window) {
    MONITORINFO about{};
    about.cbSize = sizeof about;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &about);
    return about.rcWork;
}

// The primary monitor's work area, where a window is made, as the system keeps it at hand:
// each question about a monitor costs start-up time (see bench/wine-startup.md).
RECT primary_work_area() {
    RECT area{};
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        return area;
    }
    MONITORINFO about{};
    about.cbSize = sizeof about;
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &about);
    return about.rcWork;
}

}  // namespace

LRESULT FormWindow::control_procedure(HWND control, UINT message, WPARAM w, LPARAM l,
                                      WNDPROC original, void* data) {
    const Part& part = *static_cast<const Part*>(data);
    LRESULT answer = 0;
    if (part.field && part.field->answer(control, message, w, l, original, answer)) {
        return answer;
    }
    if (part.entry->kind == ControlKind::combo_box &&
        part.combo.answer(control, message, w, l, original, answer)) {
        return answer;
    }
    if (message == WM_GETOBJECT && !part.accessible_name.empty() &&
        answer_accessibility(control, part.accessible_name.c_str(), w, l, answer)) {
        return answer;
    }
    return ::CallWindowProcW(original, control, message, w, l);
}

int control_id(const FormDefinition& form, std::string_view name) {
    return first_control_id + static_cast<int>(form.index_of(form.control(name)));
}

std::wstring window_class_name(const FormDefinition& form) {
    return L"T" + from_utf8(form.name);
}

FormWindow::FormWindow(const FormDefinition& form, Kind kind)
    : form_(form), kind_(kind), parts_(form.controls.size()) {
    colour_ = colour_ref(form_.colour);
    brush_ = brush_of(colour_);
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        Part& part = parts_[k];
        const ControlDefinition& entry = form_.controls[k];
        part.entry = &entry;
        part.id = first_control_id + static_cast<int>(k);
        part.colour = colour_ref(form_.colour_of(entry));
        part.text_colour = colour_ref(entry.text_colour);
        part.brush = brush_of(part.colour);
        if (entry.kind != ControlKind::panel && entry.kind != ControlKind::image) {
            part.font = fonts_.add(form_.font_of(entry));
        }
        if (entry.kind == ControlKind::edit) {
            part.field.emplace(entry);
        }
    }
}

FormWindow::~FormWindow() {
    destroy();
    for (const Part& part : parts_) {
        if (part.picture != nullptr) {
            ::DestroyIcon(part.picture);
        }
    }
    for (const HICON icon : {big_icon_, small_icon_}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
    text_fonts_.clear();
    for (const auto& [colour, brush] : brushes_) {
        ::DeleteObject(brush);
    }
}

void FormWindow::destroy() {
    if (window_ != nullptr) {
        // The window's own part of the object is gone by now: what the window and its
        // controls say as they go is no event of it any more.
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
        window_ = nullptr;
    }
}

DWORD FormWindow::style() const {
    return (kind_ == Kind::main ? WS_OVERLAPPED : WS_POPUP) | WS_CAPTION | WS_CLIPCHILDREN |
           (form_.system_menu ? WS_SYSMENU : 0);
}

DWORD FormWindow::extended_style() const {
    return extended_window_style;
}

SIZE FormWindow::window_size(int client_width, int client_height, UINT dpi) const {
    return frame_size({client_width, client_height}, style(), extended_style(), dpi);
}

HBRUSH FormWindow::brush_of(COLORREF colour) {
    for (const auto& [made, brush] : brushes_) {
        if (made == colour) {
            return brush;
        }
    }
    brushes_.emplace_back(colour, ::CreateSolidBrush(colour));
    return brushes_.back().second;
}

void FormWindow::create(Fields fields) {
    keep_out_posted_messages();
    static std::vector<const FormDefinition*> registered;
    const std::wstring class_name = window_class_name(form_);
    if (std::find(registered.begin(), registered.end(), &form_) == registered.end()) {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = WindowObject::procedure;
        kind.hInstance = ::GetModuleHandleW(nullptr);
        if (kind_ == Kind::main) {
            kind.hIcon = ::LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));
            // The small icon from its own image, rather than the large one scaled down.
            kind.hIconSm = static_cast<HICON>(::LoadImageW(
                kind.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
        }
        kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = class_name.c_str();
        ::RegisterClassExW(&kind);
        registered.push_back(&form_);
    }

    const UINT dpi = system_dpi();
    const SIZE size =
        window_size(scaled(form_.client_width, dpi), scaled(form_.client_height, dpi), dpi);
    const POINT at = centred(primary_work_area(), size);
    window_ = ::CreateWindowExW(extended_style(), class_name.c_str(),
                                from_utf8(form_.caption).c_str(), style(), at.x, at.y, size.cx,
                                size.cy, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    ::GetWindowRect(window_, &made_at_);
    // The controls are made in the places the layout gives them for the DPI of the window's
    // monitor, so that none is moved or resized once made.
    dpi_ = dpi_of(window_);
    fonts_.make(dpi_);
    arrange();
    for (Part* part : creation_order()) {
        if (fields == Fields::with_window || !part->field) {
            create(*part, from_utf8(part->entry->caption), std::nullopt);
        }
    }
    give_icons();
}

void FormWindow::make_fields() {
    making_fields_ = true;
    // Each goes in the stacking order, which the dialog manager's Tab follows, right after the
    // control made before it in the creation order.
    HWND after = HWND_TOP;
    for (Part* part : creation_order()) {
        if (part->window == nullptr && part->field) {
            create(*part, part->field->take_held(), after);
        }
        if (part->window != nullptr) {
            after = part->window;
        }
    }
    making_fields_ = false;
}

std::wstring FormWindow::text_of(const ControlDefinition& entry) const {
    const Part& part = parts_[form_.index_of(entry)];
    if (part.field) {
        return part.field->text();
    }
    return part.window != nullptr ? window_text(part.window) : std::wstring();
}

void FormWindow::write_text(const ControlDefinition& entry, const std::wstring& text) {
    Part& part = parts_[form_.index_of(entry)];
    if (!part.field) {
        ::SetWindowTextW(part.window, text.c_str());
    } else if (part.field->write(text)) {
        field_changed(entry);
    }
}

void FormWindow::field_changed(const ControlDefinition&) {}

HWND FormWindow::made() {
    if (window_ == nullptr) {
        create();
    }
    return window_;
}

void FormWindow::set_icons(HICON big, HICON small) {
    const HICON old_big = big_icon_;
    const HICON old_small = small_icon_;
    big_icon_ = big;
    small_icon_ = small;
    // The window lets go of the old icons before they go.
    give_icons();
    for (const HICON icon : {old_big, old_small}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
}

void FormWindow::give_icons() {
    if (window_ != nullptr && big_icon_ != nullptr) {
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
    }
}

std::vector<FormWindow::Part*> FormWindow::creation_order() {
    std::vector<Part*> order;
    for (const ControlDefinition* entry : form_.tab_sequence()) {
        order.push_back(&parts_[form_.index_of(*entry)]);
    }
    for (Part& part : parts_) {
        if (!part.entry->tab_stop) {
            order.push_back(&part);
        }
    }
    return order;
}

void FormWindow::create(Part& part, const std::wstring& text, std::optional<HWND> after) {
    const ControlDefinition& entry = *part.entry;
    if (painted(entry)) {
        return;
    }
    const Making kind = making(entry);
    const RECT& at = part.placed;
    part.window =
        ::CreateWindowExW(kind.extended_style, kind.window_class,
                          part.field ? part.field->made_with(text) : text.c_str(), kind.style,
                          at.left, at.top, at.right - at.left, at.bottom - at.top, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(part.id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    if (part.field) {
        part.field->made(part.window);
    }
    if (entry.kind == ControlKind::combo_box) {
        part.combo.made(part.window);
    }
    // The control and a list's text part: each answers screen readers with the control's
    // name, and an edit field and a combo box answer as their parts say.
    part.accessible_name = from_utf8(entry.accessible_name);
    if (part.field || entry.kind == ControlKind::combo_box || !part.accessible_name.empty()) {
        for (const HWND window : {part.window, part.combo.text_part()}) {
            if (window != nullptr) {
                subclass(window, control_procedure, &part);
            }
        }
    }
    if (part.field) {
        part.field->written(text);
    }
    // The font before the control shows: see make_fields.
    give_font(part, FALSE);
    if (after) {
        ::SetWindowPos(part.window, *after, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        ::ShowWindow(part.window, SW_SHOWNA);
    }
}

HWND FormWindow::control(const ControlDefinition& entry) const {
    return parts_[form_.index_of(entry)].window;
}

const FormWindow::Part* FormWindow::part_of(HWND window) const {
    if (window == nullptr) {
        return nullptr;
    }
    for (const Part& part : parts_) {
        if (part.window == window ||
            (part.entry->kind == ControlKind::combo_box && part.combo.owns(window))) {
            return &part;
        }
    }
    return nullptr;
}

ComboBox& FormWindow::combo_box(const ControlDefinition& entry) {
    return parts_[form_.index_of(entry)].combo;
}

HWND FormWindow::focus_window(const ControlDefinition& entry) const {
    const Part& part = parts_[form_.index_of(entry)];
    return part.combo.text_part() != nullptr ? part.combo.text_part() : part.window;
}

const ControlDefinition* FormWindow::entry_of(HWND window) const {
    const Part* part = part_of(window);
    return part != nullptr ? part->entry : nullptr;
}

const std::vector<TextLine>& FormWindow::shown_lines(const ControlDefinition& entry) const {
    return parts_[form_.index_of(entry)].lines;
}

void FormWindow::set_picture(const ControlDefinition& entry, HICON picture) {
    Part& part = parts_[form_.index_of(entry)];
    if (part.picture != nullptr) {
        ::DestroyIcon(part.picture);
    }
    part.picture = picture;
    if (part.window != nullptr) {
        ::InvalidateRect(part.window, nullptr, TRUE);
    }
}

FallbackFonts& FormWindow::text_fonts(std::size_t font) {
    if (text_fonts_.size() <= font) {
        text_fonts_.resize(font + 1);
    }
    if (text_fonts_[font] == nullptr) {
        text_fonts_[font] = std::make_unique<FallbackFonts>();
        text_fonts_[font]->reset(fonts_[font], scalable_face(fonts_.definition(font).pitch));
    }
    return *text_fonts_[font];
}

void FormWindow::lay_out(UINT dpi) {
    // Laid out for that DPI already (a DPI message that changes nothing).
    if (dpi == dpi_) {
        return;
    }
    dpi_ = dpi;
    // The label fonts hold the window's fonts of the last DPI.
    text_fonts_.clear();
    fonts_.make(dpi);
    arrange();
    give_fonts();
}

void FormWindow::give_fonts() {
    const BOOL visible = ::IsWindowVisible(window_);
    for (Part& part : parts_) {
        if (part.window != nullptr) {
            give_font(part, visible);
        }
    }
    if (visible) {
        ::InvalidateRect(window_, nullptr, TRUE);
    }
}

void FormWindow::give_font(Part& part, BOOL redraw) {
    const HFONT font = fonts_[part.font];
    if (part.entry->kind == ControlKind::combo_box) {
        part.combo.give_font(font, *part.entry, part.rect.bottom - part.rect.top, dpi_, redraw);
    } else {
        // A hidden window is painted whole when it shows.
        ::SendMessageW(part.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
}

void FormWindow::arrange() {
    // Each label's text in lines of its width, as the label breaks them; the labels that are
    // controls show their own texts, the others their captions.
    std::vector<TextExtent> texts(parts_.size());
    std::vector<MeasuredText> measured(parts_.size());
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        Part& part = parts_[k];
        const ControlDefinition& entry = *part.entry;
        if (entry.kind != ControlKind::label) {
            continue;
        }
        FallbackFonts& fonts = text_fonts(part.font);
        measured[k] = fonts.measure(part.window != nullptr ? window_text(part.window)
                                                           : from_utf8(entry.caption));
        const std::vector<TextLine> lines =
            measured[k].lines(entry, scaled(entry.place.width, dpi_));
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        texts[k] = {widest, static_cast<int>(lines.size()), fonts.line_height()};
    }
    // Growing labels grow no further than the screen's height allows.
    const bool grows = std::any_of(form_.controls.begin(), form_.controls.end(),
                                   [](const ControlDefinition& entry) { return entry.grows; });
    const RECT area = grows ? work_area(window_) : RECT{};
    const SIZE bare = window_size(0, 0, dpi_);
    const UINT dpi = dpi_;
    const FormLayout layout =
        form_.lay_out(texts, grows ? area.bottom - area.top - bare.cy : INT_MAX,
                      [dpi](int length) { return scaled(length, dpi); });

    // A hidden window is painted whole when it shows: nothing to mark for painting before.
    const bool visible = ::IsWindowVisible(window_) != FALSE;
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        Part& part = parts_[k];
        const ControlDefinition& entry = *part.entry;
        const Place& at = layout.places[k];
        if (entry.kind == ControlKind::label) {
            // In its box, cut where the screen ends.
            part.lines =
                measured[k].lines(entry, at.width,
                                  entry.grows ? static_cast<std::size_t>(layout.shown_lines[k])
                                              : static_cast<std::size_t>(-1));
        }
        const RECT rect{at.left, at.top, at.left + at.width, at.top + at.height};
        const int height = entry.kind == ControlKind::combo_box
                               ? ComboBox::window_height(entry, at.height, dpi_)
                               : at.height;
        const RECT placed{at.left, at.top, at.left + at.width, at.top + height};
        if (part.window != nullptr) {
            // Only those whose place changed: each move costs time (see create()).
            if (!::EqualRect(&placed, &part.placed)) {
                ::SetWindowPos(part.window, nullptr, at.left, at.top, at.width, height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if (entry.kind == ControlKind::label && visible) {
                ::InvalidateRect(part.window, nullptr, TRUE);
            }
        }
        part.placed = placed;
        part.rect = rect;
    }
    if (visible) {
        ::InvalidateRect(window_, nullptr, TRUE);
    }

    const SIZE size = window_size(layout.client_width, layout.client_height, dpi_);
    RECT now;
    ::GetWindowRect(window_, &now);
    // A window that grew past the screen's bottom moves up.
    const LONG top = grows ? std::max(area.top, std::min(now.top, area.bottom - size.cy)) : now.top;
    if (now.right - now.left != size.cx || now.bottom - now.top != size.cy || top != now.top) {
        ::SetWindowPos(window_, nullptr, now.left, top, size.cx, size.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int FormWindow::run_modal(HWND focus) {
    // Modal over the program's active window, if one is showing.
    HWND owner = ::GetActiveWindow();
    if (owner == window_ || (owner != nullptr && !::IsWindowVisible(owner))) {
        owner = nullptr;
    }
    ::SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (owner != nullptr) {
        ::EnableWindow(owner, FALSE);
    }
    modal_result_ = 0;
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(focus);

    bool quit = false;
    WPARAM quit_code = 0;
    MSG message;
    while (modal_result_ == 0) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quit_code = message.wParam;
            break;
        }
        if (!::IsDialogMessageW(window_, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // The owner is enabled before the window goes, so that it is activated again.
    if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
    }
    ::ShowWindow(window_, SW_HIDE);
    if (quit) {
        ::PostQuitMessage(static_cast<int>(quit_code));
    }
    return modal_result_;
}

void FormWindow::place_on_screen() {
    if (placed_ && form_.position == FormPosition::screen_centre_first) {
        return;
    }
    RECT frame;
    ::GetWindowRect(window_, &frame);
    // A window first shown as it was made, centred on the primary monitor, is in its place.
    const bool as_made = !placed_ && ::EqualRect(&frame, &made_at_);
    placed_ = true;
    if (!as_made) {
        const POINT at =
            centred(work_area(window_), {frame.right - frame.left, frame.bottom - frame.top});
        if (at.x != frame.left || at.y != frame.top) {
            ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (const UINT dpi = dpi_of(window_); dpi != dpi_) {
        lay_out(dpi);
    }
}

void FormWindow::paint(HDC dc) {
    RECT area;
    ::GetClientRect(window_, &area);
    ::FillRect(dc, &area, brush_);
    // In declaration order, each over the ones before it.
    for (const Part& part : parts_) {
        if (!painted(*part.entry)) {
            continue;
        }
        RECT box = part.rect;
        if (part.entry->kind == ControlKind::panel) {
            ::FillRect(dc, &box, part.brush);
            draw_bevel(dc, box, part.entry->bevel_outer);
            draw_bevel(dc, box, part.entry->bevel_inner);
        } else {
            paint_label(dc, part, box);
        }
    }
}

void FormWindow::paint_label(HDC dc, const Part& part, RECT box) const {
    ::FillRect(dc, &box, part.brush);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    ::SetTextColor(dc, part.text_colour);
    ::SetBkMode(dc, TRANSPARENT);
    const FallbackFonts& fonts = *text_fonts_[part.font];
    box.top += label_top(*part.entry, box.bottom - box.top, part.lines.size(), fonts.line_height());
    fonts.draw(dc, part.lines, box);
    ::RestoreDC(dc, saved);
}

void FormWindow::draw_item(const DRAWITEMSTRUCT& item) {
    // The labels and images this window draws; whatever else a message names is not drawn.
    const Part* part = part_of(item.hwndItem);
    if (part == nullptr || part->window != item.hwndItem ||
        (part->entry->kind != ControlKind::label && part->entry->kind != ControlKind::image)) {
        return;
    }
    if (part->entry->kind == ControlKind::label) {
        paint_label(item.hDC, *part, item.rcItem);
        return;
    }
    ::FillRect(item.hDC, &item.rcItem, part->brush);
    // The picture is stretched to fill its box.
    const HICON picture =
        part->picture != nullptr ? part->picture : ::LoadIconW(nullptr, IDI_INFORMATION);
    ::DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, picture,
                 item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top, 0,
                 nullptr, DI_NORMAL);
}

LRESULT FormWindow::control_brush(HDC dc, HWND control) {
    const Part* part = part_of(control);
    ::SetTextColor(dc, part != nullptr ? part->text_colour : ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, part != nullptr ? part->colour : colour_);
    return reinterpret_cast<LRESULT>(part != nullptr ? part->brush : brush_);
}

LRESULT FormWindow::on_message(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_ERASEBKGND:
            // All is painted at once, in WM_PAINT.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT painting;
            const HDC dc = ::BeginPaint(window, &painting);
            paint(dc);
            ::EndPaint(window, &painting);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(w));
            return 0;
        case WM_DRAWITEM:
            // Only ever sent, by a control of this window or, with a copy, another program.
            if (l != 0) {
                draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            }
            return TRUE;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return control_brush(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
        case WM_COMMAND:
            if (making_fields_) {
                return 0;
            }
            break;
        case DM_GETDEFID: {
            // Enter presses the button that has the focus, as in any dialog, or else the
            // default button.
            const Part* focused = part_of(::GetFocus());
            if (focused != nullptr && focused->entry->kind == ControlKind::button) {
                return MAKELRESULT(focused->id, DC_HASDEFID);
            }
            for (const Part& part : parts_) {
                if (part.entry->default_button) {
                    return MAKELRESULT(part.id, DC_HASDEFID);
                }
            }
            return 0;
        }
        case WM_CLOSE:
            // A dialog's close box (and Alt+F4) answers as Cancel would; the main window's
            // close is its own to handle.
            if (kind_ == Kind::dialog) {
                modal_result_ = IDCANCEL;
                return 0;
            }
            break;
        default:
            break;
    }
    return respond(window, message, w, l);
}

}  // namespace quillet::win32
