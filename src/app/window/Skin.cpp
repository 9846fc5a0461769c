/*
 * Works out the skin's vertical colour gradients and keeps one finished set of skin pictures per
 * screen density. The colour functions taking a whole row clamp it and ask their draw counterparts
 * for the colour at the row's centre. A request for pictures looks in a shared map under a lock
 * and draws a set only when that density has none yet.
 */
#include "app/window/Skin.h"

#include "app/window/SkinDrawing.h"
#include "platform/pictures/BitmapFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace app::skin {

namespace {

ButtonBitmaps asBitmaps(const ButtonImages& images)
{
    return {platform::encodeBmp24(images[0]), platform::encodeBmp24(images[1]),
            platform::encodeBmp24(images[2])};
}

} // namespace

QColor draw::mix(const QColor& a, const QColor& b, double t)
{
    // Adding 0.5 before the cut to int rounds to the nearest: 0 to 255 at t = 0.22 gives 56.1, so
    // 56. This needs t within 0 to 1.
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

QColor draw::bandColourAt(double y)
{
    const int row = std::clamp(int(std::floor(y)), 0, bandHeight - 1);
    // Row centres lie at half units, so the first row's 0.5 gives pure dark and the last row's
    // centre pure light.
    const QColor base = mix(dark, light, std::clamp((y - 0.5) / (bandHeight - 1), 0.0, 1.0));
    // A glossy top edge, and a crisp step between the title bar and the tool band.
    if (row == 0)
        return mix(base, Qt::white, 0.22);
    if (row == titleHeight - 1)
        return mix(base, dark, 0.55);
    if (row == titleHeight)
        return mix(base, Qt::white, 0.18);
    return base;
}

QColor draw::panelColourAt(double y)
{
    const int row = std::clamp(int(std::floor(y)), 0, titleHeight - 1);
    if (row == 0)
        return mix(panel, Qt::white, 0.22);
    if (row == titleHeight - 1)
        return mix(panel, dark, 0.55);
    return panel;
}

QColor draw::statusColourAt(double y)
{
    const int row = std::clamp(int(std::floor(y)), 0, statusHeight - 1);
    if (row == 0)
        return mix(light, Qt::white, 0.25);
    // The gradient starts at 1.5, the centre of the second row, because the first row is the
    // highlight.
    return mix(light, dark, std::clamp((y - 1.5) / (statusHeight - 2), 0.0, 1.0));
}

QColor bandColour(int y)
{
    return draw::bandColourAt(std::clamp(y, 0, bandHeight - 1) + 0.5);
}

QColor panelColour(int y)
{
    return draw::panelColourAt(std::clamp(y, 0, titleHeight - 1) + 0.5);
}

QColor statusColour(int y)
{
    return draw::statusColourAt(std::clamp(y, 0, statusHeight - 1) + 0.5);
}

const Pictures& pictures()
{
    return picturesAt(1);
}

const Pictures& picturesAt(qreal ratio)
{
    // A window asks again after every move between screens; each density is drawn once. The
    // sets are never dropped, so the references handed out stay good.
    static std::mutex mutex;
    static std::map<qreal, Pictures> sets;
    // Held while drawing too, so a second caller for the same density waits and then finds the
    // finished set.
    std::lock_guard lock(mutex);
    auto it = sets.find(ratio);
    if (it != sets.end())
        return it->second;

    using namespace draw;
    Pictures p;
    p.ratio = ratio;
    p.titleLeft = titleLeft(ratio);
    p.titleMiddle = titleMiddle(ratio);
    p.titleJoint = titleJoint(ratio);
    p.titlePanel = titlePanel(ratio);
    p.titleRight = titleRight(ratio);
    p.toolBand = toolBand(ratio);
    p.searchFrame = searchFrame(ratio);
    p.logo = logo(ratio);
    p.statusLeft = statusLeft(ratio);
    p.statusMiddle = statusMiddle(ratio);
    p.statusRight = statusRight(ratio);
    p.borderLeft = borderLeft(ratio);
    p.borderRight = borderRight(ratio);
    p.listButton = listButton(ratio);
    p.searchButton = searchButton(ratio);
    // Caption buttons are kept as BMP bytes, so the window sets the ratio again after decoding
    // them.
    p.minimizeButton = asBitmaps(captionButton(CaptionGlyph::Minimize, ratio));
    p.maximizeButton = asBitmaps(captionButton(CaptionGlyph::Maximize, ratio));
    p.restoreButton = asBitmaps(captionButton(CaptionGlyph::Restore, ratio));
    p.closeButton = asBitmaps(captionButton(CaptionGlyph::Close, ratio));
    // Map entries stay in place when others are added.
    return sets.emplace(ratio, std::move(p)).first->second;
}

} // namespace app::skin
