#include "app/watching/FullScreen.h"

#include "app/window/MainWindow.h"
#include "platform/windows/BalloonTip.h"
#include "platform/web/BrowserView.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace app {

FullScreen::FullScreen(MainWindow& window) : QObject(&window), window_(window)
{
    pointerTimer_.setSingleShot(true);
    pointerTimer_.setInterval(pointerHideMs);
    connect(&pointerTimer_, &QTimer::timeout, this, &FullScreen::hidePointer);
}

FullScreen::~FullScreen()
{
    showPointer();
}

void FullScreen::enter()
{
    if (on_)
        return;
    on_ = true;
    // The window as it is now, to come back to: its normal place even when it is maximised, so
    // that a restore after leaving still knows it.
    wasMaximized_ = window_.isMaximized();
    normalGeometry_ = wasMaximized_ ? window_.normalGeometry() : window_.geometry();
    focusBefore_ = window_.focusWidget();

    // Everything but the video and what stands over it (the welcome panel, the on-screen
    // information) goes.
    window_.气球提示框1->hide();
    hidden_.clear();
    for (QObject* child : window_.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget == window_.超文本浏览框2 || widget->property("overVideo").toBool()
            || !widget->isVisibleTo(&window_))
            continue;
        hidden_.append(widget);
        widget->hide();
    }
    // The screen the window is on, whichever that is.
    const QRect screen = window_.screen()->geometry();
    window_.setVideoOnly(true);
    window_.setWindowState((window_.windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    // Without a window manager nothing else would size the window to the screen. The platform
    // window is sized, not the widget: resizing the widget would drop its full-screen state.
    if (QWindow* handle = window_.windowHandle(); handle && handle->geometry() != screen)
        handle->setGeometry(screen);
    window_.超文本浏览框2->setFocus(Qt::OtherFocusReason);
    qApp->installEventFilter(this);
    pointerTimer_.start();
    emit changed(true);
}

void FullScreen::leave()
{
    if (!on_)
        return;
    on_ = false;
    qApp->removeEventFilter(this);
    pointerTimer_.stop();
    showPointer();

    window_.setVideoOnly(false);
    window_.setWindowState(window_.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    window_.setGeometry(normalGeometry_);
    for (const QPointer<QWidget>& widget : std::as_const(hidden_))
        if (widget)
            widget->show();
    hidden_.clear();
    if (wasMaximized_)
        window_.showMaximized();
    window_.layoutWindow();
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled())
        focusBefore_->setFocus(Qt::OtherFocusReason);
    emit changed(false);
}

bool FullScreen::overVideo(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    QWidget* player = window_.超文本浏览框2;
    return widget && (widget == player || player->isAncestorOf(widget));
}

bool FullScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer shows while it moves and hides again 3 s after it stopped over the video;
    // over anything else (a menu, a dialog) it stays.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        showPointer();
        if (overVideo(watched) || watched == &window_)
            pointerTimer_.start();
        else
            pointerTimer_.stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FullScreen::hidePointer()
{
    if (pointerHidden_ || !on_)
        return;
    pointerHidden_ = true;
    QApplication::setOverrideCursor(Qt::BlankCursor);
}

void FullScreen::showPointer()
{
    if (!pointerHidden_)
        return;
    pointerHidden_ = false;
    QApplication::restoreOverrideCursor();
}

} // namespace app
