#include "app/watching/ChannelKeys.h"

#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/watching/KeyMap.h"
#include "app/window/MainWindow.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/PictureButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

namespace app {

ChannelKeys::ChannelKeys(MainWindow& window, ActionRegistry& actions, FullScreen& fullScreen, ChannelSwitcher& switcher)
    : QObject(&window), window_(window), actions_(actions), fullScreen_(fullScreen), switcher_(switcher)
{
    bindActions();
    qApp->installEventFilter(this);
}

ChannelKeys::~ChannelKeys()
{
    qApp->removeEventFilter(this);
}

void ChannelKeys::bindActions()
{
    using A = KeyAction;
    actions_.handle(A::ToggleFullScreen, &fullScreen_, [this] { fullScreen_.toggle(); });
    actions_.handle(A::LeaveFullScreen, &fullScreen_, [this] { fullScreen_.leave(); });
    actions_.handle(A::NextChannel, &switcher_, [this] { switcher_.step(1); });
    actions_.handle(A::PreviousChannel, &switcher_, [this] { switcher_.step(-1); });
    actions_.handle(A::ChannelBefore, &switcher_, [this] { switcher_.back(); });
    actions_.handle(A::ShowInfo, &switcher_, [this] { switcher_.showInfo(); });
    actions_.handleDigits(&switcher_, [this](int digit) { switcher_.typeDigit(digit); });
    // Enter and Escape are the number's only while one is being typed; else they are others'.
    actions_.handle(A::CommitNumber, &switcher_, [this] { switcher_.commitNumber(); });
    actions_.handle(A::CancelNumber, &switcher_, [this] { switcher_.cancelNumber(); });
    for (A number : {A::CommitNumber, A::CancelNumber}) {
        QAction* action = actions_.action(number);
        action->setEnabled(switcher_.enteringNumber());
        connect(&switcher_, &ChannelSwitcher::enteringNumberChanged, action, &QAction::setEnabled);
    }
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

bool ChannelKeys::placeHolds(KeyPlace place) const
{
    switch (place) {
    case KeyPlace::Window:
        return true;
    case KeyPlace::NotInSearchBox:
        return window_.focusWidget() != window_.编辑框1;
    case KeyPlace::Video:
        return videoHasFocus();
    case KeyPlace::FullScreen:
        return fullScreen_.isOn();
    case KeyPlace::ListButton:
        return window_.focusWidget() == window_.标题栏按钮_返回;
    }
    return false;
}

const KeyBinding* ChannelKeys::videoBinding(const QKeyEvent& key) const
{
    for (const KeyBinding* binding : bindingsOf(key.keyCombination()))
        if (actions_.action(binding->action)->isEnabled() && placeHolds(binding->place))
            return carriedByShortcut(binding->place) ? nullptr : binding;
    return nullptr;
}

bool ChannelKeys::shortcutOverride(QObject* watched, QKeyEvent& key)
{
    if (!inWindow(watched))
        return false;
    if (!videoBinding(key))
        return false;
    // The press comes to the filter, not to a widget or one of the window's shortcuts.
    key.accept();
    return true;
}

void ChannelKeys::wheel(int delta)
{
    if (delta != 0)
        actions_.action(delta > 0 ? KeyAction::VolumeUp : KeyAction::VolumeDown)->trigger();
}

bool ChannelKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (shortcutOverride(watched, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::KeyPress:
        if (inWindow(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (const KeyBinding* binding = videoBinding(*key); binding && actions_.trigger(*binding, key->keyCombination()))
                return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (overVideo(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            fullScreen_.toggle();
            return true;
        }
        break;
    case QEvent::Wheel:
        if (overVideo(watched) && videoHasFocus() && actions_.action(KeyAction::VolumeUp)->isEnabled()) {
            wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
