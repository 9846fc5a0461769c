/*
 * Ties the window to the desktop session bus: media commands come in through the MPRIS object, and
 * channel changes go out as track data, a playing status and a screen saver inhibition.
 */
#include "app/DesktopControls.h"

#include "app/ChannelSwitcher.h"
#include "app/CoverArt.h"
#include "app/MainWindow.h"
#include "app/MprisPlayer.h"
#include "app/ScreenSaverInhibitor.h"
#include "app/SessionBus.h"
#include "app/Watching.h"
#include "channels/store/StorePaths.h"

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
    auto* mpris = new MprisPlayer(bus, actions, &window);
    auto* inhibitor = new ScreenSaverInhibitor(bus, &window);

    // mpris is the context object of this connection. Both objects are children of the window and
    // mpris was created first, so it is deleted first and the connection ends before inhibitor is
    // gone.
    QObject::connect(&switcher, &ChannelSwitcher::nowChanged, mpris, [mpris, inhibitor, &switcher] {
        const std::optional<ChannelSwitcher::Now> now = switcher.now();
        if (!now)
            return;
        mpris->setNowPlaying(now->name, now->programme,
                             coverArtUrl(now->logo, channels::store::artCacheFolder()), now->number);
        mpris->setStatus(MprisPlayer::Status::Playing);
        inhibitor->setPlaying(true);
    });
}

} // namespace app
