#pragma once
// The outline of a shaped top-level window, kept sharp at any display scale. A QWidget mask is a
// region of logical pixels: at 2x its steps are two device pixels, at 1.5x they fall unevenly,
// and wherever a translucent window leaves pixels clear inside it, a window system that does not
// blend shows them black. Where the window system takes a shape in device pixels (the X11 SHAPE
// extension) the window gets its outline at that precision instead; at 1x, and where it cannot,
// the window keeps the logical mask it always had.

#include <QPainterPath>
#include <QRegion>

class QWidget;

namespace platform {

// True when the window system blends translucent windows with what lies beneath them (a
// compositing manager runs on the X11 screen; Wayland always does). False on a bare X server,
// and wherever it cannot be told.
bool translucentWindowsBlend();

// The device pixels at ratio of which at least half lies inside path (logical pixels, at
// non-negative coordinates): the outline at the screen's precision, one device pixel a step.
QRegion deviceRegion(const QPainterPath& path, qreal ratio);

// Shapes window (a top-level) to outline. At a device pixel ratio other than 1 and where the
// window system takes it, the shape is deviceRegion(outline) and true is returned; otherwise the
// window's QWidget mask becomes logical and false is returned. The device shape is given again
// when the platform window is made anew or moves to another screen.
bool shapeWindow(QWidget* window, const QPainterPath& outline, const QRegion& logical);

// The window's full rectangle again: no mask and no device shape.
void unshapeWindow(QWidget* window);

} // namespace platform
