// Rows on denser screens: avatars and service icons come from their pictures at the device's
// own pixels, group arrows are drawn as shapes; nothing is a 1x row with its pixels enlarged.
#include "grouplist/ViewFixture.h"

#include <QTest>

using namespace view;

namespace {

constexpr qreal Double = 2.0;

// A 40 x 40 avatar of 5 x 5 squares in two colours: edges everywhere.
QImage checkerAvatar()
{
    QImage image(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, (x / 5 + y / 5) % 2 ? QColor(200, 30, 30) : QColor(250, 240, 120));
    return image;
}

// A 16 x 16 service icon: a dark diagonal on green, on the magenta key.
QImage diagonalIcon()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            image.setPixelColor(x, y, qAbs(x - y) <= 1 ? QColor(0, 60, 0) : QColor(0, 190, 0));
    return image;
}

// The 2 x 2 device blocks of area (device pixels, even corners) whose four pixels are not all
// the same: an enlarged 1x picture has none.
int mixedBlocks(const QImage& image, const QRect& area)
{
    int mixed = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    return mixed;
}

bool isKeyTinted(QColor c) { return c.red() > 120 && c.blue() > 120 && c.green() < 100; }

// A large-row control: row 0 an expanded group, row 1 the checkered item with the icon.
struct Rows {
    fixture::Control c;
    ItemHandle group = 0;
    ItemHandle item = 0;

    Rows()
    {
        group = c.box.addGroup(QStringLiteral("分组"), true);
        grouplist::ItemInfo info;
        info.groupHandle = group;
        info.avatarImage = tvtest::pictureFile(checkerAvatar(), "BMP");
        info.name = QStringLiteral("频道");
        info.online = true;
        c.box.addItem(info, QList<int32_t>{1});
        item = info.handle;
        c.box.addServiceIcon(tvtest::pictureFile(diagonalIcon(), "BMP"));
    }
};

} // namespace

class DensityTest : public QObject {
    Q_OBJECT

private slots:
    // The large avatar (40 x 40 at (6, 7)) at 2x: the 40 x 40 source smoothly brought to 80 x 80
    // device pixels, so the source's edges fall inside 2 x 2 blocks, and close to the source.
    void largeAvatarIsNotAnEnlargedCopy()
    {
        Rows rows;
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 54), Double);
        const QRect avatar(12, 14, 80, 80);
        // The squares' 7 inner edges across and down, each crossing 40 blocks at least.
        QVERIFY2(mixedBlocks(row, avatar) >= 2 * 7 * 40 / 2, qPrintable(QString::number(mixedBlocks(row, avatar))));
        const QImage source = checkerAvatar();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (x % 5 == 0 || x % 5 == 4 || y % 5 == 0 || y % 5 == 4)
                    continue;                          // away from the edges: the square's colour
                QCOMPARE(pixel(row, 12 + 2 * x, 14 + 2 * y), source.pixelColor(x, y));
            }
    }

    // In medium rows the picture is 20 x 20: at 2x exactly the source's 40 x 40 pixels.
    void mediumAvatarAtDoubleDensityIsItsSource()
    {
        Rows rows;
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 30), Double);
        const QImage source = checkerAvatar();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (pixel(row, 12 + x, 10 + y) != source.pixelColor(x, y))
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2)").arg(12 + x).arg(10 + y)));
    }

    void serviceIconsAreSmoothAndKeyed_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << Double;
    }
    // The icon at (50, 35), 16 x 16: no magenta left in or around it, and at 2x its diagonal is
    // not a staircase of 2 x 2 blocks.
    void serviceIconsAreSmoothAndKeyed()
    {
        QFETCH(qreal, ratio);
        Rows rows;
        rows.c.hover(1);
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 54), ratio);
        const QRect icon = QRectF(49 * ratio, 34 * ratio, 18 * ratio, 18 * ratio).toAlignedRect();
        int green = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QColor c = pixel(row, x, y);
                QVERIFY2(!isKeyTinted(c), qPrintable(QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(c.name())));
                green += c == QColor(0, 190, 0);
            }
        QVERIFY(green > 60 * ratio * ratio);
        if (ratio == Double)
            QVERIFY(mixedBlocks(row, QRect(104, 74, 24, 24)) >= 12);
    }

    void groupArrowsAreShapes_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("1.5 collapsed") << 1.5 << false;
        QTest::newRow("1.5 expanded") << 1.5 << true;
        QTest::newRow("2 collapsed") << Double << false;
        QTest::newRow("2 expanded") << Double << true;
    }
    // The arrow's slanted edges are smoothed at the device's pixels: at 2x they cut through
    // 2 x 2 blocks, which an enlarged 11 x 11 cell never does. No magenta shows.
    void groupArrowsAreShapes()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, expanded);
        Rows rows;
        if (!expanded)
            rows.c.box.collapseGroup(rows.group);
        const QImage row = paintedRow(rows.c.box, 0, QSize(200, 24), ratio);
        const QRect cell = QRectF(5 * ratio, 6 * ratio, 11 * ratio, 11 * ratio).toAlignedRect();
        int blue = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = pixel(row, x, y);
                QVERIFY(!isKeyTinted(c));
                blue += c.blue() > c.red() + 30 && c != QColor(Qt::white);
            }
        // Either arrow covers about 35 of the cell's 121 logical pixels.
        QVERIFY2(blue > 25 * ratio * ratio, qPrintable(QString::number(blue)));
        if (ratio == Double)
            QVERIFY2(mixedBlocks(row, cell) >= 8, qPrintable(QString::number(mixedBlocks(row, cell))));
    }
};

QTEST_MAIN(DensityTest)
#include "test_density.moc"
