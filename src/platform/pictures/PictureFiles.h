#pragma once
// Turning the bytes of a picture file into pixels: which files are accepted and how broken
// ones are told apart.

#include "Pictures.h"

#include <QByteArray>
#include <QImage>

namespace platform {

struct DecodedPicture {
    QImage image;                      // RGB32 or ARGB32; null when the bytes were refused
    PictureKind kind = PictureKind::None;
};

// BMP files become bitmaps, ICO files icons (their first image). Anything else, and files
// whose pixel data is cut short, give a null image.
DecodedPicture decodePictureFile(const QByteArray& bytes);

// The two pixel formats the picture table hands out.
QImage toTableFormat(const QImage& image);

} // namespace platform
