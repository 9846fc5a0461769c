/*
 * Keeps a channel's rarer details behind one shared pointer, null while there are none; a change
 * detaches them first, and settled details are dropped when empty or shared with an equal
 * neighbour.
 */
#include "channels/playlist/M3uPlaylist.h"

namespace channels {

bool PlaylistChannelDetails::isEmpty() const
{
    return sameAs(PlaylistChannelDetails());
}

bool PlaylistChannelDetails::sameAs(const PlaylistChannelDetails& other) const
{
    return tvgChno == other.tvgChno && otherGroups == other.otherGroups && guideShiftMinutes == other.guideShiftMinutes
        && headers == other.headers && label == other.label && moreLines == other.moreLines;
}

PlaylistChannelDetails& PlaylistChannel::editDetails()
{
    if (!details_)
        details_.reset(new PlaylistChannelDetails);
    return *details_;   // a copy of its own first when it was shared
}

void PlaylistChannel::shareDetailsWith(const PlaylistChannel& earlier)
{
    // A channel passed as its own earlier, as PlaylistBuilder::add does with the first one, only
    // has empty details dropped.
    if (details_ && details_.constData()->isEmpty())
        details_.reset();
    else if (details_ && earlier.details_ && details_.constData()->sameAs(*earlier.details_.constData()))
        details_ = earlier.details_;
}

} // namespace channels
