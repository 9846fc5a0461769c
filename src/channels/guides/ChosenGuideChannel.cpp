/*
 * Lays the person's choice, looked up by the playlist channel's name, over the guide channel
 * derived from the playlist entry; without a choice that guide channel is returned unchanged.
 */
#include "channels/guides/ChosenGuideChannel.h"

#include "channels/PlaylistGuideTip.h"

namespace channels {

GuideChannel guideChannelOf(const PlaylistChannel& channel, const store::GuideChoices& choices)
{
    GuideChannel guide = guideChannelOf(channel);
    if (const auto chosen = choices.constFind(channel.name); chosen != choices.cend()) {
        guide.guideId = chosen->id;
        guide.guideName = chosen->name;
    }
    return guide;
}

QString diypChannelName(const GuideChannel& channel)
{
    return channel.guideName.isEmpty() ? channel.name : channel.guideName;
}

} // namespace channels
