#include "PictureFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstdint>

namespace platform {

namespace {

// Avatars and icons are small; a file that claims more is refused before it is decoded.
constexpr int kDecodeLimitMegabytes = 64;

uint16_t le16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}
uint32_t le32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

// Qt's BMP reader returns what it could read of a file whose pixel rows are cut short, so
// the file's own size fields are checked against the bytes actually given.
bool bmpIsComplete(const QByteArray& b)
{
    constexpr qsizetype fileHeader = 14;
    if (b.size() < fileHeader + 12 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint64_t size = uint64_t(b.size());
    const uint64_t pixelsAt = le32(b, 10);
    const uint32_t infoSize = le32(b, 14);
    if (pixelsAt >= size || fileHeader + uint64_t(infoSize) > size)
        return false;

    int64_t width, height;
    uint32_t bitsPerPixel, compression = 0, imageSize = 0;
    if (infoSize == 12) {                                   // OS/2 core header
        width = le16(b, 18);
        height = le16(b, 20);
        bitsPerPixel = le16(b, 24);
    } else if (infoSize >= 40) {
        width = int32_t(le32(b, 18));
        height = int32_t(le32(b, 22));
        bitsPerPixel = le16(b, 28);
        compression = le32(b, 30);
        imageSize = le32(b, 34);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return false;

    constexpr uint32_t rgb = 0, bitFields = 3, alphaBitFields = 6;
    if (compression == rgb || compression == bitFields || compression == alphaBitFields) {
        const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
        const uint64_t rows = uint64_t(height < 0 ? -height : height);
        return pixelsAt + rowBytes * rows <= size;
    }
    // Run-length data has no fixed size; its stated size must at least be there.
    return pixelsAt + imageSize <= size;
}

// Every image the directory lists must lie inside the file.
bool icoIsComplete(const QByteArray& b)
{
    if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != 1)
        return false;
    const uint64_t count = le16(b, 4);
    const uint64_t directoryEnd = 6 + 16 * count;
    const uint64_t size = uint64_t(b.size());
    if (count == 0 || directoryEnd > size)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const qsizetype entry = qsizetype(6 + 16 * i);
        const uint64_t length = le32(b, entry + 8);
        const uint64_t offset = le32(b, entry + 12);
        if (length == 0 || offset < directoryEnd || offset + length > size)
            return false;
    }
    return true;
}

QImage readWith(const QByteArray& bytes, const char* format)
{
    QByteArray copy = bytes;           // QBuffer wants a non-const array; this shares the bytes
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kDecodeLimitMegabytes);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

QImage toTableFormat(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

DecodedPicture decodePictureFile(const QByteArray& bytes)
{
    DecodedPicture result;
    if (bmpIsComplete(bytes)) {
        result.image = readWith(bytes, "bmp");
        result.kind = PictureKind::Bitmap;
    } else if (icoIsComplete(bytes)) {
        result.image = readWith(bytes, "ico");
        result.kind = PictureKind::Icon;
    }
    if (result.image.isNull() || result.image.width() <= 0 || result.image.height() <= 0)
        return {};
    result.image = toTableFormat(result.image);
    return result;
}

} // namespace platform
