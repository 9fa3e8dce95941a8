// What Qt delivers to the converter: real key clicks and pastes, the caret after the program's
// own writes, focus moves that are exits, the list's pick against an edit of its text, key
// preview for Alt+X, and the close event. The handlers' logic itself is tested in the core
// suite through a fake window.

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "base/locations.h"
#include "converter/amounts.h"
#include "converter/display.h"
#include "converter/event_cases.h"
#include "converter/form1_definition.h"
#include "qt/toolkit.h"
#include "qt/window_fixture.h"
#include "table/currency_table.h"
#include "table/current_record.h"

using namespace quillet;
using quillet::test::record;
using quillet::test::Window;

namespace {

// Gives a field the focus as a click would, and waits until it has it.
bool focus(QWidget* field) {
    // The mouse reason matters: a line edit selects its whole text when Tab brings the focus,
    // which would change what the next key does. With this reason a caller that needs a selection
    // makes it itself.
    field->setFocus(Qt::MouseFocusReason);
    // Runs the event loop until the focus has arrived, so the exit handling of the field left
    // before is done when this returns true. On a timeout it returns false, which callers turn
    // into a failure with QVERIFY.
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == field; });
}

// Replaces a field's whole text by typing, as a person does: select all, then type.
void type_over(QLineEdit* field, const QString& text) {
    // A failed QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test goes on with its next line.
    QVERIFY(focus(field));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // With an empty text keyClicks would send no key and the selected text would stay, so
    // Backspace deletes the selection instead.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        // The text grows key by key, and the field reports a change after each: typing "12" over
        // "7" shows the program "1" and then "12".
        QTest::keyClicks(field, text);
    }
}

// Replaces the whole text in one change, so the program sees the complete new text at once and
// none of the partial texts that type_over produces. Overwrites the clipboard and does not restore
// it.
void paste_over(QLineEdit* field, const QString& text) {
    QVERIFY(focus(field));
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Types characters that no key of a test keyboard has, as an input method delivers them.
void type_characters(QWidget* field, const QString& text) {
    // The key code is 0 and only the event's text carries the characters. The whole string arrives
    // in a single event, at the caret, and sendEvent delivers it straight to the field before
    // returning.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// Drops text on a field with the mouse, at the start of its text, as from another program:
// the focus stays where it is.
void drop_at_start(QLineEdit* field, const QString& text) {
    // The three events hold only a pointer to this object, so it has to outlive the last of them.
    QMimeData data;
    data.setText(text);
    // Three pixels from the left edge at half height lies before the middle of the first
    // character, so the text goes in at position 0.
    const QPointF at(3, field->height() / 2.0);
    // The order enter, move, drop is that of a real drag; the field decides on the first two
    // whether it accepts the data.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}

// Sends the key to whichever widget has the focus, so that the window has to catch it on its way
// there. Some widget must have the focus already.
void key_to_window(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

// Builds a table of two records. The first is the current one at the start and carries the factor
// under test; the second gives the list a pair to step to and shows what a save does to a record
// nobody edited: its "3" comes back as " 3.00000000000000E+0000".
std::string pair_with_factor(const std::string& factor) {
    return record("EUR", "USD", factor) + record("GBP", "JPY", "3");
}

}  // namespace

// QtTest runs the private slots in the order of their declaration, and a slot whose name ends in
// _data fills the rows for the slot it is named after. The tests look at three places: the text in
// the fields, the program's global values such as current_record and conversie_factor, and the
// table file through Window::table(). Each test builds its own Window from a table text, so none
// relies on the table another one left behind.
class Form1EventsTest : public QObject {
    Q_OBJECT

  private slots:
    void leftAmountConverts_data();
    void leftAmountConverts();
    void invalidAmountTurnsIntoZero_data();
    void invalidAmountTurnsIntoZero();
    void rightAmountConvertsBack_data();
    void rightAmountConvertsBack();
    void pickingAPairSavesAndSwitches();
    void listTextEditKeepsThePair();
    void leavingANameFieldSavesAndRefills();
    void redisplayNeverReplacesTheFactor();
    void altX_data();
    void altX();
    void closingSavesOnce();
    void numbersTooLargeAreRefused_data();
    void numbersTooLargeAreRefused();
    void pastedLineBreaksKeepTheFileWellFormed();
    void typingAtStartReplacesTheAmount();
    void programWritesShowTheStartOfTheText();
    void listTextIsNotCompletedAndEnterPicksNothing();
    void nameFieldsTakeOnlyWhatTheTableCanHold_data();
    void nameFieldsTakeOnlyWhatTheTableCanHold();
    void listShowsTheTableAsItIsBeforeItStepsOrOpens();
    void altXWithTheListOpen();
    void undoGivesBackTheFactorShown();
    void dropsWithoutTheFocusAreTheUsers();
    void menuFromItsKeysAndARightClick();
    void shortcutsWorkFromAnyField_data();
    void shortcutsWorkFromAnyField();
    void removingAsksAndCancelKeeps();
    void userGuideShowsTheDocumentWhole();
};

void Form1EventsTest::leftAmountConverts_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left_shown");
    QTest::addColumn<QString>("right_shown");
    // The values must be streamed in the order of the columns above, and QFETCH must ask for the
    // same names and types; QtTest checks this only while running.
    for (const test::LeftTypedCase& c : test::left_typed_cases) {
        QTest::newRow(c.name) << c.factor << c.typed << c.left_shown << c.right_shown;
    }
}

void Form1EventsTest::leftAmountConverts() {
    QFETCH(QString, factor);
    QFETCH(QString, typed);
    QFETCH(QString, left_shown);
    QFETCH(QString, right_shown);
    Window w(pair_with_factor(factor.toStdString()));
    QVERIFY(w.show());
    type_over(w.field("E_left_currency_value"), typed);
    QCOMPARE(w.field("E_left_currency_value")->text(), left_shown);
    QCOMPARE(w.field("E_right_currency_value")->text(), right_shown);
    // An accepted amount must not bring up any dialog, which the compares of the texts alone would
    // not show.
    QVERIFY(w.shown_dialogs.isEmpty());
}

void Form1EventsTest::invalidAmountTurnsIntoZero_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    for (const test::InvalidAmountCase& c : test::invalid_amount_cases) {
        QTest::newRow(c.name) << c.text << c.pasted;
    }
}

void Form1EventsTest::invalidAmountTurnsIntoZero() {
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    // Starts from amounts that are not zero, 7 and 14.000, so that the zeros checked below can
    // only come from the invalid text.
    type_over(w.field("E_left_currency_value"), "7");
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    14.000"));
    if (pasted) {
        paste_over(w.field("E_left_currency_value"), text);
    } else {
        type_over(w.field("E_left_currency_value"), text);
    }
    // The field being edited gets a bare "0", while the other side gets the padded form with three
    // decimals.
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("0"));
    QCOMPARE(left_currency_value, 0.0);
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    0.000"));
}

