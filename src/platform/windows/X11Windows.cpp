/*
 * Queries and shapes windows over the X connection Qt already holds. display() yields that
 * connection, or null when Qt's platform is not xcb, and each call that needs the server gives up
 * on null. Without TV_X11, stubs take the place of these calls.
 */
#include "platform/windows/X11Windows.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QVector>

#if defined(TV_HAVE_X11_SHAPE) && QT_CONFIG(xcb)
#define TV_X11 1
// The X headers come last: their macros (None, Bool, Status ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#endif

namespace platform::x11 {

#ifdef TV_X11

namespace {

Display* display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool shapesAvailable()
{
    // The first answer is kept for the rest of the run, so the application object must exist
    // before the first call.
    static const bool available = [] {
        Display* d = display();
        int eventBase = 0, errorBase = 0;
        return d && XShapeQueryExtension(d, &eventBase, &errorBase);
    }();
    return available;
}

bool compositingManagerRuns()
{
    Display* d = display();
    if (!d)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, selection.constData(), False)) != 0;
}

bool setBoundingShape(WId window, const QRegion& devicePixels)
{
    Display* d = display();
    if (!d || !window || !shapesAvailable())
        return false;
    const auto xWindow = static_cast<Window>(window);
    if (devicePixels.isEmpty()) {
        // Setting with no source pixmap removes the shape; an empty rectangle list would instead
        // leave the window no visible area.
        XShapeCombineMask(d, xWindow, ShapeBounding, 0, 0, 0, ShapeSet);
    } else {
        QVector<XRectangle> rects;
        rects.reserve(devicePixels.rectCount());
        for (const QRect& r : devicePixels)
            rects.append({short(r.x()), short(r.y()), ushort(r.width()), ushort(r.height())});
        // YXBanded promises sorted bands, the order in which QRegion yields its rectangles.
        XShapeCombineRectangles(d, xWindow, ShapeBounding, 0, 0, rects.data(), int(rects.size()),
                                ShapeSet, YXBanded);
    }
    // Xlib buffers requests; unflushed, the shape could wait for later traffic.
    XFlush(d);
    return true;
}

#else

bool shapesAvailable() { return false; }
bool compositingManagerRuns() { return false; }
bool setBoundingShape(WId, const QRegion&) { return false; }

#endif

} // namespace platform::x11
