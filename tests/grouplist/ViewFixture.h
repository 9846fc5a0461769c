#pragma once
// Helpers for the tests of how the list looks and reacts: rows painted into images, pixel
// probes, and a recorder of hook calls and row paints in the order they happen.

#include "grouplist/ListFixture.h"
#include "support/Waiting.h"

#include <grouplist/RowPainter.h>
#include <grouplist/WindowProcs.h>
#include <platform/pictures/Colour.h>
#include <platform/windows/WindowProc.h>

#include <QCursor>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>

namespace view {

using grouplist::Colour;
using grouplist::ItemHandle;

inline QColor rgb(int r, int g, int b) { return QColor(r, g, b); }
inline QColor colour(Colour c) { return platform::toQColor(c); }

// A picture file of one colour whose top-left pixel is magenta, the default transparent key.
inline QByteArray keyedBmp(int side, QColor fill)
{
    return tvtest::bmpFile(side, side, fill, QColor(255, 0, 255));
}

// One row painted into an image of the given logical size, over an underlay colour that shows
// where nothing was drawn.
inline QImage paintedRow(grouplist::GroupListBox& box, int row, QSize size, qreal dpr = 1.0,
                         QColor underlay = QColor(0, 255, 0))
{
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(underlay);
    QPainter p(&image);
    grouplist::paintRow(box.listWindow(), row, QRect(QPoint(0, 0), size), &p);
    p.end();
    return image;
}

inline QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y).toRgb(); }

// The smallest rectangle holding every pixel of area that differs from the background.
inline QRect ink(const QImage& image, const QRect& area, QColor background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() != background.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// The darkest pixel of an area (text is drawn at full strength in its stems).
inline QColor darkest(const QImage& image, const QRect& area)
{
    QColor best = Qt::white;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < best.red() + best.green() + best.blue())
                best = c;
        }
    return best;
}

// Hook calls and row paints as text lines, in order. The lines live in shared storage, so the
// procedure installed on the host may outlive the recorder.
struct Recorder {
    std::shared_ptr<QStringList> lines = std::make_shared<QStringList>();

    grouplist::Hooks hooks() const
    {
        auto log = [l = lines](const char* name) {
            return [l, name](int32_t a, int32_t b, int32_t c) {
                l->append(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(a).arg(b).arg(c));
            };
        };
        grouplist::Hooks h;
        h.itemClick = log("click");
        h.itemDoubleClick = log("dblclick");
        h.itemRightClick = log("rightclick");
        h.rowEnter = log("enter");
        h.rowLeave = log("leave");
        h.groupClick = log("groupclick");
        h.groupDoubleClick = log("groupdblclick");
        h.groupRightClick = log("grouprightclick");
        h.serviceIconClick = log("icon");
        return h;
    }

    // Records "paint <row>" for every row the host is asked to draw, then lets it draw.
    void watchPaints(QWidget* host) const
    {
        auto previous = std::make_shared<platform::WindowProc>();
        *previous = platform::replaceWindowProc(
            host, [l = lines, previous](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
                if (m == platform::msg::DrawItem)
                    l->append(QStringLiteral("paint %1").arg(reinterpret_cast<platform::DrawItemRecord*>(lp)->itemId));
                return (*previous)(w, m, wp, lp);
            });
    }

    QStringList take()
    {
        const QStringList out = *lines;
        lines->clear();
        return out;
    }
};

inline QString line(const char* name, int32_t a, int32_t b, int32_t c)
{
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(a).arg(b).arg(c);
}
inline QString paintLine(int row) { return QStringLiteral("paint %1").arg(row); }

// Lets every pending paint and event run, so that a following action is seen on its own.
inline void settle()
{
    tvtest::runPendingEvents();
}

} // namespace view
