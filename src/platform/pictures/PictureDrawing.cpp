/*
 * Draws pictures so that each lands on whole device pixels at the painter's own ratio. Both
 * stretchPicture and, on denser screens, drawKeyedCell pass through drawStretchedImage, which does
 * the scaling. The key colour is removed beforehand by withoutKey, on a copy.
 */
#include "platform/pictures/PictureDrawing.h"

#include <QPaintDevice>

namespace platform {

qreal paintRatio(const QPainter& p)
{
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

QImage withoutKey(const QImage& source, int32_t key)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Red sits in the low byte of the key but the high one of QRgb: 0x000000FF becomes 0xFF0000.
    // The mask drops the alpha qRgb adds, so pixels match whatever their alpha.
    const QRgb keyRgb = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF) & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == keyRgb)
                line[x] = 0;
        }
    }
    return image;
}

void drawStretchedImage(QPainter& p, const QImage& source, const QRect& target)
{
    if (source.isNull() || target.isEmpty())
        return;
    // Scale once to the device pixels the target covers, with area averaging when shrinking,
    // then copy pixel for pixel.
    const qreal dpr = paintRatio(p);
    // A 100 x 30 target at ratio 1.5 needs 150 x 45 pixels.
    const QSize devicePixels(qRound(target.width() * dpr), qRound(target.height() * dpr));
    QImage scaled = source.size() == devicePixels
        ? source
        : source.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With the ratio set, those 150 pixels span 100 logical units again; without it the picture
    // would overrun its target.
    scaled.setDevicePixelRatio(dpr);
    p.drawImage(target.topLeft(), scaled);
}

void stretchPicture(QPainter& p, PictureHandle picture, int x, int y, int w, int h, int sourceW, int sourceH)
{
    if (sourceW <= 0 || sourceH <= 0)
        return;
    const QImage image = pictureImage(picture);
    if (image.isNull())
        return;
    // Where the requested area exceeds the picture, copy fills the rest with zero pixels, so the
    // proportions hold.
    drawStretchedImage(p, image.copy(0, 0, sourceW, sourceH), QRect(x, y, w, h));
}

void drawKeyedCell(QPainter& p, const QImage& picture, const QRect& cell, QPoint at, int32_t key)
{
    if (picture.isNull() || !picture.rect().contains(cell))
        return;
    // The key goes first, so that scaling never tints an edge with it.
    const QImage image = withoutKey(picture.copy(cell), key);
    if (paintRatio(p) != 1.0) {
        drawStretchedImage(p, image.convertToFormat(QImage::Format_ARGB32_Premultiplied), QRect(at, cell.size()));
        return;
    }
    // The hint is changed only between save and restore, leaving the caller's painter settings as
    // they were.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(at, cell.size()), image);
    p.restore();
}

} // namespace platform
