/*
 * Checks the converter's main window against its definition and against the program state behind
 * it. Tests of looks and settings build the bare window or go through the front end; the others
 * open a fixture window on a small table and compare its fields with shared variables such as
 * current_record and left_currency_text. Data is followed both ways: selecting a record fills the
 * fields, and setting a field's text changes the variables.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <limits>

#include <algorithm>

#include "app/startup.h"
#include "converter/amounts.h"
#include "converter/display.h"
#include "converter/form1_definition.h"
#include "qt/front_end.h"
#include "qt/toolkit.h"
#include "qt/window_fixture.h"
#include "table/currency_table.h"
#include "table/current_record.h"

using namespace quillet;
using quillet::test::compare_with_definition;
using quillet::test::control;
using quillet::test::record;
using quillet::test::Window;

namespace {

// Three filled records and five unused ones, 3 + 5 = 8. The names differ in length on purpose of
// the list texts checked below, and the last record, index 7 in the list, is an unused one.
std::string eight_records() {
    std::string table = record("NLG", "EUR", "0.45378") +
                        record("Deutsche Mark", "Euro", "1.95583") + record("DEM", "NLG", "1.12");
    for (int i = 0; i < 5; ++i) {
        table += record(" ??", " ??", "0");
    }
    return table;
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    void drawnAsDefined();
    void whatOnlyQtNeeds();
    void startUpReplacesTheFooterCaption();
    void tabOrderAndFocus();
    void startShowsRecordOne();
    void selectZeroShowsTheCurrentRecordAgain();
    void programTextRunsTheChangeHandlerAtOnce();
    void programListChangesRunNoHandler();
    void screenshot();
};

void Form1Test::drawnAsDefined() {
    Form1Window form;
    compare_with_definition(form, form1_definition);
}

void Form1Test::whatOnlyQtNeeds() {
    Form1Window form;
    auto* list = control<QComboBox>(form, "CB_currencies");
    // An editable combo box would by default add typed text to its list on Enter, and complete it
    // while typing.
    QCOMPARE(list->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(list->completer() == nullptr);
    // The factor field lies above the yellow band, not under it, and the band's "x" names it.
    auto* factor = control<QLineEdit>(form, "E_conversie_factor");
    // Qt paints siblings in the order of the children list, so a later index lies on top. A factor
    // field that is not a child of the band gives -1 and fails.
    const QObjectList& band = control(form, "Panel3")->children();
    QVERIFY(band.indexOf(factor) > band.indexOf(control(form, "Label1")));
    QVERIFY(band.indexOf(factor) > band.indexOf(control(form, "Label2")));
    QCOMPARE(control<QLabel>(form, "Label1")->buddy(), factor);
    // Names take only what the table can hold; amounts and the factor take any text.
    QVERIFY(control<QLineEdit>(form, "E_left_currency_text")->validator() != nullptr);
    QVERIFY(control<QLineEdit>(form, "E_right_currency_text")->validator() != nullptr);
    // No validator means that any text is accepted.
    QVERIFY(control<QLineEdit>(form, "E_left_currency_value")->validator() == nullptr);
}

void Form1Test::startUpReplacesTheFooterCaption() {
    // Start-up replaces the placeholder caption before the window is first shown; the footer
    // takes the size of its new text, up to its place's right edge.
    QtFrontEnd front_end;
    // The window has to exist before its footer can be set.
    front_end.create_main_window();
    const QString longer = to_qstring(footer_caption()) + " and more";
    front_end.main_window()->set_footer(to_bytes(longer));
    auto* footer = control<QLabel>(*front_end.main_window(), "L_copyright");
    const Place place = form1_definition.place_in_window(form1_definition.control("L_copyright"));
    QCOMPARE(footer->text(), longer);
    QVERIFY(footer->width() >= QFontMetrics(footer->font()).horizontalAdvance(longer));
    // The longer text must outgrow the defined place, or the edge checks below would say nothing
    // about growth to the left.
    QVERIFY(footer->width() > place.width);
    // QRect::right() is the last pixel inside: a place at 10 with width 100 ends at 109, so 1 is
    // added to compare with 10 + 100. The same holds for bottom().
    QCOMPARE(footer->geometry().right() + 1, place.left + place.width);
    QCOMPARE(footer->geometry().bottom() + 1, place.top + place.height);

    front_end.set_footer_caption(footer_caption());
    QCOMPARE(footer->text(), to_qstring(footer_caption()));
    // If the two captions were equal, the comparison above could not show that anything was
    // replaced.
    QVERIFY(footer_caption() != form1_definition.control("L_copyright").caption);
    QVERIFY(!footer_caption().empty());
}

void Form1Test::tabOrderAndFocus() {
    Window w(eight_records());
    QVERIFY(w.show());
    QCOMPARE(QApplication::focusWidget(), control(w.window, form1_definition.active_control));
    // Real Tab presses go round the definition's sequence, from the active control on.
    const std::vector<const ControlDefinition*> sequence = form1_definition.tab_sequence();
    const auto active = std::find_if(sequence.begin(), sequence.end(), [](const auto* entry) {
        return entry->name == form1_definition.active_control;
    });
    QVERIFY(active != sequence.end());
    auto position = static_cast<std::size_t>(active - sequence.begin());
    for (std::size_t step = 0; step < sequence.size(); ++step) {
        // Wraps at the end: from position 3 of 5 the steps visit 4, 0, 1, 2 and 3. As many steps
        // as controls lead back to the active one.
        position = (position + 1) % sequence.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Retries for a while, so a focus change that arrives late still counts.
        QTRY_COMPARE(QApplication::focusWidget(), control(w.window, sequence[position]->name));
    }
    // Walking through the fields without changing them must not raise a message.
    QVERIFY(w.check_dialog.messages.empty());
}

void Form1Test::startShowsRecordOne() {
    Window w(eight_records());
    QCOMPARE(current_record, 1);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("NLG"));
    QCOMPARE(w.field("E_right_currency_text")->text(), QString("EUR"));
    // Amounts are shown with three decimals, padded on the left to nine characters.
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("    0.000"));
    QCOMPARE(w.field("E_right_currency_value")->text(), QString("    0.000"));
    QCOMPARE(w.field("E_conversie_factor")->text(), QString("0.45378"));
    QCOMPARE(w.list()->count(), 8);
    QCOMPARE(w.list()->currentText(), QString("Click to choose currencies"));
    // A left name is padded to eight characters, which lines up the arrows. "Deutsche Mark" has 13
    // and pushes its arrow five columns right; its right name gets less padding, so the texts
    // checked here are all 28 long.
    QCOMPARE(w.list()->itemText(0), QString(" NLG      <--> EUR          "));
    QCOMPARE(w.list()->itemText(1), QString(" Deutsche Mark <--> Euro    "));
    QCOMPARE(w.list()->itemText(2), QString(" DEM      <--> NLG          "));
    QCOMPARE(w.list()->itemText(7), QString("  ??      <-->  ??          "));
}

void Form1Test::selectZeroShowsTheCurrentRecordAgain() {
    Window w(eight_records());
    select_currency_record(2);
    left_currency_value = 2;
    // Records count from 1, so 0 is free to mean the current one, here still record 2. The amount
    // just assigned reaches its field through this call.
    select_currency_record(0);
    QCOMPARE(w.field("E_left_currency_text")->text(), QString("Deutsche Mark"));
    QCOMPARE(w.field("E_conversie_factor")->text(), QString("1.95583"));
    QCOMPARE(w.field("E_left_currency_value")->text(), QString("    2.000"));
}

void Form1Test::programTextRunsTheChangeHandlerAtOnce() {
    Window w(eight_records());
    // The name handler has copied the text back before setText returns, with the text cut to
    // 250 characters; a character Windows-1252 lacks never gets into the field.
    w.field("E_left_currency_text")->setText(QString(300, 'a'));
    QCOMPARE(left_currency_text, std::string(250, 'a'));
    // The euro sign is the single byte 0x80 in Windows-1252 and the space stays, while the rouble
    // sign is dropped: three characters in, two bytes out.
    w.field("E_right_currency_text")->setText(QString::fromUtf8("\u20AC \u20BD"));
    QCOMPARE(right_currency_text, std::string("\x80 "));
}

void Form1Test::programListChangesRunNoHandler() {
    Window w(eight_records());
    // Taken once the window is open, so the comparison covers only the list changes below.
    const std::string before = w.table();
    // The list's handler would save the table (in its written form); filling the list and
    // setting its text from the program must not.
    fill_currency_list();
    // Index 2 is the third record while the first is current, so this is a real change of
    // selection.
    w.list()->setCurrentIndex(2);
    w.list()->setEditText("typed by the program");
    QCOMPARE(w.table(), before);
}

void Form1Test::screenshot() {
    Window w(eight_records());
    w.window.set_footer(footer_caption());
    QVERIFY(w.show());
    // The variable names the output folder, with the temporary folder as the default. save() does
    // not create folders, so a missing one fails the test.
    const QString out = qEnvironmentVariable("QUILLET_TEST_OUTPUT", QDir::tempPath());
    // Only the saving is checked, not the picture; an earlier form1.png is overwritten.
    QVERIFY(w.window.grab().save(out + "/form1.png"));
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
