/*
 * Each class is a Qt D-Bus adaptor: its properties and public slots appear on the bus under the
 * interface named in Q_CLASSINFO. Neither keeps state beyond a reference to the player. The
 * properties have no change signals of their own; MprisPlayer announces changes itself.
 */
#pragma once
// The two MPRIS2 interfaces of the player's object: the application (org.mpris.MediaPlayer2)
// and the player (org.mpris.MediaPlayer2.Player). They hand every call to MprisPlayer.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace app {

class MprisPlayer;

// The application's side: identity, raising and quitting. The property names are the ones peers
// ask for, so renaming one changes the bus interface.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // object becomes the parent and deletes the adaptor; player must stay alive as long as calls
    // can arrive.
    MprisRootAdaptor(QObject* object, MprisPlayer& player);
    bool canQuit() const;
    bool canRaise() const;
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    // Nothing is opened from outside: the channels come from the person's sources.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }
public slots:
    // Slot names are the D-Bus method names, hence the capitals.
    void Raise();
    void Quit();

private:
    MprisPlayer& player_;
};

// The playback side. What live television cannot do is answered with constants, so panels can
// leave those controls out.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* object, MprisPlayer& player);
    QString playbackStatus() const;
    // Also read for MinimumRate and MaximumRate, which tells peers that 1.0 is the only rate.
    double rate() const { return 1.0; }
    void setRate(double) {}   // live television runs at its own pace
    QVariantMap metadata() const;
    double volume() const;
    // Reached when a peer writes the Volume property; the value is passed to the player's action,
    // not kept.
    void setVolume(double volume);
    // There is no place within a live channel to report, so the position stays at 0.
    qlonglong position() const { return 0; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const { return false; }
    bool canControl() const { return true; }
public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // This and the two slots after it accept the call and do nothing, in line with CanSeek being
    // false and no URI schemes being listed.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}
signals:
    void Seeked(qlonglong position);

private:
    MprisPlayer& player_;
};

} // namespace app
