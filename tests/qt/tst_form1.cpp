#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <limits>

#include "app/startup.h"
#include "qt/front_end.h"
#include "qt/toolkit.h"
#include "qt/window_fixture.h"

using namespace quillet;
using quillet::test::record;
using quillet::test::Window;

namespace {

const QColor gray(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor yellow(255, 255, 0);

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
    void initTestCase() { install_font_substitutes(); }

    void geometry_data();
    void geometry();
    void colours();
    void fonts();
    void window();
    void tabOrderAndFocus();
    void startShowsRecordOne();
    void selectZeroShowsTheCurrentRecordAgain();
    void programTextRunsTheChangeHandlerAtOnce();
    void programListChangesRunNoHandler();
    void screenshot();
};

void Form1Test::geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Panel3") << "Panel3"
                            << "Form1" << QRect(20, 16, 369, 133);
    QTest::newRow("Panel1") << "Panel1"
                            << "Panel3" << QRect(8, 8, 113, 113);
    QTest::newRow("left name") << "E_left_currency_text"
                               << "Panel1" << QRect(4, 16, 101, 28);
    QTest::newRow("left amount") << "E_left_currency_value"
                                 << "Panel1" << QRect(4, 72, 101, 24);
    QTest::newRow("Panel2") << "Panel2"
                            << "Panel3" << QRect(236, 8, 121, 113);
    QTest::newRow("right name") << "E_right_currency_text"
                                << "Panel2" << QRect(8, 16, 105, 28);
    QTest::newRow("right amount") << "E_right_currency_value"
                                  << "Panel2" << QRect(8, 72, 105, 24);
    QTest::newRow("x") << "Label1"
                       << "Panel3" << QRect(128, 80, 57, 25);
    QTest::newRow("arrow") << "Label2"
                           << "Panel3" << QRect(168, 80, 63, 25);
    QTest::newRow("factor") << "E_conversie_factor"
                            << "Panel3" << QRect(152, 85, 57, 20);
    QTest::newRow("Panel4") << "Panel4"
                            << "Form1" << QRect(20, 168, 357, 37);
    QTest::newRow("list") << "CB_currencies"
                          << "Panel4" << QRect(56, 8, 241, 21);
    QTest::newRow("version") << "Label3"
                             << "Form1" << QRect(0, 217, 44, 8);
    QTest::newRow("copyright") << "L_copyright"
                               << "Form1" << QRect(360, 216, 26, 8);
}

void Form1Test::geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    Form1Window form;
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
}

void Form1Test::colours() {
    Form1Window form;
    QCOMPARE(form.palette().color(QPalette::Window), gray);
    QCOMPARE(form.Panel3->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    for (QWidget* panel : {static_cast<QWidget*>(form.Panel1), static_cast<QWidget*>(form.Panel2),
                           static_cast<QWidget*>(form.Panel4)}) {
        QCOMPARE(panel->palette().color(QPalette::Window), gray);
    }
    for (QLineEdit* field : {form.E_left_currency_text, form.E_left_currency_value,
                             form.E_right_currency_text, form.E_right_currency_value}) {
        QCOMPARE(field->palette().color(QPalette::Base), silver);
        QVERIFY(field->hasFrame());
        QCOMPARE(field->maxLength(), std::numeric_limits<int>::max());
    }
    QCOMPARE(form.CB_currencies->palette().color(QPalette::Base), silver);
    QCOMPARE(form.E_conversie_factor->palette().color(QPalette::Base), yellow);
    QVERIFY(!form.E_conversie_factor->hasFrame());
    QCOMPARE(form.Label1->palette().color(QPalette::Window), yellow);
    QCOMPARE(form.Label2->palette().color(QPalette::Window), yellow);
    QVERIFY(form.Label1->autoFillBackground());
    // The footer labels show the window's own gray.
    QVERIFY(!form.Label3->autoFillBackground());
    // The factor field lies above the yellow band, not under it.
    const QObjectList& band = form.Panel3->children();
    QVERIFY(band.indexOf(form.E_conversie_factor) > band.indexOf(form.Label2));
}

void Form1Test::fonts() {
    Form1Window form;
    QCOMPARE(form.E_left_currency_text->font().pixelSize(), 16);
    QVERIFY(form.E_left_currency_text->font().bold());
    QCOMPARE(form.E_left_currency_value->font().pixelSize(), 11);
    QVERIFY(form.E_left_currency_value->font().bold());
    QCOMPARE(form.E_conversie_factor->font().pixelSize(), 11);
    QCOMPARE(form.Label1->font().pixelSize(), 16);
    QCOMPARE(form.Label3->font().pixelSize(), 7);
    QCOMPARE(form.L_copyright->font().pixelSize(), 7);
    // The padded list lines only form columns in a fixed-pitch font.
    QVERIFY(QFontInfo(form.CB_currencies->font()).fixedPitch());
    QCOMPARE(form.CB_currencies->font().pixelSize(), 11);
}

void Form1Test::window() {
    Form1Window form;
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Quillet"));
    QCOMPARE(form.minimumSize(), QSize(398, 225));
    QCOMPARE(form.maximumSize(), QSize(398, 225));
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.Label1->text(), QString("  x"));
    QCOMPARE(form.Label2->text(), QString("   ------>"));
    QVERIFY(form.Label2->alignment() & Qt::AlignRight);
    QVERIFY(form.Label2->wordWrap());
    QCOMPARE(form.Label3->text(), QString("1998/ rev. 1.0"));
    QVERIFY(form.L_copyright->alignment() & Qt::AlignRight);
    QCOMPARE(form.L_copyright->text(), QString("runtime"));
    QVERIFY(form.CB_currencies->isEditable());
    QCOMPARE(form.CB_currencies->insertPolicy(), QComboBox::NoInsert);

    // Start-up replaces the placeholder caption before the window is first shown.
    QtFrontEnd front_end;
    front_end.create_main_window();
    front_end.set_footer_caption(footer_caption());
    QCOMPARE(front_end.main_window()->L_copyright->text(), to_qstring(footer_caption()));
    QVERIFY(footer_caption() != "runtime");
    QVERIFY(!footer_caption().empty());

    QCOMPARE(form.E_left_currency_text->accessibleName(), QString("Left currency"));
    QCOMPARE(form.E_left_currency_value->accessibleName(), QString("Left amount"));
    QCOMPARE(form.E_conversie_factor->accessibleName(), QString("Conversion factor"));
    QCOMPARE(form.E_right_currency_text->accessibleName(), QString("Right currency"));
    QCOMPARE(form.E_right_currency_value->accessibleName(), QString("Right amount"));
    QCOMPARE(form.CB_currencies->accessibleName(), QString("Currency pairs"));
    QCOMPARE(form.Label1->buddy(), form.E_conversie_factor);
}

