/*
 * Builds the converter window from Qt widgets at fixed positions and routes their signals and
 * events to the form's handlers. Edits and list picks arrive through connections made in the
 * constructor; focus exits and key presses arrive through eventFilter. Handlers run inside
 * run_handler, which reports an Error and lets the window carry on. Texts the program writes
 * itself go through set_field_text, whose counter lets acts_on tell them from the user's typing.
 */
#include "converter/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <limits>

#include "app/error.h"
#include "app/error_report.h"
#include "app/toolkit.h"

namespace quillet {

// The routines in display.cpp that take no form dereference this pointer, so it must point to a
// window before they are called.
TForm1* Form1 = nullptr;

namespace {

// A QColor can be built before the QApplication exists, as constants at namespace scope require.
const QColor gray(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor yellow(255, 255, 0);

// Runs a handler; an error it raises is reported and stops that handler only.
template <typename Handler>
void run_handler(Handler handler) {
    // Only Error and types derived from it are caught, so handlers must raise nothing else: Qt
    // does not support exceptions passing through its signal and event delivery.
    try {
        handler();
    } catch (const Error& error) {
        show_handler_error(error);
    }
}

// The parent widget owns the new field and deletes it, so callers keep the pointer without freeing
// it.
QLineEdit* edit_field(QWidget* parent, const char* name, QRect geometry, const QColor& color,
                      const QFont& font, const char* accessible_name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(font);
    field->setAccessibleName(accessible_name);
    // Qt's default cap of 32767 characters would silently cut a long paste.
    field->setMaxLength(std::numeric_limits<int>::max());
    // This is a copy; the colours take effect only when setPalette hands it back.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::WindowText));
    field->setPalette(palette);
    return field;
}

// Callers give the horizontal alignment only; vertical centring is added here.
QLabel* band_label(QWidget* parent, const char* name, const char* caption, QRect geometry,
                   Qt::Alignment alignment) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(designed_font("MS Sans Serif", 16, true));
    label->setAlignment(alignment | Qt::AlignVCenter);
    set_background(label, yellow);
    return label;
}

QLabel* footer_label(QWidget* parent, const char* name, const char* caption, QRect geometry,
                     Qt::Alignment alignment) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(designed_font("Small Fonts", 7));
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

}  // namespace

// CustomizeWindowHint drops Qt's default title bar buttons, leaving the title, system menu and
// close button that are named here. There is no maximise button, in keeping with the fixed size.
// Parents are created before their children, and signals are connected after the controls exist.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form1");
    setWindowTitle("Quillet");
    setFixedSize(398, 225);
    set_background(this, gray);
    setFont(designed_font("MS Sans Serif", 11));

    const QFont name_font = designed_font("MS Sans Serif", 16, true);
    const QFont number_font = designed_font("System", 11, true);

    L_copyright =
        footer_label(this, "L_copyright", "runtime", QRect(360, 216, 26, 8), Qt::AlignRight);
    Label3 = footer_label(this, "Label3", "1998/ rev. 1.0", QRect(0, 217, 44, 8), Qt::AlignLeft);

    Panel3 = new Panel(this, Panel::Bevel::raised, Panel::Bevel::none,
                       QApplication::palette().color(QPalette::Button));
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(20, 16, 369, 133);

    // Positions are relative to the parent: Panel1 at 8, 8 inside Panel3 at 20, 16 lands at 28, 24
    // in the window.
    Panel1 = new Panel(Panel3, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 113, 113);
    E_left_currency_text = edit_field(Panel1, "E_left_currency_text", QRect(4, 16, 101, 28), silver,
                                      name_font, "Left currency");
    E_left_currency_value = edit_field(Panel1, "E_left_currency_value", QRect(4, 72, 101, 24),
                                       silver, number_font, "Left amount");