void Form1EventsTest::rightAmountConvertsBack_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left_shown");
    QTest::addColumn<double>("left_value");
    for (const test::RightTypedCase& c : test::right_typed_cases) {
        QTest::newRow(c.name) << c.factor << c.typed << c.left_shown << c.left_value;
    }
}

void Form1EventsTest::rightAmountConvertsBack() {
    QFETCH(QString, factor);
    QFETCH(QString, typed);
    QFETCH(QString, left_shown);
    QFETCH(double, left_value);
    Window w(pair_with_factor(factor.toStdString()));
    QVERIFY(w.show());
    // Puts a known amount on the left first, so that a left value which the right amount failed to
    // change would be noticed.
    type_over(w.field("E_left_currency_value"), "7");
    type_over(w.field("E_right_currency_value"), typed);
    QCOMPARE(w.field("E_left_currency_value")->text(), left_shown);
    // QCOMPARE on doubles allows a relative difference of about 1e-12, which absorbs the rounding
    // of a division but not a value taken from a shortened display.
    QCOMPARE(left_currency_value, left_value);
    // The converted-back amount must not cause the field the user types in to be written anew.
    QCOMPARE(w.field("E_right_currency_value")->text(), typed);
    // Whatever the factor, typing the left amount still converts to the right.
    type_over(w.field("E_left_currency_value"), "3");
    // The expected value is computed from the row's factor, so a row with factor 0 expects 0 here.
    QCOMPARE(right_currency_value, 3 * factor.toDouble());
}

