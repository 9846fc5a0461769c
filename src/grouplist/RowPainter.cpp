// The one routine that draws a row of the list, group or item, and its drawing helpers.
//
// A row is composed off-screen at the target's device pixel ratio and copied in one drawImage,
// so hover and selection changes never flicker and rows stay crisp on high-density screens.
// All geometry is in logical pixels.
#include "grouplist/RowPainter.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/WindowProcs.h"
#include "platform/pictures/Colour.h"
#include "platform/windows/Fonts.h"
#include "platform/pictures/PictureDrawing.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace grouplist {

namespace {

constexpr Colour SignatureColour = 0x00606060;
constexpr Colour ArrowKey = 0x00FF00FF;

QColor toColour(Colour c) { return platform::toQColor(c); }

// Four 1-pixel strips rather than a pen, so the frame lands on whole pixels at any scale.
void frameRect(QPainter& p, const QRect& r, Colour c)
{
    if (c == -1 || r.isEmpty())
        return;
    const QColor colour = toColour(c);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

// The rounded row box: a 5 x 5 corner ellipse. The path runs through pixel centres so the
// straight edges are exactly one pixel wide and only the corners are smoothed.
void roundedBox(QPainter& p, const QRect& r, Colour outline, Colour fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(outline == -1 ? QPen(Qt::NoPen) : QPen(toColour(outline), 1));
    p.setBrush(fill == -1 ? QBrush(Qt::NoBrush) : QBrush(toColour(fill)));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.restore();
}

void squareBox(QPainter& p, const QRect& r, Colour outline, Colour fill)
{
    if (fill != -1)
        p.fillRect(r, toColour(fill));
    frameRect(p, r, outline);
}

// No row is wide enough for more characters than this; laying out the rest of a longer text
// (an owner may store names of any length) would cost every paint of the row for nothing.
constexpr qsizetype MaxPaintedChars = 256;

// Text clipped to its box. Top-aligned text starts its line so that a full-height CJK glyph
// begins at the box's top: some CJK faces report an ascent smaller than their glyphs reach,
// and the first row of every character would be clipped away.
void drawText(QPainter& p, const QRect& box, int flags, QString text, const QColor& colour)
{
    if (text.isEmpty() || box.isEmpty())
        return;
    if (text.size() > MaxPaintedChars)
        text.truncate(text[MaxPaintedChars - 1].isHighSurrogate() ? MaxPaintedChars - 1 : MaxPaintedChars);
    QRect line = box;
    if (flags & Qt::AlignTop) {
        const QFontMetrics metrics(p.font());
        const int glyphAscent = -metrics.tightBoundingRect(QStringLiteral("国")).top();
        line.translate(0, std::max(0, glyphAscent - metrics.ascent()));
    }
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(colour);
    p.drawText(line, flags | Qt::TextDontClip, text);
    p.restore();
}

constexpr int TopLeftText = Qt::AlignLeft | Qt::AlignTop;
constexpr int CentredLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

struct RowLook {
    Colour outline;
    Colour fill;
    bool square;
};

RowLook lookOf(const ControlState& s, int row, bool group)
{
    if (group) {
        if (row == s.selectedRow)
            return {s.groupSelectedFrameColor, s.groupSelectedFillColor, s.groupSquareStyle};
        if (row == s.hoverRow)
            return {s.groupHoverFrameColor, s.groupHoverFillColor, s.groupSquareStyle};
        return {s.groupFrameColor, s.groupFillColor, s.groupSquareStyle};
    }
    if (row == s.selectedRow)
        return {s.itemSelectedFrameColor, s.itemSelectedFillColor, s.itemSquareStyle};
    if (row == s.hoverRow)
        return {s.itemHoverFrameColor, s.itemHoverFillColor, s.itemSquareStyle};
    return {s.itemFrameColor, s.itemFillColor, s.itemSquareStyle};
}

void paintGroup(QPainter& p, const ElementRecord& g, int w, int h)
{
    drawGroupArrow(p, 5, (h - 11) / 2, g.expanded ? 2 : 1);
    drawText(p, makeRect(25, 6, w - 4, h - 2), TopLeftText, g.name, toColour(g.nameColor));
}

void paintServiceIcons(QPainter& p, const ControlState& s, const ElementRecord& item, int w, int h)
{
    const ServiceIconLayout icons =
        serviceIconRects(s.serviceIconLimit, item.serviceIconCount, item.serviceIcons, QRect(0, 0, w, h));
    for (int i = 0; i < icons.rects.size(); ++i) {
        const QRect r = icons.rects[i];
        if (r.x() + r.width() >= w)
            continue;                        // would reach the row's right edge
        const bool hot = i + 1 == s.hotIcon;
        const QRect around = growRect(r, 1);
        if (hot && s.hotIconFillColor != -1)
            p.fillRect(around, toColour(s.hotIconFillColor));
        const int32_t id = icons.ids[i];
        drawServiceIcon(p, s.serviceIconStrip, r.x(), r.y(), id, s.serviceIconKeys.value(id - 1, ArrowKey));
        if (hot)
            frameRect(p, around, s.hotIconFrameColor);
    }
}

void paintItem(QPainter& p, const ControlState& s, int row, const ElementRecord& item, int w, int h)
{
    const int a = h == LargeRowHeight ? 44 : 24;
    const int left = 4;
    const int top = (h - a) / 2;
    const int shift = item.avatarOffset;

    if (h != SmallRowHeight) {
        const QRect box = makeRect(left + shift, top + shift, left + a + shift, top + a + shift);
        p.fillRect(box, Qt::white);
        frameRect(p, box, s.avatarFrameColor);
    }
    if (h == LargeRowHeight || h == MediumRowHeight) {
        const platform::PictureHandle avatar = item.online ? item.avatarIcon : item.greyAvatarIcon;
        platform::stretchPicture(p, avatar, left + shift + 2, top + shift + 2, a - 4, a - 4, item.avatarWidth,
                       item.avatarHeight);
        const QColor nameColour = item.online ? toColour(item.nameColor) : QColor(Qt::black);
        if (h == LargeRowHeight) {
            drawText(p, makeRect(50, top, w - 4, h - 2), TopLeftText, item.name, nameColour);
            drawText(p, makeRect(50, top + 16, w - 4, top + 28), TopLeftText, item.signature,
                     toColour(SignatureColour));
            if (row == s.hoverRow && item.serviceIconCount != 0)
                paintServiceIcons(p, s, item, w, h);
        } else {
            drawText(p, makeRect(a + 6, 0, w - 4, h), CentredLine, item.name, nameColour);
        }
    } else if (h == SmallRowHeight) {
        drawText(p, makeRect(5, 0, w - 4, h), CentredLine, item.name, Qt::black);
    }
}

QImage composeRow(const ControlState& s, int row, const ElementRecord& record, QSize size, qreal dpr)
{
    QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    const int w = size.width();
    const int h = size.height();

    QPainter p(&image);
    QFont font = platform::makeFont(12, 0, 0, 0, false, false, false, false, QStringLiteral("宋体"));
    if (dpr > 1.0)
        font.setStyleStrategy(QFont::PreferAntialias);   // no pixel-size bitmaps at this density
    p.setFont(font);
    p.fillRect(QRect(0, 0, w, h), toColour(s.backColor));

    const bool group = record.kind == attr::KindGroup;
    const RowLook look = lookOf(s, row, group);
    if (look.square)
        squareBox(p, QRect(0, 0, w, h), look.outline, look.fill);
    else
        roundedBox(p, QRect(0, 0, w, h), look.outline, look.fill);

    if (group)
        paintGroup(p, record, w, h);
    else
        paintItem(p, s, row, record, w, h);
    return image;
}

} // namespace

void paintRow(platform::ListBox* listWindow, int row, std::optional<QRect> rect, QPainter* painter,
              std::optional<int> hotIcon)
{
    if (!listWindow)
        return;
    ControlState* s = findControlState(listWindow);
    if (!s)
        return;
    if (hotIcon)
        s->hotIcon = *hotIcon;

    // Without a painter the row is repainted on the window now, which comes back here through
    // the host's DrawItem handling with the window's own painter.
    if (!painter) {
        if (row >= 0 && row < listWindow->count())
            listWindow->repaintRow(row);
        return;
    }

    ElementRecord record;
    if (row < 0 || row >= listWindow->count() || !readElementRecord(*s, listWindow->itemData(row), record))
        return;
    const QRect target = rect ? *rect : listWindow->itemRect(row);
    if (target.isEmpty())
        return;
    const QImage image = composeRow(*s, row, record, target.size(), platform::paintRatio(*painter));
    painter->drawImage(target.topLeft(), image);
    if (showsFocusFrame(*s, row))
        drawFocusFrame(*painter, target);
}

ServiceIconLayout serviceIconRects(int limit, int count, const QList<int32_t>& ids, const QRect& row)
{
    ServiceIconLayout layout;
    if (count <= 0 || ids.size() < count)
        return layout;
    const int h = row.height();
    QRect r = makeRect(50, h - 19, 66, h - 3);
    for (int i = 0; i < count; ++i) {
        const int32_t id = ids[i];
        if (id < 1 || id > limit)
            continue;                        // unknown ids leave no gap
        layout.rects.append(r);
        layout.ids.append(id);
        r.translate(18, 0);
    }
    return layout;
}

void drawGroupArrow(QPainter& p, int x, int y, int cell)
{
    // The cells hold the arrows one pixel a pixel; denser screens get the shapes themselves.
    if (platform::paintRatio(p) != 1.0) {
        drawGroupArrowShape(p, x, y, cell);
        return;
    }
    const QImage arrows = platform::pictureImage(groupArrowPicture());
    platform::drawKeyedCell(p, arrows, QRect(0, 11 * (cell - 1), 11, 11), QPoint(x, y), ArrowKey);
}

void drawServiceIcon(QPainter& p, platform::PictureHandle strip, int x, int y, int id, Colour key)
{
    if (id < 1)
        return;
    platform::drawKeyedCell(p, platform::pictureImage(strip), QRect(16 * (id - 1), 0, 16, 16), QPoint(x, y), key);
}

} // namespace grouplist
