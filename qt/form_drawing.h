#pragma once

// Turns a window's definition (base/form_definition.h) into Qt widgets, the same way for every
// window: the one place where an entry becomes what the user sees on Linux. The definition
// says what each control is, where it stands, how it looks and behaves; what only Qt needs
// follows here from the control's kind: combo boxes whose typed text stays out of the list,
// and labels beneath the other controls of their parent, as painted text is.
//
// Where a control gets its font: its entry's, or the window's (FormDefinition::font_of),
// made by qt_font. Its colour is the one it shows (FormDefinition::colour_of).

#include <QColor>
#include <QFont>
#include <QWidget>

#include <vector>

#include "base/form_definition.h"

namespace quillet {

// The definition's colour and font on this system. A font is asked for by the face of like
// metrics that Debian's Liberation fonts (a dependency of the package) give for its pitch,
// rather than by its own face, which Linux lacks: that spares the font matcher a failed search
// on every font, a good part of the program's start-up.
QColor qt_colour(const Colour& colour);
QFont qt_font(const FontDefinition& font);

// A fixed-size window of the given type, with a title bar and, where the definition has it,
// the system menu with its close box.
Qt::WindowFlags window_flags(const FormDefinition& form, Qt::WindowType type);

// Gives the window its settings (name, caption, fixed client size, colour, font) and makes
// its controls, each named as in the definition; then sets the tab order and the active
// control, and arranges the window. Returns the controls in the definition's order.
std::vector<QWidget*> draw_form(QWidget& window, const FormDefinition& form);

// Sizes the labels that take the size of their texts and makes room for those that grow
// (FormDefinition::lay_out), as the texts stand now, and the window with them: after a text
// changed.
void arrange_form(QWidget& window, const FormDefinition& form,
                  const std::vector<QWidget*>& controls);

// Moves the window where its definition places it, as it is about to show: centred on the
// screen at each showing, or at its first (`placed` tells whether it has been).
void place_on_screen(QWidget& window, const FormDefinition& form, bool& placed);

}  // namespace quillet
