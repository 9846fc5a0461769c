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

struct Archive {
    CatchupChannel channel;
    platform::StreamHeaders headers;   // the line's, for the archive's requests too
};

// The archive of the playlist channel entry (behind handle), or nothing when it keeps none.
std::optional<Archive> archiveOf(const PlaylistChannel* entry, int32_t handle, const PlaybackController& playback,
                                 const LineMemory& memory)
{
    if (!entry)
        return std::nullopt;
    const ChannelLine line = entry->line(catchupLine(playback, handle, memory, entry->lineCount()));
    Archive archive{{line.address, entry->catchup ? *entry->catchup : CatchupAttributes{}}, line.headers};
    if (catchupFor(archive.channel.liveAddress, archive.channel.attributes).type == CatchupType::None)
        return std::nullopt;
    return archive;
}

} // namespace

std::optional<CatchupChannel> ChannelService::catchupChannel(int32_t handle) const
{
    if (d_->down)
        return std::nullopt;
    const std::optional<Archive> archive =
        archiveOf(d_->playlistChannels.find(handle), handle, d_->playback, d_->lineMemoryOf(handle));
    return archive ? std::optional(archive->channel) : std::nullopt;
}

bool ChannelService::playCatchup(int32_t handle, const CatchupProgramme& programme)
{
    grouplist::ItemInfo item;
    if (d_->down || !d_->app.channelList.getItemInfo(handle, item))
        return false;
    const std::optional<Archive> archive =
        archiveOf(d_->playlistChannels.find(handle), handle, d_->playback, d_->lineMemoryOf(handle));
    const CatchupAddress made = archive
        ? catchupAddressOf(archive->channel, programme, QDateTime::currentSecsSinceEpoch())
        : CatchupAddress{QString(), CatchupRefusal::NoCatchup, {}};
    if (!made.ok()) {
        d_->status.notice(catchupRefused(programme.title, made.refusal));
        return false;
    }
    // The address itself may carry an account's name and password (Xtream Codes): never logged.
    if (!made.unknownPlaceholders.isEmpty())
        qCWarning(lcChannels) << "catch-up source of" << item.name << "has placeholders left as written:"
                              << made.unknownPlaceholders;
    d_->tips.channelPlayed(handle);
    d_->playback.startedCatchup(handle, item.name, programme);
    d_->window->playArchive(made.address, item.name + QStringLiteral("  ") + catchupWords(programme), archive->headers);
    emit channelPlayed(handle);
    return true;
}

bool ChannelService::pauseCatchup(bool paused)
{
    if (d_->down || !d_->playback.setPaused(paused))
        return false;
    d_->window->pauseStream(paused);
    return true;
}

bool ChannelService::seekCatchup(int seconds)
{
    const auto& playing = d_->playback.playing();
    if (d_->down || !playing || !playing->catchup)
        return false;
    d_->window->seekStream(seconds);
    return true;
}

} // namespace channels
