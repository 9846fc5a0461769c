// The skin's bars and borders, the search field's frame and the title-bar logo.
#include "app/window/SkinDrawing.h"

#include "channels/AvatarLogo.h"

#include <QPainter>
#include <QtMath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>

namespace app::skin::draw {

namespace {

// A picture given by its colour at each point (logical pixels), drawn at ratio. A device pixel
// takes the colour at its centre. At a fractional ratio, where the edges of logical pixels fall
// inside device pixels, it takes the mean over a 4 x 4 grid of points, so a one-pixel line
// shares the device pixel it half covers instead of coming out one or two pixels wide by chance.
QImage filled(int w, int h, qreal ratio, const std::function<QColor(QPointF)>& colourAt)
{
    QImage image(qCeil(w * ratio), qCeil(h * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int grid = ratio == std::floor(ratio) ? 1 : 4;
    // The last device pixels may reach past the picture's logical edge; they repeat that edge.
    auto inside = [](double v, int size) { return std::min(v, size - 1.0 / 64); };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    const QPointF point(inside((x + (sx + 0.5) / grid) / ratio, w),
                                        inside((y + (sy + 0.5) / grid) / ratio, h));
                    const QColor c = colourAt(point);
                    r += c.red();
                    g += c.green();
                    b += c.blue();
                }
            }
            const int n = grid * grid;
            image.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
    }
    return image;
}

int column(const QPointF& p) { return int(std::floor(p.x())); }

QColor bandOrPanelAt(double y, bool panelPart)
{
    return panelPart && y < titleHeight ? panelColourAt(y) : bandColourAt(y);
}

} // namespace

QImage titleLeft(qreal ratio)
{
    return filled(5, bandHeight, ratio, [](QPointF p) {
        if (column(p) == 0)
            return outline;
        const QColor c = bandColourAt(p.y());
        return column(p) == 1 ? mix(c, Qt::white, 0.16) : c;
    });
}

QImage titleMiddle(qreal ratio)
{
    return filled(5, titleHeight, ratio, [](QPointF p) { return bandColourAt(p.y()); });
}

QImage titleJoint(qreal ratio)
{
    // A soft edge where the title's gradient gives way to the flat button panel.
    return filled(5, titleHeight, ratio, [](QPointF p) {
        return mix(bandColourAt(p.y()), panelColourAt(p.y()), p.x() / 5.0);
    });
}

QImage titlePanel(qreal ratio)
{
    return filled(7, titleHeight, ratio, [](QPointF p) { return panelColourAt(p.y()); });
}

QImage titleRight(qreal ratio)
{
    return filled(6, bandHeight, ratio, [](QPointF p) {
        if (column(p) == 5)
            return outline;
        const QColor c = bandOrPanelAt(p.y(), true);
        return column(p) == 4 ? mix(c, dark, 0.3) : c;
    });
}

QImage toolBand(qreal ratio)
{
    return filled(5, bandHeight - titleHeight, ratio,
                  [](QPointF p) { return bandColourAt(titleHeight + p.y()); });
}

QImage statusLeft(qreal ratio)
{
    return filled(3, statusHeight, ratio, [](QPointF p) {
        if (column(p) == 0)
            return outline;
        const QColor c = statusColourAt(p.y());
        return column(p) == 1 ? mix(c, Qt::white, 0.12) : c;
    });
}

QImage statusMiddle(qreal ratio)
{
    return filled(6, statusHeight, ratio, [](QPointF p) { return statusColourAt(p.y()); });
}

QImage statusRight(qreal ratio)
{
    return filled(3, statusHeight, ratio, [](QPointF p) {
        if (column(p) == 2)
            return outline;
        const QColor c = statusColourAt(p.y());
        return column(p) == 1 ? mix(c, dark, 0.25) : c;
    });
}

QImage borderLeft(qreal ratio)
{
    return filled(3, 15, ratio, [](QPointF p) {
        const QColor columns[] = {outline, mix(dark, light, 0.55), mix(dark, light, 0.3)};
        return columns[column(p)];
    });
}

QImage borderRight(qreal ratio)
{
    return filled(3, 14, ratio, [](QPointF p) {
        const QColor columns[] = {mix(dark, light, 0.3), mix(dark, light, 0.45), outline};
        return columns[column(p)];
    });
}

QImage searchFrame(qreal ratio)
{
    // The field's light interior matches the edit box laid over it from x = 17; the globe and
    // its arrow fill the part to the left of the edit box. The right three pixels stay clear:
    // the window shows the frame 170 pixels wide.
    QImage image(qCeil(173 * ratio), qCeil(20 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(0, 52, 104), 1));
    p.setBrush(QColor(244, 255, 255));
    p.drawRoundedRect(QRectF(0.5, 0.5, 169, 19), 2.5, 2.5);
    p.setPen(QColor(196, 222, 236));
    p.drawLine(QPointF(2.5, 1.5), QPointF(167.5, 1.5));

    QRadialGradient sea(QPointF(6, 8), 6);
    sea.setColorAt(0, QColor(120, 214, 250));
    sea.setColorAt(1, QColor(0, 110, 190));
    p.setPen(QPen(QColor(0, 70, 140), 0.8));
    p.setBrush(sea);
    const QPointF centre(7.5, 10);
    p.drawEllipse(centre, 4.6, 4.6);
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 2.0, 4.6);
    p.drawLine(QPointF(3, 10), QPointF(12, 10));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 192));
    const QPointF arrow[] = {{12.8, 8.6}, {16.4, 8.6}, {14.6, 11.2}};
    p.drawPolygon(arrow, 3);
    return image;
}

QImage logo(qreal ratio)
{
    QImage image = filled(22, titleHeight, ratio, [](QPointF p) { return bandColourAt(p.y()); });
    QPainter p(&image);
    channels::drawLogo(p, QRectF(1, 0.5, 20, 20.5));
    return image;
}

} // namespace app::skin::draw
