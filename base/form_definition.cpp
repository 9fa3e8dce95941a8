/*
 * Answers questions about a window's table of controls and computes its layout. Parents are looked
 * up by name, and an empty parent name stands for the window, so each chain of parents must end
 * there or the walks up it would not finish. lay_out scales the places, fits auto-size labels to
 * their text, then lets growing labels stretch or move the other controls.
 */
#include "base/form_definition.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quillet {

const ControlDefinition& FormDefinition::control(std::string_view control_name) const {
    for (const ControlDefinition& entry : controls) {
        if (entry.name == control_name) {
            return entry;
        }
    }
    throw std::logic_error("no control " + std::string(control_name) + " in " + std::string(name));
}

std::size_t FormDefinition::index_of(const ControlDefinition& entry) const {
    // Pointer subtraction, so the entry must be an element of controls itself; a copy would give a
    // meaningless index.
    return static_cast<std::size_t>(&entry - controls.data());
}

FontDefinition FormDefinition::font_of(const ControlDefinition& entry) const {
    // The face alone decides: without one, the entry's height and other font settings are ignored
    // too.
    return entry.font.face.empty() ? font : entry.font;
}

Colour FormDefinition::colour_of(const ControlDefinition& entry) const {
    for (const ControlDefinition* at = &entry;; at = &control(at->parent)) {
        if (at->colour != parent_colour) {
            return at->colour;
        }
        if (at->parent.empty()) {
            return colour;
        }
    }
}

Place FormDefinition::place_in_window(const ControlDefinition& entry) const {
    Place place = entry.place;
    // Each parent's offset is added in turn: a field at left 10 in a panel at left 20 stands at
    // 30.
    for (std::string_view up = entry.parent; !up.empty();) {
        const ControlDefinition& parent = control(up);
        place.left += parent.place.left;
        place.top += parent.place.top;
        up = parent.parent;
    }
    return place;
}

std::vector<const ControlDefinition*> FormDefinition::tab_sequence() const {
    std::vector<const ControlDefinition*> visited;
    // Goes depth first, each child followed by its own children. The lambda receives itself as an
    // argument because it cannot name itself.
    const auto visit = [&](const auto& self, std::string_view parent) -> void {
        std::vector<const ControlDefinition*> children;
        for (const ControlDefinition& entry : controls) {
            // A negative tab order leaves out the control and everything standing on it.
            if (entry.parent == parent && entry.tab_order >= 0) {
                children.push_back(&entry);
            }
        }
        // A stable sort keeps declaration order among equal tab orders.
        std::stable_sort(children.begin(), children.end(),
                         [](const auto* a, const auto* b) { return a->tab_order < b->tab_order; });
        for (const ControlDefinition* child : children) {
            // A control without a tab stop is not listed, but its children are still visited.
            if (child->tab_stop) {
                visited.push_back(child);
            }
            self(self, child->name);
        }
    };
    visit(visit, {});
    return visited;
}

namespace {

// Whether the first place lies wholly inside the second.
bool inside(const Place& inner, const Place& outer) {
    // Shared edges count as inside.
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

FormLayout FormDefinition::lay_out(std::span<const TextExtent> texts, int most,
                                   const std::function<int(int)>& scale) const {
    FormLayout layout;
    layout.client_width = scale(client_width);
    layout.client_height = scale(client_height);
    layout.shown_lines.assign(controls.size(), 0);
    std::vector<Place> defined;
    for (const ControlDefinition& entry : controls) {
        const Place at = place_in_window(entry);
        // Kept unscaled and unmoved, so that the last pass compares the places as designed, free
        // of rounding and of earlier shifts.
        defined.push_back(at);
        layout.places.push_back({scale(at.left), scale(at.top), scale(at.width), scale(at.height)});
    }
    const auto text_of = [&](std::size_t k) { return k < texts.size() ? texts[k] : TextExtent{}; };

    for (std::size_t k = 0; k < controls.size(); ++k) {
        const ControlDefinition& entry = controls[k];
        if (entry.kind != ControlKind::label || !entry.auto_size) {
            continue;
        }
        const TextExtent text = text_of(k);
        Place& place = layout.places[k];
        // Wrapped text was broken to fit the label's width, so that width stays.
        const int width = entry.wrap == LineBreaks::none ? text.width : place.width;
        // An empty text still takes one line's height.
        const int height = std::max(text.lines, 1) * text.line_height;
        if (entry.alignment == Alignment::right) {
            // Keeps the right edge: left 100 and width 50 with a text 30 wide gives left 120,
            // still ending at 150.
            place.left += place.width - width;
        } else if (entry.alignment == Alignment::centre) {
            place.left += (place.width - width) / 2;
        }
        // Keeps the bottom edge: top 10 and height 20 with a text 16 high gives top 14, still
        // ending at 30.
        place.top += place.height - height;
        place.width = width;
        place.height = height;
    }

    // The labels that grow, in declaration order, each as far as the room left allows.
    std::vector<int> extra(controls.size(), 0);
    // The running window height; labels earlier in the table take their share of the room first.
    int height = layout.client_height;
    for (std::size_t k = 0; k < controls.size(); ++k) {
        if (controls[k].kind != ControlKind::label || !controls[k].grows) {
            continue;
        }
        const TextExtent text = text_of(k);
        const int room = layout.places[k].height;
        int shown = text.lines;
        if (text.line_height > 0 && text.lines > 0 &&
            height + std::max(0, text.lines * text.line_height - room) > most) {
            // With most 200, height 180, room 16 and five lines of 16, the full text would need
            // 244. (200 - 180 + 16) / 16 leaves 2 lines, which add 16 and bring the window to 196.
            shown = std::min(shown, std::max(1, (most - height + room) / text.line_height));
        }
        layout.shown_lines[k] = shown;
        extra[k] = std::max(0, shown * text.line_height - room);
        height += extra[k];
    }
    layout.client_height = height;
    for (std::size_t k = 0; k < controls.size(); ++k) {
        if (extra[k] == 0) {
            continue;
        }
        const Place& grown = defined[k];
        for (std::size_t other = 0; other < controls.size(); ++other) {
            // Shifts add up, so a control below two grown labels moves by both amounts. One that
            // starts beside the label, above its bottom edge, and does not contain it stays put.
            if (other == k || inside(grown, defined[other])) {
                layout.places[other].height += extra[k];
            } else if (defined[other].top >= grown.top + grown.height) {
                layout.places[other].top += extra[k];
            }
        }
    }
    return layout;
}

}  // namespace quillet
