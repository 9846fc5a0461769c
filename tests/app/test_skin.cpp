// The skin's pictures: their sizes, the pieces that are stretched, the BMP forms the caption
// buttons and the channel avatar are kept in, and the sets drawn for denser screens.
#include "app/window/Skin.h"
#include "app/window/SkinDrawing.h"
#include "channels/AvatarLogo.h"
#include "platform/pictures/BitmapFile.h"

#include <QTest>
#include <QtMath>
#include <QtEndian>

using app::skin::pictures;

namespace {

struct BmpHeader {
    int fileSize, pixelOffset, width, height, bitsPerPixel, compression;
};

BmpHeader readHeader(const QByteArray& b)
{
    auto le32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    auto le16 = [&](int at) { return int(qFromLittleEndian<quint16>(b.constData() + at)); };
    return {le32(2), le32(10), le32(18), le32(22), le16(28), le32(30)};
}

// A BMP file as the caption buttons and the avatar are kept: 24 bits a pixel, uncompressed,
// the pixels straight after the 54 header bytes. The header is read by hand, not by a decoder
// that would forgive it; Qt must still decode the whole.
QImage verifiedBmp24(const QByteArray& bmp, int fileSize, QSize size)
{
    QImage image;
    [&] {   // QCOMPARE returns on failure: the caller sees it in QTest::currentTestFailed()
        QCOMPARE(bmp.size(), fileSize);
        QVERIFY(bmp.startsWith("BM"));
        const BmpHeader h = readHeader(bmp);
        QCOMPARE(h.fileSize, fileSize);
        QCOMPARE(h.pixelOffset, 54);
        QCOMPARE(h.width, size.width());
        QCOMPARE(h.height, size.height());
        QCOMPARE(h.bitsPerPixel, 24);
        QCOMPARE(h.compression, 0);
        image = QImage::fromData(bmp, "BMP");
        QCOMPARE(image.size(), size);
    }();
    return image;
}

} // namespace

class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void picturesHaveTheirDesignSizes_data();
    void picturesHaveTheirDesignSizes();
    void stretchedPiecesAreUniformAlongTheStretch_data();
    void stretchedPiecesAreUniformAlongTheStretch();
    void captionButtonsAre24BitBmpFiles_data();
    void captionButtonsAre24BitBmpFiles();
    void maximiseAndRestoreLookDifferent();
    void avatarLogoIsA40x40Bmp();
    void bmpEncodingRoundTrips();
    void denseSetsAreTheSamePicturesAtTheirRatio_data();
    void denseSetsAreTheSamePicturesAtTheirRatio();
    void denseLogoIsDrawnNotEnlarged_data();
    void denseLogoIsDrawnNotEnlarged();
    void denseGradientsRunOnBetweenLogicalRows();
};

void TestSkin::picturesHaveTheirDesignSizes_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("size");
    const auto& p = pictures();
    QTest::newRow("标题栏1") << p.titleLeft << QSize(5, 52);
    QTest::newRow("标题栏2") << p.titleMiddle << QSize(5, 22);
    QTest::newRow("标题栏3") << p.titleJoint << QSize(5, 22);
    QTest::newRow("标题栏4") << p.titlePanel << QSize(7, 22);
    QTest::newRow("标题栏5") << p.titleRight << QSize(6, 52);
    QTest::newRow("标题栏6") << p.toolBand << QSize(5, 30);
    QTest::newRow("标题栏7") << p.searchFrame << QSize(173, 20);
    QTest::newRow("标题栏图标") << p.logo << QSize(22, 22);
    QTest::newRow("状态栏1") << p.statusLeft << QSize(3, 24);
    QTest::newRow("状态栏2") << p.statusMiddle << QSize(6, 24);
    QTest::newRow("状态栏3") << p.statusRight << QSize(3, 24);
    QTest::newRow("边框左") << p.borderLeft << QSize(3, 15);
    QTest::newRow("边框右") << p.borderRight << QSize(3, 14);
    for (int i = 0; i < 3; ++i)
        QTest::addRow("list button %d", i) << p.listButton[i] << QSize(20, 20);
    QTest::newRow("search normal") << p.searchButton[0] << QSize(26, 20);
    QTest::newRow("search mouse over") << p.searchButton[1] << QSize(25, 20);
    QTest::newRow("search pressed") << p.searchButton[2] << QSize(25, 20);
}

