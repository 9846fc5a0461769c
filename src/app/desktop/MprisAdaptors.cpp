/*
 * Answers the desktop's D-Bus calls from MprisPlayer. Property reads ask the player each time, and
 * method calls run the matching function in its Actions. Whether a button is offered follows from
 * whether its action is set, and for play and pause also from there being a channel.
 */
#include "app/desktop/MprisAdaptors.h"

#include "app/startup/AppInfo.h"
#include "app/desktop/MprisPlayer.h"

#include <QGuiApplication>
#include <cmath>

namespace app {

namespace {

// Calling an empty std::function throws, and a peer may call a method whose Can property is false,
// so an unset action does nothing.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

} // namespace

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisPlayer& player)
    : QDBusAbstractAdaptor(object), player_(player)
{
}

bool MprisRootAdaptor::canQuit() const { return bool(player_.actions().quit); }
bool MprisRootAdaptor::canRaise() const { return bool(player_.actions().raise); }
QString MprisRootAdaptor::identity() const { return programName; }
QString MprisRootAdaptor::desktopEntry() const { return QGuiApplication::desktopFileName(); }
void MprisRootAdaptor::Raise() { run(player_.actions().raise); }
void MprisRootAdaptor::Quit() { run(player_.actions().quit); }

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisPlayer& player)
    : QDBusAbstractAdaptor(object), player_(player)
{
}

QString MprisPlayerAdaptor::playbackStatus() const { return player_.playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return player_.metadata(); }
double MprisPlayerAdaptor::volume() const { return player_.volume(); }

void MprisPlayerAdaptor::setVolume(double volume)
{
    // Whatever a peer sends, the level stays a level.
    if (!std::isfinite(volume) || !player_.actions().setVolume)
        return;
    // A peer's 1.7 becomes 1.0. Nothing is stored here: volume() shows the new level once
    // MprisPlayer::setVolume has been told of it.
    player_.actions().setVolume(qBound(0.0, volume, 1.0));
}

bool MprisPlayerAdaptor::canGoNext() const { return bool(player_.actions().next); }
bool MprisPlayerAdaptor::canGoPrevious() const { return bool(player_.actions().previous); }
bool MprisPlayerAdaptor::canPlay() const { return player_.hasChannel() && bool(player_.actions().play); }
bool MprisPlayerAdaptor::canPause() const { return player_.hasChannel() && bool(player_.actions().pause); }
void MprisPlayerAdaptor::Next() { run(player_.actions().next); }
void MprisPlayerAdaptor::Previous() { run(player_.actions().previous); }
void MprisPlayerAdaptor::Pause() { run(player_.actions().pause); }
void MprisPlayerAdaptor::Stop() { run(player_.actions().stop); }
void MprisPlayerAdaptor::Play() { run(player_.actions().play); }

void MprisPlayerAdaptor::PlayPause()
{
    // The player reports either Playing or Stopped, so whatever is not Playing leads to play.
    run(player_.playbackStatus() == QLatin1String("Playing") ? player_.actions().pause : player_.actions().play);
}

} // namespace app
