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

// Where a row's service icons are drawn (unknown ids leave no gap); the mouse hits the same places.
ServiceIconLayout serviceIconRects(int limit, int count, const QList<int32_t>& ids, const QRect& row);
void drawGroupArrow(QPainter& p, int x, int y, int cell);
void drawServiceIcon(QPainter& p, platform::PictureHandle strip, int x, int y, int id, Colour key);
inline QRect makeRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
inline QRect growRect(const QRect& r, int n) { return r.adjusted(-n, -n, n, n); }

} // namespace grouplist