void TestSkin::picturesHaveTheirDesignSizes()
{
    QFETCH(QImage, picture);
    QFETCH(QSize, size);
    QCOMPARE(picture.size(), size);
}

void TestSkin::stretchedPiecesAreUniformAlongTheStretch_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("horizontal");
    const auto& p = pictures();
    QTest::newRow("标题栏2") << p.titleMiddle << true;
    QTest::newRow("标题栏4") << p.titlePanel << true;
    QTest::newRow("标题栏6") << p.toolBand << true;
    QTest::newRow("状态栏2") << p.statusMiddle << true;
    QTest::newRow("边框左") << p.borderLeft << false;
    QTest::newRow("边框右") << p.borderRight << false;
}

void TestSkin::stretchedPiecesAreUniformAlongTheStretch()
{
    QFETCH(QImage, picture);
    QFETCH(bool, horizontal);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb first = horizontal ? picture.pixel(0, y) : picture.pixel(x, 0);
            if (picture.pixel(x, y) != first)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) breaks the stretch").arg(x).arg(y)));
        }
}

void TestSkin::captionButtonsAre24BitBmpFiles_data()
{
    QTest::addColumn<app::skin::ButtonBitmaps>("bitmaps");
    const auto& p = pictures();
    QTest::newRow("minimise") << p.minimizeButton;
    QTest::newRow("maximise") << p.maximizeButton;
    QTest::newRow("restore") << p.restoreButton;
    QTest::newRow("close") << p.closeButton;
}

void TestSkin::captionButtonsAre24BitBmpFiles()
{
    QFETCH(app::skin::ButtonBitmaps, bitmaps);
    QList<QImage> decoded;
    for (const QByteArray& bmp : bitmaps) {
        const QImage image = verifiedBmp24(bmp, 1074, QSize(19, 17));
        if (QTest::currentTestFailed())
            return;
        decoded << image.convertToFormat(QImage::Format_RGB32);
    }
    // Normal, mouse over and pressed must be told apart on screen.
    QVERIFY(decoded[0] != decoded[1]);
    QVERIFY(decoded[0] != decoded[2]);
    QVERIFY(decoded[1] != decoded[2]);
}

void TestSkin::maximiseAndRestoreLookDifferent()
{
    const auto& p = pictures();
    for (int i = 0; i < 3; ++i)
        QVERIFY(p.maximizeButton[i] != p.restoreButton[i]);
}

void TestSkin::avatarLogoIsA40x40Bmp()
{
    const QImage image = verifiedBmp24(channels::avatarLogo(), 4854, QSize(40, 40));
    if (QTest::currentTestFailed())
        return;
    // The logo on white: white at the corner, the screen's blue in the middle.
    QCOMPARE(QColor(image.pixel(0, 39)), QColor(Qt::white));
    const QColor centre = image.pixel(12, 24);
    QVERIFY2(centre.blue() > centre.red(), qPrintable(centre.name()));
    // The list takes the picture itself: the same pixels as the file, and one image for all.
    QCOMPARE(channels::avatarLogoImage().convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(channels::avatarLogoImage().cacheKey(), channels::avatarLogoImage().cacheKey());
}

void TestSkin::bmpEncodingRoundTrips()
{
    // An odd width makes every row carry padding; rows are stored bottom-up.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 100, 255 - x * 40));
    const QByteArray bmp = platform::encodeBmp24(image);
    QCOMPARE(bmp.size(), 54 + 16 * 3);
    QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), image);
    QVERIFY(platform::encodeBmp24(QImage()).isEmpty());
}

