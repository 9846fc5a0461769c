// The built-in picture of the group arrows: an 11 x 22 24-bit BMP file holding two 11 x 11
// cells, a right-pointing arrow on top (collapsed group) and a down-pointing one below
// (expanded group), on magenta, the colour the painter leaves out.
//
// The file is composed here from the arrows' shapes rather than stored as a byte dump, so the
// shapes can be read and checked; the bytes are the same on every call. Denser screens get the
// same arrows drawn as shapes, with the same shade on each of the cell's rows.
#include "grouplist/ControlTable_p.h"
#include "platform/pictures/BitmapFile.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace grouplist {

namespace {

constexpr int Width = 11;
constexpr int CellHeight = 11;
constexpr int Height = 2 * CellHeight;

struct Span {
    int first = -1, last = -1;                     // opaque columns; first < 0 for none
};
using CellShape = std::array<Span, CellHeight>;

constexpr CellShape RightArrow = {{{3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8},
                                   {3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}}};
constexpr CellShape DownArrow = {{{-1, -1}, {-1, -1}, {0, 10}, {1, 9}, {2, 8}, {3, 7},
                                  {4, 6}, {5, 5}, {-1, -1}, {-1, -1}, {-1, -1}}};

struct Rgb {
    int r, g, b;
};
constexpr Rgb Darkest{40, 134, 188};
constexpr Rgb Lightest{206, 231, 245};
constexpr Rgb Magenta{255, 0, 255};

Rgb shade(double darkness)
{
    darkness = std::clamp(darkness, 0.0, 1.0);
    auto mix = [&](int light, int dark) {
        return static_cast<int>(std::lround(light + (dark - light) * darkness));
    };
    return {mix(Lightest.r, Darkest.r), mix(Lightest.g, Darkest.g), mix(Lightest.b, Darkest.b)};
}

// The rows an arrow covers, and the last one wider than one pixel.
struct RowRange {
    int top = -1, bottom = -1, lastWide = -1;
};

RowRange rowRange(const CellShape& shape)
{
    RowRange r;
    for (int y = 0; y < CellHeight; ++y) {
        if (shape[y].first < 0)
            continue;
        if (r.top < 0)
            r.top = y;
        r.bottom = y;
        if (shape[y].last > shape[y].first)
            r.lastWide = y;
    }
    return r;
}

// The blue darkens row by row down the arrow and reaches the darkest shade on the last row
// wider than one pixel.
double rowDarkness(const RowRange& r, int y)
{
    const int span = std::max(1, r.lastWide - r.top);
    return 0.2 + 0.8 * std::min(1.0, double(y - r.top) / span);
}

// Each row in its shade; the arrow's outermost pixels (tip and both ends of the base) are set
// half a step lighter than their row so the edges do not look jagged.
std::array<std::array<Rgb, Width>, CellHeight> paintCell(const CellShape& shape)
{
    std::array<std::array<Rgb, Width>, CellHeight> cell;
    for (auto& row : cell)
        row.fill(Magenta);

    const RowRange rows = rowRange(shape);
    const int top = rows.top, bottom = rows.bottom;

    auto isOutermost = [&](int x, int y) {
        const Span& s = shape[y];
        if (y == top || y == bottom)               // single-pixel rows and the wide base row
            return s.first == s.last || x == s.first || x == s.last;
        // the tip of a sideways arrow: the widest reach of its middle row
        int reach = 0;
        for (const Span& other : shape)
            reach = std::max(reach, other.last);
        return x == reach && s.last == reach;
    };

    for (int y = top; y <= bottom; ++y) {
        const double darkness = rowDarkness(rows, y);
        for (int x = shape[y].first; x <= shape[y].last; ++x)
            cell[y][x] = shade(isOutermost(x, y) ? darkness - 0.5 : darkness);
    }
    return cell;
}

// The outline of an arrow through the middle of its staircase of pixels: both arrows' edges run
// at 45 degrees, one pixel across for each row down.
QPainterPath arrowOutline(int cell)
{
    QPainterPath path;
    if (cell == 2)
        path.addPolygon(QPolygonF({QPointF(-0.5, 2), QPointF(11.5, 2), QPointF(5.5, 8)}));
    else
        path.addPolygon(QPolygonF({QPointF(3, -0.5), QPointF(9, 5.5), QPointF(3, 11.5)}));
    path.closeSubpath();
    QPainterPath box;
    box.addRect(0, 0, Width, CellHeight);
    return path.intersected(box);
}

QColor toColour(const Rgb& c) { return QColor(c.r, c.g, c.b); }

} // namespace

void drawGroupArrowShape(QPainter& p, int x, int y, int cell)
{
    const CellShape& shape = cell == 2 ? DownArrow : RightArrow;
    const RowRange rows = rowRange(shape);
    // One shade per row of the cell, changing only at the rows' edges.
    QLinearGradient shades(0, 0, 0, CellHeight);
    for (int row = rows.top; row <= rows.bottom; ++row) {
        const QColor c = toColour(shade(rowDarkness(rows, row)));
        shades.setColorAt(double(row) / CellHeight, c);
        shades.setColorAt(std::nextafter(double(row + 1) / CellHeight, 0.0), c);
    }
    p.save();
    p.translate(x, y);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shades);
    p.drawPath(arrowOutline(cell));
    p.restore();
}

QByteArray groupArrowBitmapBytes()
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    const auto top = paintCell(RightArrow);
    const auto bottom = paintCell(DownArrow);
    for (int y = 0; y < Height; ++y) {
        const auto& row = y < CellHeight ? top[y] : bottom[y - CellHeight];
        for (int x = 0; x < Width; ++x)
            picture.setPixel(x, y, qRgb(row[x].r, row[x].g, row[x].b));
    }
    return platform::encodeBmp24(picture);   // 846 bytes
}

} // namespace grouplist
