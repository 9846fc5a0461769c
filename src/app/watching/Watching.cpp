#include "app/watching/Watching.h"

#include "app/watching/ChannelKeys.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/window/MainWindow.h"
#include "app/watching/OnScreenInfo.h"
#include "app/watching/ProgrammeListDialog.h"
#include "app/watching/Sound.h"
#include "app/watching/VideoMenu.h"
#include "channels/ServiceTexts.h"
#include "platform/web/BrowserView.h"

#include <QMenu>

namespace app {

Watching::Watching(MainWindow& window) : QObject(&window), window_(window)
{
    fullScreen_ = new FullScreen(window);
    info_ = new OnScreenInfo(window.超文本浏览框2, &window);
    switcher_ = new ChannelSwitcher(window, *info_);
    keys_ = new ChannelKeys(window, *fullScreen_, *switcher_);
    sound_ = new Sound(*window.超文本浏览框2, *info_, this);
    connect(keys_, &ChannelKeys::volumeStepped, sound_, &Sound::change);
    connect(keys_, &ChannelKeys::muteToggled, sound_, &Sound::toggleMute);

    platform::BrowserView* player = window.超文本浏览框2;
    connect(player, &platform::BrowserView::menuAboutToShow, this, [this](QMenu* menu) {
        addWatchingItems(*menu, *this);
    });
    // Full screen hides the status line that says why a channel cannot play: the video says it.
    connect(player, &platform::BrowserView::streamStateChanged, this, [this](const platform::StreamState& state) {
        // The page's note on a stream that plays in part lies at the bottom of the video.
        info_->setVideoNote(state.phase == platform::StreamPhase::Playing ? state.note : QString());
        if (fullScreen_->isOn() && state.ended()) {
            const std::optional<ChannelSwitcher::Now> now = switcher_->now();
            info_->showCorner(channels::texts::playFailed(now ? now->name : QString(), state.reason),
                              OnScreenInfo::messageMs);
        }
    });
}

void Watching::openProgrammeList(int32_t handle)
{
    grouplist::ItemInfo item;
    if (!window_.state().channelList.getItemInfo(handle, item))
        return;
    // In full screen the list stands over the video; the pointer is there for it.
    ProgrammeListDialog::open(window_.service(), handle, item.name, &window_);
}

} // namespace app
