// Picture loading on hostile bytes: whatever the bytes, loadPicture gives a bitmap or an icon
// of the size it reports, or 0 with a size of 0; the greyscale copy has the same size and only
// grey pixels; releasing every handle leaves the picture table as it was.
#include "FuzzInput.h"

#include "platform/pictures/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    using namespace platform;
    const int liveBefore = livePictureCount();
    const int distinctBefore = distinctPictureCount();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int w = -1, h = -1;
    const PictureHandle picture = loadPicture(bytes, &w, &h);
    if (picture == 0) {
        fuzz::check(w == 0 && h == 0, "a refused picture has no size");
        fuzz::check(livePictureCount() == liveBefore, "a refused picture takes no handle");
        return 0;
    }
    const PictureKind kind = pictureKind(picture);
    fuzz::check(kind == PictureKind::Bitmap || kind == PictureKind::Icon, "a picture is a bitmap or an icon");
    const QImage image = pictureImage(picture);
    fuzz::check(image.width() == w && image.height() == h && w > 0 && h > 0, "the size told is the picture's");
    fuzz::check(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32,
                "pixels come in the table's formats");

    // The same bytes again share the decoded pixels.
    int w2 = 0, h2 = 0;
    const PictureHandle again = loadPicture(QByteArray(bytes.constData(), bytes.size()), &w2, &h2);
    fuzz::check(again != 0 && again != picture && w2 == w && h2 == h, "equal bytes load alike");

    const PictureHandle grey = makeGreyscale(picture);
    fuzz::check(grey != 0, "every picture has a greyscale copy");
    const QImage greyImage = pictureImage(grey);
    fuzz::check(greyImage.size() == image.size(), "the greyscale copy keeps the size");
    for (int y = 0; y < greyImage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(greyImage.constScanLine(y));
        for (int x = 0; x < greyImage.width(); ++x)
            fuzz::check(qRed(line[x]) == qGreen(line[x]) && qGreen(line[x]) == qBlue(line[x]), "grey pixels");
    }
    fuzz::check(pictureImage(picture) == image, "the source stays unchanged");

    releasePicture(grey);
    releasePicture(again);
    releasePicture(picture);
    fuzz::check(livePictureCount() == liveBefore && distinctPictureCount() == distinctBefore,
                "released pictures leave the table");
    return 0;
}
