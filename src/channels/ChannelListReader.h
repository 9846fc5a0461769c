#pragma once
// Reading the channel list, one read at a time on a worker: the service's list page, a search of
// the service, a playlist from its source (its kept list first), a search of the playlist read
// last, or the last list again. Each read hands what it read to the UI thread by listRead and
// waits for nothing there; the service lays it out.

#include "channels/PinnedGroups.h"
#include "channels/playlist/M3uPlaylist.h"
#include "channels/search/SearchIndex.h"
#include "channels/service/ChannelListParser.h"
#include "platform/net/Http.h"
#include "platform/net/SourceReader.h"
#include "platform/windows/UiThread.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace channels::store {
class ListCache;
}

namespace channels {

struct ListRequest {
    QString url, base;                         // the service's list
    QString playlistSource;                    // else the playlist,
    std::optional<QString> keyword;            // filtered by this keyword
    std::shared_ptr<const Playlist> playlist;  // as the last load read it
    QList<PinnedGroup> pinned;                 // the person's groups (not for a search)
    bool search = false;                       // a search: its result is not the list
    // A rebuild: the list to lay out again; nothing is read.
    std::shared_ptr<const std::vector<ChannelListEntry>> again;
    // The playlist's last list kept on disk: shown at once while the source is read when the
    // list on screen is not this source's (showCached), and kept when it cannot be read.
    std::shared_ptr<const store::ListCache> cache = {};
    bool showCached = false;
    bool listed = false;   // the list on screen is this source's, as last read
};

// What a read hands over: the person's groups, then the list read (shared, never copied), and
// how the read went.
struct ListRead {
    std::vector<ChannelListEntry> pinned;
    std::shared_ptr<const std::vector<ChannelListEntry>> entries;
    bool plain = false;                         // a load, not a search: the list to lay out again
    bool rebuild = false;                       // laid out again, nothing read
    std::shared_ptr<const Playlist> playlist;   // what the load read (a search: the last load's)
    std::shared_ptr<const search::SearchIndex> index;   // of pinned and entries, for typing
    bool fromPlaylist = false;
    // A playlist's list kept from an earlier read: shown while the source is read (interim),
    // or standing in for a source that could not be read (stale, with the reason).
    bool interim = false;
    std::optional<QDateTime> cachedAt;
    bool keepList = false;                      // the list on screen stays: only the words change
    bool keepView = false;                      // laid out again with open groups and selection kept
    platform::FetchFailure failure = platform::FetchFailure::None;
    long status = 0;
    qint64 size = -1, cap = 0;   // a source over the size cap: its size (when known) and the cap
    bool notPlaylist = false;    // read, but not a playlist at all
    QString sourceName;          // the playlist's file name, as the person knows it
    bool search = false;
};

class ChannelListReader : public QObject {
    Q_OBJECT
public:
    // Lists of 400,000 channels run to about 70 MB; a source larger than this is refused before
    // it is read, so that a stray file or an endless answer cannot fill the memory.
    static constexpr qint64 playlistMaxBytes = 128 * 1024 * 1024;

    explicit ChannelListReader(QObject* parent = nullptr) : QObject(parent) {}
    ~ChannelListReader() override { shutdown(); }

    // After the read before it, if one runs.
    void read(ListRequest request, const platform::HttpOptions& options);
    // Cancels the read (without waiting), and nothing it read is handed over.
    void cancel() { reads_.cancelAll(); }
    // Cancels and waits for the worker; later reads start nothing.
    void shutdown() { reads_.shutdown(); }

signals:
    // On the UI thread: a playlist's kept list (interim) before what its source gives.
    void listRead(const std::shared_ptr<channels::ListRead>& read);

private:
    void loadChannelList(const ListRequest& request, const platform::HttpOptions& options,
                         const platform::WorkerJob& job);
    std::vector<ChannelListEntry> serviceEntries(const QString& url, const QString& base,
                                                 const platform::HttpOptions& options, ListRead& list,
                                                 const platform::WorkerJob& job);
    static std::vector<ChannelListEntry> searchPlaylistEntries(const ListRequest& request);
    void loadPlaylist(const ListRequest& request, const platform::HttpOptions& options, const platform::WorkerJob& job);
    void handOver(const ListRequest& request, const std::shared_ptr<ListRead>& list, const platform::WorkerJob& job);

    platform::Workers reads_{1};
};

} // namespace channels
