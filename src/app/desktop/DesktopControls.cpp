#include "app/desktop/DesktopControls.h"

#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/desktop/CoverArt.h"
#include "app/window/MainWindow.h"
#include "app/desktop/MprisPlayer.h"
#include "app/desktop/ScreenSaverInhibitor.h"
#include "app/watching/Sound.h"
#include "app/desktop/SessionBus.h"
#include "app/watching/Watching.h"
#include "app/watching/WatchingBack.h"
#include "channels/ChannelService.h"
#include "channels/playback/PlaybackController.h"
#include "channels/store/StorePaths.h"
#include "platform/web/BrowserView.h"

#include <QPointer>
#include <memory>

namespace app {

void joinDesktopSession(MainWindow& window)
{
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    ChannelSwitcher& switcher = window.watching().switcher();
    MprisPlayer::Actions actions;
    actions.raise = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };
    actions.quit = [&window] { window.close(); };
    actions.next = [&switcher] { switcher.step(1); };
    actions.previous = [&switcher] { switcher.step(-1); };
    platform::BrowserView* player = window.超文本浏览框2;
    Sound& sound = window.watching().sound();
    // Live television has no pause that keeps its place: Pause ends the stream as Stop does, and
    // the panel is told so (Stopped, as the window's status line says 已停止). Play starts the
    // channel again where it is now.
    // The player is made with its actions, which need it: they reach it through this.
    // A programme played back is the exception: it is held where it is, and goes on from there.
    auto made = std::make_shared<QPointer<MprisPlayer>>();
    WatchingBack& back = window.watching().back();
    actions.play = [&switcher, &back, made] {
        if (back.paused())
            back.togglePause();
        else if (*made && (*made)->playbackStatus() != QLatin1String("Playing") && switcher.playingHandle() != 0)
            switcher.play(switcher.playingHandle());
    };
    actions.pause = [player, &back] {
        if (!back.active())
            player->stopStream();
        else if (!back.paused())
            back.togglePause();
    };
    actions.stop = [player] { player->stopStream(); };
    actions.setVolume = [&sound](double volume) { sound.setLevel(qRound(volume * 100)); };
    auto* mpris = new MprisPlayer(bus, actions, &window);
    *made = mpris;
    auto* inhibitor = new ScreenSaverInhibitor(bus, &window);
    // The keyboard's media keys do what the panel's buttons do.
    ActionRegistry& keys = window.actions();
    keys.handle(KeyAction::PlayPause, mpris, [made, play = actions.play, pause = actions.pause] {
        if (*made)
            (*made)->playbackStatus() == QLatin1String("Playing") ? pause() : play();
    });
    keys.handle(KeyAction::Stop, mpris, actions.stop);
    mpris->setVolume(sound.level() / 100.0);
    QObject::connect(&sound, &Sound::changed, mpris, [mpris, &sound] { mpris->setVolume(sound.level() / 100.0); });
    // The hold and the panel follow what the player page says of its stream.
    QObject::connect(player, &platform::BrowserView::streamStateChanged, mpris,
                     [mpris, inhibitor](const platform::StreamState& state) {
        using platform::StreamPhase;
        switch (state.phase) {
        case StreamPhase::Playing:
            mpris->setStatus(MprisPlayer::Status::Playing);
            inhibitor->setPlaying(true);
            break;
        case StreamPhase::Failed:
        case StreamPhase::Refused:
        case StreamPhase::Retrying:
        case StreamPhase::Stopped:
            mpris->setStatus(MprisPlayer::Status::Stopped);
            inhibitor->setPlaying(false);
            break;
        case StreamPhase::Connecting:
        case StreamPhase::Buffering:
            break;   // as it was until the stream says more
        }
    });

    QObject::connect(&switcher, &ChannelSwitcher::nowChanged, mpris, [mpris, &switcher] {
        const std::optional<ChannelSwitcher::Now> now = switcher.now();
        if (!now)
            return;
        mpris->setNowPlaying(now->name, now->programme,
                             coverArtUrl(now->logo, channels::store::artCacheFolder()), now->number);
    });
    // A programme held lets the screen saver come, and comes back to Playing as it goes on.
    QObject::connect(&window.service().playback(), &channels::PlaybackController::changed, mpris,
                     [mpris, inhibitor, &window] {
        const auto& playing = window.service().playback().playing();
        if (!playing || !playing->catchup || playing->phase != platform::StreamPhase::Playing)
            return;
        mpris->setStatus(playing->paused ? MprisPlayer::Status::Paused : MprisPlayer::Status::Playing);
        inhibitor->setPlaying(!playing->paused);
    });
    // Only a channel starting holds it: its programme coming later leaves a failed one let go.
    QObject::connect(&switcher, &ChannelSwitcher::started, mpris, [mpris, inhibitor] {
        mpris->setStatus(MprisPlayer::Status::Playing);
        inhibitor->setPlaying(true);
    });
}

} // namespace app
