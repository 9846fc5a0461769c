#include "channels/guides/PlaylistGuideReader.h"

#include "channels/Logging.h"
#include "channels/guides/ChosenGuideChannel.h"
#include "channels/guides/DiypAddress.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/guides/GuideAddresses.h"
#include "channels/store/GuideCache.h"
#include "channels/xmltv/XmltvGuideLoader.h"
#include "channels/xmltv/XmltvGuideMerge.h"
#include "platform/net/SourceReader.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>
#include <utility>

namespace channels {

namespace {

// A guide keeps two days ahead: after a few hours it is cut for another window and is read whole.
constexpr qint64 keptGuideFreshSeconds = 6 * 3600;

std::vector<GuideChannel> guideChannelsOf(const Playlist& playlist, const store::GuideChoices& choices)
{
    std::vector<GuideChannel> wanted;
    wanted.reserve(playlist.channels.size());
    for (const PlaylistChannel& channel : playlist.channels)
        wanted.push_back(guideChannelOf(channel, choices));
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

// One guide of the source, read on a worker; every guide's job adds what it read to the one merge.
struct PlaylistGuideReader::Read {
    QString source;
    GuideSources sources = GuideSources::WebAndFiles;
    int rank = 0;    // the guide's place among the source's
    qint64 shiftSeconds = 0;
    std::shared_ptr<const std::vector<GuideChannel>> wanted;
    platform::HttpOptions http;
    std::shared_ptr<const store::GuideCache> cache;
    std::shared_ptr<Merging> merging;
};

// The source's guides made one as each is read: the jobs add under the lock and post the merged
// guide while they hold it, so that the UI thread gets the merges in the order they were made.
struct PlaylistGuideReader::Merging {
    explicit Merging(const std::vector<GuideChannel>& wanted) : merge(wanted) {}
    std::mutex mutex;
    XmltvGuideMerge merge;

    // A cancelled job merges nothing: the shutdown may be waiting for it.
    template <typename Step>
    void add(const Read& read, const std::shared_ptr<const XmltvGuide>& guide, const platform::WorkerJob& job, Step step)
    {
        if (job.cancelled())
            return;
        std::lock_guard lock(mutex);
        merge.add(read.rank, guide, read.shiftSeconds);
        job.post([step = std::move(step), merged = merge.guide()] { step(merged); });
    }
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
    // DIYP servers are asked a channel's day at a time (DiypGuide), never read as XMLTV.
    const QString personGuide = isDiypAddress(request.personGuide) ? QString() : request.personGuide;
    const std::vector<GuideAddress> addresses =
        guideAddressesOf({personGuide, false, qint64(request.personGuideShiftHours) * 3600},
                         xmltvGuideAddresses(request.playlist->guideAddresses),
                         platform::sourceAddress(request.playlistSource), platform::isRemoteSource(request.playlistSource));
    if (addresses.empty()) {
        stop();
        return;
    }
    // The list read after a kept one names the same guides for the same channels: the read that
    // load started goes on.
    auto wanted = std::make_shared<const std::vector<GuideChannel>>(guideChannelsOf(*request.playlist, request.choices));
    QByteArray key;
    for (const GuideAddress& address : addresses)
        key += address.address.toUtf8() + (address.webOnly ? '\n' : '\t') + QByteArray::number(address.shiftSeconds) + '\n';
    key += store::guideChannelsKey(*wanted);
    if ((reading_ || guide_) && key == startedFor_)
        return;

    stop();
    startedFor_ = key;
    reading_ = true;
    addresses_ = addresses;
    diypServers_.assign(addresses.size(), false);
    guidesDone_.assign(addresses.size(), false);
    progress_.assign(addresses.size(), {0, -1});
    auto merging = std::make_shared<Merging>(*wanted);
    for (size_t i = 0; i < addresses.size(); ++i) {
        Read read{addresses[i].address,
                  addresses[i].webOnly ? GuideSources::WebOnly : GuideSources::WebAndFiles,
                  int(i), addresses[i].shiftSeconds, wanted, request.http, request.cache, merging};
        tasks_.push_back(workers_.start([this, read = std::move(read)](const platform::WorkerJob& job) {
            const LoadedGuide loaded = readGuide(read, job, this);
            if (loaded.diypAnswer)
                job.post([this, rank = read.rank] { foundDiypServer(rank); });
            read.merging->add(read, loaded.guide, job,
                              [this, rank = read.rank](const auto& merged) { finishGuide(rank, merged); });
        }));
    }
}

// On the worker. It touches nothing of the reader's but through what it posts.
LoadedGuide PlaylistGuideReader::readGuide(const Read& read, const platform::WorkerJob& job,
                                           PlaylistGuideReader* self)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray channelsKey = store::guideChannelsKey(*read.wanted);
    const std::optional<store::CachedGuide> kept = read.cache ? read.cache->load(read.source) : std::nullopt;
    if (kept)
        read.merging->add(read, kept->guide, job, [self](const auto& merged) { self->showKept(merged); });
    platform::HttpOptions options = read.http;
    if (kept && isRecent(kept->readAt) && kept->channelsKey == channelsKey) {
        options.ifNoneMatch = kept->etag;
        options.ifModifiedSince = kept->lastModified;
    }

    LoadedGuide loaded = loadXmltvGuide(
        read.source, *read.wanted, now, options, job.cancelFlag(),
        [self, &job, rank = read.rank](qint64 done, qint64 total) {
            job.post([self, rank, done, total] { self->showProgress(rank, done, total); });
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
    for (platform::WorkerTask& task : tasks_)
        task.cancel();
    tasks_.clear();
    const bool hadDiypServer = diypServer().has_value();
    addresses_.clear();
    diypServers_.clear();
    guidesDone_.clear();
    progress_.clear();
    guide_.reset();
    startedFor_.clear();
    if (std::exchange(reading_, false))
        emit stopped();
    if (hadDiypServer)
        emit diypServerFound();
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

// Two guides are read at once: the status line follows the first of those not yet read, so that
// it counts up rather than flickering between them.
void PlaylistGuideReader::showProgress(int rank, qint64 done, qint64 total)
{
    progress_[size_t(rank)] = {done, total};
    if (firstUnread() == rank)
        emit progress(rank + 1, int(guidesDone_.size()), done, total);
}

std::optional<GuideAddress> PlaylistGuideReader::diypServer() const
{
    const auto first = std::find(diypServers_.begin(), diypServers_.end(), true);
    if (first == diypServers_.end())
        return std::nullopt;
    return addresses_[size_t(first - diypServers_.begin())];
}

void PlaylistGuideReader::foundDiypServer(int rank)
{
    diypServers_[size_t(rank)] = true;
    emit diypServerFound();
}

int PlaylistGuideReader::firstUnread() const
{
    return int(std::find(guidesDone_.begin(), guidesDone_.end(), false) - guidesDone_.begin());
}

// A guide read in part was told to the journal by its loader; what it gave is in the merge.
void PlaylistGuideReader::finishGuide(int rank, const std::shared_ptr<const XmltvGuide>& merged)
{
    guide_ = merged;
    guidesDone_[size_t(rank)] = true;
    if (const int next = firstUnread(); next < int(guidesDone_.size())) {
        // The next guide may have been reading for a while already: its share read so far.
        if (const auto [done, total] = progress_[size_t(next)]; done > 0)
            emit progress(next + 1, int(guidesDone_.size()), done, total);
        return;
    }
    reading_ = false;
    tasks_.clear();
    emit finished();
}

} // namespace channels