void Form1EventsTest::pickingAPairSavesAndSwitches() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    // Edits an amount, a name and the factor of pair 1 before the list moves on; the name and the
    // factor must reach the table under record 1, not under the pair picked.
    type_over(w.field("E_left_currency_value"), "2");
    type_over(w.field("E_right_currency_text"), "Dollar");
    type_over(w.field("E_conversie_factor"), "1.25");
    QVERIFY(focus(w.list()));
    QTest::keyClick(w.list(), Qt::Key_Down);

    QCOMPARE(current_record, 2);
    // A save writes the whole table in its own number format, so the untouched second record
    // changes from "3" to the long form as well.
    QCOMPARE(w.table(), record("EUR", "Dollar", " 1.25000000000000E+0000") +
                            record("GBP", "JPY", " 3.00000000000000E+0000"));
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("GBP"));
    QCOMPARE(w.field("E_conversie_factor")->text(), QString("3.00000"));
    // The left amount stays and is converted with the new factor.
    QCOMPARE(left_currency_value, 2.0);
    // 2 times the new pair's factor 3 gives 6.000; with the typed factor 1.25 it would have been
    // 2.500.
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    6.000"));
}

void Form1EventsTest::listTextEditKeepsThePair() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    QVERIFY(focus(w.list()));
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(current_record, 2);
    // Changes the factor of pair 2 and leaves it unsaved, so that a reload of the pair by the list
    // below would show as a factor of 3 again.
    type_over(w.field("E_conversie_factor"), "4");

    QVERIFY(focus(w.list()));
    // The text matches no pair. Return then must neither pick one nor reset the fields.
    QTest::keyClicks(w.list(), "xy");
    QTest::keyClick(w.list(), Qt::Key_Return);
    QCOMPARE(current_record, 2);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("GBP"));
    QCOMPARE(conversie_factor, 4.0);
    // An editable combo box by default adds the typed text as a new item on Return; a count of 2
    // shows that this does not happen.
    QCOMPARE(w.list()->count(), 2);
    // The edit was saved like any other change of the list.
    QCOMPARE(w.table(), record("EUR", "USD", " 2.00000000000000E+0000") +
                            record("GBP", "JPY", " 4.00000000000000E+0000"));
}

void Form1EventsTest::leavingANameFieldSavesAndRefills() {
    // A third pair puts the edited one in the middle, so a save that touched the wrong neighbour
    // would show on either side.
    Window w(pair_with_factor("2") + record("CHF", "SEK", "5"));
    QVERIFY(w.show());
    QVERIFY(focus(w.list()));
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(current_record, 2);

    type_over(w.field("E_left_currency_text"), "Pound");
    // Taken after the typing and just before Tab, because moving the focus between the fields
    // earlier may have saved already. The difference then belongs to this one exit.
    const int saves = w.saves();
    // Emptying the list for a refill removes its rows in one step, so one rowsRemoved signal
    // stands for one refill.
    QSignalSpy refills(w.list()->model(), &QAbstractItemModel::rowsRemoved);
    QTest::keyClick(w.field("E_left_currency_text"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), w.field("E_right_currency_text"));
    // One exit: one save, one refill of the list.
    QCOMPARE(w.saves() - saves, 1);
    QCOMPARE(refills.count(), 1);

    QCOMPARE(w.table(), record("EUR", "USD", " 2.00000000000000E+0000") +
                            record("Pound", "JPY", " 3.00000000000000E+0000") +
                            record("CHF", "SEK", " 5.00000000000000E+0000"));
    // List items count from 0 and records from 1, so item 1 is record 2. The left name is padded
    // with blanks so that the arrows line up: "Pound" gets four after it, a name of three letters
    // gets six.
    QCOMPARE(w.list()->itemText(1), QString(" Pound    <--> JPY          "));
    // After a refill the list shows its prompt instead of the pair, although the pair stays
    // current, as the next line checks.
    QCOMPARE(w.list()->currentText(), QString("Click to choose currencies"));
    QCOMPARE(current_record, 2);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("Pound"));
    QCOMPARE(w.field("E_conversie_factor")->text(), QString("3.00000"));
}

void Form1EventsTest::redisplayNeverReplacesTheFactor() {
    Window w(pair_with_factor("1234.56"));
    QVERIFY(w.show());
    type_over(w.field("E_left_currency_value"), "1");
    // Only the exit from a name field refills the list and rewrites the other fields, so the focus
    // has to pass through this one first.
    QVERIFY(focus(w.field("E_left_currency_text")));
    // The refill after leaving the name field writes "1235" into the factor field, which
    // already has the focus; that redisplay must not become the factor.
    QVERIFY(focus(w.field("E_conversie_factor")));
    QCOMPARE(w.field("E_conversie_factor")->text(), QString(" 1235"));
    // The display rounds 1234.56 to 1235. Had the field's text been read back, this would be 1235,
    // far outside the tolerance of QCOMPARE.
    QCOMPARE(conversie_factor, 1234.56);
    QCOMPARE(left_currency_value, 1.0);
    // Ending the program is the last occasion for a save. One made here would turn "1234.56" into
    // " 1.23456000000000E+0003", which the compare below would catch.
    key_to_window(Qt::Key_X, Qt::AltModifier);
    // Nothing edited, nothing written: the factor keeps every digit the file gave it.
    QCOMPARE(w.table(), pair_with_factor("1234.56"));
}

