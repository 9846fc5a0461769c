#pragma once
// The one row painter and its helpers.

#include "grouplist/ControlState.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QVector>

namespace grouplist {

struct ServiceIconLayout {
    QVector<QRect> rects;                     // relative to the row
    QVector<int32_t> ids;
};

ServiceIconLayout serviceIconRects(int limit, int count, const QList<int32_t>& ids, const QRect& row);
// Position (from 1) of the drawn service icon strictly containing a row-relative point, 0 for
// none; its id goes to *id. Icons are drawn only in the large layout and only left of the row's
// right edge, so only those can be hit.
int serviceIconAt(const ControlState& s, const QRect& row, int count, const QList<int32_t>& ids,
                  QPoint rowPoint, int32_t* id = nullptr);
void drawGroupArrow(QPainter& p, int x, int y, int cell);
void stretchPicture(QPainter& p, platform::PictureHandle picture, int x, int y, int w, int h,
                    int sourceW, int sourceH);
void drawServiceIcon(QPainter& p, platform::PictureHandle strip, int x, int y, int id, Colour key);
// The picture with every pixel of the key colour made transparent.
QImage withoutKey(const QImage& source, Colour key);
// Smoothly scales source into target (logical pixels) at the painter's device pixel ratio.
void drawStretchedImage(QPainter& p, const QImage& source, const QRect& target);
inline QRect makeRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
inline QRect growRect(const QRect& r, int n) { return r.adjusted(-n, -n, n, n); }

} // namespace grouplist
