#pragma once
// What a viewer uses once a channel plays, put together for the window: full screen, the
// information over the video, changing channels, the sound, watching back, their keys and the
// video's menu.

#include <QObject>
#include <cstdint>
#include <optional>
#include <utility>

namespace channels {
class ChannelService;
}

namespace app {

class ActionRegistry;
class ChannelKeys;
class ChannelSwitcher;
class FullScreen;
class MainWindow;
class OnScreenInfo;
class Sound;
class WatchingBack;

class Watching : public QObject {
    Q_OBJECT
public:
    explicit Watching(MainWindow& window);

    FullScreen& fullScreen() const { return *fullScreen_; }
    OnScreenInfo& info() const { return *info_; }
    ChannelSwitcher& switcher() const { return *switcher_; }
    ChannelKeys& keys() const { return *keys_; }
    Sound& sound() const { return *sound_; }
    WatchingBack& back() const { return *back_; }
    channels::ChannelService& service() const;
    ActionRegistry& actions() const;

    // 节目单 of a channel row, over the window.
    void openProgrammeList(int32_t handle);

private slots:
    void showLine();

private:
    MainWindow& window_;
    FullScreen* fullScreen_;
    OnScreenInfo* info_;
    ChannelSwitcher* switcher_;
    ChannelKeys* keys_;
    Sound* sound_;
    WatchingBack* back_;
    // The channel and line last reported, and the last whose playing was shown over the video:
    // each change of line is shown once.
    std::optional<std::pair<int32_t, size_t>> seenLine_;
    std::optional<std::pair<int32_t, size_t>> playedLine_;
};

} // namespace app
