#pragma once
// A playlist channel as the guides look for it once the person has chosen its guide channel by
// hand: by that channel's id first, then as it would be found without the choice.

#include "channels/playlist/M3uPlaylist.h"
#include "channels/store/GuideChoices.h"
#include "channels/xmltv/XmltvGuide.h"

namespace channels {

GuideChannel guideChannelOf(const PlaylistChannel& channel, const store::GuideChoices& choices);

// The name a DIYP server is asked for the channel by: the chosen guide channel's display name,
// else the channel's own guide name.
QString diypChannelName(const GuideChannel& channel);

} // namespace channels
