// The picture table: which files load, greyscale copies, and shared pixels for equal bytes.

#include "support/PictureBytes.h"

#include <platform/pictures/Colour.h>
#include <platform/pictures/Pictures.h>

#include <QtTest>
#include <cstring>
#include <vector>

using namespace platform;
using tvtest::oneColour;
using tvtest::pictureFile;

namespace {

// A 40 × 40 24-bit BMP like the channel logo: 54 header bytes and 4800 bytes of pixels.
QByteArray logoBmp(QColor colour = QColor(10, 20, 30))
{
    // A row takes 40 × 3 = 120 bytes, already a multiple of four, so no padding is added and 40
    // rows make 4800. The red marks the top left pixel, which bmpPixelsAreRead looks for.
    return tvtest::bmpFile(40, 40, colour, QColor(Qt::red));
}

QByteArray icon16()
{
    // Blue with a transparent top left pixel; greyscaleKeepsAlphaAndSize depends on both.
    return pictureFile(oneColour(QSize(16, 16), QColor(0, 0, 255), QColor(Qt::transparent), QImage::Format_ARGB32),
                       "ICO");
}

// Releases every handle a test made, so that counts start from the same place.
struct Handles {
    std::vector<PictureHandle> list;
    // Failed loads are recorded too, as 0, so positions in the list match the order of the calls.
    PictureHandle add(PictureHandle h)
    {
        list.push_back(h);
        return h;
    }
    // Tests may already have released some of these handles by hand. That works because
    // releasePicture ignores 0 and handles that are already released.
    ~Handles()
    {
        for (PictureHandle h : list)
            releasePicture(h);
    }
};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void generatedFilesAreWhatTheyClaim()
    {
        QCOMPARE(logoBmp().size(), 4854);
        // The length is given because the bytes include zeros, at which a plain C string would
        // end.
        QVERIFY(icon16().startsWith(QByteArray("\0\0\1\0", 4)));
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Kind 0 marks bytes that must be refused; it is also the number of PictureKind::None.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        const QByteArray bmp = logoBmp();
        const QByteArray ico = icon16();
        QTest::newRow("bmp") << bmp << int(PictureKind::Bitmap) << QSize(40, 40);
        QTest::newRow("ico") << ico << int(PictureKind::Icon) << QSize(16, 16);
        QTest::newRow("empty") << QByteArray() << 0 << QSize(0, 0);
        QTest::newRow("text") << QByteArray("<html>404 Not Found</html>") << 0 << QSize(0, 0);
        // 120 bytes are exactly one row of pixels, so 39 of 40 rows are present, and the picture
        // must still be refused rather than loaded in part.
        QTest::newRow("bmp cut short") << bmp.left(bmp.size() - 120) << 0 << QSize(0, 0);
        QTest::newRow("bmp header only") << bmp.left(54) << 0 << QSize(0, 0);
        QTest::newRow("bmp magic only") << QByteArray("BM") << 0 << QSize(0, 0);
        QTest::newRow("ico cut short") << ico.left(ico.size() - 10) << 0 << QSize(0, 0);
        // 22 bytes are the 6-byte ICO header and one 16-byte directory entry, with no image behind
        // them.
        QTest::newRow("ico directory only") << ico.left(22) << 0 << QSize(0, 0);
        // A complete image in a format the table does not take. Its pixels are left unset, which
        // does not matter as it is refused.
        QTest::newRow("png") << pictureFile(QImage(8, 8, QImage::Format_RGB32), "PNG") << 0 << QSize(0, 0);
    }
    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QSize, size);
        Handles handles;
        // Starting from -1 shows that a failed load also writes both sizes: the refused rows
        // expect 0 × 0.
        int width = -1, height = -1;
        const PictureHandle h = handles.add(loadPicture(bytes, &width, &height));
        QCOMPARE(h != 0, kind != 0);
        QCOMPARE(int(pictureKind(h)), kind);
        QCOMPARE(QSize(width, height), size);
        if (h) {
            const QImage image = pictureImage(h);
            QCOMPARE(image.size(), size);
            QVERIFY(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
        }
    }

    void bmpPixelsAreRead()
    {
        Handles handles;
        const QImage image = pictureImage(handles.add(loadPicture(logoBmp())));
        // The two opposite corners differ, so an image read upside down fails here, and the
        // unequal channels of the second colour show up a swap of red and blue.
        QCOMPARE(pixelColour(image, 0, 0), rgb(255, 0, 0));
        QCOMPARE(pixelColour(image, 39, 39), rgb(10, 20, 30));
        // Coordinates run from 0 to 39; one step outside on either side gives -1 instead of a
        // colour.
        QCOMPARE(pixelColour(image, 40, 0), -1);
        QCOMPARE(pixelColour(image, 0, -1), -1);
    }

    void greyscale_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("grey");
        // The expected values agree with 30% red, 59% green and 11% blue, rounded down: 3 + 11.8 +
        // 3.3 = 18.1 gives 18, and pure red 76.5 gives 76. Qt's own qGray weighs differently and
        // would make red 87.
        QTest::newRow("10,20,30") << QColor(10, 20, 30) << 18;
        QTest::newRow("red") << QColor(255, 0, 0) << 76;
        QTest::newRow("green") << QColor(0, 255, 0) << 150;
        QTest::newRow("blue") << QColor(0, 0, 255) << 28;
        QTest::newRow("white") << QColor(255, 255, 255) << 255;
        QTest::newRow("black") << QColor(0, 0, 0) << 0;
    }
    void greyscale()
    {
        QFETCH(QColor, colour);
        QFETCH(int, grey);
        Handles handles;
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(colour);
        const PictureHandle source = handles.add(createPicture(one));
        const PictureHandle copy = handles.add(makeGreyscale(source));
        QVERIFY(copy != 0 && copy != source);
        QCOMPARE(pictureKind(copy), PictureKind::Bitmap);
        QCOMPARE(pixelColour(pictureImage(copy), 0, 0), rgb(grey, grey, grey));
        QCOMPARE(pixelColour(pictureImage(source), 0, 0), fromQColor(colour));   // unchanged
    }

    void greyscaleKeepsAlphaAndSize()
    {
        Handles handles;
        const PictureHandle icon = handles.add(loadPicture(icon16()));
        const QImage grey = pictureImage(handles.add(makeGreyscale(icon)));
        QCOMPARE(grey.size(), QSize(16, 16));
        QCOMPARE(qAlpha(grey.pixel(0, 0)), 0);
        // The same 28 as the blue row of greyscale_data, here with full opacity kept.
        QCOMPARE(grey.pixel(5, 5), qRgba(28, 28, 28, 255));
        QCOMPARE(makeGreyscale(0), 0);
        QCOMPARE(makeGreyscale(987654), 0);
    }

    void identicalBytesDecodeOnce()
    {
        Handles handles;
        // Counts are compared with these starting values, so the test does not depend on the table
        // being empty. The live count goes up with every handle, the distinct count only with new
        // pixels.
        const int distinctBefore = distinctPictureCount();
        const int liveBefore = livePictureCount();
        const QByteArray logo = logoBmp();
        // This constructor copies the bytes, so the buffer differs while the content is equal. The
        // copies made in the loop below share the buffer of logo instead, so both ways of meeting
        // equal bytes are covered.
        const QByteArray sameBytesElsewhere(logo.constData(), logo.size());   // other buffer
        for (int i = 0; i < 1000; ++i)
            QVERIFY(handles.add(loadPicture(QByteArray(logo))) != 0);
        handles.add(loadPicture(sameBytesElsewhere));
        QCOMPARE(livePictureCount(), liveBefore + 1001);
        QCOMPARE(distinctPictureCount(), distinctBefore + 1);

        // Offline copies of the same avatar share their pixels too.
        handles.add(makeGreyscale(handles.list[0]));
        // Handles 0 and 500 differ but stand for the same pixels, so their two grey copies add one
        // distinct picture, not two.
        handles.add(makeGreyscale(handles.list[500]));
        QCOMPARE(distinctPictureCount(), distinctBefore + 2);

        // The pixels stay while any handle holds them and go with the last one.
        for (size_t i = 0; i + 1 < 1001; ++i)
            releasePicture(handles.list[i]);
        // The loop released handles 0 to 999. Number 1000 still holds the coloured pixels, and
        // 1001 and 1002 hold the grey ones, so both pictures remain.
        QCOMPARE(distinctPictureCount(), distinctBefore + 2);
        QCOMPARE(pixelColour(pictureImage(handles.list[1000]), 0, 0), rgb(255, 0, 0));
        releasePicture(handles.list[1000]);
        releasePicture(handles.list[1001]);
        releasePicture(handles.list[1002]);
        QCOMPARE(distinctPictureCount(), distinctBefore);
        QCOMPARE(livePictureCount(), liveBefore);
    }

    // An image the program composes once and gives every item (the built-in avatar) is held
    // once; an image changed after it was given is a picture of its own.
    void sameImageIsHeldOnce()
    {
        Handles handles;
        const int distinctBefore = distinctPictureCount();
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(10, 20, 30));
        for (int i = 0; i < 100; ++i)
            QVERIFY(handles.add(createPicture(image)) != 0);
        QCOMPARE(distinctPictureCount(), distinctBefore + 1);
        handles.add(createPicture(image, PictureKind::Icon));   // the kind is the picture's own
        // Same pixels, other kind: the icon counts as a second picture, and the bitmap handles
        // keep their kind.
        QCOMPARE(distinctPictureCount(), distinctBefore + 2);
        QCOMPARE(pictureKind(handles.list.back()), PictureKind::Icon);
        QCOMPARE(pictureKind(handles.list.front()), PictureKind::Bitmap);

        // Changes the caller's image in place. The handles given out earlier must keep the old
        // colour, which the last check on the front handle confirms.
        image.fill(QColor(200, 100, 50));
        const PictureHandle changed = handles.add(createPicture(image));
        QCOMPARE(distinctPictureCount(), distinctBefore + 3);
        QCOMPARE(pixelColour(pictureImage(changed), 0, 0), rgb(200, 100, 50));
        QCOMPARE(pixelColour(pictureImage(handles.list.front()), 0, 0), rgb(10, 20, 30));

        for (PictureHandle h : handles.list)
            releasePicture(h);
        QCOMPARE(distinctPictureCount(), distinctBefore);
        // Given again once every handle is gone, the image is taken afresh.
        handles.list.clear();
        // The count rises by one again, so releasing the last handle left nothing behind that
        // would stand in for this image.
        handles.add(createPicture(image));
        QCOMPARE(distinctPictureCount(), distinctBefore + 1);
    }

    void borrowedBytesAreNotTrustedLater()
    {
        // fromRawData arrays point into memory the table does not own; once that memory holds
        // another picture, the same pointer must not find the old pixels.
        Handles handles;
        // Both files have the same length, so after the copy below neither the pointer nor the
        // size tells them apart; only the content does.
        const QByteArray a = logoBmp(QColor(1, 2, 3));
        const QByteArray b = logoBmp(QColor(200, 100, 50));
        QCOMPARE(a.size(), b.size());
        std::vector<char> memory(a.begin(), a.end());
        // fromRawData does not copy, so the array passed in reads straight from memory.
        const PictureHandle first =
            handles.add(loadPicture(QByteArray::fromRawData(memory.data(), qsizetype(memory.size()))));
        std::memcpy(memory.data(), b.constData(), memory.size());
        const PictureHandle second =
            handles.add(loadPicture(QByteArray::fromRawData(memory.data(), qsizetype(memory.size()))));
        // Pixel 5,5 lies away from the red corner, which is the same in both files and would prove
        // nothing.
        QCOMPARE(pixelColour(pictureImage(first), 5, 5), rgb(1, 2, 3));
        QCOMPARE(pixelColour(pictureImage(second), 5, 5), rgb(200, 100, 50));
    }

    void unknownHandlesAreHarmless()
    {
        releasePicture(0);
        releasePicture(-5);
        releasePicture(123456789);
        QCOMPARE(pictureKind(0), PictureKind::None);
        QVERIFY(pictureImage(123456789).isNull());
        // A null image gets no handle, just like bytes that cannot be loaded.
        QCOMPARE(createPicture(QImage()), 0);

        Handles handles;
        const PictureHandle h = handles.add(createPicture(QImage(3, 2, QImage::Format_RGB888), PictureKind::Icon));
        QCOMPARE(pictureKind(h), PictureKind::Icon);
        // Three-byte pixels are converted on the way in, so readers meet 32-bit formats only, as
        // load also checks for files.
        QCOMPARE(pictureImage(h).format(), QImage::Format_RGB32);
        releasePicture(h);
        releasePicture(h);                   // a second release is ignored
        QCOMPARE(pictureKind(h), PictureKind::None);
    }
};

// Runs without a GUI application, so the picture table has to work with no window system behind
// it.
QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
