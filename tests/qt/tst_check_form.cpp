/*
 * Drives the check dialog as a user meets it: its look, its growth for long texts, and what Enter,
 * Escape and Tab do. Since present and ask hold up the caller until the dialog ends, a test acts
 * from inside, either in a modal hook that receives the dialog or in a zero-delay timer armed
 * beforehand, which fires once the dialog's event loop runs. Results go into locals and are
 * checked after the call returns. Hooks outlive the call that sets them, so each test that sets
 * one puts the previous one back.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <string>

#include "checkproc/check_message.h"
#include "qt/check_form.h"
#include "qt/form_walk.h"
#include "qt/toolkit.h"
#include "test_support.h"

using namespace quillet;
using quillet::test::compare_with_definition;
using quillet::test::control;
using quillet::test::tab_sequence_names;
using quillet::test::tab_walk;

// Qt Test runs each private slot as a test of its own. Every test builds its own window, so hidden
// buttons and grown sizes don't carry over.
class CheckFormTest : public QObject {
    Q_OBJECT

  private slots:
    void drawnAsDefined();
    void aLongPathGrowsTheDialogAndAShortOneShrinksIt();
    void presentFillsInTheTexts();
    void onlyOkIsShownAndHasTheFocus();
    void enterClosesEscapeDoesNot();
    void escapePressesAVisibleCancelButton();
    void aQuestionShowsBothButtonsAndOnlyOkSaysYes_data();
    void aQuestionShowsBothButtonsAndOnlyOkSaysYes();
};

void CheckFormTest::drawnAsDefined() {
    CheckFormWindow form;
    compare_with_definition(form, check_form_definition);
    QVERIFY(form.isModal());
    // The picture is there before start-up loads the program's icon.
    QVERIFY(!control<QLabel>(form, "ProgramIcon")->pixmap().isNull());
    form.show();
    // The tab walk needs an active window: QApplication::focusWidget() is null while none of the
    // program's windows is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(tab_walk(form, check_form_definition), tab_sequence_names(check_form_definition));
}

void CheckFormTest::aLongPathGrowsTheDialogAndAShortOneShrinksIt() {
    CheckFormWindow form;
    const std::string path = quillet::test::long_path("/home/ann/Quillet rates", '/');
    QSize grown;
    QRect label;
    QRect ok;
    QImage drawing;
    // Returning 1 without calling exec() means nothing is shown: the hook only measures and draws
    // the dialog as present has laid it out.
    const ModalHook previous = set_modal_hook([&](QDialog& dialog) {
        grown = dialog.size();
        label = control(form, "L_vraag2")->geometry();
        ok = control(form, "OKButton")->geometry();
        drawing = dialog.grab().toImage();
        return 1;
    });
    present(form, {"  Check while file open procedure", "Error 3: Path not found.", path});
    const QFontMetrics metrics(control(form, "L_vraag2")->font());
    const int needed = metrics.horizontalAdvance(QString::fromStdString(path));
    // Rounds up to whole lines: 1000 pixels of text in a label 400 wide give (1000 + 399) / 400 =
    // 3. It is a lower bound, since breaks can leave lines partly empty, hence the >= in the
    // checks below.
    const int lines = (needed + label.width() - 1) / label.width();
    QVERIFY(lines >= 3);
    // The dialog grows by what the lines need beyond the label's place, the button below them;
    // every line shows text, the last one too.
    const int room = check_form_definition.control("L_vraag2").place.height;
    // With 3 lines of 16 pixels and a place 20 high, the dialog has to be at least 28 pixels
    // taller than its definition.
    QVERIFY(grown.height() - check_form_definition.client_height >=
            lines * metrics.height() - room);
    QVERIFY(label.height() >= lines * metrics.height());
    // The label's geometry is relative to Panel1, so it is mapped to the window before it is
    // compared with the button's.
    QVERIFY(ok.top() >= control(form, "Panel1")->mapTo(&form, label.bottomLeft()).y());
    const QRect in_window(control(form, "Panel1")->mapTo(&form, label.topLeft()), label.size());
    // Sampled near the label's top right corner, from the same drawing, so it is the colour
    // actually shown behind the text.
    const QColor background = drawing.pixelColor(in_window.topRight() + QPoint(-1, 0));
    const QRect last_line(in_window.left(), in_window.top() + (lines - 1) * metrics.height(),
                          in_window.width(), metrics.height());
    QVERIFY(!quillet::test::ink(drawing, last_line, background).isEmpty());

    // The same hook runs again and overwrites grown. Reusing the window is the point: its height
    // must come back to exactly the defined one.
    present(form, {"  Check", "quillet.doc lost/altered", "  "});
    set_modal_hook(previous);
    QCOMPARE(grown.height(), check_form_definition.client_height);
}

void CheckFormTest::presentFillsInTheTexts() {
    CheckFormWindow form;
    QString caption, first, second, ok, cancel;
    // The texts are copied while the dialog is being presented, so they are what the user would
    // see at that moment.
    const ModalHook previous = set_modal_hook([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        first = control<QLabel>(form, "L_vraag1")->text();
        second = control<QLabel>(form, "L_vraag2")->text();
        ok = control<QPushButton>(form, "OKButton")->text();
        cancel = control<QPushButton>(form, "Cbutton")->text();
        return 1;
    });
    // Paths and the system's texts are the system's own encoding, UTF-8 here.
    present(form, {"  Check while file open procedure", "Error 2: No such file or directory",
                   "/home/ann/n\xC3\xB6"
                   "dir/w\xC3\xA4hrung \xE2\x82\xBD.cfg"});
    // The hook refers to this function's locals, so it must be gone before they are.
    set_modal_hook(previous);
    QCOMPARE(caption, QString("  Check while file open procedure"));
    QCOMPARE(first, QString("Error 2: No such file or directory"));
    QCOMPARE(second, QString::fromUtf8("/home/ann/n\u00F6dir/w\u00E4hrung \u20BD.cfg"));
    QCOMPARE(ok, QString("OK"));
    QCOMPARE(cancel, QString("Cancel"));
}

void CheckFormTest::onlyOkIsShownAndHasTheFocus() {
    CheckFormWindow form;
    auto* ok = control<QPushButton>(form, "OKButton");
    auto* cancel = control<QPushButton>(form, "Cbutton");
    QList<bool> ok_had_focus;
    const ModalHook previous = set_modal_hook([&](QDialog& dialog) {
        // Queued before exec(), the timer fires inside the dialog's own loop, when the window is
        // up.
        QTimer::singleShot(0, &dialog, [&] {
            // The outcome is recorded instead of verified here: a failing QVERIFY would leave only
            // the lambda, skip done() and keep the dialog open for good.
            ok_had_focus << QTest::qWaitFor([&] {
                return QApplication::focusWidget() == ok && ok->isVisible() && !cancel->isVisible();
            });
            dialog.done(1);
        });
        return dialog.exec();
    });
    // The dialog keeps its state between showings; OK has the focus every time.
    present(form, {"    Message", "first", ""});
    present(form, {"  Check", "second", "  "});
    set_modal_hook(previous);
    // One entry for each showing, so a showing that never reached the hook fails as well.
    QCOMPARE(ok_had_focus, QList<bool>({true, true}));
}

void CheckFormTest::enterClosesEscapeDoesNot() {
    CheckFormWindow form;
    auto* ok = control<QPushButton>(form, "OKButton");
    bool still_open_after_escape = false;
    QTimer::singleShot(0, &form, [&] {
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == ok; })) {
            // Without the focus the keys would prove nothing. Ending with -1 lets exec() return,
            // and the checks at the end fail instead of hanging.
            form.done(-1);
            return;
        }
        // Key handling is synchronous: a dialog that Escape closed is hidden right after.
        QTest::keyClick(ok, Qt::Key_Escape);
        still_open_after_escape = form.isVisible();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    int result = -1;
    // Keeps what exec() returned, so the test can tell Enter's 1 from the -1 of a timeout.
    const ModalHook previous =
        set_modal_hook([&](QDialog& dialog) { return result = dialog.exec(); });
    present(form, {"  Check", "message", "  "});
    set_modal_hook(previous);
    QVERIFY(still_open_after_escape);
    QCOMPARE(result, 1);
}

void CheckFormTest::escapePressesAVisibleCancelButton() {
    // Shown as drawn, without the steps that hide it, the cancel button is there for Escape.
    CheckFormWindow form;
    QTimer::singleShot(0, &form, [&] {
        if (!QTest::qWaitForWindowActive(&form)) {
            form.done(-1);
            return;
        }
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    // Runs exec() directly, not present, which would hide the cancel button. The -1 of a timeout
    // differs from the result expected of Cancel.
    QCOMPARE(form.exec(), check_form_definition.control("Cbutton").modal_result);
}

// Qt Test calls this first, by its _data suffix, and then runs the test once for each row. The
// first and third rows press the same key, so only the focus decides between no and yes.
void CheckFormTest::aQuestionShowsBothButtonsAndOnlyOkSaysYes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("tab_first");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter, the focus on Cancel") << int(Qt::Key_Return) << false << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Tab to OK, then Enter") << int(Qt::Key_Return) << true << true;
}

void CheckFormTest::aQuestionShowsBothButtonsAndOnlyOkSaysYes() {
    QFETCH(int, key);
    QFETCH(bool, tab_first);
    QFETCH(bool, yes);
    CheckFormWindow form;
    // A message before leaves the cancel button hidden; the question shows it again.
    form.hide(CheckControl::Cbutton);
    bool both_shown = false;
    QString focused;
    QTimer::singleShot(0, &form, [&] {
        if (!QTest::qWaitForWindowActive(&form)) {
            // both_shown is still false here, so a window that never became active fails the test
            // after ask returns.
            form.done(-1);
            return;
        }
        both_shown =
            control(form, "OKButton")->isVisible() && control(form, "Cbutton")->isVisible();
        // Read before any Tab, to show that a question starts on Cancel.
        focused = QApplication::focusWidget()->objectName();
        if (tab_first) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The focus widget is looked up afresh, because Tab may just have moved it to OK.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    });
    const bool answer = ask(form, {"  Remove pair", "Remove pair 2 (CCC <--> DDD) from the table?",
                                   "/home/ann/quillet.cfg"});
    QVERIFY(both_shown);
    QCOMPARE(focused, QString("Cbutton"));
    QCOMPARE(answer, yes);
    QCOMPARE(control<QLabel>(form, "L_vraag1")->text(),
             QString("Remove pair 2 (CCC <--> DDD) from the table?"));
}

// Supplies main() with a QApplication. The moc include has to follow because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(CheckFormTest)
#include "tst_check_form.moc"
