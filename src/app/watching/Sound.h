#pragma once
// The player's sound as a person sets it: a level from 0 to 100 in steps, and mute. Every change,
// whoever makes it (a key, the wheel, the video's menu, the desktop's controls), shows over the
// video for a moment; a person's window keeps both for the next start.

#include <QObject>
#include <QTimer>

namespace channels::store {
class Settings;
}
namespace platform {
class BrowserView;
}

namespace app {

class OnScreenInfo;

class Sound : public QObject {
    Q_OBJECT
public:
    Sound(platform::BrowserView& player, OnScreenInfo& info, QObject* parent = nullptr);
    ~Sound() override;

    int level() const;
    bool muted() const;
    // A step up or down (a change of level is heard: it unmutes).
    void change(int delta);
    void setLevel(int level);
    void toggleMute();

    // Starts from the level and mute kept there and keeps every change in it (written shortly
    // after the last one, and on the way out).
    void keepIn(channels::store::Settings& settings);

signals:
    void changed();

private:
    void onPlayerSound();
    void save();

    platform::BrowserView& player_;
    OnScreenInfo& info_;
    channels::store::Settings* settings_ = nullptr;
    QTimer saveTimer_;
    // What the player last said, written by save: on the way out the player may be gone already.
    int heardLevel_ = 0;
    bool heardMuted_ = false;
    bool quiet_ = false;   // applying what was kept: nothing to show or save
};

} // namespace app
