#pragma once

// Turns a window's definition into Qt widgets. The definition says what each control is,
// where it stands and how it looks; what only Qt needs follows here from the control's kind:
// edit fields without Qt's length cap, combo boxes whose typed text stays out of the list,
// and labels beneath the other controls of their parent, as painted text is.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <vector>

#include "base/form_definition.h"

namespace quillet {

// The colour an entry shows on the given parent.
QColor qt_colour(const Colour& colour, const QWidget& parent);
QFont qt_font(const FontDefinition& font);

// A fixed-size window of the given type, with a title bar and, where the definition has it,
// the system menu with its close box.
Qt::WindowFlags window_flags(const FormDefinition& form, Qt::WindowType type);

// Gives the window its settings (name, caption, fixed client size, colour, font) and makes
// its controls, each named as in the definition; then sets the tab order and the active
// control. Returns the controls in the definition's order.
std::vector<QWidget*> draw_form(QWidget& window, const FormDefinition& form);

}  // namespace quillet
