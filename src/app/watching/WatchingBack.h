#pragma once
// What a viewer does with a programme played back (回看): holds it in place and lets it go on
// (Space), moves it 10 s back or forward (Shift+←/→), and goes back to the channel live. Each is
// said in the corner of the video; "已暂停" stays there while it is held.

#include <QObject>

namespace channels {
class ChannelService;
}

namespace app {

class ChannelSwitcher;
class OnScreenInfo;

class WatchingBack : public QObject {
    Q_OBJECT
public:
    WatchingBack(channels::ChannelService& service, ChannelSwitcher& switcher, OnScreenInfo& info,
                 QObject* parent = nullptr);

    // A programme plays back now.
    bool active() const;
    bool paused() const;
    void togglePause();
    void seek(int seconds);
    // The channel of the programme, live.
    void backToLive();

private:
    void playbackChanged();

    channels::ChannelService& service_;
    ChannelSwitcher& switcher_;
    OnScreenInfo& info_;
    bool pausedShown_ = false;
};

} // namespace app
