#pragma once
// Where the main window's controls go for a given window size. The rules read the controls'
// present geometry and move them one after another, each rule seeing the results of the rules
// before it, so the result depends on the geometry the controls had before.

#include <QPainterPath>
#include <QRect>
#include <QRegion>

namespace app {

struct LayoutGeometry {
    QRect titleLeft;      // 标题栏1
    QRect titleRight;     // 标题栏5
    QRect titlePanel;     // 标题栏4
    QRect titleJoint;     // 标题栏3
    QRect title;          // 标题栏2
    QRect titleIcon;      // 标题栏图标
    QRect toolBand;       // 标题栏6
    QRect searchFrame;    // 标题栏7
    QRect searchButton;   // 标题栏按钮_搜索
    QRect searchBox;      // 编辑框1
    QRect listButton;     // 标题栏按钮_返回
    QRect statusLeft;     // 状态栏1
    QRect statusRight;    // 状态栏3
    QRect statusMiddle;   // 状态栏2
    QRect borderLeft;     // 边框左
    QRect borderRight;    // 边框右
    QRect banner;         // 超文本浏览框1, inside 状态栏2
    QRect player;         // 超文本浏览框2
    QRect listHost;       // 图片框1
};

// Moves every control for a window of width w whose client area is h high.
void applyLayoutRules(LayoutGeometry& g, int w, int h);

// The window's shape: a rectangle from (0, 0) to (w + 1, h + 1), one pixel beyond the window on
// the right and at the bottom, with each corner rounded by a 5 x 5 ellipse.
QRegion roundedWindowRegion(int w, int h);
// The same shape as an outline, for screens denser than one device pixel a pixel.
QPainterPath roundedWindowOutline(int w, int h);

} // namespace app
