/*
 * Publishes the playing channel, its status and the volume on the session bus. The constructor
 * exports the object and claims a name; after that the setters store new state and pass it through
 * one private sender, which stays silent unless a name was claimed. The state is kept even without
 * a bus, so callers need not check for one. Desktop requests travel the other way, through the
 * adaptors to the stored actions.
 */
#include "app/desktop/MprisPlayer.h"

#include "app/desktop/MprisAdaptors.h"
#include "app/desktop/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace app {

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisPlayer::MprisPlayer(std::optional<QDBusConnection> bus, Actions actions, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), actions_(std::move(actions))
{
    if (!bus_)
        return;
    // The adaptors are children of this object and are deleted with it. They must exist before
    // registerObject, which by default exports the adaptors attached to the object.
    new MprisRootAdaptor(this, *this);
    new MprisPlayerAdaptor(this, *this);
    if (!bus_->registerObject(objectPath, this)) {
        qCDebug(lcDesktop) << "media controls left out: the player's object could not be registered";
        return;
    }
    // A second player of the same name (another user's session shares no bus; a second settings
    // file may run a second window) takes a name of its own, as MPRIS has it.
    for (const QString& name : {busName, busName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        // The name comes after the object, so whoever sees the name appear finds the object
        // already there. With process id 4242 the second try ends in ".instance4242".
        if (bus_->registerService(name)) {
            registeredName_ = name;
            return;
        }
    }
    qCDebug(lcDesktop) << "media controls left out:" << bus_->lastError().message();
    // With registeredName_ empty the destructor returns early, so the object path has to be given
    // up here.
    bus_->unregisterObject(objectPath);
}

MprisPlayer::~MprisPlayer()
{
    if (!bus_ || registeredName_.isEmpty())
        return;
    bus_->unregisterService(registeredName_);
    bus_->unregisterObject(objectPath);
}

QVariantMap MprisPlayer::metadata() const
{
    QVariantMap map;
    if (channel_.isEmpty()) {
        map.insert(QStringLiteral("mpris:trackid"),
                   QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return map;
    }
    // An object path element cannot hold a minus sign, so a negative id becomes 0: 7 gives
    // ".../channel/7", -1 gives ".../channel/0".
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/io/github/chengyu_tv/channel/%1").arg(qMax(0, id_)))));
    map.insert(QStringLiteral("xesam:artist"), QStringList{channel_});
    map.insert(QStringLiteral("xesam:title"), programme_.isEmpty() ? channel_ : programme_);
    if (!artUrl_.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), artUrl_);
    return map;
}

// DesktopControls.cpp compares this text with "Playing" to choose between play and pause.
QString MprisPlayer::playbackStatus() const
{
    switch (status_) {
    case Status::Playing:
        return QStringLiteral("Playing");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

void MprisPlayer::setNowPlaying(const QString& channel, const QString& programme, const QString& artUrl, int32_t id)
{
    if (channel == channel_ && programme == programme_ && artUrl == artUrl_ && id == id_)
        return;
    // Taken before channel_ is overwritten: going from no channel to one also sends CanPlay and
    // CanPause, while going from one channel to another sends Metadata alone.
    const bool had = hasChannel();
    channel_ = channel;
    programme_ = programme;
    artUrl_ = artUrl;
    id_ = id;
    QVariantMap properties{{QStringLiteral("Metadata"), metadata()}};
    if (had != hasChannel()) {
        properties.insert(QStringLiteral("CanPlay"), hasChannel() && bool(actions_.play));
        properties.insert(QStringLiteral("CanPause"), hasChannel() && bool(actions_.pause));
    }
    changed(playerInterface, properties);
}

void MprisPlayer::setStatus(Status status)
{
    if (status == status_)
        return;
    status_ = status;
    changed(playerInterface, {{QStringLiteral("PlaybackStatus"), playbackStatus()}});
}

void MprisPlayer::setVolume(double volume)
{
    // The comparison is relative, so 0 matches only 0 and muting is still announced.
    if (qFuzzyCompare(volume, volume_))
        return;
    volume_ = volume;
    changed(playerInterface, {{QStringLiteral("Volume"), volume_}});
}

void MprisPlayer::changed(const QString& interface, const QVariantMap& properties)
{
    if (!bus_ || registeredName_.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list names properties changed without a value; here the new values are sent along.
    signal << interface << properties << QStringList();
    bus_->send(signal);
}

} // namespace app
