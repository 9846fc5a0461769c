#include "channels/ChannelListReader.h"

#include "channels/ChannelFilter.h"
#include "channels/Logging.h"
#include "channels/playlist/PlaylistRead.h"
#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/PlaylistSource.h"
#include "channels/service/ServiceText.h"
#include "channels/store/ChannelSource.h"
#include "channels/store/ListCache.h"

#include <QFileInfo>

#include <algorithm>

namespace channels {

void ChannelListReader::read(ListRequest request, const platform::HttpOptions& options)
{
    reads_.start([this, request = std::move(request), options](const platform::WorkerJob& job) {
        loadChannelList(request, options, job);
    });
}

void ChannelListReader::loadChannelList(const ListRequest& request, const platform::HttpOptions& options,
                                           const platform::WorkerJob& job)
{
    if (!request.playlistSource.isEmpty() && !request.keyword && !request.again) {
        loadPlaylist(request, options, job);
        return;
    }
    auto list = std::make_shared<ListRead>();
    list->playlist = request.playlist;
    list->fromPlaylist = !request.playlistSource.isEmpty();
    list->rebuild = request.again != nullptr;
    list->search = request.search;
    if (list->rebuild)
        list->entries = request.again;
    else
        list->entries = std::make_shared<const std::vector<ChannelListEntry>>(
            request.playlistSource.isEmpty() ? serviceEntries(request.url, request.base, options, *list, job)
                                             : searchPlaylistEntries(request));
    handOver(request, list, job);
}

// The worker's part of a list ends here: it hands the list over and returns, whatever the UI
// thread is doing. A shutdown cancels the job: the hand-over and every step after it are dropped.
void ChannelListReader::handOver(const ListRequest& request, const std::shared_ptr<ListRead>& list,
                                    const platform::WorkerJob& job)
{
    list->plain = !request.search;
    // A source that gave no group gets none of the person's either: the retry prompt tells why.
    if (list->entries && !list->entries->empty())
        list->pinned = pinnedEntries(*list->entries, request.pinned);
    if (!list->entries)
        list->entries = std::make_shared<const std::vector<ChannelListEntry>>();
    if (job.cancelled())
        return;
    list->index = buildSearchIndex(list->pinned, *list->entries, list->playlist.get());
    job.post([this, list] { emit listRead(list); });
}

std::vector<ChannelListEntry> ChannelListReader::serviceEntries(const QString& url, const QString& base,
                                                                 const platform::HttpOptions& options, ListRead& list,
                                                                 const platform::WorkerJob& job)
{
    const QByteArray line = platform::requestLine(url, base, platform::AddressCharset::Gbk);
    const platform::HttpResult download = platform::httpGetEx(line, options, job.cancelFlag());
    // A list cut at the size cap is not the list: it counts as a failed download.
    const QByteArray body = download.truncated ? QByteArray() : download.body;
    std::vector<ChannelListEntry> entries = parseChannelList(serviceText(body));
    list.status = download.status;
    // Channel lines without a group line above them are no list either.
    const bool anyGroup = std::any_of(entries.begin(), entries.end(), [](const ChannelListEntry& entry) {
        return entry.kind == ChannelListEntry::Kind::Group;
    });
    list.failure = download.truncated ? platform::FetchFailure::TooLarge
                   : download.failure != platform::FetchFailure::None ? download.failure
                   : !anyGroup ? platform::FetchFailure::Empty
                               : platform::FetchFailure::None;
    if (job.cancelled())
        qCDebug(lcChannels) << "channel list" << url << "not read: the service is shutting down";
    else if (!download.error.isEmpty())
        qCWarning(lcChannels) << "channel list" << url << "not downloaded:" << download.error;
    else if (download.truncated)
        qCWarning(lcChannels) << "channel list" << url << "is larger than" << options.maxBodyBytes << "bytes";
    else if (entries.empty())
        qCWarning(lcChannels) << "channel list" << url << "holds no group or channel line in"
                              << body.size() << "bytes";
    return entries;
}

// A search filters the playlist the last load read.
std::vector<ChannelListEntry> ChannelListReader::searchPlaylistEntries(const ListRequest& request)
{
    if (!request.playlist)
        return {};
    return searchEntries(playlistEntries(*request.playlist, groupPlaylist(*request.playlist)),
                         request.playlist.get(), *request.keyword);
}

namespace {

struct ReadPlaylist {
    std::shared_ptr<const Playlist> playlist;
    std::shared_ptr<const std::vector<ChannelListEntry>> entries;
};

// A playlist as the person knows it: a file by its name, an address by its last part.
QString playlistName(const QString& source)
{
    const QUrl address = platform::sourceAddress(source);
    const QString name = address.isLocalFile() ? QFileInfo(address.toLocalFile()).fileName() : address.fileName();
    return name.isEmpty() ? source : name;
}

std::shared_ptr<const Playlist> parsedPlaylist(const QByteArray& bytes, const QString& source)
{
    return std::make_shared<const Playlist>(readPlaylist(bytes, platform::sourceAddress(source)));
}

std::shared_ptr<const std::vector<ChannelListEntry>> entriesOf(const Playlist& playlist)
{
    return std::make_shared<const std::vector<ChannelListEntry>>(playlistEntries(playlist, groupPlaylist(playlist)));
}

ReadPlaylist readPlaylistBytes(const QByteArray& bytes, const QString& source)
{
    std::shared_ptr<const Playlist> parsed = parsedPlaylist(bytes, source);
    auto entries = entriesOf(*parsed);
    return {std::move(parsed), std::move(entries)};
}

} // namespace

// A load reads the playlist again from its source. The list kept from the last read shows at
// once while it is read (when another list is on screen) and stays when it cannot be read, so
// that a source that is slow or gone never leaves the person without their channels.
void ChannelListReader::loadPlaylist(const ListRequest& request, const platform::HttpOptions& options,
                                        const platform::WorkerJob& job)
{
    const QString key = store::normalisedPlaylistAddress(request.playlistSource);
    std::optional<store::CachedList> cached = request.cache ? request.cache->load(key) : std::nullopt;
    bool interimShown = false;
    if (cached && request.showCached && !job.cancelled()) {
        const ReadPlaylist kept = readPlaylistBytes(cached->bytes, request.playlistSource);
        if (!kept.playlist->channels.empty()) {
            auto interim = std::make_shared<ListRead>();
            interim->fromPlaylist = true;
            interim->interim = true;
            interim->cachedAt = cached->readAt;
            interim->playlist = kept.playlist;
            interim->entries = kept.entries;
            handOver(request, interim, job);
            interimShown = true;
        }
    }
    // The kept bytes are read again below only for a list that is not on screen: else they go
    // before the source's own are read, so that a big list is never held twice over.
    if (cached && (interimShown || request.listed))
        cached->bytes = QByteArray();

    platform::HttpOptions playlistOptions = options;
    playlistOptions.maxBodyBytes = playlistMaxBytes;
    platform::SourceBytes source = platform::readSource(request.playlistSource, playlistOptions, job.cancelFlag());
    auto list = std::make_shared<ListRead>();
    list->fromPlaylist = true;
    list->failure = source.failure;
    list->sourceName = playlistName(request.playlistSource);
    if (list->failure == platform::FetchFailure::TooLarge) {
        list->size = source.size;
        list->cap = playlistMaxBytes;
    }
    // Bytes that are no playlist are refused before they are parsed: a picture or a page of prose
    // would otherwise become thousands of channels of garbage, and be kept as this source's list.
    const PlaylistSniff sniffed = source.bytes.isEmpty() ? PlaylistSniff::Playlist : sniffPlaylist(source.bytes);
    if (sniffed != PlaylistSniff::Playlist) {
        list->notPlaylist = true;
        list->failure = platform::FetchFailure::Other;
        source.bytes.clear();
    }
    if (job.cancelled()) {
        qCDebug(lcChannels) << "playlist" << request.playlistSource << "not read: the service is shutting down";
        return;
    }
    std::shared_ptr<const Playlist> read = parsedPlaylist(source.bytes, request.playlistSource);
    if (job.cancelled())
        return;   // the parse runs to its end (it takes no flag); nothing of it is kept
    if (!source.error.isEmpty()) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "not read:" << source.error;
    } else if (list->notPlaylist) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "refused:"
                              << (sniffed == PlaylistSniff::NotText ? "not text" : "no playlist line in its text");
    } else if (read->channels.empty()) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "holds no channel in" << source.bytes.size()
                              << "bytes";
        list->failure = platform::FetchFailure::Empty;
    } else if (request.cache) {
        QString error;
        const store::CachedList fresh{source.bytes, QDateTime::currentDateTime(), {}, {}};
        if (!request.cache->store(key, fresh, &error))
            qCWarning(lcChannels) << "playlist" << request.playlistSource << "not kept for the next start:" << error;
    }
    // Parsed and kept: the text goes before the list is laid out from what was parsed.
    source.bytes = QByteArray();

    if (list->failure != platform::FetchFailure::None && cached && !job.cancelled()) {
        // What was read last time stands in, as it is on screen or laid out now.
        list->cachedAt = cached->readAt;
        if (interimShown || request.listed) {
            list->keepList = true;
            job.post([this, list] { emit listRead(list); });
            return;
        }
        read = parsedPlaylist(cached->bytes, request.playlistSource);
    }
    list->playlist = read;
    list->entries = entriesOf(*read);
    list->keepView = interimShown;
    handOver(request, list, job);
}
} // namespace channels
