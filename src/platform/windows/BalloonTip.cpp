#include "platform/windows/BalloonTip.h"

#include "platform/windows/WindowShape.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int Margin = 10;
constexpr int Radius = 8;
constexpr int ArrowHeight = 12;
constexpr int ArrowHalfWidth = 8;
constexpr int ArrowInset = 24;        // the arrow's usual distance from the balloon's left end
constexpr int MaxTextWidth = 320;
constexpr int IconSize = 16;
constexpr int IconGap = 6;

// White text (the tips' HTML is written in white) needs a dark ground; the frame keeps the
// balloon apart from dark windows behind it.
const QColor Ground(18, 40, 86);
const QColor Frame(126, 156, 214);

// The one balloon on screen; a new one replaces it.
QPointer<BalloonTip>& tipOnScreen()
{
    static QPointer<BalloonTip> tip;
    return tip;
}

// The HTML breaks its lines with "\r\n", which HTML itself treats as a space.
QString displayHtml(QString html)
{
    return html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
}

QStyle::StandardPixmap iconPixmap(int icon)
{
    switch (icon) {
    case 2:
        return QStyle::SP_MessageBoxWarning;
    case 3:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// A dialog, a menu or another popup: the tip must not cover it, nor stay on when one opens.
bool givesWayTo(const QWidget* window)
{
    if (!window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Popup || window->isModal();
}

bool dialogOrMenuOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget* w) { return w->isVisible() && givesWayTo(w); });
}

QRect screenAreaAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(point, QSize(1, 1));
}

} // namespace

BalloonPlacement placeBalloon(QSize body, QPoint anchor, const QRect& bounds)
{
    BalloonPlacement place;
    const int width = std::min(body.width(), std::max(1, bounds.width()));
    const int wanted = body.height() + ArrowHeight;
    const QPoint tip(std::clamp(anchor.x(), bounds.left(), std::max(bounds.left(), bounds.right())),
                     std::clamp(anchor.y(), bounds.top(), std::max(bounds.top(), bounds.bottom())));

    // Above when it fits there, else below when it fits there, else on the roomier side, cut.
    const int roomAbove = tip.y() - bounds.top() + 1;
    const int roomBelow = bounds.bottom() - tip.y() + 1;
    place.below = wanted > roomAbove && (wanted <= roomBelow || roomBelow > roomAbove);
    const int height = std::max(1, std::min(wanted, place.below ? roomBelow : roomAbove));
    const int top = place.below ? tip.y() : tip.y() - (height - 1);
    const int rightmost = std::max(bounds.left(), bounds.right() + 1 - width);
    const int left = std::clamp(tip.x() - ArrowInset, bounds.left(), rightmost);
    place.geometry = QRect(left, top, width, height);
    place.arrowX = tip.x() - left;
    return place;
}

BalloonTip::BalloonTip(QWidget* parent)
    // Clicks pass through the balloon to whatever lies under it: a tip that pops up between
    // the two clicks of a double click must not take the second one.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      document_(new QTextDocument(this)), hideTimer_(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    document_->setDocumentMargin(0);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    // Dialogs and menus are shown as windows: their Show events come through the application.
    qApp->installEventFilter(this);
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()
        && givesWayTo(static_cast<QWidget*>(watched))) {
        hideTimer_->stop();
        hide();
    }
    return QWidget::eventFilter(watched, event);
}

QRect BalloonTip::boundsAt(QPoint point) const
{
    const QRect screen = screenAreaAt(point);
    const QRect area = area_ ? area_().intersected(screen) : QRect();
    return area.isEmpty() ? screen : area;
}

