/*
 * Draws a dotted focus mark over a target widget from a separate sibling that lets the mouse
 * through. Application focus changes and the target's move, resize, show and hide events lead to
 * refresh, which works out visibility and place afresh.
 */
#include "app/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace app {

FocusFrame::FocusFrame(QWidget* target, QColor colour, std::function<bool()> wanted, std::function<QRect()> area)
    : QWidget(target->parentWidget()), target_(target), colour_(colour), wanted_(std::move(wanted)),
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
    const QWidget* focus = QApplication::focusWidget();
    if (!target_ || !focus)
        return false;
    // Focus given to a widget with a proxy lands on the proxy, so that counts too.
    return focus == target_ || focus == target_->focusProxy();
}

void FocusFrame::refresh()
{
    const bool on = target_ && target_->isVisible() && targetHasFocus() && (!wanted_ || wanted_());
    if (on) {
        const QRect area = area_ ? area_() : target_->rect();
        // The area is in the target's own coordinates and the frame is its sibling: (0, 0, 170,
        // 105) in a target at (184, 64) has to land at (184, 64).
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
    QPen pen(colour_, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // A side of 10 pixels runs from 0.5 to 9.5, which keeps the one-pixel pen inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace app
