#pragma once
// A balloon tip that shows an HTML text with its arrow at a screen point. Showing a new tip
// replaces the one on screen. It keeps to the area its owner gives it (so that it never lies
// over the owner's title bar), and gives way to dialogs and menus: one opening hides it, and
// while one is open no tip shows.

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QTextDocument;
class QTimer;

namespace platform {

// Where a balloon goes: above its anchor when there is room inside bounds, else below it, as
// far left as keeps the arrow near the balloon's left end, and always inside bounds. A body
// taller than bounds allow is cut to fit (the rest of its text is not seen).
struct BalloonPlacement {
    QRect geometry;     // the whole widget, arrow included, in screen coordinates
    bool below = false; // the arrow is on the top edge
    int arrowX = 0;     // x of the arrow's tip inside the widget
    QPoint tip() const { return geometry.topLeft() + QPoint(arrowX, below ? 0 : geometry.height() - 1); }
};
BalloonPlacement placeBalloon(QSize body, QPoint anchor, const QRect& bounds);

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    explicit BalloonTip(QWidget* parent = nullptr);
    // timeoutMs -1: the platform's default time on screen.
    void showTip(QPoint screenPoint, const QString& html, int timeoutMs = -1,
                 std::optional<int> icon = {});
    QString html() const { return html_; }
    QPoint anchor() const { return anchor_; }
    // Where the arrow's tip is, in screen coordinates: the anchor, moved onto the screen.
    QPoint arrowTip() const;
    // How long the tip stays on screen before it goes by itself; -1 when it is not shown.
    int remainingMs() const;
    // The part of the screen the tip stays within (screen coordinates), asked each time a tip
    // is shown; unset or empty, the screen's available area. It is cut to that area too.
    void setArea(std::function<QRect()> area) { area_ = std::move(area); }

    static constexpr int DefaultTimeoutMs = 10000;

signals:
    void shown(const QString& html);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPainterPath outline() const;
    QRect bodyRect() const;
    void clipToOutline();
    QRect boundsAt(QPoint point) const;

    QString html_;
    QPoint anchor_;
    QTextDocument* document_ = nullptr;   // the HTML as shown
    QTimer* hideTimer_ = nullptr;
    std::function<QRect()> area_;
    int icon_ = 0;                        // 1 information, 2 warning, 3 error; 0 none
    BalloonPlacement placement_;
    bool opaqueEdge_ = false;             // the window is shaped and not blended: paint it all
};

} // namespace platform
