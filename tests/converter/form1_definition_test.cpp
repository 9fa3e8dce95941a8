// The converter window's definition holds together: the Tab key's path, the parents, and the
// names the handlers know.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "converter/form1_definition.h"

namespace quillet {
namespace {

// Checks the static form1_definition against itself and against the Control values the handlers
// use, with no window created: tab order first, then parent links, then the mapping between names
// and controls.
TEST(Form1DefinitionTest, TabRunsFromTheLeftAmountToTheList) {
    std::vector<std::string_view> names;
    for (const ControlDefinition* control : form1_definition.tab_sequence()) {
        names.push_back(control->name);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "E_left_currency_value", "E_left_currency_text", "E_right_currency_text",
                         "E_right_currency_value", "E_conversie_factor", "CB_currencies"}));
    // The control active at the start must also be the first Tab stop, so renaming or reordering
    // either one means changing both.
    EXPECT_EQ(names.front(), form1_definition.active_control);
}

TEST(Form1DefinitionTest, EveryParentIsAPanelDeclaredBeforeItsControls) {
    for (std::size_t i = 0; i < form1_definition.controls.size(); ++i) {
        const ControlDefinition& control = form1_definition.controls[i];
        if (control.parent.empty()) {
            continue;
        }
        const ControlDefinition& parent = form1_definition.control(control.parent);
        EXPECT_EQ(parent.kind, ControlKind::panel) << control.name;
        // Comparing addresses stands for comparing declaration order, which holds only while
        // control() returns a reference into the controls sequence and not a copy.
        EXPECT_LT(&parent, &control) << control.name;
    }
}

TEST(Form1DefinitionTest, TheHandlersControlsAreThoseOfTheDefinition) {
    for (const Control control : {Control::E_left_currency_text, Control::E_left_currency_value,
                                  Control::E_right_currency_text, Control::E_right_currency_value,
                                  Control::E_conversie_factor, Control::CB_currencies}) {
        const std::string_view name = name_of(control);
        EXPECT_NO_THROW(form1_definition.control(name)) << name;
        // The name must lead back to the same value, so two controls sharing a name would fail
        // here.
        EXPECT_EQ(control_named(name), control);
    }
    // A name outside the handlers' set yields an empty optional, not some default control.
    EXPECT_EQ(control_named("Label1"), std::nullopt);
}

}  // namespace
}  // namespace quillet
