#include "Fonts.h"

#include <QStringList>
#include <cstdlib>

namespace platform {

namespace {

const QString kCjkFace = QStringLiteral("WenQuanYi Zen Hei");
// The same glyphs with hand-tuned bitmaps for 12 to 16 pixels: at those sizes it is what the
// dot-matrix 宋体 is on the original platform, crisp where the outlines blur.
const QString kCjkBitmapFace = QStringLiteral("WenQuanYi Zen Hei Sharp");
constexpr int kBitmapSizeMin = 12;
constexpr int kBitmapSizeMax = 16;
const QString kSongTi = QStringLiteral("宋体");
constexpr int kDefaultPixelSize = 12;

} // namespace

// width, escapement and orientation are part of the font description the rows pass along;
// Qt fonts have no average-width or built-in rotation settings, and the rows always pass 0.
QFont makeFont(int height, int /*width*/, int /*escapement*/, int /*orientation*/, bool bold,
               bool italic, bool underline, bool strikeOut, const QString& face)
{
    // A negative height asks for the character height rather than the cell height; both
    // become the pixel size here. 0 means the usual size.
    const int pixels = height == 0 ? kDefaultPixelSize : std::abs(height);

    QFont font;
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (face.isEmpty() || face == kSongTi) {
        if (pixels >= kBitmapSizeMin && pixels <= kBitmapSizeMax) {
            font.setFamilies({kCjkBitmapFace, kCjkFace});
            font.setStyleStrategy(QFont::NoAntialias);   // antialiasing would bypass the bitmaps
        } else {
            font.setFamilies({kCjkFace});
            font.setStyleStrategy(QFont::PreferAntialias);
        }
    } else {
        // The CJK face stays behind any other face so that Chinese text never falls back to
        // whatever the desktop happens to offer.
        font.setFamilies({face, kCjkFace});
        font.setStyleStrategy(QFont::PreferAntialias);
    }
    font.setWeight(QFont::Weight(bold ? 600 : 400));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

} // namespace platform
