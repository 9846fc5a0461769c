/*
 * Turns a QImage into the bytes of an uncompressed 24-bit BMP. The image is first painted onto an
 * opaque canvas, then a 54-byte header is written at fixed offsets, followed by the pixel rows. A
 * null image gives an empty array.
 */
#include "platform/BitmapFile.h"

#include <QPainter>
#include <QtEndian>

namespace platform {

namespace {

void putLe16(QByteArray& out, int at, quint16 v) { qToLittleEndian(v, out.data() + at); }
void putLe32(QByteArray& out, int at, quint32 v) { qToLittleEndian(v, out.data() + at); }

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage rgb(image.size(), QImage::Format_RGB32);
    // The output has no alpha, so transparent parts blend into this black.
    rgb.fill(Qt::black);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    const int w = rgb.width();
    const int h = rgb.height();
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const int stride = (w * 3 + 3) & ~3;
    constexpr int headerSize = 14 + 40;
    const qint64 total = headerSize + qint64(stride) * h;

    // The zero fill also supplies the row padding and the header fields not set below.
    QByteArray out(int(total), '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, quint32(total));
    putLe32(out, 10, headerSize);
    putLe32(out, 14, 40);                         // BITMAPINFOHEADER
    putLe32(out, 18, quint32(w));
    putLe32(out, 22, quint32(h));                 // positive: rows run bottom-up
    putLe16(out, 26, 1);                          // planes
    putLe16(out, 28, 24);                         // bits per pixel
    putLe32(out, 30, 0);                          // BI_RGB
    putLe32(out, 34, quint32(stride) * h);
    putLe32(out, 38, 2835);                       // 72 dpi
    putLe32(out, 42, 2835);

    for (int y = 0; y < h; ++y) {
        // The first row written is the image's last, line h - 1.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y));
        char* dst = out.data() + headerSize + qint64(y) * stride;
        for (int x = 0; x < w; ++x) {
            *dst++ = char(qBlue(line[x]));
            *dst++ = char(qGreen(line[x]));
            *dst++ = char(qRed(line[x]));
        }
    }
    return out;
}

} // namespace platform
