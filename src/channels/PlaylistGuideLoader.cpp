// The XMLTV guide of a playlist: read as a stream on a worker after each playlist load, its
// progress on the status line; tips of playlist channels are built from it on the UI thread.

#include "channels/ChannelServiceImpl.h"
#include "channels/service/GuideParser.h"
#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "channels/store/GuideCache.h"
#include "platform/net/SourceReader.h"

#include <QDateTime>

namespace channels {

namespace {

std::vector<GuideChannel> guideChannelsOf(const Playlist& playlist)
{
    std::vector<GuideChannel> wanted;
    wanted.reserve(playlist.channels.size());
    for (const PlaylistChannel& channel : playlist.channels)
        wanted.push_back(guideChannelOf(channel));
    return wanted;
}

} // namespace

void ChannelService::Impl::startPlaylistGuide()
{
    if (!playlist || playlist->channels.empty() || down || !guideAndPlayerWanted) {
        stopPlaylistGuide();
        return;
    }
    // The person's own --epg may name any file; a guide named by a downloaded playlist is
    // taken from the web only, so that a playlist cannot make us read the person's files.
    QString source = app.guideSource;
    GuideSources sources = GuideSources::WebAndFiles;
    if (source.isEmpty() && !playlist->guideAddresses.isEmpty()) {
        const QUrl named(playlist->guideAddresses.first());
        source = platform::sourceAddress(app.playlistSource).resolved(named).toString();
        if (platform::isRemoteSource(app.playlistSource))
            sources = GuideSources::WebOnly;
    }
    if (source.isEmpty()) {
        stopPlaylistGuide();
        return;
    }
    // The list read after a kept one names the same guide for the same channels: the guide
    // that load started goes on.
    std::vector<GuideChannel> wanted = guideChannelsOf(*playlist);
    const QByteArray key = source.toUtf8() + '\n' + store::guideChannelsKey(wanted);
    if ((guideLoading || playlistGuide) && key == guideStartedFor)
        return;

    stopPlaylistGuide();
    guideStartedFor = key;
    guideLoading = true;
    const quint64 generation = ++guideGeneration;
    guideCancel = false;
    guideLoader = std::thread([this, generation, source, sources, wanted = std::move(wanted), options = http,
                               cache = guideCache] {
        gate.post([this, generation, loaded = readPlaylistGuide(source, sources, wanted, options, cache, generation)] {
            finishPlaylistGuide(generation, loaded);
        });
    });
}

// On the guide's worker. The guide kept from the last read gives the tips at once; the source is
// read again, asked whether it changed when the kept guide is recent and for these channels,
// and what it gives is kept for the next start. A source that cannot be read leaves the kept one.
LoadedGuide ChannelService::Impl::readPlaylistGuide(const QString& source, GuideSources sources,
                                                    const std::vector<GuideChannel>& wanted,
                                                    platform::HttpOptions options,
                                                    const std::shared_ptr<const store::GuideCache>& cache,
                                                    quint64 generation)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray channelsKey = store::guideChannelsKey(wanted);
    const std::optional<store::CachedGuide> kept = cache ? cache->load(source) : std::nullopt;
    if (kept)
        gate.post([this, generation, guide = kept->guide] { showKeptGuide(generation, guide); });
    // A guide keeps two days ahead: after a few hours it is cut for another window and is read whole.
    const bool recent = kept && kept->readAt.isValid() && kept->readAt.secsTo(QDateTime::currentDateTime()) >= 0
        && kept->readAt.secsTo(QDateTime::currentDateTime()) < keptGuideFreshSeconds;
    if (recent && kept->channelsKey == channelsKey) {
        options.ifNoneMatch = kept->etag;
        options.ifModifiedSince = kept->lastModified;
    }

    LoadedGuide loaded = loadXmltvGuide(
        source, wanted, now, options, &guideCancel,
        [this, generation](qint64 done, qint64 total) {
            gate.post([this, generation, done, total] { showGuideProgress(generation, done, total); });
        },
        sources);
    if (loaded.notModified && kept) {
        loaded.guide = kept->guide;
    } else if (loaded.error.isEmpty() && cache) {
        QString error;
        const store::CachedGuide fresh{loaded.guide, QDateTime::currentDateTime(), loaded.etag, loaded.lastModified,
                                       channelsKey};
        if (!cache->store(source, fresh, &error))
            qCWarning(lcChannels) << "guide" << source << "not kept for the next start:" << error;
    } else if (kept && !guideCancel && loaded.guide->programmeCount() < kept->guide->programmeCount()) {
        loaded.guide = kept->guide;   // what was read before the fault is less than what was kept
    }
    return loaded;
}

void ChannelService::Impl::showKeptGuide(quint64 generation, const std::shared_ptr<const XmltvGuide>& guide)
{
    if (generation == guideGeneration)
        playlistGuide = guide;
}

void ChannelService::Impl::stopPlaylistGuide()
{
    guideCancel = true;
    if (guideLoader.joinable())
        guideLoader.join();
    ++guideGeneration;   // whatever the stopped load still had queued is now old news
    if (guideLoading)
        status.guideEnded();
    guideLoading = false;
    playlistGuide.reset();
    guideStartedFor.clear();
}

void ChannelService::Impl::showGuideProgress(quint64 generation, qint64 done, qint64 total)
{
    // Only over the loader's own words: a channel being played keeps its status line.
    if (generation == guideGeneration)
        status.guideProgress(texts::guideProgress(done, total));
}

void ChannelService::Impl::finishPlaylistGuide(quint64 generation, const LoadedGuide& loaded)
{
    // A guide read in part was told to the journal by its loader.
    if (generation != guideGeneration)
        return;
    playlistGuide = loaded.guide;
    guideLoading = false;
    status.guideEnded();
    QMetaObject::invokeMethod(q, [service = q] { emit service->guideLoadFinished(); }, Qt::QueuedConnection);
}

QString ChannelService::Impl::playlistTipBody(const GuideChannel& channel) const
{
    // A kept guide answers while the guide is read again.
    if (guideLoading && !playlistGuide)
        return guideLoadingBody;
    if (!playlistGuide || !playlist)
        return noGuideBody;
    // A shifted channel's guide tells the time of its own zone: what is on now stands at now
    // less the shift in it, and is shown at its time plus the shift.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return playlistGuideTipBody(shiftedProgrammes(
        playlistGuide->onAirAndNext(channel, now - channel.shiftSeconds), channel.shiftSeconds));
}

} // namespace channels
