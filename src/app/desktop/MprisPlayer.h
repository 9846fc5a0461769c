#pragma once
// The program as a media player of the desktop (MPRIS2 on the session bus, as
// org.mpris.MediaPlayer2.chengyu_tv): panels and media keys show the channel (artist), the
// programme on air (title) and its logo, and their next and previous buttons change channel.
// Without a session bus nothing is registered (said at debug level).

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace app {

class MprisPlayer : public QObject {
    Q_OBJECT
public:
    static inline const QString busName = QStringLiteral("org.mpris.MediaPlayer2.chengyu_tv");

    // What the controls do; an unset one is reported as not possible (CanPlay false …).
    struct Actions {
        std::function<void()> raise, quit, next, previous, play, pause, stop;
        std::function<void(double)> setVolume;   // 0 to 1
    };
    MprisPlayer(std::optional<QDBusConnection> bus, Actions actions, QObject* parent = nullptr);
    ~MprisPlayer() override;

    bool registered() const { return !registeredName_.isEmpty(); }

    // What plays: a channel, its programme on air, its logo as a file address. Empty name:
    // nothing.
    void setNowPlaying(const QString& channel, const QString& programme, const QString& artUrl, int32_t id);
    // Live television keeps no place to go on from: a pause ends the stream, and says Stopped.
    // A programme played back (回看) is held in place: Paused.
    enum class Status { Stopped, Playing, Paused };
    void setStatus(Status status);
    void setVolume(double volume);   // 0 to 1

    // The D-Bus side (MprisAdaptors.cpp reads and calls these).
    QVariantMap metadata() const;
    QString playbackStatus() const;
    double volume() const { return volume_; }
    // Play and pause mean something only while there is a channel to play.
    bool hasChannel() const { return !channel_.isEmpty(); }
    const Actions& actions() const { return actions_; }

private:
    void changed(const QString& interface, const QVariantMap& properties);

    std::optional<QDBusConnection> bus_;
    Actions actions_;
    QString registeredName_;
    QString channel_, programme_, artUrl_;
    int32_t id_ = 0;
    Status status_ = Status::Stopped;
    double volume_ = 1.0;
};

} // namespace app
