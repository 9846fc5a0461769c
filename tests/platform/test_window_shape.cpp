// A window's outline at the screen's precision: the device pixels a path covers at least half.
#include "platform/windows/WindowShape.h"

#include <QTest>
#include <QtMath>

namespace {

// The first pixel of a device row inside the region, -1 for none.
int rowStart(const QRegion& region, int y, int width)
{
    for (int x = 0; x < width; ++x)
        if (region.contains(QPoint(x, y)))
            return x;
    return -1;
}

} // namespace

class TestWindowShape : public QObject {
    Q_OBJECT
private slots:
    void outlineInDevicePixels_data();
    void outlineInDevicePixels();
};

void TestWindowShape::outlineInDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
}

// A window of 100 x 60 with corners rounded by a 5 x 5 ellipse, as the main window's.
void TestWindowShape::outlineInDevicePixels()
{
    QFETCH(qreal, ratio);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 100, 60), 2.5, 2.5);
    const QRegion region = platform::deviceRegion(outline, ratio);
    const int w = qRound(100 * ratio), h = qRound(60 * ratio);

    QCOMPARE(region.boundingRect(), QRect(0, 0, w, h));
    // Straight sides are whole; the four corner pixels are cut.
    for (QPoint kept : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
        QVERIFY(region.contains(kept));
    for (QPoint cut : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QVERIFY(!region.contains(cut));
    // The curve steps one device pixel at a time: its first two device rows start at different
    // places, where a 1x shape scaled up would repeat each of its rows.
    QVERIFY(rowStart(region, 0, w) > rowStart(region, 1, w));
    QCOMPARE(rowStart(region, h - 1, w), rowStart(region, 0, w));    // the same at the bottom
    // Rows alike share one band: the sides are a few rectangles, not one per row.
    QVERIFY2(region.rectCount() <= 4 * qCeil(2.5 * ratio) + 1, qPrintable(QString::number(region.rectCount())));
}

QTEST_GUILESS_MAIN(TestWindowShape)
#include "test_window_shape.moc"
