#include "channels/guides/PlaylistGuideReader.h"

#include "channels/Logging.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/store/GuideCache.h"
#include "channels/xmltv/XmltvGuideLoader.h"
#include "platform/net/SourceReader.h"

#include <QDateTime>
#include <QUrl>

#include <utility>

namespace channels {

namespace {

// A guide keeps two days ahead: after a few hours it is cut for another window and is read whole.
constexpr qint64 keptGuideFreshSeconds = 6 * 3600;

std::vector<GuideChannel> guideChannelsOf(const Playlist& playlist)
{
    std::vector<GuideChannel> wanted;
    wanted.reserve(playlist.channels.size());
    for (const PlaylistChannel& channel : playlist.channels)
        wanted.push_back(guideChannelOf(channel));
    return wanted;
}

bool isRecent(const QDateTime& readAt)
{
    if (!readAt.isValid())
        return false;
    const qint64 age = readAt.secsTo(QDateTime::currentDateTime());
    return age >= 0 && age < keptGuideFreshSeconds;
}

} // namespace

struct PlaylistGuideReader::Read {
    QString source;
    GuideSources sources = GuideSources::WebAndFiles;
    std::vector<GuideChannel> wanted;
    platform::HttpOptions http;
    std::shared_ptr<const store::GuideCache> cache;
};

PlaylistGuideReader::PlaylistGuideReader(QObject* parent) : QObject(parent) {}

PlaylistGuideReader::~PlaylistGuideReader()
{
    shutdown();
}

void PlaylistGuideReader::read(const Request& request)
{
    if (workers_.isShutDown() || !request.playlist || request.playlist->channels.empty()) {
        stop();
        return;
    }
    // The person's own --epg may name any file; a guide named by a downloaded playlist is
    // taken from the web only, so that a playlist cannot make us read the person's files.
    Read read{request.personGuide, GuideSources::WebAndFiles, {}, request.http, request.cache};
    if (read.source.isEmpty() && !request.playlist->guideAddresses.isEmpty()) {
        const QUrl named(request.playlist->guideAddresses.first());
        read.source = platform::sourceAddress(request.playlistSource).resolved(named).toString();
        if (platform::isRemoteSource(request.playlistSource))
            read.sources = GuideSources::WebOnly;
    }
    if (read.source.isEmpty()) {
        stop();
        return;
    }
    // The list read after a kept one names the same guide for the same channels: the read that
    // load started goes on.
    read.wanted = guideChannelsOf(*request.playlist);
    const QByteArray key = read.source.toUtf8() + '\n' + store::guideChannelsKey(read.wanted);
    if ((reading_ || guide_) && key == startedFor_)
        return;

    stop();
    startedFor_ = key;
    reading_ = true;
    task_ = workers_.start([this, read = std::move(read)](const platform::WorkerJob& job) {
        const LoadedGuide loaded = readGuide(read, job, this);
        job.post([this, guide = loaded.guide] { finish(guide); });
    });
}

// On the worker. It touches nothing of the reader's but through what it posts.
LoadedGuide PlaylistGuideReader::readGuide(const Read& read, const platform::WorkerJob& job,
                                           PlaylistGuideReader* self)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray channelsKey = store::guideChannelsKey(read.wanted);
    const std::optional<store::CachedGuide> kept = read.cache ? read.cache->load(read.source) : std::nullopt;
    if (kept)
        job.post([self, guide = kept->guide] { self->showKept(guide); });
    platform::HttpOptions options = read.http;
    if (kept && isRecent(kept->readAt) && kept->channelsKey == channelsKey) {
        options.ifNoneMatch = kept->etag;
        options.ifModifiedSince = kept->lastModified;
    }

    LoadedGuide loaded = loadXmltvGuide(
        read.source, read.wanted, now, options, job.cancelFlag(),
        [self, &job](qint64 done, qint64 total) {
            job.post([self, done, total] { emit self->progress(1, 1, done, total); });
        },
        read.sources);
    if (loaded.notModified && kept) {
        loaded.guide = kept->guide;
    } else if (loaded.error.isEmpty() && read.cache && !job.cancelled()) {
        QString error;
        const store::CachedGuide fresh{loaded.guide, QDateTime::currentDateTime(), loaded.etag, loaded.lastModified,
                                       channelsKey};
        if (!read.cache->store(read.source, fresh, &error))
            qCWarning(lcChannels) << "guide" << read.source << "not kept for the next start:" << error;
    } else if (kept && !job.cancelled() && loaded.guide->programmeCount() < kept->guide->programmeCount()) {
        loaded.guide = kept->guide;   // what was read before the fault is less than what was kept
    }
    return loaded;
}

void PlaylistGuideReader::stop()
{
    task_.cancel();
    task_ = {};
    guide_.reset();
    startedFor_.clear();
    if (std::exchange(reading_, false))
        emit stopped();
}

void PlaylistGuideReader::shutdown()
{
    stop();
    workers_.shutdown();
}

void PlaylistGuideReader::showKept(const std::shared_ptr<const XmltvGuide>& guide)
{
    guide_ = guide;
    emit keptGuideShown();
}

// A guide read in part was told to the journal by its loader.
void PlaylistGuideReader::finish(const std::shared_ptr<const XmltvGuide>& guide)
{
    guide_ = guide;
    reading_ = false;
    task_ = {};
    emit finished();
}

} // namespace channels