void Form1EventsTest::altX_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ends");
    for (const test::AltXCase& c : test::alt_x_cases) {
        // The set starts empty, and a flag is set for each key held in the case. The rows carry it
        // as an int, which altX() turns back into modifiers.
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ShiftModifier, c.shift.shift);
        modifiers.setFlag(Qt::AltModifier, c.shift.alt);
        modifiers.setFlag(Qt::ControlModifier, c.shift.ctrl);
        QTest::newRow(c.name) << int(modifiers) << c.ends;
    }
}

void Form1EventsTest::altX() {
    QFETCH(int, modifiers);
    QFETCH(bool, ends);
    const std::string before = pair_with_factor("2");
    Window w(before);
    QVERIFY(w.show());
    type_over(w.field("E_conversie_factor"), "3");
    // Moving from the factor to a name field does not save by itself; the rows that do not end the
    // program rely on this, since they expect the table unchanged.
    QVERIFY(focus(w.field("E_right_currency_text")));
    key_to_window(Qt::Key_X, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.form->ending(), ends);
    // The factor typed is saved when the program ends, and only then.
    QCOMPARE(w.table() != before, ends);
}

void Form1EventsTest::closingSavesOnce() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    // The focus stays in the name field, so no exit has saved the new name; closing itself has to
    // do it.
    type_over(w.field("E_left_currency_text"), "Euro");
    QVERIFY(w.window.close());
    QVERIFY(w.form->ending());
    QCOMPARE(w.table(), record("Euro", "USD", " 2.00000000000000E+0000") +
                            record("GBP", "JPY", " 3.00000000000000E+0000"));

    // Quitting asks the window to close once more; that must not write the table again.
    w.write_table("marker");
    // Hands the second close event directly to the form. It must still answer true, or the program
    // could not quit, and "marker" would be gone after any write.
    QVERIFY(w.form->handle({.kind = WindowEvent::Kind::close}));
    QCOMPARE(w.table(), std::string("marker"));
}

void Form1EventsTest::numbersTooLargeAreRefused_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("right_shown");
    QTest::addColumn<QString>("factor_shown");
    for (const test::TooLargeCase& c : test::too_large_cases) {
        // The field is passed by its name as text, because Window::field looks the control up by
        // name.
        QTest::newRow(c.name) << c.factor << test::qt_text(name_of(c.field)) << c.pasted
                              << c.right_shown << c.factor_shown;
    }
}

void Form1EventsTest::numbersTooLargeAreRefused() {
    QFETCH(QString, factor);
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, right_shown);
    QFETCH(QString, factor_shown);
    Window w(pair_with_factor(factor.toStdString()));
    QVERIFY(w.show());
    type_over(w.field("E_left_currency_value"), "3");
    // The values are noted after typing 3, so they hold 3 and 3 times the factor; the refused
    // number must leave all three as they are.
    const double left = left_currency_value;
    const double right = right_currency_value;
    const double factor_before = conversie_factor;

    // Pasted, not typed: typing a long number would pass through shorter ones that are small
    // enough to be accepted and would change the values on the way.
    paste_over(w.field(field.toStdString()), pasted);
    QCOMPARE(w.shown_dialogs, QStringList{"warning"});
    QCOMPARE(left_currency_value, left);
    QCOMPARE(right_currency_value, right);
    QCOMPARE(conversie_factor, factor_before);
    // "3" was typed but "    3.000" is shown: the refusal puts the fields back from the values
    // kept, not from the earlier text.
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("    3.000"));
    QCOMPARE(w.field("E_right_currency_value")->text(), right_shown);
    QCOMPARE(w.field("E_conversie_factor")->text(), factor_shown);
}

