/*
 * Works out the skin's colours row by row and gathers its pictures into one set. Each colour
 * function clamps the row it is given and blends palette colours through draw::mix. The drawing
 * functions that pictures() runs call back into these colours, which keeps neighbouring bars level
 * with each other.
 */
#include "app/Skin.h"

#include "app/SkinDrawing.h"
#include "platform/BitmapFile.h"

#include <algorithm>

namespace app::skin {

namespace {

// The caption buttons are handed out as BMP data, in the order of the three images.
ButtonBitmaps asBitmaps(const ButtonImages& images)
{
    return {platform::encodeBmp24(images[0]), platform::encodeBmp24(images[1]),
            platform::encodeBmp24(images[2])};
}

} // namespace

QColor draw::mix(const QColor& a, const QColor& b, double t)
{
    // Adding 0.5 before the cut to int rounds to the nearest step: from 10 to 20 at t = 0.25 gives
    // 12.5, so 13. t must stay within 0 to 1, or a channel may leave its range.
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

QColor bandColour(int y)
{
    y = std::clamp(y, 0, bandHeight - 1);
    // Dividing by bandHeight - 1 lets the blend reach light exactly on the last row.
    const QColor base = draw::mix(dark, light, double(y) / (bandHeight - 1));
    // A glossy top edge, and a crisp step between the title bar and the tool band.
    if (y == 0)
        return draw::mix(base, Qt::white, 0.22);
    if (y == titleHeight - 1)
        return draw::mix(base, dark, 0.55);
    if (y == titleHeight)
        return draw::mix(base, Qt::white, 0.18);
    return base;
}

QColor panelColour(int y)
{
    y = std::clamp(y, 0, titleHeight - 1);
    if (y == 0)
        return draw::mix(panel, Qt::white, 0.22);
    if (y == titleHeight - 1)
        return draw::mix(panel, dark, 0.55);
    return panel;
}

QColor statusColour(int y)
{
    y = std::clamp(y, 0, statusHeight - 1);
    if (y == 0)
        return draw::mix(light, Qt::white, 0.25);
    // Row 1 is pure light and the last row pure dark, which needs a statusHeight above 2.
    return draw::mix(light, dark, double(y - 1) / (statusHeight - 2));
}

const Pictures& pictures()
{
    // Drawn on the first call only; later calls return the same object.
    static const Pictures all = [] {
        using namespace draw;
        Pictures p;
        p.titleLeft = draw::titleLeft();
        p.titleMiddle = draw::titleMiddle();
        p.titleJoint = draw::titleJoint();
        p.titlePanel = draw::titlePanel();
        p.titleRight = draw::titleRight();
        p.toolBand = draw::toolBand();
        p.searchFrame = draw::searchFrame();
        p.logo = draw::logo();
        p.statusLeft = draw::statusLeft();
        p.statusMiddle = draw::statusMiddle();
        p.statusRight = draw::statusRight();
        p.borderLeft = draw::borderLeft();
        p.borderRight = draw::borderRight();
        p.listButton = draw::listButton();
        p.searchButton = draw::searchButton();
        p.minimizeButton = asBitmaps(captionButton(CaptionGlyph::Minimize));
        p.maximizeButton = asBitmaps(captionButton(CaptionGlyph::Maximize));
        p.restoreButton = asBitmaps(captionButton(CaptionGlyph::Restore));
        p.closeButton = asBitmaps(captionButton(CaptionGlyph::Close));
        return p;
    }();
    return all;
}

} // namespace app::skin
