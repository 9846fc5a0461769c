// The skin's bars and borders, the search field's frame and the title-bar logo.
#include "app/SkinDrawing.h"

#include "channels/AvatarLogo.h"

#include <QPainter>
#include <QRadialGradient>
#include <functional>

namespace app::skin::draw {

namespace {

// Asks colourAt for every pixel, so a piece is described by its colour rule alone. The RGB32
// format keeps no alpha: these pieces are opaque.
QImage filled(int w, int h, const std::function<QColor(int x, int y)>& colourAt)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colourAt(x, y).rgb());
    return image;
}

QColor bandOrPanel(int y, bool panelPart)
{
    // The height check matters: panelColour clamps its row, so below the title it would go on
    // repeating the panel's dark bottom edge instead of the tool band.
    return panelPart && y < titleHeight ? panelColour(y) : bandColour(y);
}

} // namespace

QImage titleLeft()
{
    return filled(5, bandHeight, [](int x, int y) {
        if (x == 0)
            return outline;
        // Column 1 is lightened on each row as a bevel inside the outline; titleRight darkens its
        // matching column instead.
        return x == 1 ? mix(bandColour(y), Qt::white, 0.16) : bandColour(y);
    });
}

QImage titleMiddle()
{
    return filled(5, titleHeight, [](int, int y) { return bandColour(y); });
}

QImage titleJoint()
{
    // A soft edge where the title's gradient gives way to the flat button panel.
    return filled(5, titleHeight, [](int x, int y) {
        // The panel's share is taken at pixel centres: 0.1, 0.3, 0.5, 0.7 and 0.9 for columns 0 to
        // 4. Neither end column merely repeats the plain colour beside it.
        return mix(bandColour(y), panelColour(y), (x + 0.5) / 5.0);
    });
}

QImage titlePanel()
{
    return filled(7, titleHeight, [](int, int y) { return panelColour(y); });
}

QImage titleRight()
{
    return filled(6, bandHeight, [](int x, int y) {
        if (x == 5)
            return outline;
        // The corner spans title and tool band, so its colour source changes at titleHeight.
        const QColor c = bandOrPanel(y, true);
        return x == 4 ? mix(c, dark, 0.3) : c;
    });
}

QImage toolBand()
{
    // Row 0 here is row titleHeight of the whole band, so the piece starts with the light step
    // there and carries the gradient on.
    return filled(5, bandHeight - titleHeight, [](int, int y) { return bandColour(titleHeight + y); });
}

QImage statusLeft()
{
    return filled(3, statusHeight, [](int x, int y) {
        if (x == 0)
            return outline;
        return x == 1 ? mix(statusColour(y), Qt::white, 0.12) : statusColour(y);
    });
}

QImage statusMiddle()
{
    return filled(6, statusHeight, [](int, int y) { return statusColour(y); });
}

QImage statusRight()
{
    return filled(3, statusHeight, [](int x, int y) {
        if (x == 2)
            return outline;
        return x == 1 ? mix(statusColour(y), dark, 0.25) : statusColour(y);
    });
}

QImage borderLeft()
{
    return filled(3, 15, [](int x, int) {
        // One colour per column, from the window's edge inwards; the width given to filled must
        // match the number of entries.
        const QColor columns[] = {outline, mix(dark, light, 0.55), mix(dark, light, 0.3)};
        return columns[x];
    });
}

QImage borderRight()
{
    return filled(3, 14, [](int x, int) {
        // The outline comes last here, as the window's edge is on the right.
        const QColor columns[] = {mix(dark, light, 0.3), mix(dark, light, 0.45), outline};
        return columns[x];
    });
}

QImage searchFrame()
{
    // The field's light interior matches the edit box laid over it from x = 17; the globe and
    // its arrow fill the part to the left of the edit box. The right three pixels stay clear:
    // the window shows the frame 170 pixels wide.
    QImage image(173, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and antialiased drawing blends with what is there, so
    // it must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(0, 52, 104), 1));
    p.setBrush(QColor(244, 255, 255));
    // The half-pixel offset centres the one-pixel pen on whole pixels: from 0.5 to 169.5 it covers
    // columns 0 to 169.
    p.drawRoundedRect(QRectF(0.5, 0.5, 169, 19), 2.5, 2.5);
    p.setPen(QColor(196, 222, 236));
    p.drawLine(QPointF(2.5, 1.5), QPointF(167.5, 1.5));

    // The gradient's centre lies up and to the left of the globe's, which makes the globe look lit
    // from there.
    QRadialGradient sea(QPointF(6, 8), 6);
    sea.setColorAt(0, QColor(120, 214, 250));
    sea.setColorAt(1, QColor(0, 110, 190));
    p.setPen(QPen(QColor(0, 70, 140), 0.8));
    p.setBrush(sea);
    const QPointF centre(7.5, 10);
    p.drawEllipse(centre, 4.6, 4.6);
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.7));
    p.setBrush(Qt::NoBrush);
    // An ellipse as tall as the globe but narrower serves as its meridians, and the line below as
    // its equator.
    p.drawEllipse(centre, 2.0, 4.6);
    p.drawLine(QPointF(3, 10), QPointF(12, 10));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 192));
    // A triangle pointing down, ending at x = 16.4, just short of the edit box.
    const QPointF arrow[] = {{12.8, 8.6}, {16.4, 8.6}, {14.6, 11.2}};
    p.drawPolygon(arrow, 3);
    return image;
}

QImage logo()
{
    // Filled with the title's own rows first, so the logo's soft edges blend into the bar.
    QImage image = filled(22, titleHeight, [](int, int y) { return bandColour(y); });
    QPainter p(&image);
    channels::drawLogo(p, QRectF(1, 0.5, 20, 20.5));
    return image;
}

} // namespace app::skin::draw
