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

FontDefinition FormDefinition::font_of(const ControlDefinition& entry) const {
    return entry.font.face.empty() ? font : entry.font;
}

Place FormDefinition::place_in_window(const ControlDefinition& entry) const {
    Place place = entry.place;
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
    const auto visit = [&](const auto& self, std::string_view parent) -> void {
        std::vector<const ControlDefinition*> children;
        for (const ControlDefinition& entry : controls) {
            if (entry.parent == parent && entry.tab_order >= 0) {
                children.push_back(&entry);
            }
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const auto* a, const auto* b) { return a->tab_order < b->tab_order; });
        for (const ControlDefinition* child : children) {
            if (child->tab_stop) {
                visited.push_back(child);
            }
            self(self, child->name);
        }
    };
    visit(visit, {});
    return visited;
}

}  // namespace quillet
