#pragma once
// The picture table: decoded pictures addressed by small positive handles, owned by whoever
// holds the handle and released explicitly. Identical file bytes decode once and share pixels.

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace platform {

using PictureHandle = int32_t;                // 0 = none

enum class PictureKind { None = 0, Bitmap = 1, Icon = 3 };

// BMP or ICO file bytes to a picture; 0 for empty, unknown or broken bytes.
// width and height receive the pixel size (0 on failure) when given.
PictureHandle loadPicture(const QByteArray& bytes, int* width = nullptr, int* height = nullptr);
// A new picture of the same size holding the greyscale copy of a bitmap; 0 when source is not
// a picture. grey = R*0.3 + G*0.59 + B*0.11, truncated; alpha is kept. Greyscale copies of
// shared pixels are shared too.
PictureHandle makeGreyscale(PictureHandle source);
// A picture holding image (for pictures the program composes itself). The same image (by its
// cache key) given again with the same kind shares its pixels, as identical file bytes do.
PictureHandle createPicture(const QImage& image, PictureKind kind = PictureKind::Bitmap);
// Frees the handle; 0 and unknown handles are ignored.
void releasePicture(PictureHandle handle);

PictureKind pictureKind(PictureHandle handle);
// The picture's pixels (ARGB32 or RGB32); a null image for an unknown handle.
QImage pictureImage(PictureHandle handle);
// Number of live handles and of distinct decoded images (for tests and benchmarks).
int livePictureCount();
int distinctPictureCount();

// The colour of one pixel as 0x00BBGGRR, as the painting code reads it; -1 outside the image.
int32_t pixelColour(const QImage& image, int x, int y);

} // namespace platform
