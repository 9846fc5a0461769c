#pragma once
// Pictures the program draws itself are kept as Windows BMP file images, the same form as the
// pictures it receives.

#include <QByteArray>
#include <QImage>

namespace platform {

// An uncompressed 24-bit BMP file (54-byte header, bottom-up rows padded to four bytes).
// Transparent pixels are flattened onto black; a null image gives empty bytes.
QByteArray encodeBmp24(const QImage& image);

} // namespace platform
