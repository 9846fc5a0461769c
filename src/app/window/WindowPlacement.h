#pragma once
// Where the main window opens. Pure arithmetic on rectangles, so that it is tested without a
// screen of each size.

#include <QRect>

namespace app {

// The window opens at its design place and size (logical pixels), but never larger than the
// area the screen leaves for windows: along a side where the design size does not fit, the
// window takes the whole available extent; along a side where it fits it keeps its design place.
// An empty available area (no screen known) leaves the design as it is.
QRect openingGeometry(const QRect& design, const QRect& available);

} // namespace app
