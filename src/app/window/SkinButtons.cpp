// The pictures of the tool buttons and the caption buttons, each in its normal, mouse-over and
// pressed state.
#include "app/window/SkinDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace app::skin::draw {

namespace {

// The values index ButtonImages, whose order is normal, mouse over, pressed; as the enum is
// unscoped, a State converts to the subscript directly.
enum State { Normal = 0, MouseOver = 1, Pressed = 2 };

QImage clearImage(int w, int h, qreal ratio)
{
    // Rounds up so that a fractional ratio keeps the last, partly covered pixel: 25 logical pixels
    // at 1.25 come to 31.25 device pixels and get 32.
    QImage image(qCeil(w * ratio), qCeil(h * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void drawListSymbol(QPainter& p, State state)
{
    // Pressed, the symbol moves one pixel right and down; the tile's outer edge then ends at 18,
    // still inside the 20-pixel picture.
    const QPointF shift = state == Pressed ? QPointF(1, 1) : QPointF(0, 0);
    p.translate(shift);
    const QColor tileFill = state == MouseOver ? QColor(255, 255, 255)
                          : state == Pressed   ? QColor(196, 228, 248)
                                               : QColor(232, 246, 255);
    const QColor tileEdge = state == MouseOver ? QColor(8, 168, 220) : QColor(0, 60, 118);
    p.setPen(QPen(tileEdge, 1));
    p.setBrush(tileFill);
    // The half-pixel origin puts the one-pixel pen on whole pixels at ratio 1: the left edge
    // covers x = 1 to 2.
    p.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 3, 3);

    const QColor blue = state == MouseOver ? QColor(0, 120, 230) : QColor(0, 96, 192);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // Rows start at y = 5, 8.5 and 12; each bar is set 0.5 lower than its bullet, which brings it
    // close to the bullet's middle.
    for (int row = 0; row < 3; ++row) {
        const double y = 5 + row * 3.5;
        p.drawRect(QRectF(4.5, y, 2, 2));
        p.drawRect(QRectF(7.5, y + 0.5, 6.5, 1.2));
    }
    p.translate(-shift);
}

void drawMagnifier(QPainter& p, State state)
{
    // Only the top-left 24 x 17 pixels show on the button.
    if (state != Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == MouseOver ? QColor(255, 255, 255, 56) : QColor(0, 20, 48, 90));
        // The plate is drawn without the shift, so a press moves only the glass.
        p.drawRoundedRect(QRectF(1, 0.5, 22, 16), 3, 3);
    }
    const QPointF shift = state == Pressed ? QPointF(1, 1) : QPointF(0, 0);
    const QColor glass = state == MouseOver ? QColor(255, 255, 255) : QColor(226, 244, 255);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(glass, 1.8));
    p.drawEllipse(QPointF(10.5, 7.5) + shift, 4.4, 4.4);
    p.setPen(QPen(glass, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 4.7 from the circle's centre, inside the ring's stroke (3.5 to 5.3),
    // so the two join. Pressed, its round cap reaches y = 14.2 + 1 + 1.3 = 16.5, within the 17
    // rows that show.
    p.drawLine(QPointF(13.8, 10.8) + shift, QPointF(17.2, 14.2) + shift);
}

void drawCaptionGlyph(QPainter& p, CaptionGlyph glyph, const QColor& ground, const QColor& ink)
{
    switch (glyph) {
    case CaptionGlyph::Minimize:
        p.fillRect(QRect(5, 11, 9, 2), ink);
        break;
    case CaptionGlyph::Maximize:
        // One window: a frame with a thicker title edge.
        p.fillRect(QRect(5, 3, 9, 2), ink);
        p.fillRect(QRect(5, 5, 1, 7), ink);
        p.fillRect(QRect(13, 5, 1, 7), ink);
        p.fillRect(QRect(5, 12, 9, 1), ink);
        break;
    case CaptionGlyph::Restore:
        // Two windows, the front one hiding the back one's lower left part.
        p.fillRect(QRect(7, 2, 7, 2), ink);
        p.fillRect(QRect(13, 4, 1, 5), ink);
        p.fillRect(QRect(7, 4, 1, 2), ink);
        p.fillRect(QRect(11, 8, 2, 1), ink);
        // Clears columns 4 to 11 while the front window fills only 4 to 10, so column 11 stays as
        // a gap beside the back window's bottom line. The back window has to be drawn before this,
        // the front one after it.
        p.fillRect(QRect(4, 6, 8, 7), ground);
        p.fillRect(QRect(4, 6, 7, 2), ink);
        p.fillRect(QRect(4, 8, 1, 5), ink);
        p.fillRect(QRect(10, 8, 1, 5), ink);
        p.fillRect(QRect(4, 12, 7, 1), ink);
        break;
    case CaptionGlyph::Close: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 4.5), QPointF(13.5, 12.5));
        p.drawLine(QPointF(13.5, 4.5), QPointF(5.5, 12.5));
        break;
    }
    }
}

QImage captionImage(CaptionGlyph glyph, State state, qreal ratio)
{
    // Opaque pictures: the button sits two rows down on the flat button panel.
    QImage image(qCeil(19 * ratio), qCeil(17 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y) {
        // Turns the centre of device row y into a logical row and adds the button's offset, so the
        // ground continues the panel around it: at ratio 2, y = 3 gives 3.5 / 2 + 2 = 3.75, inside
        // panel row 3.
        const QRgb ground = panelColourAt((y + 0.5) / ratio + 2).rgb();
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ground);
    }

    QPainter p(&image);
    QColor ground = panel;
    if (state != Normal) {
        const bool close = glyph == CaptionGlyph::Close;
        const QColor hover = close ? QColor(216, 58, 46) : QColor(38, 128, 196);
        const QColor down = close ? QColor(160, 32, 24) : QColor(4, 48, 96);
        ground = state == MouseOver ? hover : down;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(mix(ground, Qt::white, 0.25), 1));
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(0.5, 0.5, 18, 16), 3, 3);
        // The plate's round corners need smoothing, but the glyphs built from whole-pixel
        // rectangles do not; Close turns it on again for its diagonals.
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // Shifting after the plate is drawn moves the glyph alone.
    if (state == Pressed)
        p.translate(1, 1);
    const QColor ink = state == Normal ? QColor(224, 238, 252) : QColor(255, 255, 255);
    drawCaptionGlyph(p, glyph, ground, ink);
    return image;
}

} // namespace

ButtonImages listButton(qreal ratio)
{
    ButtonImages images;
    for (State state : {Normal, MouseOver, Pressed}) {
        QImage image = clearImage(20, 20, ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawListSymbol(p, state);
        // Ends the painter before the image is copied into the array, so the copy is taken from a
        // finished picture.
        p.end();
        images[state] = image;
    }
    return images;
}

ButtonImages searchButton(qreal ratio)
{
    ButtonImages images;
    for (State state : {Normal, MouseOver, Pressed}) {
        // The widths differ by state, but drawMagnifier stays within the first 24 columns, so the
        // extra ones are transparent.
        QImage image = clearImage(state == Normal ? 26 : 25, 20, ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawMagnifier(p, state);
        p.end();
        images[state] = image;
    }
    return images;
}

ButtonImages captionButton(CaptionGlyph glyph, qreal ratio)
{
    // The order must follow State's values, as in the two functions above that index by state.
    return {captionImage(glyph, Normal, ratio), captionImage(glyph, MouseOver, ratio),
            captionImage(glyph, Pressed, ratio)};
}

} // namespace app::skin::draw
