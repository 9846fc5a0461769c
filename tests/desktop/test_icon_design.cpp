// The desktop icons are SVG drawings of the logo the program paints in code (channels::drawLogo,
// in its title bar and as every channel's avatar). When one of them changes without the other, the
// menu and the program show two different logos. Each installed size is compared here with the
// painted logo at that size, both laid on a grey ground: as a 4 x 4 mosaic (colours and layout,
// for every size), and pixel by pixel for the sizes drawn from the scalable icon.

#include <channels/AvatarLogo.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

QImage onGrey(const QImage& picture)
{
    QImage ground(picture.size(), QImage::Format_RGB32);
    ground.fill(QColor(128, 128, 128));
    QPainter p(&ground);
    p.drawImage(0, 0, picture);
    return ground;
}

int distance(QRgb u, QRgb v)
{
    return std::max({std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                     std::abs(qBlue(u) - qBlue(v))});
}

} // namespace

class IconDesignTest : public QObject {
    Q_OBJECT

private slots:
    void iconFollowsThePaintedLogo_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fromScalable");
        for (int size : {16, 22, 24, 32})
            QTest::addRow("%d", size) << size << false;
        for (int size : {48, 64, 128, 256})
            QTest::addRow("%d", size) << size << true;
    }

    void iconFollowsThePaintedLogo()
    {
        QFETCH(int, size);
        QFETCH(bool, fromScalable);
        const QString path = QStringLiteral(TV_ICON_TREE "/%1x%1/apps/" TV_APP_ID ".png").arg(size);
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));

        QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter p(&painted);
        // The 24-pixel icon is the 22-pixel drawing with a pixel of margin all round.
        const qreal margin = size == 24 ? 1 : 0;
        channels::drawLogo(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
        p.end();
        const QImage a = onGrey(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const QImage b = onGrey(painted);

        // The small sizes are redrawn on the pixel grid, so their edges move by up to a pixel:
        // only the mosaic must agree.
        const QImage mosaicA = a.scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage mosaicB = b.scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int d = distance(mosaicA.pixel(x, y), mosaicB.pixel(x, y));
                QVERIFY2(d <= 64, qPrintable(QStringLiteral("the mosaic's cell %1,%2 differs by %3")
                                                 .arg(x).arg(y).arg(d)));
            }
        }
        if (!fromScalable)
            return;

        // The scalable drawing gives the light antennae a rim the painted logo lacks: that, and
        // anti-aliasing, is all that may differ.
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                differing += distance(a.pixel(x, y), b.pixel(x, y)) > 48;
        }
        const double share = double(differing) / (size * size);
        QVERIFY2(share <= 0.03, qPrintable(QStringLiteral("%1% of the pixels differ from the painted logo")
                                               .arg(100 * share, 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(IconDesignTest)
#include "test_icon_design.moc"