void BalloonTip::showTip(QPoint screenPoint, const QString& html, int timeoutMs, std::optional<int> icon)
{
    html_ = html;
    anchor_ = screenPoint;
    icon_ = icon.value_or(0);

    document_->setDefaultFont(font());
    document_->setHtml(displayHtml(html));
    document_->setTextWidth(-1);
    document_->setTextWidth(std::min<qreal>(std::ceil(document_->idealWidth()), MaxTextWidth));
    const QSize text(static_cast<int>(std::ceil(document_->size().width())),
                     static_cast<int>(std::ceil(document_->size().height())));
    const int iconSpace = icon_ > 0 ? IconSize + IconGap : 0;
    const QSize body(text.width() + iconSpace + 2 * Margin,
                     std::max(text.height(), icon_ > 0 ? IconSize : 0) + 2 * Margin);

    placement_ = placeBalloon(body, screenPoint, boundsAt(screenPoint));

    QPointer<BalloonTip>& onScreen = tipOnScreen();
    if (onScreen && onScreen != this)
        onScreen->hide();
    onScreen = this;
    if (dialogOrMenuOpen()) {
        hideTimer_->stop();
        hide();
        return;
    }

    setGeometry(placement_.geometry);
    clipToOutline();
    show();
    // On X11 the flag becomes an empty input shape, which shaping the window to the balloon
    // replaces: the X server would hand the pointer to the tip again. Setting the flag anew on
    // the shown window restores it (the platform skips a flag it believes already applied).
    if (QWindow* window = windowHandle()) {
        window->setFlag(Qt::WindowTransparentForInput, false);
        window->setFlag(Qt::WindowTransparentForInput, true);
    }
    raise();
    update();
    hideTimer_->start(timeoutMs > 0 ? timeoutMs : DefaultTimeoutMs);
    emit shown(html_);
}

QPoint BalloonTip::arrowTip() const
{
    return placement_.tip();
}

int BalloonTip::remainingMs() const
{
    return isVisible() && hideTimer_->isActive() ? hideTimer_->remainingTime() : -1;
}

QRect BalloonTip::bodyRect() const
{
    return QRect(0, placement_.below ? ArrowHeight : 0, width(), height() - ArrowHeight);
}

QPainterPath BalloonTip::outline() const
{
    // Half a pixel inside, so that the one-pixel frame falls on whole pixels.
    const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);

    // The base of the arrow stays on the straight part of the edge; its tip may lean aside
    // when the anchor is near a corner of the screen.
    const qreal tipX = placement_.arrowX + 0.5;
    const qreal baseX = std::clamp<qreal>(tipX, body.left() + Radius + ArrowHalfWidth,
                                          std::max(body.left() + Radius + ArrowHalfWidth,
                                                   body.right() - Radius - ArrowHalfWidth));
    const qreal edge = placement_.below ? body.top() + 1 : body.bottom() - 1;
    const qreal tipY = placement_.below ? 0.5 : height() - 0.5;
    QPainterPath arrow;
    arrow.moveTo(baseX - ArrowHalfWidth, edge);
    arrow.lineTo(tipX, tipY);
    arrow.lineTo(baseX + ArrowHalfWidth, edge);
    arrow.closeSubpath();
    return path.united(arrow);
}

void BalloonTip::clipToOutline()
{
    // On a denser screen where translucent windows are blended, the balloon's own antialiased
    // edge is its outline: no shape with steps is needed.
    const bool dense = devicePixelRatioF() != 1.0;
    if (dense && translucentWindowsBlend()) {
        opaqueEdge_ = false;
        unshapeWindow(this);
        return;
    }
    // Without a compositing manager (a bare X server, Xvfb) the transparent corners and the
    // strip beside the arrow would come out opaque black and hide what lies under them; the
    // window's own shape keeps them see-through everywhere. The shape has no soft edges, so
    // its pen is wider than the frame's, to keep every pixel the frame's antialiasing touches.
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1, 2));
    painter.setBrush(Qt::color1);
    painter.drawPath(outline());
    painter.end();
    // On a denser screen the shape follows the balloon's painted area device pixel by device
    // pixel where the window system allows; every pixel inside it is painted opaque, so the
    // steps show the frame's colour, never black.
    QPainterPathStroker frame;
    frame.setWidth(1);
    shapeWindow(this, outline().united(frame.createStroke(outline())), QRegion(shape));
    opaqueEdge_ = dense;
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (opaqueEdge_)
        painter.fillRect(rect(), Frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Frame, 1));
    painter.setBrush(Ground);
    painter.drawPath(outline());

    const QRect body = bodyRect();
    QPoint textOrigin = body.topLeft() + QPoint(Margin, Margin);
    if (icon_ > 0) {
        const QPixmap pixmap = style()->standardIcon(iconPixmap(icon_)).pixmap(IconSize, IconSize);
        painter.drawPixmap(textOrigin, pixmap);
        textOrigin.rx() += IconSize + IconGap;
    }

    // A body cut to fit its area shows what fits of its text, inside the frame.
    painter.setClipRect(body.adjusted(1, 1, -1, -1));
    painter.translate(textOrigin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, Qt::white);
    document_->documentLayout()->draw(&painter, context);
}

} // namespace platform
