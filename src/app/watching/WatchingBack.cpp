/*
 * Controls a played-back programme through ChannelService and reports each accepted step in the
 * corner of the video. Whether one is active or held is asked of the playback controller each
 * time; the only state kept here is whether the paused notice is up, so that playbackChanged can
 * remove it.
 */
#include "app/watching/WatchingBack.h"

#include "app/watching/ChannelSwitcher.h"
#include "app/watching/OnScreenInfo.h"
#include "channels/ChannelService.h"
#include "channels/playback/PlaybackController.h"

namespace app {

WatchingBack::WatchingBack(channels::ChannelService& service, ChannelSwitcher& switcher, OnScreenInfo& info,
                           QObject* parent)
    : QObject(parent), service_(service), switcher_(switcher), info_(info)
{
    connect(&service_.playback(), &channels::PlaybackController::changed, this, &WatchingBack::playbackChanged);
}

bool WatchingBack::active() const
{
    const auto& playing = service_.playback().playing();
    return playing && playing->catchup;
}

bool WatchingBack::paused() const
{
    // active() comes first because playing() may be empty and must not be dereferenced then.
    return active() && service_.playback().playing()->paused;
}

void WatchingBack::togglePause()
{
    if (!active())
        return;
    const bool hold = !paused();
    if (!service_.pauseCatchup(hold))
        return;
    if (hold)
        info_.showCorner(QStringLiteral("已暂停"), 0);
    else
        info_.showCorner(QStringLiteral("继续播放"));
    // Set after the request, so a changed signal raised during it still sees the old flag; on
    // release that clears the old notice before the new words appear.
    pausedShown_ = hold;
}

void WatchingBack::seek(int seconds)
{
    if (!service_.seekCatchup(seconds))
        return;
    // Held, it stays held: the corner keeps saying so after the step.
    const QString step = seconds < 0 ? QStringLiteral("后退 %1 秒").arg(-seconds) : QStringLiteral("前进 %1 秒").arg(seconds);
    info_.showCorner(paused() ? step + QStringLiteral(" · 已暂停") : step, paused() ? 0 : OnScreenInfo::cornerMs);
}

void WatchingBack::backToLive()
{
    const int32_t handle = switcher_.playingHandle();
    if (active() && handle != 0)
        switcher_.play(handle);
}

// Another play (live, or another programme) lets the hold go: its word goes with it.
void WatchingBack::playbackChanged()
{
    // Without the flag, every playback change outside a hold would wipe whatever else the corner
    // shows.
    if (pausedShown_ && !paused()) {
        pausedShown_ = false;
        info_.clearCorner();
    }
}

} // namespace app
