#pragma once
// The keys and the mouse of a viewer, as the key map (KeyMap.h) binds them: full screen, channel
// up/down, typed numbers, back to the channel before, what is on, the sound; a double click on
// the video for full screen and the wheel there for the sound. "On the video" is the video having
// the keyboard, or full screen. The list's own keys and the search box keep theirs: nothing here
// acts where they do.

#include "app/watching/KeyMap.h"

#include <QMetaMethod>
#include <QObject>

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

    bool videoHasFocus() const;

signals:
    // The sound and the play, for whoever takes them: a step of the level (±), mute on and off,
    // play or stop, stop. While nothing is connected to one, its keys are left to others.
    void volumeStepped(int delta);
    void muteToggled();
    void playPauseAsked();
    void stopAsked();
    // Another line of the channel playing: the one before (-1) or after (+1).
    void lineStepped(int delta);
    // While a programme plays back: hold it or let it go on; move it by seconds.
    void catchupPauseToggled();
    void catchupSought(int seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* object) const;
    bool overVideo(QObject* object) const;
    bool searchBoxHasFocus() const;
    bool watchingBack() const;
    // Whether the key is the viewer's here and now; with act, does what it does.
    bool takeKey(const QKeyEvent& key, bool act);
    bool placeHolds(KeyPlace place) const;
    bool doAction(KeyAction action, const QKeyEvent& key, bool act);
    template <typename Signal>
    bool taken(Signal signal) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }

    MainWindow& window_;
    FullScreen& fullScreen_;
    ChannelSwitcher& switcher_;
};

} // namespace app
