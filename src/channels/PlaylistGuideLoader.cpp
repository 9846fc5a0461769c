// The XMLTV guide of a playlist: read as a stream on a worker after each playlist load, its
// progress on the status line; tips of playlist channels are built from it on the UI thread.

#include "channels/ChannelServiceImpl.h"
#include "channels/service/GuideParser.h"
#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/ServiceTexts.h"
#include "platform/SourceReader.h"

#include <QDateTime>
#include <QLabel>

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
    stopPlaylistGuide();
    if (!playlist || playlist->channels.empty() || down)
        return;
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
    if (source.isEmpty())
        return;

    guideLoading = true;
    statusBeforeGuide = controls.status ? controls.status->text() : QString();
    guideProgressShown.clear();
    const quint64 generation = ++guideGeneration;
    guideCancel = false;
    guideLoader = std::thread([this, generation, source, sources, wanted = guideChannelsOf(*playlist), options = http] {
        const LoadedGuide loaded = loadXmltvGuide(
            source, wanted, QDateTime::currentSecsSinceEpoch(), options, &guideCancel,
            [this, generation](qint64 done, qint64 total) {
                gate.post([this, generation, done, total] { showGuideProgress(generation, done, total); });
            },
            sources);
        gate.post([this, generation, loaded] { finishPlaylistGuide(generation, loaded); });
    });
}

void ChannelService::Impl::stopPlaylistGuide()
{
    guideCancel = true;
    if (guideLoader.joinable())
        guideLoader.join();
    ++guideGeneration;   // whatever the stopped load still had queued is now old news
    if (guideLoading && controls.status && controls.status->text() == guideProgressShown)
        setStatus(statusBeforeGuide);
    guideLoading = false;
    playlistGuide.reset();
}

void ChannelService::Impl::showGuideProgress(quint64 generation, qint64 done, qint64 total)
{
    if (generation != guideGeneration || !controls.status)
        return;
    // Only over the loader's own words: a channel being played keeps its status line.
    const QString shown = controls.status->text();
    if (shown != statusBeforeGuide && shown != guideProgressShown)
        return;
    guideProgressShown = texts::guideProgress(done, total);
    setStatus(guideProgressShown);
}

void ChannelService::Impl::finishPlaylistGuide(quint64 generation, const LoadedGuide& loaded)
{
    // A guide read in part was told to the journal by its loader.
    if (generation != guideGeneration)
        return;
    playlistGuide = loaded.guide;
    guideLoading = false;
    if (controls.status && controls.status->text() == guideProgressShown)
        setStatus(statusBeforeGuide);
    QMetaObject::invokeMethod(q, [service = q] { emit service->guideLoadFinished(); }, Qt::QueuedConnection);
}

QString ChannelService::Impl::playlistTipBody(const GuideChannel& channel) const
{
    if (guideLoading)
        return guideLoadingBody;
    if (!playlistGuide || !playlist)
        return noGuideBody;
    // A shifted channel's guide tells the time of its own zone: what is on now stands at now
    // less the shift in it, and is shown at its time plus the shift.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return playlistGuideTipBody(shiftedProgrammes(
        playlistGuide->onAirAndNext(channel.tvgId, channel.name, now - channel.shiftSeconds), channel.shiftSeconds));
}

} // namespace channels
