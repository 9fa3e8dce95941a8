// Reading a window definition: places through the parents, the Tab key's path through nested
// tab orders, lookups by name, inherited colours and fonts, and the layout every front-end
// takes: labels that take the size of their text, labels that grow.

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
    ControlDefinition{
        .name = "outer", .kind = ControlKind::panel, .place = {10, 20, 100, 100}, .tab_order = 1},
    ControlDefinition{.name = "b",
                      .kind = ControlKind::edit,
                      .parent = "outer",
                      .place = {1, 2, 30, 10},
                      .tab_order = 1,
                      .tab_stop = true},
    ControlDefinition{.name = "inner",
                      .kind = ControlKind::panel,
                      .parent = "outer",
                      .place = {5, 6, 50, 50},
                      .tab_order = 0},
    ControlDefinition{.name = "a",
                      .kind = ControlKind::edit,
                      .parent = "inner",
                      .place = {3, 4, 20, 10},
                      .tab_order = 0,
                      .tab_stop = true},
    ControlDefinition{.name = "first",
                      .kind = ControlKind::combo_box,
                      .place = {0, 0, 9, 9},
                      .tab_order = 0,
                      .tab_stop = true},
    ControlDefinition{.name = "caption",
                      .kind = ControlKind::label,
                      .parent = "inner",
                      .colour = yellow,
                      .font = {"Face", 9, true, 11}},
};
constexpr FormDefinition form{
    .name = "form", .colour = gray, .font = {"Window face", 11, false, 13}, .controls = controls};
static_assert(fonts_complete(form.font, controls));
// A font without its cell height is refused where the definition is compiled.
static_assert(!complete(FontDefinition{"Face", 9, true}));
static_assert(!fonts_complete(FontDefinition{"Face", 9}, controls));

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

TEST(FormDefinitionTest, AControlShowsTheColourOfTheNearestOneWithItsOwn) {
    EXPECT_EQ(form.colour_of(form.control("caption")), yellow);
    EXPECT_EQ(form.colour_of(form.control("a")), gray);
    static constexpr std::array framed{
        ControlDefinition{.name = "frame", .kind = ControlKind::panel, .colour = silver},
        ControlDefinition{.name = "inner", .kind = ControlKind::panel, .parent = "frame"},
        ControlDefinition{.name = "field", .kind = ControlKind::edit, .parent = "inner"},
    };
    const FormDefinition nested{.colour = gray, .controls = framed};
    EXPECT_EQ(nested.colour_of(nested.control("field")), silver);
}

// A frame holding a message and a detail that grow, a button below them on the frame's edge, a
// footer below the frame, and labels that take the size of their text.
constexpr std::array grown_controls{
    ControlDefinition{.name = "frame", .kind = ControlKind::panel, .place = {4, 6, 200, 100}},
    ControlDefinition{.name = "message",
                      .kind = ControlKind::label,
                      .parent = "frame",
                      .place = {10, 10, 180, 20},
                      .wrap = LineBreaks::words,
                      .grows = true},
    ControlDefinition{.name = "detail",
                      .kind = ControlKind::label,
                      .parent = "frame",
                      .place = {10, 40, 180, 20},
                      .wrap = LineBreaks::anywhere,
                      .grows = true},
    ControlDefinition{.name = "button", .kind = ControlKind::button, .place = {80, 80, 40, 20}},
    ControlDefinition{
        .name = "footer", .kind = ControlKind::label, .place = {4, 110, 50, 8}, .auto_size = true},
    ControlDefinition{.name = "right",
                      .kind = ControlKind::label,
                      .place = {150, 110, 50, 8},
                      .alignment = Alignment::right,
                      .auto_size = true},
    ControlDefinition{.name = "wrapped",
                      .kind = ControlKind::label,
                      .place = {60, 110, 30, 8},
                      .wrap = LineBreaks::words,
                      .auto_size = true},
};
constexpr FormDefinition grown_form{
    .client_width = 210, .client_height = 120, .controls = grown_controls};

std::vector<TextExtent> extents(int message_lines, int detail_lines) {
    std::vector<TextExtent> texts(grown_controls.size());
    texts[1] = {170, message_lines, 10};
    texts[2] = {175, detail_lines, 10};
    texts[4] = {30, 1, 12};
    texts[5] = {20, 1, 12};
    texts[6] = {28, 3, 12};
    return texts;
}

int unscaled(int length) {
    return length;
}

void expect_place(const Place& place, Place wanted) {
    EXPECT_EQ(place.left, wanted.left);
    EXPECT_EQ(place.top, wanted.top);
    EXPECT_EQ(place.width, wanted.width);
    EXPECT_EQ(place.height, wanted.height);
}

TEST(FormDefinitionTest, LabelsThatTakeTheSizeOfTheirTextKeepTheirAnchoredEdges) {
    const FormLayout layout = grown_form.lay_out(extents(2, 2), 1000, unscaled);
    // From the left edge, or up to the right one; up from the bottom edge; a label that
    // breaks its lines keeps its width.
    expect_place(layout.places[4], {4, 106, 30, 12});
    expect_place(layout.places[5], {180, 106, 20, 12});
    expect_place(layout.places[6], {60, 82, 30, 36});
    // Texts that fit their labels move nothing.
    expect_place(layout.places[0], {4, 6, 200, 100});
    expect_place(layout.places[3], {80, 80, 40, 20});
    EXPECT_EQ(layout.client_height, 120);
    EXPECT_EQ(layout.shown_lines[2], 2);
}

TEST(FormDefinitionTest, AGrowingLabelTakesWhatIsBelowDownAndWhatItLiesInWithIt) {
    // The message needs one line more (10), the detail three (30).
    const FormLayout layout = grown_form.lay_out(extents(3, 5), 1000, unscaled);
    expect_place(layout.places[1], {14, 16, 180, 30});
    expect_place(layout.places[2], {14, 56, 180, 50});
    expect_place(layout.places[0], {4, 6, 200, 140});
    expect_place(layout.places[3], {80, 120, 40, 20});
    EXPECT_EQ(layout.places[4].top, 146);
    EXPECT_EQ(layout.client_height, 160);
    EXPECT_EQ(layout.shown_lines[1], 3);
    EXPECT_EQ(layout.shown_lines[2], 5);
}

TEST(FormDefinitionTest, GrowingStopsWhereTheWindowMayGrowNoHigher) {
    // Room for 25 more: the message takes its 10, the detail what is left, in whole lines.
    FormLayout layout = grown_form.lay_out(extents(3, 9), 145, unscaled);
    EXPECT_EQ(layout.shown_lines[1], 3);
    EXPECT_EQ(layout.shown_lines[2], 3);
    EXPECT_EQ(layout.client_height, 140);
    // However little room is left, a label shows one line.
    layout = grown_form.lay_out(extents(9, 9), 100, unscaled);
    EXPECT_EQ(layout.shown_lines[1], 1);
    EXPECT_EQ(layout.shown_lines[2], 1);
    EXPECT_EQ(layout.client_height, 120);
}

TEST(FormDefinitionTest, PlacesAreScaledInTheWindowAsAWhole) {
    const FormLayout layout =
        grown_form.lay_out(extents(2, 2), 1000, [](int length) { return length * 3 / 2; });
    // The detail's place in the window (14, 46) scaled, not its frame's and its own apart.
    expect_place(layout.places[2], {21, 69, 270, 30});
    EXPECT_EQ(layout.client_width, 315);
    EXPECT_EQ(layout.client_height, 180);
}

}  // namespace
}  // namespace quillet
