/*
 * Draws a dotted focus line over another widget, as its sibling and not its child. refresh alone
 * decides whether the frame shows and where; it runs on each change of focus in the application,
 * when the target moves, resizes, shows or hides, and when a caller asks because the wanted
 * condition may have changed.
 */
#include "app/window/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace app {

FocusFrame::FocusFrame(QWidget* target, Look look, std::function<bool()> wanted, std::function<QRect()> area)
    : QWidget(target->parentWidget()), target_(target), look_(look), wanted_(std::move(wanted)),
      area_(std::move(area))
{
    setObjectName(target->objectName() + QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusFrame::refresh);
}

bool FocusFrame::targetHasFocus() const
{
    if (!target_)
        return false;
    // The focus may be deep inside (the web view's own widget takes the video's).
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == target_ || w == target_->focusProxy())
            return true;
    return false;
}

void FocusFrame::refresh()
{
    // The order matters: the target may already be deleted, and an unset function must not be
    // called.
    const bool on = target_ && target_->isVisible() && targetHasFocus() && (!wanted_ || wanted_());
    if (on) {
        const QRect area = area_ ? area_() : target_->rect();
        // From the target's coordinates to the shared parent's: an area at (10, 5) in a target at
        // (100, 40) goes to (110, 45).
        setGeometry(area.translated(target_->pos()));
        raise();
    }
    setVisible(on);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            refresh();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    // A dotted line inside the edge, as the list's rows and the picture buttons mark theirs.
    QPainter painter(this);
    // Half a pixel inwards, a line one pixel wide fills exactly the outermost pixels and is not
    // cut at the edge.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look_.under.isValid()) {
        QPen solid(look_.under, 1);
        solid.setCosmetic(true);
        painter.setPen(solid);
        painter.drawRect(edge);
    }
    QPen dots(look_.dots, 1, Qt::DotLine);
    dots.setCosmetic(true);
    painter.setPen(dots);
    painter.drawRect(edge);
}

} // namespace app
