#include "qt/form_drawing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <limits>

#include "qt/toolkit.h"

namespace quillet {
namespace {

QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect qt_rect(const Place& place) {
    return {place.left, place.top, place.width, place.height};
}

Qt::Alignment qt_alignment(const ControlDefinition& entry) {
    const Qt::Alignment horizontal = entry.alignment == Alignment::right    ? Qt::AlignRight
                                     : entry.alignment == Alignment::centre ? Qt::AlignHCenter
                                                                            : Qt::AlignLeft;
    return horizontal | (entry.centred_vertically ? Qt::AlignVCenter : Qt::AlignTop);
}

QWidget* make_edit(QWidget* parent, const ControlDefinition& entry) {
    auto* field = new QLineEdit(parent);
    // Qt's default cap of 32767 characters would silently cut a long paste.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setFrame(entry.border);
    QPalette palette = field->palette();
    if (entry.colour != parent_colour) {
        palette.setColor(QPalette::Base, qt_colour(entry.colour, *parent));
    }
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::WindowText));
    field->setPalette(palette);
    return field;
}

// A list's entries as high as the definition makes them, whatever height the style would give.
class EntryHeight : public QStyledItemDelegate {
  public:
    EntryHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

QWidget* make_combo_box(QWidget* parent, const ControlDefinition& entry) {
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    // Typed text is never added to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setDuplicatesEnabled(true);
    // Typing in the text part keeps the pair on show: nothing is completed from the list, so
    // Enter there has nothing to pick.
    list->setCompleter(nullptr);
    if (entry.item_height > 0) {
        list->setItemDelegate(new EntryHeight(entry.item_height, list));
    }
    if (entry.colour != parent_colour) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, qt_colour(entry.colour, *parent));
        palette.setColor(QPalette::Button, qt_colour(entry.colour, *parent));
        list->setPalette(palette);
    }
    return list;
}

QWidget* make_label(QWidget* parent, const ControlDefinition& entry) {
    auto* label = new QLabel(qt_text(entry.caption), parent);
    label->setAlignment(qt_alignment(entry));
    label->setWordWrap(entry.word_wrap);
    if (entry.colour != parent_colour) {
        set_background(label, qt_colour(entry.colour, *parent));
    }
    return label;
}

QWidget* make_image(QWidget* parent, const ControlDefinition& entry) {
    auto* image = new QLabel(parent);
    image->setScaledContents(entry.stretch);
    return image;
}

QWidget* make_button(QWidget* parent, const ControlDefinition& entry) {
    auto* button = new QPushButton(qt_text(entry.caption), parent);
    button->setDefault(entry.default_button);
    return button;
}

QWidget* make_control(QWidget* parent, const ControlDefinition& entry) {
    switch (entry.kind) {
        case ControlKind::panel:
            return new Panel(parent, entry.bevel_outer, entry.bevel_inner,
                             qt_colour(entry.colour, *parent));
        case ControlKind::edit:
            return make_edit(parent, entry);
        case ControlKind::label:
            return make_label(parent, entry);
        case ControlKind::combo_box:
            return make_combo_box(parent, entry);
        case ControlKind::image:
            return make_image(parent, entry);
        case ControlKind::button:
            return make_button(parent, entry);
    }
    return nullptr;
}

bool overlap(const Place& a, const Place& b) {
    return qt_rect(a).intersects(qt_rect(b));
}

}  // namespace

QColor qt_colour(const Colour& colour, const QWidget& parent) {
    switch (colour.source) {
        case Colour::Source::rgb:
            return {colour.red, colour.green, colour.blue};
        case Colour::Source::button_face:
            return QApplication::palette().color(QPalette::Button);
        case Colour::Source::parent:
            break;
    }
    return parent.palette().color(QPalette::Window);
}

QFont qt_font(const FontDefinition& font) {
    return designed_font(qt_text(font.face), font.height, font.bold);
}

Qt::WindowFlags window_flags(const FormDefinition& form, Qt::WindowType type) {
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form.system_menu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

std::vector<QWidget*> draw_form(QWidget& window, const FormDefinition& form) {
    window.setObjectName(qt_text(form.name));
    window.setWindowTitle(qt_text(form.caption));
    window.setFixedSize(form.client_width, form.client_height);
    if (form.colour.source == Colour::Source::rgb) {
        set_background(&window, qt_colour(form.colour, window));
    }
    window.setFont(qt_font(form.font));

    std::vector<QWidget*> controls;
    controls.reserve(form.controls.size());
    const auto widget_named = [&](std::string_view name) -> QWidget* {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (form.controls[i].name == name) {
                return controls[i];
            }
        }
        return nullptr;
    };
    for (const ControlDefinition& entry : form.controls) {
        QWidget* parent = entry.parent.empty() ? &window : widget_named(entry.parent);
        QWidget* control = make_control(parent, entry);
        control->setObjectName(qt_text(entry.name));
        control->setGeometry(qt_rect(entry.place));
        if (!entry.font.face.empty()) {
            control->setFont(qt_font(entry.font));
        }
        if (!entry.accessible_name.empty()) {
            control->setAccessibleName(qt_text(entry.accessible_name));
        }
        controls.push_back(control);
    }

    // Labels are text painted on their parent, beneath its other controls whatever the order
    // they were declared in; an edit field that lies on a label is what the label names.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlDefinition& entry = form.controls[i];
        if (entry.kind == ControlKind::label || entry.kind == ControlKind::image) {
            continue;
        }
        controls[i]->raise();
        if (entry.kind != ControlKind::edit) {
            continue;
        }
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const ControlDefinition& other = form.controls[j];
            if (other.kind == ControlKind::label && other.parent == entry.parent &&
                overlap(other.place, entry.place)) {
                static_cast<QLabel*>(controls[j])->setBuddy(controls[i]);
                break;
            }
        }
    }

    const std::vector<const ControlDefinition*> tab_sequence = form.tab_sequence();
    for (std::size_t i = 0; i + 1 < tab_sequence.size(); ++i) {
        QWidget::setTabOrder(widget_named(tab_sequence[i]->name),
                             widget_named(tab_sequence[i + 1]->name));
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!form.controls[i].tab_stop) {
            controls[i]->setFocusPolicy(
                static_cast<Qt::FocusPolicy>(controls[i]->focusPolicy() & ~Qt::TabFocus));
        }
    }
    if (!form.active_control.empty()) {
        widget_named(form.active_control)->setFocus();
    }
    return controls;
}

}  // namespace quillet
