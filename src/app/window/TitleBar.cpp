#include "app/window/TitleBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace app {

namespace {

// One drag of the window by its title. It starts at the first movement with the left button
// held, not at the press itself: a window manager that takes over the pointer at the press
// would swallow the second click of a double click on the title. Where the window manager
// cannot move the window (none runs, the offscreen platform), the window follows the mouse
// until the button is released. The events are watched application-wide because the pressed
// label, not the window, holds the mouse grab.
class TitleDrag : public QObject {
public:
    TitleDrag(QWidget* window, QPoint pressGlobal)
        : QObject(window), window_(window), pressGlobal_(pressGlobal), startPos_(window->pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            finish();
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!(mouse->buttons() & Qt::LeftButton) || !window_ || window_->isMaximized())
                finish();
            else
                follow(mouse->globalPosition().toPoint());
        }
        return false;
    }

private:
    void follow(QPoint globalPos)
    {
        if (!following_) {
            QWindow* handle = window_->windowHandle();
            if (handle && handle->startSystemMove()) {
                finish();
                return;
            }
            following_ = true;
        }
        window_->move(startPos_ + globalPos - pressGlobal_);
    }

    void finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPoint pressGlobal_;
    QPoint startPos_;
    bool following_ = false;
};

// The geometry before the last maximise, kept while the window lives, and put back by a restore.
class MaximizeFollower : public QObject {
public:
    explicit MaximizeFollower(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange) {
            const bool wasMaximized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized;
            if (!wasMaximized && window_->isMaximized())
                normalGeometry_ = window_->normalGeometry();
            else if (wasMaximized && window_->windowState() == Qt::WindowNoState)
                returnToNormalGeometry();
        }
        return false;
    }

private:
    void returnToNormalGeometry()
    {
        if (normalGeometry_.isValid() && window_->geometry() == window_->screen()->availableGeometry())
            window_->setGeometry(normalGeometry_);
    }

    QWidget* window_;
    QRect normalGeometry_;
};

} // namespace

void followMaximize(QWidget* window)
{
    new MaximizeFollower(window);
}

void fitMaximizedToWorkArea(QWidget* window)
{
    if (!window->isMaximized())
        return;
    // The platform window is moved, not the widget: moving a maximised widget would drop its
    // maximised state.
    const QRect workArea = window->screen()->availableGeometry();
    if (QWindow* handle = window->windowHandle(); handle && handle->geometry() != workArea)
        handle->setGeometry(workArea);
}

void startWindowMove(QWidget* window, QPoint pressGlobal)
{
    if (window && !window->isMaximized())
        new TitleDrag(window, pressGlobal);
}

void toggleMaximized(QWidget* window)
{
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

bool staysOnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setStaysOnTop(QWidget* window, bool onTop)
{
    if (staysOnTop(window) == onTop)
        return;
    const bool wasVisible = window->isVisible();
    const bool wasMaximized = window->isMaximized();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!wasVisible || window->isVisible())
        return;
    if (wasMaximized) {
        window->showMaximized();
    } else {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace app
