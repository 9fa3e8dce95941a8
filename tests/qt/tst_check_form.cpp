#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "checkproc/check_message.h"
#include "qt/check_form.h"
#include "qt/toolkit.h"

using namespace quillet;

class CheckFormTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { install_font_substitutes(); }

    void layout_data();
    void layout();
    void window();
    void presentFillsInTheTexts();
    void onlyOkIsShownAndHasTheFocus_data();
    void onlyOkIsShownAndHasTheFocus();
    void enterClosesEscapeDoesNot();
};

void CheckFormTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("panel") << "Panel1"
                           << "check_form" << QRect(4, 6, 605, 127);
    QTest::newRow("icon") << "ProgramIcon"
                          << "Panel1" << QRect(20, 22, 37, 37);
    QTest::newRow("first text") << "L_vraag1"
                                << "Panel1" << QRect(76, 22, 517, 32);
    QTest::newRow("second text") << "L_vraag2"
                                 << "Panel1" << QRect(76, 54, 517, 32);
    QTest::newRow("comments") << "Comments"
                              << "Panel1" << QRect(8, 104, 5, 13);
    QTest::newRow("ok") << "OKButton"
                        << "check_form" << QRect(213, 96, 82, 25);
    QTest::newRow("cancel") << "Cbutton"
                            << "check_form" << QRect(336, 96, 77, 25);
}

void CheckFormTest::layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    Tcheck_form form;
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
}

void CheckFormTest::window() {
    Tcheck_form form;
    QCOMPARE(form.objectName(), QString("check_form"));
    QCOMPARE(form.windowTitle(), QString("   Check"));
    QCOMPARE(form.minimumSize(), QSize(614, 142));
    QCOMPARE(form.maximumSize(), QSize(614, 142));
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(form.L_vraag1->font().pixelSize(), 13);
    QVERIFY(form.L_vraag1->wordWrap());
    QVERIFY(form.ProgramIcon->hasScaledContents());
    QVERIFY(form.OKButton->isDefault());
    QCOMPARE(form.OKButton->text(), QString("exit"));
}

void CheckFormTest::presentFillsInTheTexts() {
    Tcheck_form form;
    QString caption, first, second, ok, cancel;
    const ModalHook previous = set_modal_hook([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        first = form.L_vraag1->text();
        second = form.L_vraag2->text();
        ok = form.OKButton->text();
        cancel = form.Cbutton->text();
        return 1;
    });
    // Paths and the system's texts are the system's own encoding, UTF-8 here.
    form.present({"  Check while file open procedure", "Error 2: No such file or directory",
                  "/home/ann/n\xC3\xB6"
                  "dir/w\xC3\xA4hrung \xE2\x82\xBD.cfg",
                  false});
    set_modal_hook(previous);
    QCOMPARE(caption, QString("  Check while file open procedure"));
    QCOMPARE(first, QString("Error 2: No such file or directory"));
    QCOMPARE(second, QString::fromUtf8("/home/ann/n\u00F6dir/w\u00E4hrung \u20BD.cfg"));
    QCOMPARE(ok, QString("OK"));
    QCOMPARE(cancel, QString("Cancel"));
}

void CheckFormTest::onlyOkIsShownAndHasTheFocus_data() {
    QTest::addColumn<bool>("focus_ok");
    QTest::newRow("caller makes OK active") << true;
    QTest::newRow("caller does not") << false;
}

void CheckFormTest::onlyOkIsShownAndHasTheFocus() {
    QFETCH(bool, focus_ok);
    Tcheck_form form;
    QList<bool> ok_had_focus;
    const ModalHook previous = set_modal_hook([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            ok_had_focus << QTest::qWaitFor([&] {
                return QApplication::focusWidget() == form.OKButton && form.OKButton->isVisible() &&
                       !form.Cbutton->isVisible();
            });
            dialog.done(1);
        });
        return dialog.exec();
    });
    // The dialog keeps its state between showings; OK has the focus every time.
    form.present({"    Message", "first", "", focus_ok});
    form.present({"  Check", "second", "  ", focus_ok});
    set_modal_hook(previous);
    QCOMPARE(ok_had_focus, QList<bool>({true, true}));
}

void CheckFormTest::enterClosesEscapeDoesNot() {
    Tcheck_form form;
    bool still_open_after_escape = false;
    QTimer::singleShot(0, &form, [&] {
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == form.OKButton; })) {
            form.done(-1);
            return;
        }
        // Key handling is synchronous: a dialog that Escape closed is hidden right after.
        QTest::keyClick(form.OKButton, Qt::Key_Escape);
        still_open_after_escape = form.isVisible();
        QTest::keyClick(form.OKButton, Qt::Key_Return);
    });
    int result = -1;
    const ModalHook previous =
        set_modal_hook([&](QDialog& dialog) { return result = dialog.exec(); });
    form.present({"  Check", "message", "  ", true});
    set_modal_hook(previous);
    QVERIFY(still_open_after_escape);
    QCOMPARE(result, 1);
}

QTEST_MAIN(CheckFormTest)
#include "tst_check_form.moc"
