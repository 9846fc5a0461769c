// The row menu's 选择节目单频道: which guide channel a playlist channel's programmes come from,
// chosen from what the source's guides list, kept for the source and used from the guides'
// next read on, which starts at once.

#include "app/sources/ChannelSources.h"
#include "app/sources/GuideChannelDialog.h"
#include "app/window/MainWindow.h"
#include "channels/ChannelService.h"
#include "channels/playback/StatusLine.h"

namespace app {

void ChannelSources::chooseGuideChannel(int32_t handle)
{
    channels::ChannelService& service = window_.service();
    const QString channel = service.guideChoiceKeyOf(handle);
    if (channel.isEmpty())
        return;
    const channels::store::GuideChoices choices = guideChoices_.of(current_.key());
    const auto current = choices.constFind(channel);
    GuideChannelDialog dialog(channel, service.listedGuideChannels(),
                              current == choices.cend() ? std::nullopt : std::optional(*current), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<channels::store::GuideChoice> choice = dialog.choice();
    QString error;
    // A one-run source leaves no trace; its choice still holds while it is shown.
    if (rememberCurrent_ && !guideChoices_.choose(current_.key(), channel, choice, &error))
        service.statusLine().notice(QStringLiteral("无法保存节目单频道：") + error);
    service.chooseGuideChannel(handle, choice);
}

} // namespace app
