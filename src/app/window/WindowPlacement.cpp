/*
 * Chooses place and extent separately for each axis.
 */
#include "app/window/WindowPlacement.h"

namespace app {

QRect openingGeometry(const QRect& design, const QRect& available)
{
    if (available.isEmpty())
        return design;
    const bool fitsAcross = design.width() <= available.width();
    const bool fitsDown = design.height() <= available.height();
    // A 1000 x 700 design at (100, 50) on an 800 x 900 area at (0, 0) opens at (0, 50) as 800 x
    // 700.
    return QRect(fitsAcross ? design.left() : available.left(), fitsDown ? design.top() : available.top(),
                 fitsAcross ? design.width() : available.width(),
                 fitsDown ? design.height() : available.height());
}

} // namespace app
