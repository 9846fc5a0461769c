#pragma once
// An embedded web view: set the address, move it, show it; pageLoaded fires on the UI thread
// each time a page has finished loading. It also plays streams in the player page bundled with
// the program.

#include <QWidget>

class QWebEngineView;

namespace platform {

class GuardedPage;

// Settings the web engine reads only while the application object is made: call it first thing
// in main() (and in tests), before the QApplication exists. It shares OpenGL contexts as the
// engine requires, turns Chromium's sandbox off when running as root (Chromium refuses to start
// as root with it), quiets the engine's start-up report and registers the scheme the stream
// player page is served from.
void prepareWebEngine();

class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    void setAddress(const QString& url);        // starts loading and returns at once
    QString address() const;                    // the last address set or stream played

    // Plays a stream (HLS through hls.js; MP4 and WebM as the engine plays them) in the bundled
    // player page, which shows the channel's name while it connects, says in Chinese why a
    // stream cannot be played and starts a stalled live stream again. Only absolute http and
    // https addresses are loaded; for anything else the page says so and loads nothing. The
    // page cannot read local files nor leave for another page. Returns at once.
    void playStream(const QString& address, const QString& name);

signals:
    void pageLoaded(bool ok);

private:
    void makePage();
    void useStreamPlayerSettings(bool on);

    QWebEngineView* view_ = nullptr;
    GuardedPage* page_ = nullptr;
    QString address_;
};

} // namespace platform