namespace {

// Every picture of a set with its logical size.
QList<std::pair<QImage, QSize>> withDesignSizes(const app::skin::Pictures& p)
{
    QList<std::pair<QImage, QSize>> all = {
        {p.titleLeft, {5, 52}},   {p.titleMiddle, {5, 22}},  {p.titleJoint, {5, 22}},
        {p.titlePanel, {7, 22}},  {p.titleRight, {6, 52}},   {p.toolBand, {5, 30}},
        {p.searchFrame, {173, 20}}, {p.logo, {22, 22}},      {p.statusLeft, {3, 24}},
        {p.statusMiddle, {6, 24}}, {p.statusRight, {3, 24}}, {p.borderLeft, {3, 15}},
        {p.borderRight, {3, 14}},  {p.searchButton[0], {26, 20}}, {p.searchButton[1], {25, 20}},
        {p.searchButton[2], {25, 20}}};
    for (const QImage& i : p.listButton)
        all.append({i, {20, 20}});
    for (const auto* set : {&p.minimizeButton, &p.maximizeButton, &p.restoreButton, &p.closeButton})
        for (const QByteArray& bmp : *set) {
            QImage i = QImage::fromData(bmp, "BMP");
            i.setDevicePixelRatio(p.ratio);
            all.append({i, {19, 17}});
        }
    return all;
}

// Mean difference per colour channel of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

void TestSkin::denseSetsAreTheSamePicturesAtTheirRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
}

void TestSkin::denseSetsAreTheSamePicturesAtTheirRatio()
{
    QFETCH(qreal, ratio);
    const app::skin::Pictures& dense = app::skin::picturesAt(ratio);
    QCOMPARE(dense.ratio, ratio);
    QCOMPARE(&app::skin::picturesAt(ratio), &dense);     // drawn once
    const auto flat = withDesignSizes(pictures());
    const auto all = withDesignSizes(dense);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& [image, size] = all[i];
        QCOMPARE(image.size(), QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
        QCOMPARE(image.devicePixelRatio(), ratio);
        // The same picture, only sharper: taken at the centres of the 1x pixels it is close to
        // the 1x one.
        QImage sampled(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                sampled.setPixel(x, y, image.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio)));
        const double difference = meanDifference(sampled, flat[i].first);
        QVERIFY2(difference < 20, qPrintable(QStringLiteral("picture %1 differs by %2").arg(i).arg(difference)));
    }
    QCOMPARE(&app::skin::picturesAt(1), &pictures());
}

void TestSkin::denseLogoIsDrawnNotEnlarged_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// The title-bar logo at a denser ratio against the same logo drawn four times as dense and
// smoothly reduced: close to it, and much closer than the 1x logo smoothly enlarged.
void TestSkin::denseLogoIsDrawnNotEnlarged()
{
    QFETCH(qreal, ratio);
    const QImage dense = app::skin::picturesAt(ratio).logo;
    const QImage reference = app::skin::draw::logo(4 * ratio)
                                 .scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage enlarged = pictures().logo.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double drawn = meanDifference(dense, reference);
    const double upscaled = meanDifference(enlarged, reference);
    QVERIFY2(drawn < 4.0, qPrintable(QString::number(drawn)));
    QVERIFY2(drawn < upscaled / 2, qPrintable(QStringLiteral("%1 vs %2").arg(drawn).arg(upscaled)));
}

// At 2x the gradients take a shade of their own on each device row, where an enlarged 1x picture
// would repeat every row; the one-pixel lines stay exactly two device rows.
void TestSkin::denseGradientsRunOnBetweenLogicalRows()
{
    const QImage band = app::skin::picturesAt(2).toolBand;    // rows 22 .. 51 of the band
    const QImage flat = pictures().toolBand;
    int split = 0;
    for (int y = 2; y + 1 < flat.height(); ++y) {         // below the light line at the top
        QVERIFY(QColor(band.pixel(0, 2 * y)).blue() <= QColor(band.pixel(0, 2 * y + 1)).blue());
        split += band.pixel(0, 2 * y) != band.pixel(0, 2 * y + 1);
    }
    QVERIFY2(split > flat.height() / 2, qPrintable(QString::number(split)));
    // The light line on top of the band: two device rows, both well above the row under them.
    const int under = QColor(band.pixel(0, 2)).lightness();
    QVERIFY(QColor(band.pixel(0, 0)).lightness() > under + 10);
    QVERIFY(QColor(band.pixel(0, 1)).lightness() > under + 10);
}

QTEST_GUILESS_MAIN(TestSkin)
#include "test_skin.moc"
