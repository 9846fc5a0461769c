#include "app/watching/ChannelKeys.h"

#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/window/MainWindow.h"
#include "platform/web/BrowserView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

namespace app {

namespace {

constexpr int volumeStep = 5;

} // namespace

ChannelKeys::ChannelKeys(MainWindow& window, FullScreen& fullScreen, ChannelSwitcher& switcher)
    : QObject(&window), window_(window), fullScreen_(fullScreen), switcher_(switcher)
{
    qApp->installEventFilter(this);
}

ChannelKeys::~ChannelKeys()
{
    qApp->removeEventFilter(this);
}

bool ChannelKeys::inWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == &window_;
}

bool ChannelKeys::overVideo(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    QWidget* player = window_.超文本浏览框2;
    return widget && (widget == player || player->isAncestorOf(widget));
}

bool ChannelKeys::videoHasFocus() const
{
    if (fullScreen_.isOn())
        return true;
    QWidget* focus = window_.focusWidget();
    return focus && overVideo(focus);
}

bool ChannelKeys::searchBoxHasFocus() const
{
    return window_.focusWidget() == window_.编辑框1;
}

bool ChannelKeys::takeKey(const QKeyEvent& key, bool act)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool video = videoHasFocus();
    const auto does = [act](const std::function<void()>& what) {
        if (act && what)
            what();
        return true;
    };
    const auto soundKey = [&](const std::function<void()>& what) { return what ? does(what) : false; };

    switch (key.key()) {
    case Qt::Key_F11:
        return plain && does([this] { fullScreen_.toggle(); });
    case Qt::Key_F:
        return plain && video && does([this] { fullScreen_.toggle(); });
    case Qt::Key_Escape:
        // A number half typed goes first, then full screen.
        if (plain && video && switcher_.enteringNumber())
            return does([this] { switcher_.cancelNumber(); });
        return plain && fullScreen_.isOn() && does([this] { fullScreen_.leave(); });
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int direction = key.key() == Qt::Key_Down ? 1 : -1;
        if (ctrl && !searchBoxHasFocus())
            return does([this, direction] { switcher_.step(direction); });
        if (plain && video && changeVolume)
            return does([this, direction] { changeVolume(-direction * volumeStep); });
        return false;
    }
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int direction = key.key() == Qt::Key_PageDown ? 1 : -1;
        return plain && video && does([this, direction] { switcher_.step(direction); });
    }
    case Qt::Key_ChannelDown:
    case Qt::Key_MediaNext:
        return does([this] { switcher_.step(1); });
    case Qt::Key_ChannelUp:
    case Qt::Key_MediaPrevious:
        return does([this] { switcher_.step(-1); });
    case Qt::Key_Backspace:
        return plain && !searchBoxHasFocus() && does([this] { switcher_.back(); });
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain && video && switcher_.enteringNumber() && does([this] { switcher_.commitNumber(); });
    case Qt::Key_I:
        return plain && video && does([this] { switcher_.showInfo(); });
    case Qt::Key_M:
        return plain && video && soundKey(toggleMute);
    case Qt::Key_VolumeUp:
        return changeVolume && does([this] { changeVolume(volumeStep); });
    case Qt::Key_VolumeDown:
        return changeVolume && does([this] { changeVolume(-volumeStep); });
    case Qt::Key_VolumeMute:
        return soundKey(toggleMute);
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
        return soundKey(playPause);
    case Qt::Key_MediaStop:
        return soundKey(stop);
    default:
        break;
    }
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9 && plain && video) {
        const int digit = key.key() - Qt::Key_0;
        return does([this, digit] { switcher_.typeDigit(digit); });
    }
    return false;
}

bool ChannelKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The key is wanted here: the window's shortcuts (Escape hides the tip) leave it to us.
        if (inWindow(watched) && takeKey(*static_cast<QKeyEvent*>(event), false)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (inWindow(watched) && takeKey(*static_cast<QKeyEvent*>(event), true))
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        if (overVideo(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            fullScreen_.toggle();
            return true;
        }
        break;
    case QEvent::Wheel:
        if (overVideo(watched) && videoHasFocus() && changeVolume) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (delta != 0)
                changeVolume(delta > 0 ? volumeStep : -volumeStep);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
