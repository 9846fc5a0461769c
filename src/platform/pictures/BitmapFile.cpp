#include "platform/pictures/BitmapFile.h"

#include <QBuffer>
#include <QPainter>

namespace platform {

QByteArray encodeBmp24(const QImage& image)
{
    if (image.isNull())
        return {};
    // Qt's BMP writer gives 24 bits per pixel for any image without a palette.
    QImage rgb(image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::black);
    {
        // A BMP file knows no pixel ratio: the pixels go in one for one, whatever the image's.
        QImage pixels = image;
        pixels.setDevicePixelRatio(1);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, pixels);
    }
    constexpr int dotsPerMetreAt72Dpi = 2835;
    rgb.setDotsPerMeterX(dotsPerMetreAt72Dpi);
    rgb.setDotsPerMeterY(dotsPerMetreAt72Dpi);

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!rgb.save(&buffer, "BMP"))
        return {};
    return out;
}

} // namespace platform
