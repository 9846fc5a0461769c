/*
 * Paints a badge into an in-memory image and encodes it as PNG bytes. iptvLogoPng lays down the
 * coloured disc first, then looks up the channel's letter in a fixed glyph table and, if it is
 * there, draws it over the disc as white squares. Nothing is kept between calls.
 */
#include "IptvLogo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace demo {

namespace {

constexpr int side = 96;
constexpr int glyphColumns = 5;
constexpr int glyphRows = 7;

// 5 × 7 glyphs, one row per entry, the leftmost column in the highest of the five bits.
struct Glyph {
    char16_t letter;
    quint8 rows[glyphRows];
};
constexpr Glyph glyphs[] = {
    {u'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {u'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {u'N', {0b10001, 0b11001, 0b10101, 0b10101, 0b10011, 0b10001, 0b10001}},
    {u'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
};

const Glyph* glyphFor(QChar letter)
{
    for (const Glyph& g : glyphs) {
        if (g.letter == letter.unicode())
            return &g;
    }
    return nullptr;
}

// With 8-pixel cells a glyph is 40 by 56 pixels, so centring it in the 96-pixel square starts it
// at x 28, y 20.
void drawGlyph(QPainter& painter, const Glyph& glyph)
{
    constexpr int cell = 8;
    const int left = (side - glyphColumns * cell) / 2;
    const int top = (side - glyphRows * cell) / 2;
    for (int row = 0; row < glyphRows; ++row) {
        for (int column = 0; column < glyphColumns; ++column) {
            // Column 0 tests bit 4 and column 4 tests bit 0, which keeps the glyph from being
            // mirrored.
            if (glyph.rows[row] & (1 << (glyphColumns - 1 - column)))
                painter.fillRect(left + column * cell, top + row * cell, cell, cell, Qt::white);
        }
    }
}

} // namespace

QByteArray iptvLogoPng(const IptvChannel& channel)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before save()
        // reads it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 4));
        painter.setBrush(QColor::fromRgb(channel.colour));
        painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A letter without a glyph leaves a plain disc.
        if (const Glyph* glyph = glyphFor(channel.letter))
            drawGlyph(painter, *glyph);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace demo
