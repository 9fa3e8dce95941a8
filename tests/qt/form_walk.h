#pragma once

// Checks a drawn window against its form definition, control by control: the kind of widget,
// its parent, place and size, font, colours, caption, alignment, settings, accessible name and
// whether Tab stops at it; and the window's own settings. The expected values come from the
// definition alone, never from the front-end's code.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <string_view>

#include "base/form_definition.h"
#include "qt/toolkit.h"

namespace quillet::test {

inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's control of that name.
template <class Widget = QWidget>
Widget* control(const QWidget& window, std::string_view name) {
    return window.findChild<Widget*>(qt_text(name));
}

inline QRect rect_of(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

// The colour the definition asks for, where it asks for one of its own.
inline QColor expected_colour(const Colour& colour) {
    if (colour.source == Colour::Source::button_face) {
        return QApplication::palette().color(QPalette::Button);
    }
    return {colour.red, colour.green, colour.blue};
}

inline void compare_font(const QFont& font, const FontDefinition& expected, const char* name) {
    const QString face = qt_text(expected.face);
    // Where a face is missing, the substitute the program installs stands for it.
    const QString family = QFont::substitutes(face).value(0, face);
    QVERIFY2(font.family() == family, name);
    QVERIFY2(font.pixelSize() == expected.height, name);
    QVERIFY2(font.bold() == expected.bold, name);
}

inline void compare_control(const QWidget& window, const FormDefinition& form,
                            const ControlDefinition& entry) {
    const QByteArray name =
        QByteArray(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    const char* what = name.constData();
    auto* widget = control(window, entry.name);
    QVERIFY2(widget != nullptr, what);
    const QString parent = qt_text(entry.parent.empty() ? form.name : entry.parent);
    QVERIFY2(widget->parentWidget()->objectName() == parent, what);
    QVERIFY2(widget->geometry() == rect_of(entry.place), what);
    QVERIFY2(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()) ==
                 rect_of(form.place_in_window(entry)),
             what);
    compare_font(widget->font(), form.font_of(entry), what);
    QVERIFY2(widget->accessibleName() == qt_text(entry.accessible_name), what);
    QVERIFY2(bool(widget->focusPolicy() & Qt::TabFocus) == entry.tab_stop, what);

    const bool own_colour = entry.colour != parent_colour;
    switch (entry.kind) {
        case ControlKind::panel: {
            auto* panel = qobject_cast<Panel*>(widget);
            QVERIFY2(panel != nullptr, what);
            QVERIFY2(panel->outer() == entry.bevel_outer, what);
            QVERIFY2(panel->inner() == entry.bevel_inner, what);
            if (own_colour) {
                QVERIFY2(panel->palette().color(QPalette::Window) == expected_colour(entry.colour),
                         what);
            }
            break;
        }
        case ControlKind::edit: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            QVERIFY2(edit != nullptr, what);
            QVERIFY2(edit->hasFrame() == entry.border, what);
            if (own_colour) {
                QVERIFY2(edit->palette().color(QPalette::Base) == expected_colour(entry.colour),
                         what);
            }
            // The text in the window-text colour.
            QVERIFY2(edit->palette().color(QPalette::Text) ==
                         QApplication::palette().color(QPalette::WindowText),
                     what);
            break;
        }
        case ControlKind::label: {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY2(label != nullptr, what);
            QVERIFY2(label->text() == qt_text(entry.caption), what);
            QVERIFY2(label->wordWrap() == entry.word_wrap, what);
            const Qt::Alignment horizontal = entry.alignment == Alignment::right ? Qt::AlignRight
                                             : entry.alignment == Alignment::centre
                                                 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
            QVERIFY2((label->alignment() & Qt::AlignHorizontal_Mask) == horizontal, what);
            QVERIFY2((label->alignment() & Qt::AlignVertical_Mask) ==
                         (entry.centred_vertically ? Qt::AlignVCenter : Qt::AlignTop),
                     what);
            // Without a colour of its own, the label shows its parent through.
            QVERIFY2(label->autoFillBackground() == own_colour, what);
            if (own_colour) {
                QVERIFY2(label->palette().color(QPalette::Window) == expected_colour(entry.colour),
                         what);
            }
            break;
        }
        case ControlKind::combo_box: {
            auto* list = qobject_cast<QComboBox*>(widget);
            QVERIFY2(list != nullptr, what);
            QVERIFY2(list->isEditable(), what);
            if (entry.item_height > 0) {
                QVERIFY2(list->itemDelegate()->sizeHint({}, {}).height() == entry.item_height,
                         what);
            }
            if (own_colour) {
                QVERIFY2(list->palette().color(QPalette::Base) == expected_colour(entry.colour),
                         what);
            }
            break;
        }
        case ControlKind::image: {
            auto* image = qobject_cast<QLabel*>(widget);
            QVERIFY2(image != nullptr, what);
            QVERIFY2(image->hasScaledContents() == entry.stretch, what);
            break;
        }
        case ControlKind::button: {
            auto* button = qobject_cast<QPushButton*>(widget);
            QVERIFY2(button != nullptr, what);
            QVERIFY2(button->text() == qt_text(entry.caption), what);
            QVERIFY2(button->isDefault() == entry.default_button, what);
            break;
        }
    }
}

// The window's settings and every control of the definition, and no named control that the
// definition lacks.
inline void compare_with_definition(const QWidget& window, const FormDefinition& form) {
    QCOMPARE(window.objectName(), qt_text(form.name));
    QCOMPARE(window.windowTitle(), qt_text(form.caption));
    QCOMPARE(window.minimumSize(), QSize(form.client_width, form.client_height));
    QCOMPARE(window.maximumSize(), QSize(form.client_width, form.client_height));
    if (form.colour.source == Colour::Source::rgb) {
        QCOMPARE(window.palette().color(QPalette::Window), expected_colour(form.colour));
    }
    compare_font(window.font(), form.font, "the window");
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(window.windowFlags() & Qt::WindowSystemMenuHint), form.system_menu);
    QCOMPARE(bool(window.windowFlags() & Qt::WindowCloseButtonHint), form.system_menu);
    if (!form.active_control.empty()) {
        QCOMPARE(window.focusWidget(), control(window, form.active_control));
    }

    for (const ControlDefinition& entry : form.controls) {
        compare_control(window, form, entry);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_")) {
            const std::string name = widget->objectName().toStdString();
            bool defined = false;
            for (const ControlDefinition& entry : form.controls) {
                defined = defined || entry.name == name;
            }
            QVERIFY2(defined, name.c_str());
        }
    }
}

// The names of the controls Tab visits, in the order of the window's focus chain, starting
// from the first control of the definition's tab sequence.
inline QStringList tab_chain(const QWidget& window, const FormDefinition& form) {
    QStringList chain;
    const std::vector<const ControlDefinition*> sequence = form.tab_sequence();
    if (sequence.empty()) {
        return chain;
    }
    QWidget* first = control(window, sequence.front()->name);
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(&window) && !widget->objectName().isEmpty()) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && widget != nullptr);
    return chain;
}

inline QStringList tab_sequence_names(const FormDefinition& form) {
    QStringList names;
    for (const ControlDefinition* entry : form.tab_sequence()) {
        names << qt_text(entry->name);
    }
    return names;
}

}  // namespace quillet::test
