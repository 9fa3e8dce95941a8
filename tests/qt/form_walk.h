#pragma once

// Checks a drawn window against its form definition by what the user gets: every control of
// the definition where the definition places it, in a font of the size, weight and pitch it
// gives, in the colour it gives as the window draws it, with its caption, its text where the
// alignment puts it and the name a screen reader reads; and the window's own settings. The
// expected values come from the definition and the system's own colours, never from the
// drawing code.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <optional>
#include <string>
#include <string_view>

#include "base/form_definition.h"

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

// A colour of the definition as the system shows it.
inline QColor system_colour(const Colour& colour) {
    switch (colour.source) {
        case Colour::Source::button_face:
            return QApplication::palette().color(QPalette::Button);
        case Colour::Source::window_text:
            return QApplication::palette().color(QPalette::WindowText);
        case Colour::Source::rgb:
        case Colour::Source::parent:
            break;
    }
    return {colour.red, colour.green, colour.blue};
}

// Where a control stands in the window.
inline QRect place_in(const QWidget& window, const QWidget& widget) {
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// The pixels of the drawing that differ from the background inside an area: where text or a
// picture is drawn. Empty where nothing is.
inline QRect ink(const QImage& drawing, const QRect& area, const QColor& background) {
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (drawing.pixelColor(x, y) != background) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// The name a screen reader reads for a widget.
inline QString accessible_name(QWidget* widget) {
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget);
    return object != nullptr ? object->text(QAccessible::Name) : QString();
}

inline void compare_control(const QWidget& window, const QImage& drawing,
                            const FormDefinition& form, const ControlDefinition& entry) {
    const std::string name(entry.name);
    const char* what = name.c_str();
    auto* widget = control(window, entry.name);
    QVERIFY2(widget != nullptr, what);
    const QRect place = place_in(window, *widget);
    const QRect wanted = rect_of(form.place_in_window(entry));
    if (entry.auto_size) {
        // Its text's size, at the edge the alignment keeps, on its place's bottom.
        const QFontMetrics metrics(widget->font());
        const QString text = static_cast<QLabel*>(widget)->text();
        QVERIFY2(place.width() >= metrics.horizontalAdvance(text), what);
        QVERIFY2(place.height() >= (text.isEmpty() ? 0 : metrics.height()), what);
        QVERIFY2(place.bottom() == wanted.bottom(), what);
        QVERIFY2(entry.alignment == Alignment::right ? place.right() == wanted.right()
                                                     : place.left() == wanted.left(),
                 what);
    } else {
        QVERIFY2(place == wanted, what);
    }

    const FontDefinition font = form.font_of(entry);
    const QFontInfo realised(widget->font());
    QVERIFY2(realised.pixelSize() == font.height, what);
    QVERIFY2(realised.bold() == font.bold, what);
    QVERIFY2(realised.fixedPitch() == (font.pitch == Pitch::fixed), what);
    if (!entry.accessible_name.empty()) {
        QVERIFY2(accessible_name(widget) == qt_text(entry.accessible_name), what);
    }

    // The colour it shows, where no text covers it: inside a panel's bevels, at the far end
    // of an (empty) field, beside a label's text.
    const QColor colour = system_colour(form.colour_of(entry));
    switch (entry.kind) {
        case ControlKind::panel: {
            QVERIFY2(drawing.pixelColor(place.topLeft() + QPoint(2, 2)) == colour, what);
            // A raised bevel is light above and left, dark below and right; a lowered one the
            // other way round.
            const auto lightness = [&](QPoint at) { return drawing.pixelColor(at).lightness(); };
            const int top_left = lightness(place.topLeft()) - colour.lightness();
            const int bottom_right = lightness(place.bottomRight()) - colour.lightness();
            switch (entry.bevel_outer) {
                case Bevel::raised:
                    QVERIFY2(top_left > 0 && bottom_right < 0, what);
                    break;
                case Bevel::lowered:
                    QVERIFY2(top_left < 0 && bottom_right > 0, what);
                    break;
                case Bevel::none:
                    QVERIFY2(top_left == 0 && bottom_right == 0, what);
                    break;
            }
            break;
        }
        case ControlKind::edit: {
            const QPoint inside(place.right() - 4, place.center().y());
            QVERIFY2(drawing.pixelColor(inside) == colour, what);
            // A field without a border shows its colour up to its edge.
            const QPoint edge(place.left(), place.center().y());
            QVERIFY2((drawing.pixelColor(edge) == colour) == !entry.border, what);
            QVERIFY2(static_cast<QLineEdit*>(widget)->maxLength() >=
                         (entry.max_length > 0 ? entry.max_length : 1 << 30),
                     what);
            break;
        }
        case ControlKind::combo_box: {
            auto* list = static_cast<QComboBox*>(widget);
            QVERIFY2(drawing.pixelColor(place.right() - 24, place.center().y()) == colour, what);
            QVERIFY2(list->maxVisibleItems() == entry.drop_down_count, what);
            list->addItem("entry");
            QVERIFY2(list->view()->sizeHintForRow(0) == entry.item_height, what);
            list->clear();
            break;
        }
        case ControlKind::label: {
            auto* label = static_cast<QLabel*>(widget);
            QVERIFY2(entry.name == "L_copyright" || label->text() == qt_text(entry.caption), what);
            if (entry.colour == parent_colour || label->text().trimmed().isEmpty()) {
                break;
            }
            // Its colour, and its text where the alignment puts it: past the middle for a
            // label aligned right, before it for one aligned left; centred in its height
            // where the definition says so.
            const QRect drawn = ink(drawing, place, colour);
            QVERIFY2(!drawn.isEmpty(), what);
            QVERIFY2(drawing.pixelColor(entry.alignment == Alignment::right
                                            ? place.topLeft()
                                            : place.topRight()) == colour,
                     what);
            if (entry.alignment == Alignment::right) {
                QVERIFY2(drawn.center().x() > place.center().x(), what);
            } else if (entry.alignment == Alignment::left) {
                QVERIFY2(drawn.center().x() < place.center().x(), what);
            }
            if (entry.centred_vertically) {
                QVERIFY2(std::abs(drawn.center().y() - place.center().y()) <= 3, what);
            }
            break;
        }
        case ControlKind::image: {
            // The picture stretched to the whole box, or at its own size.
            const QRect drawn = ink(drawing, place, drawing.pixelColor(place.topLeft()));
            QVERIFY2((drawn.right() >= place.right() - 2) == entry.stretch, what);
            break;
        }
        case ControlKind::button: {
            auto* button = static_cast<QPushButton*>(widget);
            QVERIFY2(button->text() == qt_text(entry.caption), what);
            QVERIFY2(button->isDefault() == entry.default_button, what);
            break;
        }
    }
}

// The window's settings and every control of the definition, and no named control that the
// definition lacks.
inline void compare_with_definition(QWidget& window, const FormDefinition& form) {
    QCOMPARE(window.objectName(), qt_text(form.name));
    QCOMPARE(window.windowTitle(), qt_text(form.caption));
    QCOMPARE(window.minimumSize(), QSize(form.client_width, form.client_height));
    QCOMPARE(window.maximumSize(), QSize(form.client_width, form.client_height));
    const QImage drawing = window.grab().toImage();
    QCOMPARE(drawing.pixelColor(1, 1), system_colour(form.colour));
    const QFontInfo font(window.font());
    QCOMPARE(font.pixelSize(), form.font.height);
    QCOMPARE(font.bold(), form.font.bold);
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(window.windowFlags() & Qt::WindowSystemMenuHint), form.system_menu);
    QCOMPARE(bool(window.windowFlags() & Qt::WindowCloseButtonHint), form.system_menu);
    if (!form.active_control.empty()) {
        QCOMPARE(window.focusWidget(), control(window, form.active_control));
    }

    for (const ControlDefinition& entry : form.controls) {
        compare_control(window, drawing, form, entry);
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

// The names of the controls the Tab key reaches, pressed again and again from the first of
// the definition's tab sequence, once round.
inline QStringList tab_walk(QWidget& window, const FormDefinition& form) {
    QStringList walk;
    const std::vector<const ControlDefinition*> sequence = form.tab_sequence();
    if (sequence.empty()) {
        return walk;
    }
    QWidget* first = control(window, sequence.front()->name);
    first->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == first; })) {
        return walk;
    }
    do {
        walk << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != first &&
             walk.size() <= static_cast<qsizetype>(sequence.size()));
    return walk;
}

inline QStringList tab_sequence_names(const FormDefinition& form) {
    QStringList names;
    for (const ControlDefinition* entry : form.tab_sequence()) {
        names << qt_text(entry->name);
    }
    return names;
}

}  // namespace quillet::test
