/*
 * Follows the playing state with D-Bus calls that do not hold up the window, except for a bounded
 * wait at destruction. The wish and the hold are kept apart, because the service's answer, a
 * cookie needed to undo the hold, can arrive after the wish has changed; the answer's handler
 * settles the two.
 */
#include "app/desktop/ScreenSaverInhibitor.h"

#include "app/startup/AppInfo.h"
#include "app/desktop/SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace app {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    wanted_ = false;
    // The program is ending: the hold is let go before the bus connection goes with it.
    release(/*wait=*/true);
}

void ScreenSaverInhibitor::setPlaying(bool playing)
{
    if (playing == wanted_)
        return;
    wanted_ = playing;
    playing ? inhibit() : release();
}

void ScreenSaverInhibitor::inhibit()
{
    // Stopping and restarting during a pending request sends no second one: wanted_ is true again
    // when the answer comes, so its cookie is kept.
    if (!bus_ || asking_ || cookie_)
        return;
    asking_ = true;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    call << programName << QStringLiteral("正在播放电视");
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<uint> reply = *w;
        // After an error cookie_ stays 0, and the next request waits for playback to stop and
        // start again, since setPlaying ignores an unchanged state.
        if (reply.isError()) {
            qCDebug(lcDesktop) << "screen saver not held off:" << reply.error().message();
            return;
        }
        cookie_ = reply.value();
        // Playback ended while the answer was on its way.
        if (!wanted_)
            release();
    });
}

void ScreenSaverInhibitor::release(bool wait)
{
    if (!bus_ || !cookie_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    // Cleared as it is sent, so each cookie is given back once.
    call << std::exchange(cookie_, 0u);
    if (wait)
        bus_->call(call, QDBus::Block, 1000);
    else
        bus_->send(call);
}

} // namespace app