    Panel2 = new Panel(Panel3, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(236, 8, 121, 113);
    E_right_currency_text = edit_field(Panel2, "E_right_currency_text", QRect(8, 16, 105, 28),
                                       silver, name_font, "Right currency");
    E_right_currency_value = edit_field(Panel2, "E_right_currency_value", QRect(8, 72, 105, 24),
                                        silver, number_font, "Right amount");

    Label1 = band_label(Panel3, "Label1", "  x", QRect(128, 80, 57, 25), Qt::AlignLeft);
    // Label1 spans x 128 to 185 and this label 168 to 231, so they overlap by 17 pixels and form
    // one unbroken band.
    Label2 = band_label(Panel3, "Label2", "   ------>", QRect(168, 80, 63, 25), Qt::AlignRight);
    Label2->setWordWrap(true);
    // The factor field lies on the yellow band where the two labels meet.
    E_conversie_factor = edit_field(Panel3, "E_conversie_factor", QRect(152, 85, 57, 20), yellow,
                                    number_font, "Conversion factor");
    E_conversie_factor->setFrame(false);
    // Siblings share the same area, so the field must be on top: it spans x 152 to 209, across
    // both labels.
    E_conversie_factor->raise();
    Label1->setBuddy(E_conversie_factor);

    Panel4 = new Panel(this, Panel::Bevel::none, Panel::Bevel::none, gray);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(20, 168, 357, 37);
    CB_currencies = new QComboBox(Panel4);
    CB_currencies->setObjectName("CB_currencies");
    CB_currencies->setGeometry(56, 8, 241, 21);
    // Must precede the connection to lineEdit() below, which is null while a combo box is not
    // editable.
    CB_currencies->setEditable(true);
    // Typed text is never added to the list.
    CB_currencies->setInsertPolicy(QComboBox::NoInsert);
    CB_currencies->setDuplicatesEnabled(true);
    CB_currencies->setFont(designed_font("Courier", 11));
    CB_currencies->setAccessibleName("Currency pairs");
    {
        QPalette palette = CB_currencies->palette();
        palette.setColor(QPalette::Base, silver);
        palette.setColor(QPalette::Button, silver);
        CB_currencies->setPalette(palette);
    }

    // Each call places its second widget after its first, so the pairs must be chained in this
    // order. The round starts at the left amount, which also gets the initial focus.
    setTabOrder(E_left_currency_value, E_left_currency_text);
    setTabOrder(E_left_currency_text, E_right_currency_text);
    setTabOrder(E_right_currency_text, E_right_currency_value);
    setTabOrder(E_right_currency_value, E_conversie_factor);
    setTabOrder(E_conversie_factor, CB_currencies);

    // Change events: a text set by the program runs them too, inside the setting call.
    connect(E_left_currency_text, &QLineEdit::textChanged, this,
            [this] { run_handler([&] { E_left_currency_textChange(E_left_currency_text); }); });
    connect(E_right_currency_text, &QLineEdit::textChanged, this,
            [this] { run_handler([&] { E_right_currency_textChange(E_right_currency_text); }); });
    connect(E_conversie_factor, &QLineEdit::textChanged, this,
            [this] { run_handler([&] { E_conversie_factorChange(E_conversie_factor); }); });
    connect(E_left_currency_value, &QLineEdit::textChanged, this,
            [this] { run_handler([&] { E_left_currency_valueChange(E_left_currency_value); }); });
    connect(E_right_currency_value, &QLineEdit::textChanged, this,
            [this] { run_handler([&] { E_right_currency_valueChange(E_right_currency_value); }); });
    // The list's change event comes from the user only: a pick, or an edit of its text.
    connect(CB_currencies, &QComboBox::activated, this, [this](int index) {
        // Stored before the handler runs, so that the handler can tell a pick from typed text,
        // which empties picked_entry_ first.
        picked_entry_ = index;
        run_handler([&] { CB_currenciesChange(CB_currencies); });
    });
    connect(CB_currencies->lineEdit(), &QLineEdit::textEdited, this, [this] {
        picked_entry_.reset();
        run_handler([&] { CB_currenciesChange(CB_currencies); });
    });

    E_left_currency_text->installEventFilter(this);
    E_right_currency_text->installEventFilter(this);
    // Key preview: the window sees every key before the control with the focus does.
    qApp->installEventFilter(this);

    // The window is not shown yet; Qt remembers this choice and gives the field the focus once the
    // window becomes active.
    E_left_currency_value->setFocus();
}

// qApp is null when the application object has gone before the window.
TForm1::~TForm1() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

// A counter, not a flag, because textChanged runs inside setText and its handler may write another
// field: the count then goes 1, 2, 1, and the outer write is still marked. The connected handlers
// run in run_handler, so an Error from one does not skip the decrement.
void TForm1::set_field_text(QLineEdit* field, const QString& text) {
    ++program_writes_;
    field->setText(text);
    --program_writes_;
}

// During set_field_text the count is at least 1, so this is false for the resulting change even
// when the field has the focus.
bool TForm1::acts_on(const QLineEdit* field) const {
    return program_writes_ == 0 && active_control(this) == field;
}

// Qt delivers the event already accepted, so the window closes unless FormClose ignores it.
void TForm1::closeEvent(QCloseEvent* event) {
    run_handler([&] { FormClose(this, event); });
}

// Installed on qApp, this sees events for objects all over the application, so each branch first
// narrows them to this window's own controls. Returning true swallows an event; false lets it go
// on to its target.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == E_left_currency_text || watched == E_right_currency_text)) {
        // An exit is the focus moving to another control of this window; the window itself
        // losing the activation, or a popup menu opening, is none.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Null, or the field itself, means no other control of this window has taken over, so no
        // exit handler runs. Neither does one once ending_ is set.
        QWidget* receiving = active_control(this);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            receiving != nullptr && receiving != watched && !ending_) {
            if (watched == E_left_currency_text) {
                run_handler([&] { E_left_currency_textExit(watched); });
            } else {
                run_handler([&] { E_right_currency_textExit(watched); });
            }
        }
        // The field still needs the event for its own focus handling.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The key travels up the parents when a control ignores it; take it once, where it
        // was first delivered.
        QWidget* first = active_control(this) != nullptr ? active_control(this) : this;
        if (widget != nullptr && widget == first && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Qt's codes for digits (48 to 57) and letters (65 to 90) equal the Windows
            // virtual-key codes and pass unchanged; other keys become 0. Qt gives A as 65 with or
            // without Shift, so the modifiers are passed separately.
            const int virtual_key = (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) ||
                                            (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
                                        ? key->key()
                                        : 0;
            // Stays false when the handler raises an Error, so the key then goes on to the
            // control.
            bool used = false;
            run_handler([&] { used = FormKeyDown(this, virtual_key, key->modifiers()); });
            return used;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
