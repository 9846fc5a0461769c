/*
 * Turns keys, double clicks and wheel turns seen by an application-wide event filter into calls on
 * the full-screen and channel-switching objects, or into signals for sound, lines and catch-up. A
 * key can come twice: as a ShortcutOverride, where takeKey only asks whether it would act, then as
 * a KeyPress, where it acts. takeKey walks the key's bindings in map order; placeHolds tests where
 * the keyboard is and doAction whether there is anything to do. The first binding to pass both
 * takes the key, otherwise the event goes on.
 */
#include "app/watching/ChannelKeys.h"

#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/watching/KeyMap.h"
#include "app/window/MainWindow.h"
#include "channels/ChannelService.h"
#include "channels/playback/PlaybackController.h"
#include "platform/web/BrowserView.h"

#include <QApplication>
#include <functional>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

namespace app {

namespace {

constexpr int volumeStep = 5;
constexpr int catchupStepSeconds = 10;

} // namespace

ChannelKeys::ChannelKeys(MainWindow& window, FullScreen& fullScreen, ChannelSwitcher& switcher)
    : QObject(&window), window_(window), fullScreen_(fullScreen), switcher_(switcher)
{
    // On the application object the filter sees events for other windows too, dialogs and menus
    // included, so eventFilter must test the watched object before it takes anything.
    qApp->installEventFilter(this);
}

ChannelKeys::~ChannelKeys()
{
    qApp->removeEventFilter(this);
}

bool ChannelKeys::inWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // A dialog or menu is a window of its own, so keys typed there give false, as do events sent
    // to objects that are not widgets.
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
    // Tested first, so that in full screen the video's keys work wherever the focus is.
    if (fullScreen_.isOn())
        return true;
    QWidget* focus = window_.focusWidget();
    return focus && overVideo(focus);
}

bool ChannelKeys::searchBoxHasFocus() const
{
    return window_.focusWidget() == window_.编辑框1;
}

// Space and Shift+arrows are the video's only while a programme plays back.
bool ChannelKeys::watchingBack() const
{
    const auto& playing = window_.service().playback().playing();
    return playing && playing->catchup;
}

bool ChannelKeys::placeHolds(KeyPlace place) const
{
    switch (place) {
    case KeyPlace::Window:
        return true;
    case KeyPlace::NotInSearchBox:
        return !searchBoxHasFocus();
    case KeyPlace::Video:
        return videoHasFocus();
    case KeyPlace::FullScreen:
        return fullScreen_.isOn();
    case KeyPlace::ListButton:
        return false;   // the list button's own shortcut
    }
    return false;
}

// Both passes run the same tests, so a key claimed in the first is acted on in the second unless
// the state changed in between. Escape in full screen with 12 half typed goes to CancelNumber; the
// next Escape finds no number and goes to LeaveFullScreen; one after that gets false here and is
// left to the window's shortcut.
bool ChannelKeys::takeKey(const QKeyEvent& key, bool act)
{
    for (const KeyBinding* binding : bindingsOf(key.keyCombination()))
        if (placeHolds(binding->place) && doAction(binding->action, key, act))
            return true;
    return false;
}

bool ChannelKeys::doAction(KeyAction action, const QKeyEvent& key, bool act)
{
    // Answers true whether or not it runs the action. Conditions must stay to the left of the &&
    // before it: a failed one then gives false with nothing done, and takeKey tries the next
    // binding.
    const auto does = [act](const std::function<void()>& what) {
        if (act)
            what();
        return true;
    };
    switch (action) {
    case KeyAction::ToggleFullScreen:
        return does([this] { fullScreen_.toggle(); });
    case KeyAction::LeaveFullScreen:
        return does([this] { fullScreen_.leave(); });
    case KeyAction::CancelNumber:
        return switcher_.enteringNumber() && does([this] { switcher_.cancelNumber(); });
    case KeyAction::NextChannel:
        return does([this] { switcher_.step(1); });
    case KeyAction::PreviousChannel:
        return does([this] { switcher_.step(-1); });
    case KeyAction::ChannelBefore:
        return does([this] { switcher_.back(); });
    case KeyAction::Digit: {
        // Key_0 to Key_9 have consecutive codes, so Key_7 gives 7.
        const int digit = key.key() - Qt::Key_0;
        return does([this, digit] { switcher_.typeDigit(digit); });
    }
    case KeyAction::CommitNumber:
        return switcher_.enteringNumber() && does([this] { switcher_.commitNumber(); });
    case KeyAction::ShowInfo:
        return does([this] { switcher_.showInfo(); });
    case KeyAction::NextLine:
        return taken(&ChannelKeys::lineStepped) && does([this] { emit lineStepped(1); });
    case KeyAction::PreviousLine:
        return taken(&ChannelKeys::lineStepped) && does([this] { emit lineStepped(-1); });
    case KeyAction::PauseCatchup:
        return watchingBack() && does([this] { emit catchupPauseToggled(); });
    case KeyAction::CatchupBack:
        return watchingBack() && does([this] { emit catchupSought(-catchupStepSeconds); });
    case KeyAction::CatchupForward:
        return watchingBack() && does([this] { emit catchupSought(catchupStepSeconds); });
    case KeyAction::VolumeUp:
        return taken(&ChannelKeys::volumeStepped) && does([this] { emit volumeStepped(volumeStep); });
    case KeyAction::VolumeDown:
        return taken(&ChannelKeys::volumeStepped) && does([this] { emit volumeStepped(-volumeStep); });
    case KeyAction::ToggleMute:
        return taken(&ChannelKeys::muteToggled) && does([this] { emit muteToggled(); });
    case KeyAction::PlayPause:
        return taken(&ChannelKeys::playPauseAsked) && does([this] { emit playPauseAsked(); });
    case KeyAction::Stop:
        return taken(&ChannelKeys::stopAsked) && does([this] { emit stopAsked(); });
    case KeyAction::ReloadList:
    case KeyAction::FindChannel:
    case KeyAction::OpenPlaylist:
    case KeyAction::ToggleFavourite:
    case KeyAction::SourcesMenu:
    case KeyAction::CloseTip:
    case KeyAction::KeysHelp:
        break;   // the window's shortcuts (MainWindowKeyboard.cpp, ChannelSources.cpp)
    }
    return false;
}

bool ChannelKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The key is wanted here: the window's shortcuts (Escape hides the tip) leave it to us.
        if (inWindow(watched) && takeKey(*static_cast<QKeyEvent*>(event), false)) {
            // Accepting the override keeps Qt from matching a shortcut; the key then arrives as an
            // ordinary KeyPress, and that is where it acts.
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
        // Unlike the double click, the wheel needs the video to have the keyboard as well, so
        // turning it over the video while the list has the focus changes no volume.
        if (overVideo(watched) && videoHasFocus() && taken(&ChannelKeys::volumeStepped)) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // Only the sign counts: 120 and 240 both give +5, -120 gives -5. A purely sideways
            // turn has 0 here and is taken without a step.
            if (delta != 0)
                emit volumeStepped(delta > 0 ? volumeStep : -volumeStep);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
