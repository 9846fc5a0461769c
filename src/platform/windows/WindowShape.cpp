#include "platform/windows/WindowShape.h"

#include "platform/windows/X11Windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

const QString keeperName = QStringLiteral("platform-window-shape");

// Holds a window's outline and gives it to the window system again whenever the window is made
// anew or shows on a screen of another density. Qt may replace the X window under a widget
// without any event (a tool tip is made anew as it shows, for one), so the window is also
// checked when it is exposed, which every newly mapped window is.
class ShapeKeeper : public QObject {
public:
    explicit ShapeKeeper(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(keeperName);
        window->installEventFilter(this);
    }

    bool shape(const QPainterPath& outline, const QRegion& logical)
    {
        outline_ = outline;
        logical_ = logical;
        region_ = {};
        regionRatio_ = 0;
        shapedWindow_ = 0;
        active_ = true;
        return apply();
    }

    void unshape()
    {
        active_ = false;
        shapedWindow_ = 0;
        window_->clearMask();
        x11::setBoundingShape(platformWindow(), {});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::ScreenChangeInternal:
        case QEvent::Show:
            follow();
            if (active_)
                apply();
            break;
        case QEvent::Expose:
        case QEvent::PlatformSurface:
            if (watched == followed_ && active_ && inDevicePixels_ && platformWindow() != shapedWindow_)
                apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The X window now under the widget, without making one: the widget's own winId may name
    // one Qt has since replaced.
    WId platformWindow() const
    {
        const QWindow* handle = window_->windowHandle();
        return handle && handle->handle() ? handle->winId() : 0;
    }

    void follow()
    {
        if (QWindow* handle = window_->windowHandle(); handle && handle != followed_) {
            handle->installEventFilter(this);
            followed_ = handle;
        }
    }

    bool apply()
    {
        const qreal ratio = window_->devicePixelRatioF();
        inDevicePixels_ = ratio != 1.0 && x11::shapesAvailable();
        if (!inDevicePixels_) {
            shapedWindow_ = 0;
            window_->setMask(logical_);
            return false;
        }
        // Qt would put its logical mask back over the device shape whenever it makes the
        // window anew.
        if (!window_->mask().isEmpty())
            window_->clearMask();
        if (regionRatio_ != ratio) {
            region_ = deviceRegion(outline_, ratio);
            regionRatio_ = ratio;
        }
        // Without a window yet, the shape goes on when one is made.
        const WId id = platformWindow();
        shapedWindow_ = x11::setBoundingShape(id, region_) ? id : 0;
        return true;
    }

    QWidget* window_;
    QPointer<QWindow> followed_;
    QPainterPath outline_;
    QRegion logical_;
    QRegion region_;            // outline_ at regionRatio_
    qreal regionRatio_ = 0;
    WId shapedWindow_ = 0;      // the X window that has the shape
    bool active_ = false;
    bool inDevicePixels_ = false;
};

ShapeKeeper* keeperOf(QWidget* window)
{
    QObject* child = window->findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly);
    auto* keeper = dynamic_cast<ShapeKeeper*>(child);
    return keeper ? keeper : new ShapeKeeper(window);
}

// The spans of one row of coverage at least half full, as [first, last) pairs.
QVector<int> halfCoveredSpans(const uchar* row, int width)
{
    QVector<int> spans;
    for (int x = 0; x < width;) {
        while (x < width && row[x] < 128)
            ++x;
        if (x == width)
            break;
        const int first = x;
        while (x < width && row[x] >= 128)
            ++x;
        spans << first << x;
    }
    return spans;
}

} // namespace

bool translucentWindowsBlend()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    return x11::compositingManagerRuns();
}

QRegion deviceRegion(const QPainterPath& path, qreal ratio)
{
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty() || ratio <= 0)
        return {};
    const QRect area = QRectF(QPointF(0, 0), bounds.bottomRight() * ratio).toAlignedRect();
    QImage coverage(area.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.fillPath(path, Qt::black);
    painter.end();

    // Rows with the same spans share one band, so a window's straight sides are a few
    // rectangles rather than one for every row.
    QVector<QRect> rects;
    QVector<int> previous;
    int bandStart = 0;   // index in rects of the band the previous row belongs to
    for (int y = 0; y < coverage.height(); ++y) {
        const QVector<int> spans = halfCoveredSpans(coverage.constScanLine(y), coverage.width());
        if (y > 0 && spans == previous && !spans.isEmpty()) {
            for (int i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
            continue;
        }
        bandStart = int(rects.size());
        for (int i = 0; i < spans.size(); i += 2)
            rects.append(QRect(spans[i], y, spans[i + 1] - spans[i], 1));
        previous = spans;
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

bool shapeWindow(QWidget* window, const QPainterPath& outline, const QRegion& logical)
{
    return keeperOf(window)->shape(outline, logical);
}

void unshapeWindow(QWidget* window)
{
    keeperOf(window)->unshape();
}

} // namespace platform