void Form1EventsTest::pastedLineBreaksKeepTheFileWellFormed() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    paste_over(w.field("E_left_currency_text"), QString("New\nYork\r\x1A$"));
    // Leaving the name field is what saves the name.
    QTest::keyClick(w.field("E_left_currency_text"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), w.field("E_right_currency_text"));

    // Still two records of four lines; the name holds no line end and no byte 26.
    const std::string table = w.table();
    // The first name starts at offset 14 of the file and runs to the next line end. A line break
    // kept from the paste would cut it short and show up as an extra line in the record.
    const std::string first_name = table.substr(14, table.find("\r\n", 14) - 14);
    QCOMPARE(first_name.find_first_of("\r\n\x1A"), std::string::npos);
    QCOMPARE(first_name.substr(0, 3), std::string("New"));
    // Reads the file back the way the program does; a stray line end would shift the lines of the
    // records after it and byte 26 could cut the file off.
    load_currency_table();
    QCOMPARE(record_count, 2);
    // Uses the name as found in the file, so this test does not fix which characters stand in for
    // the line breaks.
    QCOMPARE(w.table(), record(first_name, "USD", " 2.00000000000000E+0000") +
                            record("GBP", "JPY", " 3.00000000000000E+0000"));
}

void Form1EventsTest::typingAtStartReplacesTheAmount() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    QCOMPARE(QApplication::focusWidget(), w.field("E_left_currency_value"));
    // The amount has to be selected at the start; otherwise the 5 would be inserted into "
    // 0.000" instead of replacing it.
    QCOMPARE(w.field("E_left_currency_value")->selectedText(), QString("    0.000"));
    QTest::keyClick(w.field("E_left_currency_value"), Qt::Key_5);
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("5"));
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    10.000"));
}

void Form1EventsTest::programWritesShowTheStartOfTheText() {
    Window w(record("Deutsche Mark", "Vereinigtes Koenigreich", "2") + record("A", "B", "1"));
    QVERIFY(w.show());
    type_over(w.field("E_left_currency_value"), "123456789012345678");
    // Leaving a name field writes every field anew.
    QVERIFY(focus(w.field("E_left_currency_text")));
    QVERIFY(focus(w.field("E_right_currency_value")));
    // A double near this size can only hold multiples of 16, so the typed ...678 becomes ...680.
    // Doubled by the factor 2 it gives the right amount exactly.
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("123456789012345680.000"));
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("246913578024691360.000"));
    for (QLineEdit* field : {w.field("E_left_currency_text"), w.field("E_right_currency_text"),
                             w.field("E_left_currency_value"), w.field("E_right_currency_value")}) {
        // The caret at the start keeps the start of the text in view.
        QCOMPARE(field->cursorPosition(), 0);
        // Makes sure the caret check means something: in a text that fits the field, the start
        // would be in view wherever the caret stood.
        QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) > field->width());
    }
}

void Form1EventsTest::listTextIsNotCompletedAndEnterPicksNothing() {
    // The third pair's line in the list starts with " N", the text typed below, so completion
    // would have something to offer.
    Window w(pair_with_factor("2") + record("NLG", "EUR", "0.45"));
    QVERIFY(w.show());
    QVERIFY(focus(w.list()));
    QTest::keyClick(w.list()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.list(), " N");
    // An editable combo box by default completes the text to the first item that fits, here the
    // NLG line; Return would then pick record 3.
    QCOMPARE(w.list()->currentText(), QString(" N"));
    QTest::keyClick(w.list(), Qt::Key_Return);
    QCOMPARE(current_record, 1);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("EUR"));
    QCOMPARE(w.list()->currentText(), QString(" N"));
}

// Each row gives what is entered into a field holding "GBP", by paste or by key, what must remain,
// and whether a character was refused. Line ends and byte 26 become one blank each without
// counting as refused.
void Form1EventsTest::nameFieldsTakeOnlyWhatTheTableCanHold_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    QTest::newRow("combining accent composes")
        << QString::fromUtf8("Cafe\u0301") << true << QString::fromUtf8("Caf\u00E9") << false;
    QTest::newRow("euro sign has a byte")
        << QString::fromUtf8("\u20AC uro") << true << QString::fromUtf8("\u20AC uro") << false;
    // The characters the table has no byte for are dropped one by one and the letters between them
    // stay. U+1F600 takes two units in a QString, and both must go.
    QTest::newRow("paste keeps the rest")
        << QString::fromUtf8("R\u20BDu\u20B9b\u5186l\U0001F600e\u200B") << true << QString("Ruble")
        << true;
    // Typed at the end of "GBP", so a refusal leaves the old name as it was.
    QTest::newRow("typed rouble sign")
        << QString::fromUtf8("\u20BD") << false << QString("GBP") << true;
    // Shown at once as the blanks a save writes them as.
    QTest::newRow("pasted line ends and byte 26") << QString::fromUtf8(
                                                         "A\r\nB\x1A"
                                                         "C\n")
                                                  << true << QString("A  B C ") << false;
}

