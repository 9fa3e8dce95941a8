/*
 * Checks the functions that turn icon file bytes into Qt images, with Qt's own "ico" reader as the
 * reference. The program's icon is read once per test as a byte string and passed whole, cut up or
 * rewrapped as a file of one image. Images that icon_bitmap does not take come back null, and
 * icon_picture must still deliver them. The last test follows the same bytes through the front end
 * into the check dialog.
 */
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QtTest>

#include <set>
#include <string>

#include "base/error.h"
#include "qt/check_form.h"
#include "qt/front_end.h"
#include "qt/icon_file.h"

using namespace quillet;

namespace {

std::string program_icon() {
    QFile file(QUILLET_ICO_PATH);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file gives an empty string, which only the first test checks for.
        return {};
    }
    return file.readAll().toStdString();
}

// The image as Qt's own reader of icon files takes it: what the windows showed before.
QImage as_qt_reads_it(const std::string& file, int index) {
    QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
    // The buffer works on these bytes without owning them, so they must outlive the reader.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "ico");
    reader.jumpToImage(index);
    return reader.read();
}

// An icon file of one image, the bytes given.
std::string one_image_file(const std::string& image, int width) {
    std::string file("\0\0\1\0\1\0", 6);
    // The width field is one byte, so 256 is stored as 0.
    file += static_cast<char>(width == 256 ? 0 : width);
    file += std::string("\0\0\0\1\0\x20\0", 7);
    // Size, then offset, each as four bytes, lowest first: 1128 is written as 68 04 00 00 in hex.
    // The offset 22 is the 6-byte header plus one 16-byte entry.
    for (const std::size_t value : {image.size(), std::size_t{22}}) {
        for (int k = 0; k < 4; ++k) {
            file += static_cast<char>((value >> (8 * k)) & 0xFF);
        }
    }
    return file + image;
}

}  // namespace

class IconFileTest : public QObject {
    Q_OBJECT

  private slots:
    void theSmallImagesAreReadAsQtReadsThem();
    void aWindowTakesTheImagesUpToTheLargestSize();
    void otherFormsAreLeftToQt();
    void aFileWithoutAnImageIsRefused_data();
    void aFileWithoutAnImageIsRefused();
    void theCheckDialogMadeAfterStartUpCarriesTheIcon();
};

void IconFileTest::theSmallImagesAreReadAsQtReadsThem() {
    const std::string file = program_icon();
    QVERIFY(!file.empty());
    // 48, 32 and 16 pixels as 32-bit bitmaps; the fourth, 256 pixels, is a PNG.
    for (const int index : {0, 1, 2}) {
        const QImage ours = icon_bitmap(file, index);
        QVERIFY2(!ours.isNull(), qPrintable(QString::number(index)));
        QCOMPARE(ours, as_qt_reads_it(file, index));
    }
    QVERIFY(icon_bitmap(file, 3).isNull());
    QCOMPARE(icon_picture(file).toImage(), as_qt_reads_it(file, 0));
}

void IconFileTest::aWindowTakesTheImagesUpToTheLargestSize() {
    const std::string file = program_icon();
    const QList<QSize> sizes = window_icon(file, 48).availableSizes();
    QCOMPARE(std::set<int>({sizes[0].width(), sizes[1].width(), sizes[2].width()}),
             std::set<int>({16, 32, 48}));
    QCOMPARE(sizes.size(), 3);
    QCOMPARE(window_icon(file, 256).availableSizes().size(), 4);
}

void IconFileTest::otherFormsAreLeftToQt() {
    const std::string file = program_icon();
    // A file of the PNG image alone.
    const std::size_t png_size = 20986;
    const std::string png = one_image_file(file.substr(file.size() - png_size), 256);
    QVERIFY(icon_bitmap(png, 0).isNull());
    QCOMPARE(icon_picture(png).width(), 256);

    // The 16-pixel bitmap with its alpha cleared: the mask says what shows, which Qt reads.
    const std::size_t bitmap_at = 13974;
    std::string opaque = file.substr(bitmap_at, 1128);
    // Alpha is the fourth byte of each pixel: offsets 43, 47 and so on up to 1063, short of the
    // mask at 1064.
    for (std::size_t pixel = 40 + 3; pixel < 40 + 16 * 16 * 4; pixel += 4) {
        opaque[pixel] = '\0';
    }
    const std::string masked = one_image_file(opaque, 16);
    QVERIFY(icon_bitmap(masked, 0).isNull());
    QCOMPARE(icon_picture(masked).toImage(), as_qt_reads_it(masked, 0));
}

void IconFileTest::aFileWithoutAnImageIsRefused_data() {
    const std::string file = program_icon();
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not an icon");
    // Header and first entry only, so the image data the entry points to is absent.
    QTest::newRow("directory alone") << QByteArray(file.data(), 22);
    QTest::newRow("no images") << QByteArray("\0\0\1\0\0\0", 6);
}

void IconFileTest::aFileWithoutAnImageIsRefused() {
    QFETCH(QByteArray, bytes);
    try {
        icon_picture(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(QString(error.what()), QString("Icon image is not valid"));
    }
}

void IconFileTest::theCheckDialogMadeAfterStartUpCarriesTheIcon() {
    // Start-up gives the icon before any message has made the dialog.
    const std::string file = program_icon();
    QtFrontEnd front_end;
    front_end.create_check_dialog();
    front_end.set_check_dialog_picture(file);
    front_end.set_check_dialog_icon(file);
    CheckFormWindow& dialog = front_end.check_dialog();
    const QImage first = as_qt_reads_it(file, 0);
    QCOMPARE(dialog.findChild<QLabel*>("ProgramIcon")->pixmap().toImage(), first);
    QCOMPARE(dialog.windowIcon().pixmap(48).toImage(), first);
    // A later call must return the same dialog, not a new one without the icon.
    QCOMPARE(&front_end.check_dialog(), &dialog);
}

// Supplies the application object that pixmaps and widgets need.
QTEST_MAIN(IconFileTest)
#include "tst_icon_file.moc"
