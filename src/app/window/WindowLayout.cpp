/*
 * Computes the place of each control in the window from its size, and the rounded shape that
 * bounds the window. The layout works in place on one LayoutGeometry: the title row first, then
 * the status bar, borders and content between them. The widths of titleIcon and listHost are
 * inputs that it keeps.
 */
#include "app/window/WindowLayout.h"

#include <algorithm>

namespace app {

void applyLayoutRules(LayoutGeometry& g, int w, int h)
{
    g.titleLeft = QRect(0, 0, 5, 52);
    g.titleRight = QRect(w - 6, 0, 6, 52);
    g.titlePanel = QRect(g.titleRight.left() - 110, 0, 110, 22);
    g.titleJoint = QRect(g.titlePanel.left() - 5, 0, 5, 22);
    // Reads the status pieces' widths before they are set below, so it uses those of the incoming
    // geometry.
    g.title = QRect(g.statusLeft.width() + g.titleIcon.width() + 2, 0,
                    w - g.statusLeft.width() - g.statusRight.width(), 22);
    g.toolBand = QRect(g.titleLeft.width(), 22, g.titleRight.left() - g.titleLeft.width(), 30);
    g.searchFrame = QRect(g.titleRight.left() - 220, 27, 170, 20);
    // Left plus width is the first column after the frame; QRect::right() would be one less.
    g.searchButton = QRect(g.searchFrame.left() + g.searchFrame.width(), g.searchFrame.top(), 24, 17);
    g.searchBox = QRect(g.searchFrame.left() + 17, 28, 152, 16);
    g.listButton = QRect(g.searchButton.left() + g.searchButton.width() + 5, g.searchButton.top(), 19, 19);

    const int statusTop = h - 24;
    g.statusLeft = QRect(0, statusTop, 3, 24);
    g.statusRight = QRect(w - 3, statusTop, 3, 24);
    g.statusMiddle = QRect(3, statusTop, w - 6, 24);
    g.borderLeft = QRect(0, 52, 3, statusTop - 52);
    g.borderRight = QRect(w - 3, 52, 3, statusTop - 52);
    g.banner = QRect(g.statusMiddle.left(), g.title.top() + 2, g.title.width(), 20);
    g.player = QRect(g.borderLeft.width(), g.toolBand.top() + g.toolBand.height(),
                     w - g.borderLeft.width() - g.borderRight.width() - g.listHost.width(),
                     statusTop - g.toolBand.height() - g.statusMiddle.height());
    // Needs the new player: with w = 800 and a list 200 wide, the player spans 3 to 597 and the
    // list 597 to 797, where the right border starts.
    g.listHost = QRect(g.player.left() + g.player.width(), g.player.top(), g.listHost.width(),
                       g.player.height());
}

QRegion roundedWindowRegion(int w, int h)
{
    // A 5 x 5 corner ellipse takes two pixels from the outermost row and one from the next.
    const int right = w + 1;    // exclusive
    const int bottom = h + 1;   // exclusive
    QRegion region(0, 2, right, std::max(0, bottom - 4));
    const int cut[2] = {2, 1};
    for (int i = 0; i < 2; ++i) {
        const int width = right - 2 * cut[i];
        // Reached for the outermost rows when w is 3 or less.
        if (width <= 0)
            continue;
        region += QRect(cut[i], i, width, 1);
        region += QRect(cut[i], bottom - 1 - i, width, 1);
    }
    return region;
}

QPainterPath roundedWindowOutline(int w, int h)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w + 1, h + 1), 2.5, 2.5);
    return path;
}

} // namespace app