void Form1Test::tabOrderAndFocus() {
    Window w(eight_records());
    QVERIFY(w.show());
    QCOMPARE(QApplication::focusWidget(), w.form->E_left_currency_value);
    const QList<QWidget*> order = {w.form->E_left_currency_text,   w.form->E_right_currency_text,
                                   w.form->E_right_currency_value, w.form->E_conversie_factor,
                                   w.form->CB_currencies,          w.form->E_left_currency_value};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(w.check_dialog.messages.empty());
}

void Form1Test::startShowsRecordOne() {
    Window w(eight_records());
    Form1Window& form = *w.form;
    QCOMPARE(current_record, 1);
    QCOMPARE(form.E_left_currency_text->text(), QString("NLG"));
    QCOMPARE(form.E_right_currency_text->text(), QString("EUR"));
    QCOMPARE(form.E_left_currency_value->text(), QString("    0.000"));
    QCOMPARE(form.E_right_currency_value->text(), QString("    0.000"));
    QCOMPARE(form.E_conversie_factor->text(), QString("0.45378"));
    QCOMPARE(form.CB_currencies->count(), 8);
    QCOMPARE(form.CB_currencies->currentText(), QString("Click to choose currencies"));
    QCOMPARE(form.CB_currencies->itemText(0), QString(" NLG      <--> EUR          "));
    QCOMPARE(form.CB_currencies->itemText(1), QString(" Deutsche Mark <--> Euro    "));
    QCOMPARE(form.CB_currencies->itemText(2), QString(" DEM      <--> NLG          "));
    QCOMPARE(form.CB_currencies->itemText(7), QString("  ??      <-->  ??          "));
}

void Form1Test::selectZeroShowsTheCurrentRecordAgain() {
    Window w(eight_records());
    select_currency_record(2);
    left_currency_value = 2;
    select_currency_record(0);
    QCOMPARE(w.form->E_left_currency_text->text(), QString("Deutsche Mark"));
    QCOMPARE(w.form->E_conversie_factor->text(), QString("1.95583"));
    QCOMPARE(w.form->E_left_currency_value->text(), QString("    2.000"));
}

void Form1Test::programTextRunsTheChangeHandlerAtOnce() {
    Window w(eight_records());
    // The name handler has copied the text back before setText returns, with the text cut to
    // 250 characters; a character Windows-1252 lacks never gets into the field.
    w.form->E_left_currency_text->setText(QString(300, 'a'));
    QCOMPARE(left_currency_text, std::string(250, 'a'));
    w.form->E_right_currency_text->setText(QString::fromUtf8("\u20AC \u20BD"));
    QCOMPARE(right_currency_text, std::string("\x80 "));
}

void Form1Test::programListChangesRunNoHandler() {
    Window w(eight_records());
    const std::string before = w.table();
    // The list's handler would save the table (in its written form); filling the list and
    // setting its text from the program must not.
    fill_currency_list();
    w.form->CB_currencies->setCurrentIndex(2);
    w.form->CB_currencies->setEditText("typed by the program");
    QCOMPARE(w.table(), before);
}

void Form1Test::screenshot() {
    Window w(eight_records());
    w.form->L_copyright->setText(to_qstring(footer_caption()));
    QVERIFY(w.show());
    const QString out = qEnvironmentVariable("QUILLET_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(w.form->grab().save(out + "/form1.png"));
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