void Form1EventsTest::nameFieldsTakeOnlyWhatTheTableCanHold() {
    QFETCH(QString, entered);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    Window w(record("GBP", "JPY", "3"));
    QVERIFY(w.show());
    QLineEdit* field = w.field("E_left_currency_text");
    std::unique_ptr<QSignalSpy> refusals;
    // The signal is connected by its text form, so the test need not know the validator's class.
    // Without a validator the pointer stays null and the check further down fails instead of
    // crashing.
    if (field->validator() != nullptr) {
        refusals = std::make_unique<QSignalSpy>(field->validator(), SIGNAL(characterRefused()));
    }
    if (pasted) {
        paste_over(field, entered);
    } else {
        QVERIFY(focus(field));
        QTest::keyClick(field, Qt::Key_End);
        type_characters(field, entered);
    }
    QCOMPARE(field->text(), kept);
    // Each refusal beeps.
    QVERIFY(refusals != nullptr);
    // Only whether a refusal happened is compared, since a paste may hold several such characters.
    QCOMPARE(refusals->count() > 0, refused);
    // What the user sees is what is saved.
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), w.field("E_right_currency_text"));
    // Nothing changed (all of it refused), nothing is written.
    QCOMPARE(w.table(), kept == "GBP" ? record("GBP", "JPY", "3")
                                      : record(to_bytes(kept), "JPY", " 3.00000000000000E+0000"));
}

void Form1EventsTest::listShowsTheTableAsItIsBeforeItStepsOrOpens() {
    const std::string aaa = record("AAA", "BBB", "2");
    const std::string ccc = record("CCC", "DDD", "3");
    const std::string xxx = record("XXX", "YYY", "5");
    Window w(aaa + ccc);
    QVERIFY(w.show());
    QVERIFY(focus(w.list()));
    QTest::keyClick(w.list(), Qt::Key_Down);
    QTest::keyClick(w.list(), Qt::Key_Up);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("AAA"));
    // Another program inserts a pair at the top: Down steps from AAA, where it is now.
    w.write_table(xxx + aaa + ccc);
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(w.list()->count(), 3);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("CCC"));
    QCOMPARE(current_record, 3);
    // It removes the first two again: opening the list shows the one line left.
    w.write_table(ccc);
    // Opening the list must bring it up to date before the lines are shown, so the count is right
    // as soon as this call returns.
    w.list()->showPopup();
    QCOMPARE(w.list()->count(), 1);
    QCOMPARE(w.list()->itemText(0), QString(" CCC      <--> DDD          "));
    w.list()->hidePopup();
}

void Form1EventsTest::altXWithTheListOpen() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    type_over(w.field("E_conversie_factor"), "7");
    QVERIFY(focus(w.list()));
    w.list()->showPopup();
    QTRY_VERIFY(w.list()->view()->isVisible());
    // The open list is a popup window of its own and gets the keys itself, so Alt+X has to be
    // noticed there as well and not just in the main window.
    QTest::keyClick(w.list()->view(), Qt::Key_X, Qt::AltModifier);
    QVERIFY(w.form->ending());
    QCOMPARE(w.table(), record("EUR", "USD", " 7.00000000000000E+0000") +
                            record("GBP", "JPY", " 3.00000000000000E+0000"));
}

void Form1EventsTest::undoGivesBackTheFactorShown() {
    const std::string table = pair_with_factor("0.511291881196218");
    Window w(table);
    QVERIFY(w.show());
    type_over(w.field("E_left_currency_value"), "100");
    QLineEdit* factor = w.field("E_conversie_factor");
    QVERIFY(focus(factor));
    QTest::keyClick(factor, Qt::Key_End);
    QTest::keyClick(factor, Qt::Key_1);
    // The shown "0.51129" is shorter than the factor kept; the added 1 makes a real edit to
    // 0.511291.
    QCOMPARE(factor->text(), QString("0.511291"));
    QTest::keyClick(factor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(factor->text(), QString("0.51129"));
    // Reading the text after the undo would give 0.51129. The right amount would still show
    // 51.129, so only this compare, and the table at the end, tell the two apart.
    QCOMPARE(conversie_factor, 0.511291881196218);
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    51.129"));
    key_to_window(Qt::Key_X, Qt::AltModifier);
    QCOMPARE(w.table(), table);
}

void Form1EventsTest::dropsWithoutTheFocusAreTheUsers() {
    Window w(pair_with_factor("2"));
    QVERIFY(w.show());
    QLineEdit* left = w.field("E_left_currency_value");
    type_over(left, "10");
    drop_at_start(w.field("E_conversie_factor"), "9");
    // The 9 lands before "2.00000", and 10 times 92 gives the 920.000 below.
    QCOMPARE(w.field("E_conversie_factor")->text(), QString("92.00000"));
    QCOMPARE(conversie_factor, 92.0);
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    920.000"));
    drop_at_start(w.field("E_right_currency_value"), "abc");
    // The text becomes "abc" followed by the old amount, which is no number, so both amounts go to
    // zero just as after an invalid typed text.
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("0"));
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("    0.000"));
    // The drop events do not move the focus, so the changes above had to be noticed in fields that
    // do not have it.
    QCOMPARE(QApplication::focusWidget(), left);
    key_to_window(Qt::Key_X, Qt::AltModifier);
    QCOMPARE(w.table(), record("EUR", "USD", " 9.20000000000000E+0001") +
                            record("GBP", "JPY", " 3.00000000000000E+0000"));
}

