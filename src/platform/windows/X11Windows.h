#pragma once
// The few things asked of an X11 window system directly, below what Qt offers. Every call
// answers false when the program does not run on X11 or was built without the X libraries.

#include <QRegion>
#include <QWindow>

namespace platform::x11 {

// The program runs on X11 and the server has the SHAPE extension.
bool shapesAvailable();
// A compositing manager owns the screen's _NET_WM_CM_S<n> selection.
bool compositingManagerRuns();
// Sets the window's bounding shape to region (device pixels), or back to its full rectangle
// for an empty region.
bool setBoundingShape(WId window, const QRegion& devicePixels);

} // namespace platform::x11
