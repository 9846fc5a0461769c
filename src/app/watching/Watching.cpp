#include "app/watching/Watching.h"

#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelKeys.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/window/MainWindow.h"
#include "app/watching/OnScreenInfo.h"
#include "app/watching/ProgrammeListDialog.h"
#include "app/watching/Sound.h"
#include "app/watching/VideoMenu.h"
#include "app/watching/WatchingBack.h"
#include "channels/ChannelService.h"
#include "channels/ServiceTexts.h"
#include "channels/playback/PlaybackController.h"
#include "platform/web/BrowserView.h"

#include <QMenu>

namespace app {

namespace {

// A key's step of the sound, and the wheel's (the menu's is larger).
constexpr int keyVolumeStep = 5;
constexpr int catchupStepSeconds = 10;

} // namespace

Watching::Watching(MainWindow& window) : QObject(&window), window_(window)
{
    fullScreen_ = new FullScreen(window);
    info_ = new OnScreenInfo(window.超文本浏览框2, &window);
    switcher_ = new ChannelSwitcher(window, *info_);
    ActionRegistry& actions = window.actions();
    keys_ = new ChannelKeys(window, actions, *fullScreen_, *switcher_);
    sound_ = new Sound(*window.超文本浏览框2, *info_, this);
    actions.handle(KeyAction::VolumeUp, sound_, [this] { sound_->change(keyVolumeStep); });
    actions.handle(KeyAction::VolumeDown, sound_, [this] { sound_->change(-keyVolumeStep); });
    actions.handle(KeyAction::ToggleMute, sound_, [this] { sound_->toggleMute(); });
    actions.handle(KeyAction::NextLine, this, [this] { service().stepLine(1); });
    actions.handle(KeyAction::PreviousLine, this, [this] { service().stepLine(-1); });
    back_ = new WatchingBack(service(), *switcher_, *info_, this);
    actions.handle(KeyAction::PauseCatchup, back_, [this] { back_->togglePause(); });
    actions.handle(KeyAction::CatchupBack, back_, [this] { back_->seek(-catchupStepSeconds); });
    actions.handle(KeyAction::CatchupForward, back_, [this] { back_->seek(catchupStepSeconds); });
    // Space and Shift+arrows are the video's only while a programme plays back: otherwise their
    // actions stay disabled and the keys go where they went before.
    const auto followBack = [this, &actions] {
        for (KeyAction action : {KeyAction::PauseCatchup, KeyAction::CatchupBack, KeyAction::CatchupForward})
            actions.action(action)->setEnabled(back_->active());
    };
    connect(&service().playback(), &channels::PlaybackController::changed, this, followBack);
    followBack();
    connect(&service().playback(), &channels::PlaybackController::changed, this, [this] { showLine(); });

    platform::BrowserView* player = window.超文本浏览框2;
    connect(player, &platform::BrowserView::menuAboutToShow, this, [this](QMenu* menu) {
        addWatchingItems(*menu, *this);
    });
    // Full screen hides the status line that says why a channel cannot play: the video says it.
    connect(player, &platform::BrowserView::streamStateChanged, this, [this](const platform::StreamState& state) {
        // The page's note on a stream that plays in part lies at the bottom of the video.
        info_->setVideoNote(state.phase == platform::StreamPhase::Playing ? state.note : QString());
        // A channel with several lines goes on to the next: its own words follow (showLine).
        const auto& playing = service().playback().playing();
        if (fullScreen_->isOn() && state.ended() && !(playing && playing->lineCount > 1)) {
            const std::optional<ChannelSwitcher::Now> now = switcher_->now();
            info_->showCorner(channels::texts::playFailed(now ? now->name : QString(), state.reason),
                              OnScreenInfo::messageMs);
        }
    });
}

channels::ChannelService& Watching::service() const
{
    return window_.service();
}

ActionRegistry& Watching::actions() const
{
    return window_.actions();
}

// Over the video, for a channel with several lines: the line being tried, the line that plays
// ("线路 2/3 · 标签"), or that none would.
void Watching::showLine()
{
    const auto& playing = service().playback().playing();
    if (!playing || playing->lineCount < 2)
        return;
    using platform::StreamPhase;
    const size_t number = playing->line + 1;
    if (playing->phase == StreamPhase::Failed) {
        if (fullScreen_->isOn())
            info_->showCorner(channels::texts::allLinesFailed(playing->name, playing->lineCount), OnScreenInfo::messageMs);
        return;
    }
    const std::pair<int32_t, size_t> now{playing->handle, playing->line};
    const bool switched = seenLine_ && seenLine_->first == now.first && seenLine_->second != now.second;
    if (playing->phase == StreamPhase::Connecting && switched) {
        info_->showCorner(channels::texts::tryingLine(number, playing->lineCount));
    } else if (playing->phase == StreamPhase::Playing && playedLine_ != now) {
        const QStringList names = service().lineNames(playing->handle);
        const QString label = playing->line < size_t(names.size()) ? names[playing->line] : QString();
        info_->showCorner(channels::texts::lineShown(number, playing->lineCount, label));
        playedLine_ = now;
    }
    seenLine_ = now;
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
