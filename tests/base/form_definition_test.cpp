// Reading a window definition: places through the parents, the Tab key's path through nested
// tab orders, and lookups by name.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/form_definition.h"

namespace quillet {
namespace {

// Two frames, the second declared first but second in tab order, holding fields whose own
// tab orders run against their declaration order; a label that Tab passes by.
constexpr std::array controls{
    ControlDefinition{.name = "outer", .kind = ControlKind::panel, .place = {10, 20, 100, 100},
                      .tab_order = 1},
    ControlDefinition{.name = "b", .kind = ControlKind::edit, .parent = "outer",
                      .place = {1, 2, 30, 10}, .tab_order = 1, .tab_stop = true},
    ControlDefinition{.name = "inner", .kind = ControlKind::panel, .parent = "outer",
                      .place = {5, 6, 50, 50}, .tab_order = 0},
    ControlDefinition{.name = "a", .kind = ControlKind::edit, .parent = "inner",
                      .place = {3, 4, 20, 10}, .tab_order = 0, .tab_stop = true},
    ControlDefinition{.name = "first", .kind = ControlKind::combo_box, .place = {0, 0, 9, 9},
                      .tab_order = 0, .tab_stop = true},
    ControlDefinition{.name = "caption", .kind = ControlKind::label, .parent = "inner",
                      .font = {"Face", 9, true}},
};
constexpr FormDefinition form{.name = "form", .font = {"Window face", 11}, .controls = controls};

TEST(FormDefinitionTest, TabVisitsEachParentsChildrenInTheirOrderDepthFirst) {
    std::vector<std::string_view> names;
    for (const ControlDefinition* control : form.tab_sequence()) {
        names.push_back(control->name);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"first", "a", "b"}));
}

TEST(FormDefinitionTest, PlacesAddUpThroughTheParents) {
    const Place a = form.place_in_window(form.control("a"));
    EXPECT_EQ(a.left, 10 + 5 + 3);
    EXPECT_EQ(a.top, 20 + 6 + 4);
    EXPECT_EQ(a.width, 20);
    EXPECT_EQ(a.height, 10);
    EXPECT_EQ(form.place_in_window(form.control("first")).left, 0);
}

TEST(FormDefinitionTest, FontsFallBackToTheWindowsAndUnknownNamesAreRefused) {
    EXPECT_EQ(form.font_of(form.control("a")).face, "Window face");
    EXPECT_EQ(form.font_of(form.control("caption")).face, "Face");
    EXPECT_TRUE(form.font_of(form.control("caption")).bold);
    EXPECT_THROW(form.control("missing"), std::logic_error);
}

}  // namespace
}  // namespace quillet
