#pragma once
// An embedded web view: set the address, move it, show it; pageLoaded fires on the UI thread
// each time a page has finished loading. It also plays streams in the player page bundled with
// the program. Its context menu is the program's own (重新载入, 静音, 复制频道地址), and it keeps
// no history: nothing can walk back to a page or channel the program has left.

#include "platform/web/StreamHeaders.h"
#include "platform/web/StreamPlayerPage.h"
#include "platform/web/StreamState.h"

#include <QWidget>

#include <optional>

class QMenu;
class QWebEngineView;
class QWebEnginePage;

namespace platform {

class GuardedPage;

// Settings the web engine reads only while the application object is made: call it first thing
// in main() (and in tests), before the QApplication exists. It shares OpenGL contexts as the
// engine requires, turns Chromium's sandbox off when running as root (Chromium refuses to start
// as root with it) and quiets the engine's start-up report.
void prepareWebEngine();

class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    void setAddress(const QString& url);        // starts loading and returns at once
    QString address() const;                    // the last address set or stream played

    // Plays a stream in the bundled player page (HLS through hls.js, MPEG-TS through mpegts.js,
    // DASH through dash.js, MP4 and WebM as the engine plays them), which shows the channel's
    // name while it connects, says in Chinese why a stream cannot be played and starts a
    // stalled live stream again. Every request of the stream carries headers (and the default
    // User-Agent where it sets none). Only absolute http and https addresses are loaded; for
    // anything else the page says so and loads nothing. The page cannot read local files nor
    // leave for another page. Once loaded, the page stays and takes the next stream as it is;
    // the previous one's requests stop at once. Returns at once.
    void playStream(const QString& address, const QString& name, const StreamHeaders& headers = {},
                    StreamUse use = StreamUse::Live);

    // An archive playing (StreamUse::Archive) is held in place or goes on, or moves by seconds
    // (back when negative) within what it holds. Nothing for a live stream, which has no place
    // to keep. Only numbers reach the page.
    void pauseStream(bool paused);
    void seekStream(int seconds);

    // Loads the player page out of sight, so that the first stream starts as fast as the next
    // ones do (the page, its scripts and the engine's process for it are ready). Costs a page's
    // memory: for owners that are about to play streams. Does nothing once the page is there.
    void preparePlayer();

    // Ends the stream playing: its requests stop and the player page goes black and quiet
    // (another page is left blank). The next playStream starts again.
    void stopStream();

    // The sound: the player page's level (0 to 1) and the view's mute, kept here and given to
    // every player page as it plays. Only a number and a flag reach the page, never text.
    double volume() const { return volume_; }
    void setVolume(double volume);
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);

signals:
    void pageLoaded(bool ok);
    // The level or the mute changed, by a setter or by the view's own menu.
    void soundChanged();
    // The video's menu is about to show: its owner may add to it (it lives until it closes).
    void menuAboutToShow(QMenu* menu);
    // Only for the stream played last, never for one it has left.
    void streamStateChanged(const platform::StreamState& state);

private:
    void declareGlComposition();
    QWebEngineView* newView();
    void makePage();
    GuardedPage* newPage(QWebEngineView* view);
    bool swapInPreparedPlayer();
    void useStreamPlayerSettings(bool on);
    void endStream();
    void onPlayerReport(const QJsonObject& report);
    void showMenu(const QPoint& at);
    void reload();
    void giveSound(QWebEnginePage* page);
    QString soundCall() const;

    QWebEngineView* view_ = nullptr;
    GuardedPage* page_ = nullptr;
    QWebEngineView* preparedView_ = nullptr;   // the player page loaded out of sight, until shown
    bool preparedReady_ = false;
    QString address_;
    QString streamName_;
    int session_ = 0;            // the relay session of the stream playing; 0: none
    bool playerReady_ = false;   // the player page is loaded and takes the next stream in place
    QString pendingCall_;        // the stream for the player page still loading
    double volume_ = 1.0;
    bool muted_ = false;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::StreamState)
