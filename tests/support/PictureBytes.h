#pragma once
// Real picture files made in memory, as a service or a skin would hand them over: the bytes
// go through the same decoders as pictures from outside.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>

namespace tvtest {

// The bytes of image saved in a file format Qt writes ("BMP", "PNG", "ICO").
inline QByteArray pictureFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one colour; a different top-left pixel, where given, shows which way up it was
// read or stands for a transparent key.
inline QImage oneColour(QSize size, QColor fill, std::optional<QColor> corner = {},
                        QImage::Format format = QImage::Format_RGB888)
{
    QImage image(size, format);
    image.fill(fill);
    if (corner)
        image.setPixelColor(0, 0, *corner);
    return image;
}

// The bytes of a w x h 24-bit BMP file of one colour (a channel avatar is 40 x 40).
inline QByteArray bmpFile(int w = 40, int h = 40, QColor colour = QColor(30, 120, 200),
                          std::optional<QColor> corner = {})
{
    return pictureFile(oneColour(QSize(w, h), colour, corner), "BMP");
}

} // namespace tvtest
