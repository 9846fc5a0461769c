// Watching back (回看): a programme already shown, played from the channel's archive on the same
// road as a live play (the relay, the line's own headers), and held or moved in while it plays.
#include "channels/ChannelServiceImpl.h"
#include "channels/Logging.h"

#include <QDateTime>

namespace channels {

namespace {

// The line a catch-up is asked beside: the one playing the channel live, else the one that
// worked last time, else the list's first.
size_t catchupLine(const PlaybackController& playback, int32_t handle, const LineMemory& memory,
                   size_t lineCount)
{
    const auto& playing = playback.playing();
    if (playing && playing->handle == handle && !playing->catchup && playing->line < lineCount)
        return playing->line;
    if (memory.worked && *memory.worked < lineCount)
        return *memory.worked;
    return 0;
}

} // namespace

std::optional<CatchupChannel> ChannelService::catchupChannel(int32_t handle) const
{
    const PlaylistChannel* entry = d_->playlistChannels.find(handle);
    if (d_->down || !entry)
        return std::nullopt;
    const size_t line = catchupLine(d_->playback, handle, d_->lineMemoryOf(handle), entry->lineCount());
    CatchupChannel channel{entry->line(line).address, entry->catchup ? *entry->catchup : CatchupAttributes{}};
    if (catchupFor(channel.liveAddress, channel.attributes).type == CatchupType::None)
        return std::nullopt;
    return channel;
}

bool ChannelService::playCatchup(int32_t handle, const CatchupProgramme& programme)
{
    grouplist::ItemInfo item;
    if (d_->down || !d_->app.channelList.getItemInfo(handle, item))
        return false;
    const std::optional<CatchupChannel> channel = catchupChannel(handle);
    const CatchupAddress made = channel
        ? catchupAddressOf(*channel, programme, QDateTime::currentSecsSinceEpoch())
        : CatchupAddress{QString(), CatchupRefusal::NoCatchup, {}};
    if (!made.ok()) {
        d_->status.notice(catchupRefused(programme.title, made.refusal));
        return false;
    }
    // The address itself may carry an account's name and password (Xtream Codes): never logged.
    if (!made.unknownPlaceholders.isEmpty())
        qCWarning(lcChannels) << "catch-up source of" << item.name << "has placeholders left as written:"
                              << made.unknownPlaceholders;
    const PlaylistChannel* entry = d_->playlistChannels.find(handle);
    const size_t line = catchupLine(d_->playback, handle, d_->lineMemoryOf(handle), entry->lineCount());
    d_->closeTip(handle);
    d_->playback.startedCatchup(handle, item.name, programme);
    if (d_->controls.player)
        d_->controls.player->playStream(made.address, item.name + QStringLiteral("  ") + catchupWords(programme),
                                        entry->line(line).headers, platform::StreamUse::Archive);
    emit channelPlayed(handle);
    return true;
}

bool ChannelService::pauseCatchup(bool paused)
{
    if (d_->down || !d_->playback.setPaused(paused))
        return false;
    if (d_->controls.player)
        d_->controls.player->pauseStream(paused);
    return true;
}

bool ChannelService::seekCatchup(int seconds)
{
    const auto& playing = d_->playback.playing();
    if (d_->down || !playing || !playing->catchup)
        return false;
    if (d_->controls.player)
        d_->controls.player->seekStream(seconds);
    return true;
}

} // namespace channels
