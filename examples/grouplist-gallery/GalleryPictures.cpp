/*
 * Paints small pictures into a QImage and returns each as the bytes of a BMP file held in memory.
 * The two public functions share one path: fill the ground, draw with a QPainter, then let
 * bmpBytes encode the image through a QBuffer.
 */
#include "GalleryPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace gallery {

namespace {

QByteArray bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

} // namespace

QByteArray avatarBmp(const QString& name, QColor colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(236, 242, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 34, 34));
    QFont font;
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // An empty name gives an empty string here, so the disc stays without a letter.
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, name.left(1));
    return bmpBytes(image);
}

QByteArray serviceIconBmp(IconShape shape, QColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // Drawn without smoothing: blended edges would mix the key colour into the icon.
    QPainter p(&image);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    switch (shape) {
    case IconShape::Disc:
        // The one-pixel pen adds to the size: a 13 wide rectangle at 1 covers pixels 1 to 14,
        // leaving a magenta border.
        p.drawEllipse(QRect(1, 1, 13, 13));
        break;
    case IconShape::Square:
        p.drawRect(QRect(2, 2, 11, 11));
        break;
    case IconShape::Diamond:
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(14, 8), QPoint(8, 14), QPoint(1, 8)}));
        break;
    }
    return bmpBytes(image);
}

} // namespace gallery