namespace {

// Chooses the entry of that label from the next menu the window pops up, after noting each
// entry's label, shortcut and whether it is enabled; an empty label chooses nothing.
struct MenuChooser {
    explicit MenuChooser(QString choose) : choice(std::move(choose)) {
        // The hook keeps a pointer to this object and stands in for showing the menu. It stays
        // installed until the destructor puts the former hook back, so the object must stay in
        // place while menus may pop up.
        previous = set_menu_hook([this](QMenu& menu) -> QAction* {
            ++shown;
            // Only the last menu's entries are kept; the count in shown goes on over all menus.
            entries.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (action->isSeparator()) {
                    entries << "--";
                    continue;
                }
                entries << action->text() + " " + action->shortcut().toString() +
                               (action->isEnabled() ? "" : " (disabled)");
                if (action->text() == choice) {
                    chosen = action;
                }
            }
            // Null when no label matches, which stands for a menu closed without a choice.
            return chosen;
        });
    }
    ~MenuChooser() { set_menu_hook(previous); }
    QString choice;
    QStringList entries;
    int shown = 0;
    MenuHook previous;
};

}  // namespace

void Form1EventsTest::menuFromItsKeysAndARightClick() {
    const std::string aaa = record("AAA", "BBB", "2");
    const std::string ccc = record("CCC", "DDD", "3");
    Window w(aaa + ccc);
    QVERIFY(w.show());
    MenuChooser menu("Move pair down");
    QVERIFY(focus(w.list()));
    // The Menu key, as the system delivers it: a context-menu event to the focus.
    QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(QApplication::focusWidget(), &menu_key);
    QCOMPARE(menu.shown, 1);
    // Pair 1 is current, so it cannot move up and that entry is disabled. Choosing "Move pair
    // down" swaps the two records in the file.
    QCOMPARE(menu.entries, QStringList({"New pair Ctrl+N", "Remove pair Ctrl+Shift+Del",
                                        "Move pair up Ctrl+Shift+Up (disabled)",
                                        "Move pair down Ctrl+Shift+Down", "--", "User guide F1"}));
    QCOMPARE(w.table(), record("CCC", "DDD", " 3.00000000000000E+0000") +
                            record("AAA", "BBB", " 2.00000000000000E+0000"));
    // Shift+F10 in a field, and a right click on the list or on the window's background.
    menu.choice.clear();
    QVERIFY(focus(w.field("E_left_currency_value")));
    QTest::keyClick(w.field("E_left_currency_value"), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menu.shown, 2);
    for (QWidget* clicked :
         {static_cast<QWidget*>(w.list()->lineEdit()), static_cast<QWidget*>(&w.window)}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                clicked->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(clicked, &click);
    }
    // Two menus before and one for each of the two clicks. The line edit's own context menu would
    // not reach the hook and would leave the count short.
    QCOMPARE(menu.shown, 4);
    QCOMPARE(menu.entries.last(), QString("User guide F1"));
}

void Form1EventsTest::shortcutsWorkFromAnyField_data() {
    QTest::addColumn<QString>("field");
    for (const char* name : {"E_left_currency_value", "E_left_currency_text",
                             "E_right_currency_value", "E_conversie_factor", "CB_currencies"}) {
        QTest::newRow(name) << QString(name);
    }
}

