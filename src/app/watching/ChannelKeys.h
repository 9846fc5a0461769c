#pragma once
// The keys and the mouse of a viewer: full screen (F11 anywhere; F, a double click on the video;
// Escape back), channel up/down (Ctrl+Up/Down anywhere but the search box; PageUp/PageDown on
// the video; the keyboard's channel and track keys), typed numbers and Enter, Backspace back to
// the channel before, I for what is on, the sound (Up/Down, the wheel and M on the video; the
// volume keys anywhere). "On the video" is the video having the keyboard, or full screen. The
// list's own keys and the search box keep theirs: nothing here acts where they do.

#include <QObject>
#include <functional>

class QKeyEvent;

namespace app {

class ChannelSwitcher;
class FullScreen;
class MainWindow;
class OnScreenInfo;

class ChannelKeys : public QObject {
    Q_OBJECT
public:
    ChannelKeys(MainWindow& window, FullScreen& fullScreen, ChannelSwitcher& switcher);
    ~ChannelKeys() override;

    // The sound, once a player can take it: a step of the level (±), mute on and off, play or
    // pause. Unset, their keys are left to others.
    std::function<void(int)> changeVolume;
    std::function<void()> toggleMute;
    std::function<void()> playPause;
    std::function<void()> stop;

    bool videoHasFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* object) const;
    bool overVideo(QObject* object) const;
    bool searchBoxHasFocus() const;
    // Whether the key is the viewer's here and now; with act, does what it does.
    bool takeKey(const QKeyEvent& key, bool act);

    MainWindow& window_;
    FullScreen& fullScreen_;
    ChannelSwitcher& switcher_;
};

} // namespace app