void Form1EventsTest::shortcutsWorkFromAnyField() {
    QFETCH(QString, field);
    Window w(record("AAA", "BBB", "2") + record("CCC", "DDD", "3"));
    QVERIFY(w.show());
    // Looked up as a plain QWidget because one of the rows names the list, which is not a line
    // edit.
    QWidget* from = test::control<QWidget>(w.window, field.toStdString());
    QVERIFY(focus(from));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(w.table(), record("AAA", "BBB", " 2.00000000000000E+0000") +
                            record(" ??", " ??", " 0.00000000000000E+0000") +
                            record("CCC", "DDD", " 3.00000000000000E+0000"));
    QCOMPARE(w.list()->count(), 3);
    QCOMPARE(w.list()->currentIndex(), 1);
    QLineEdit* left_name = w.field("E_left_currency_text");
    QTRY_COMPARE(QApplication::focusWidget(), left_name);
    // The placeholder is selected, so the user can type the new name straight over it.
    QCOMPARE(left_name->selectedText(), QString(" ??"));
    QTest::keyClick(left_name, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.table(), record("AAA", "BBB", " 2.00000000000000E+0000") +
                            record("CCC", "DDD", " 3.00000000000000E+0000") +
                            record(" ??", " ??", " 0.00000000000000E+0000"));
    // The fields' own keys stay theirs.
    QTest::keyClick(left_name, Qt::Key_End);
    QTest::keyClick(left_name, Qt::Key_Backspace);
    // Ctrl+Delete differs from the shortcut for removing a pair only by Shift. At the end of the
    // text it has nothing to delete, so " ?" stays, and no pair is removed.
    QTest::keyClick(left_name, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(left_name->text(), QString(" ?"));
}

void Form1EventsTest::removingAsksAndCancelKeeps() {
    const std::string table = record("AAA", "BBB", "2") + record("CCC", "DDD", "3");
    for (const bool ok : {false, true}) {
        Window w(table);
        QVERIFY(w.show());
        // Must be set before the key, since the question is asked and answered while the key is
        // being handled.
        w.check_dialog.answer = ok;
        QVERIFY(focus(w.list()));
        QTest::keyClick(w.list(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.check_dialog.questions.size(), std::size_t{1});
        QCOMPARE(w.check_dialog.questions[0].message,
                 std::string("Remove pair 1 (AAA <--> BBB) from the table?"));
        // Cancelling must leave the file byte for byte as it was, with its short numbers. After
        // the removal the pair behind moves up and is shown in the fields.
        QCOMPARE(w.table(), ok ? record("CCC", "DDD", " 3.00000000000000E+0000") : table);
        QCOMPARE(w.field("E_left_currency_text")->text(), QString(ok ? "CCC" : "AAA"));
        QCOMPARE(w.list()->count(), ok ? 1 : 2);
    }
}

void Form1EventsTest::userGuideShowsTheDocumentWhole() {
    Window w(record("AAA", "BBB", "2"));
    QVERIFY(w.show());
    // F1 takes the guide from the program's directory, so this global has to point to the
    // document's folder before the key is sent.
    program_dir = std::filesystem::path(QUILLET_DOC_PATH).parent_path().string();
    QString shown;
    QString name;
    bool read_only = false;
    // Replaces the fixture's hook, which is why the lambda notes the dialog's name itself. The
    // text is read here because the dialog exists only while the hook runs.
    const ModalHook fixture = set_modal_hook([&](QDialog& dialog) {
        w.shown_dialogs << dialog.objectName();
        if (auto* text = dialog.findChild<QPlainTextEdit*>("M_guide")) {
            shown = text->toPlainText();
            name = text->accessibleName();
            read_only = text->isReadOnly();
        }
        return 0;
    });
    QVERIFY(focus(w.field("E_conversie_factor")));
    QTest::keyClick(w.field("E_conversie_factor"), Qt::Key_F1);
    // The lambda refers to local variables, so the fixture's hook goes back in before the compares
    // below, which leave the function when they fail.
    set_modal_hook(fixture);
    QCOMPARE(w.shown_dialogs, QStringList({"guide_form"}));
    QCOMPARE(name, QString("User guide"));
    QVERIFY(read_only);
    std::string guide = test::read_file(QUILLET_DOC_PATH);
    std::erase(guide, '\r');  // a text edit holds lines, not their ends
    QCOMPARE(shown.toStdString(), guide);
    // Once the guide is closed, the focus must be back in the field where F1 was pressed.
    QCOMPARE(QApplication::focusWidget(), w.field("E_conversie_factor"));
}

// Supplies main() with a QApplication and runs the slots above. The .moc file has to be included
// because a class with Q_OBJECT is defined in this .cpp file and not in a header.
QTEST_MAIN(Form1EventsTest)
#include "tst_form1_events.moc"
