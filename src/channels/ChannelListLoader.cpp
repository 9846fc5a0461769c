// The channel list loader: one worker at a time downloads and parses the list and hands it to the
// UI thread without waiting; the UI thread fills the list in batches, painting and taking input
// between them.

#include "channels/ChannelServiceImpl.h"
#include "channels/KeptView.h"
#include "channels/Logging.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/playlist/PlaylistRead.h"
#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/PlaylistSource.h"
#include "channels/service/ServiceText.h"
#include "channels/ServiceTexts.h"
#include "channels/store/ChannelSource.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/MessageBox.h"
#include "platform/net/SourceReader.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>


namespace channels {

namespace {

// How long one round trip to the UI thread may go on adding groups and channels before the
// UI thread gets to paint and take input again.
constexpr qint64 batchMilliseconds = 20;

} // namespace

// What a load hands from its worker to the UI thread, and how far the UI thread has got with it.
struct ChannelService::Impl::ListFill {
    enum class Step { Clear, Add, Expand, Ask, Shown, Finish };
    // What is laid out: the person's groups, then the list read (shared, never copied).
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
    KeptView view;
    platform::FetchFailure failure = platform::FetchFailure::None;
    long status = 0;
    qint64 size = -1, cap = 0;   // a source over the size cap: its size (when known) and the cap
    bool notPlaylist = false;    // read, but not a playlist at all
    QString sourceName;          // the playlist's file name, as the person knows it
    bool search = false;
    std::shared_ptr<ListFill> then;             // an interim list's successor, come before it stood
    Step step = Step::Clear;
    size_t next = 0;
    grouplist::ItemHandle group = 0;
    QString sentinel = texts::noGroup;
    bool retry = false;
};

void ChannelService::Impl::startLoader(bool rebuild)
{
    loading = true;
    searchBoxChosenDuringLoad = false;
    // The load's first step runs once whoever started it has returned (start-up gives the list
    // host the focus first); it takes what the worker needs, so that the worker never waits.
    QTimer::singleShot(0, q, [this, rebuild, options = http] {
        if (down)
            return;
        setLoadControlsEnabled(false);
        app.channelList.collapseAllGroups();
        const bool search = playlistKeyword || tag(controls.searchButton) == texts::yes;
        ListRequest request{app.listUrl, app.serviceBase, app.playlistSource, playlistKeyword, playlist,
                            search ? QList<PinnedGroup>() : currentPinnedGroups(), search,
                            rebuild ? lastEntries : nullptr};
        if (!app.playlistSource.isEmpty() && !search && !rebuild) {
            request.cache = listCache;
            request.listed = listedSource == app.playlistSource;
            request.showCached = !request.listed;
        }
        listReads.start([this, request = std::move(request), options](const platform::WorkerJob& job) {
            loadChannelList(request, options, job);
        });
    });
}

void ChannelService::Impl::loadChannelList(const ListRequest& request, const platform::HttpOptions& options,
                                           const platform::WorkerJob& job)
{
    if (!request.playlistSource.isEmpty() && !request.keyword && !request.again) {
        loadPlaylist(request, options, job);
        return;
    }
    auto fill = std::make_shared<ListFill>();
    fill->playlist = request.playlist;
    fill->fromPlaylist = !request.playlistSource.isEmpty();
    fill->rebuild = request.again != nullptr;
    fill->search = request.search;
    if (fill->rebuild)
        fill->entries = request.again;
    else
        fill->entries = std::make_shared<const std::vector<ChannelListEntry>>(
            request.playlistSource.isEmpty() ? serviceEntries(request.url, request.base, options, *fill, job)
                                             : searchPlaylistEntries(request));
    handOver(request, fill, job);
}

// The worker's part of a fill ends here: it hands the list over and returns, whatever the UI
// thread is doing. A shutdown cancels the job: the hand-over and every step after it are dropped.
void ChannelService::Impl::handOver(const ListRequest& request, const std::shared_ptr<ListFill>& fill,
                                    const platform::WorkerJob& job)
{
    fill->plain = !request.search;
    // A source that gave no group gets none of the person's either: the retry prompt tells why.
    if (fill->entries && !fill->entries->empty())
        fill->pinned = pinnedEntries(*fill->entries, request.pinned);
    if (!fill->entries)
        fill->entries = std::make_shared<const std::vector<ChannelListEntry>>();
    if (job.cancelled())
        return;
    fill->index = buildSearchIndex(fill->pinned, *fill->entries, fill->playlist.get());
    job.post([this, fill, job] { fillList(fill, job); });
}

// One step of filling the list on the UI thread; each step queues the next behind whatever the
// UI thread has to do meanwhile (paint, take input), as a round trip from the worker did.
void ChannelService::Impl::fillList(const std::shared_ptr<ListFill>& fill, const platform::WorkerJob& job)
{
    using Step = ListFill::Step;
    switch (fill->step) {
    case Step::Clear:
        // The source was read before the kept list finished standing: it follows that list.
        if (interimFill && interimFill != fill) {
            interimFill->then = fill;
            return;
        }
        if (fill->interim)
            interimFill = fill;
        if (fill->keepList) {
            // The source could not be read: the list it gave last time stays as it is.
            fill->sentinel = tag(controls.listHost);
            fill->step = Step::Finish;
            break;
        }
        if (fill->keepView)
            fill->view = captureView(app.channelList);
        setTag(controls.listHost, fill->sentinel);
        if (logos)
            logos->forgetItems();
        app.channelList.clearItems();
        app.channelList.removeGroups();
        feed.clear();
        listChanged();
        playlist = fill->playlist;
        playlistChannels.reset(fill->fromPlaylist ? fill->playlist : nullptr);
        filter.reset(fill->index);
        fill->step = fill->pinned.empty() && fill->entries->empty() ? Step::Expand : Step::Add;
        break;
    case Step::Add:
        // The person's groups first, then the list; next counts through both.
        if (fill->next < fill->pinned.size()) {
            fill->next = applyEntries(fill->pinned, fill->next, fill->group, fill->sentinel);
        } else {
            const size_t offset = fill->pinned.size();
            fill->next = offset + applyEntries(*fill->entries, fill->next - offset, fill->group, fill->sentinel);
        }
        if (fill->next >= fill->pinned.size() + fill->entries->size())
            fill->step = Step::Expand;
        break;
    case Step::Expand:
        if (tag(controls.searchButton) == texts::yes)
            app.channelList.expandAllGroups();
        else
            app.channelList.collapseAllGroups();
        if (fill->keepView)
            restoreView(app.channelList, fill->view);
        // The sentinel still reads "无" when no group line was read (and when the last one named
        // its group so); either way the user is offered another try, where one can help.
        if (fill->sentinel != texts::noGroup)
            fill->step = fill->interim ? Step::Shown : Step::Finish;
        else
            fill->step = offersRetry(*fill) ? Step::Ask : Step::Finish;
        break;
    case Step::Ask:
        // The emptied list is painted before the modal prompt covers the window.
        if (platform::ListBox* list = app.channelList.listWindow())
            list->viewport()->repaint();
        fill->retry = askRetry(*fill);
        fill->step = Step::Finish;
        break;
    case Step::Shown:
        showInterimList(*fill);
        interimFill.reset();
        // The load goes on reading the source; what it read replaces this list.
        if (fill->then)
            job.post([this, next = fill->then, job] { fillList(next, job); });
        return;
    case Step::Finish:
        lastLoadHadGroups = fill->sentinel != texts::noGroup;
        if (!fill->keepList)
            lastLoadWasSearch = !fill->plain;
        if (fill->plain)
            lastEntries = fill->entries;
        if (!fill->keepList)
            listedSource = fill->fromPlaylist && fill->plain && lastLoadHadGroups ? app.playlistSource : QString();
        // A list laid out again says nothing, unless it is the whole list given back after a
        // search, over the search's own words.
        const bool restored = fill->rebuild && std::exchange(restoringWholeList, false);
        std::optional<QString> words;
        if (!fill->rebuild)
            words = loadEndWords(*fill);
        else if (restored && status.kind() == StatusLine::Kind::Load)
            words = texts::listLoaded;
        // The person is in the search box: after a search that found nothing, or having emptied
        // it for the whole list, they go on typing there.
        finishLoad(fill->retry, fill->rebuild, words, (fill->search && !lastLoadHadGroups) || restored);
        if (fill->keepView)
            filterAgain();
        return;
    }
    job.post([this, fill, job] { fillList(fill, job); });
}

std::vector<ChannelListEntry> ChannelService::Impl::serviceEntries(const QString& url, const QString& base,
                                                                 const platform::HttpOptions& options, ListFill& fill,
                                                                 const platform::WorkerJob& job)
{
    const QByteArray line = platform::requestLine(url, base, platform::AddressCharset::Gbk);
    const platform::HttpResult download = platform::httpGetEx(line, options, job.cancelFlag());
    // A list cut at the size cap is not the list: it counts as a failed download.
    const QByteArray body = download.truncated ? QByteArray() : download.body;
    std::vector<ChannelListEntry> entries = parseChannelList(serviceText(body));
    fill.status = download.status;
    // Channel lines without a group line above them are no list either.
    const bool anyGroup = std::any_of(entries.begin(), entries.end(), [](const ChannelListEntry& entry) {
        return entry.kind == ChannelListEntry::Kind::Group;
    });
    fill.failure = download.truncated ? platform::FetchFailure::TooLarge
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
std::vector<ChannelListEntry> ChannelService::Impl::searchPlaylistEntries(const ListRequest& request)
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
void ChannelService::Impl::loadPlaylist(const ListRequest& request, const platform::HttpOptions& options,
                                        const platform::WorkerJob& job)
{
    const QString key = store::normalisedPlaylistAddress(request.playlistSource);
    std::optional<store::CachedList> cached = request.cache ? request.cache->load(key) : std::nullopt;
    bool interimShown = false;
    if (cached && request.showCached && !job.cancelled()) {
        const ReadPlaylist kept = readPlaylistBytes(cached->bytes, request.playlistSource);
        if (!kept.playlist->channels.empty()) {
            auto interim = std::make_shared<ListFill>();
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
    auto fill = std::make_shared<ListFill>();
    fill->fromPlaylist = true;
    fill->failure = source.failure;
    fill->sourceName = playlistName(request.playlistSource);
    if (fill->failure == platform::FetchFailure::TooLarge) {
        fill->size = source.size;
        fill->cap = playlistMaxBytes;
    }
    // Bytes that are no playlist are refused before they are parsed: a picture or a page of prose
    // would otherwise become thousands of channels of garbage, and be kept as this source's list.
    const PlaylistSniff sniffed = source.bytes.isEmpty() ? PlaylistSniff::Playlist : sniffPlaylist(source.bytes);
    if (sniffed != PlaylistSniff::Playlist) {
        fill->notPlaylist = true;
        fill->failure = platform::FetchFailure::Other;
        source.bytes.clear();
    }
    if (job.cancelled()) {
        qCDebug(lcChannels) << "playlist" << request.playlistSource << "not read: the service is shutting down";
        return;
    }
    std::shared_ptr<const Playlist> read = parsedPlaylist(source.bytes, request.playlistSource);
    if (!source.error.isEmpty()) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "not read:" << source.error;
    } else if (fill->notPlaylist) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "refused:"
                              << (sniffed == PlaylistSniff::NotText ? "not text" : "no playlist line in its text");
    } else if (read->channels.empty()) {
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "holds no channel in" << source.bytes.size()
                              << "bytes";
        fill->failure = platform::FetchFailure::Empty;
    } else if (request.cache) {
        QString error;
        const store::CachedList fresh{source.bytes, QDateTime::currentDateTime(), {}, {}};
        if (!request.cache->store(key, fresh, &error))
            qCWarning(lcChannels) << "playlist" << request.playlistSource << "not kept for the next start:" << error;
    }
    // Parsed and kept: the text goes before the list is laid out from what was parsed.
    source.bytes = QByteArray();

    if (fill->failure != platform::FetchFailure::None && cached && !job.cancelled()) {
        // What was read last time stands in, as it is on screen or laid out now.
        fill->cachedAt = cached->readAt;
        if (interimShown || request.listed) {
            fill->keepList = true;
            job.post([this, fill, job] { fillList(fill, job); });
            return;
        }
        read = parsedPlaylist(cached->bytes, request.playlistSource);
    }
    fill->playlist = read;
    fill->entries = entriesOf(*read);
    fill->keepView = interimShown;
    handOver(request, fill, job);
}

size_t ChannelService::Impl::applyEntries(const std::vector<ChannelListEntry>& entries, size_t from,
                                          grouplist::ItemHandle& group, QString& sentinel, Indexed indexed)
{
    listChanged();
    QElapsedTimer batch;
    batch.start();
    size_t i = from;
    while (i < entries.size()) {
        const ChannelListEntry& entry = entries[i++];
        if (entry.kind == ChannelListEntry::Kind::Group) {
            sentinel = entry.name;
            setTag(controls.listHost, sentinel);
            group = app.channelList.addGroup(entry.name);
            feed.groupAdded(group, entry.name);
            if (indexed == Indexed::Yes)
                filter.groupAdded(group);
        } else if (group == 0) {
            if (indexed == Indexed::Yes)
                filter.channelAdded(0);
        } else {
            // A channel above the first group line belongs nowhere and is left out.
            grouplist::ItemInfo& item = app.currentItem;
            item.groupHandle = group;
            item.name = entry.name;
            item.remark = entry.path;
            item.number = entry.code;
            item.signature = entry.group.isEmpty() ? sentinel : entry.group;
            item.online = entry.online;
            const bool added = app.channelList.addItem(item, avatar);
            if (indexed == Indexed::Yes)
                filter.channelAdded(added ? item.handle : 0);
            if (added) {
                if (entry.channel >= 0)
                    playlistChannels.add(item.handle, size_t(entry.channel));
                feed.channelAdded(group, item, q->channelNumber(item.handle));
                if (logos && !entry.logo.isEmpty())
                    logos->itemWithLogoAdded();
            }
        }
        if (batch.elapsed() >= batchMilliseconds)
            break;
    }
    return i;
}

// A load ends with the keyboard in the list, where start-up put it: disabling the list host
// for the load sent Qt's focus on to another control (the search box, where taking the focus
// clears the keyword). The search box keeps it only when the person went there during the load,
// or, with keepSearchBox, when their search found nothing (the empty list has nothing to offer,
// and the box is where they try another word) or they emptied the box for the whole list.
void ChannelService::Impl::returnFocusToList(bool keepSearchBox) const
{
    QWidget* host = controls.listHost;
    if (!host)
        return;
    const QWidget* focus = host->window()->focusWidget();
    if (keepSearchBox && focus && focus == controls.searchBox.data())
        return;
    const bool strayed = !focus || !focus->isEnabled() || focus == host->window() || focus == controls.listButton.data()
        || focus == controls.searchButton.data()
        || (focus == controls.searchBox.data() && !searchBoxChosenDuringLoad);
    if (strayed)
        host->setFocus(Qt::OtherFocusReason);
}

// A list laid out again (the person's groups changed, the playlist read anew behind a kept
// list) is filtered again by the box's keyword.
void ChannelService::Impl::filterAgain()
{
    if (controls.searchBox && controls.searchBox->text() != texts::searchHint) {
        filter.apply(controls.searchBox->text(), app.channelList);
        shownChanged();
    }
}

// The kept list stands while the source is read: the person can use it at once.
void ChannelService::Impl::showInterimList(const ListFill& fill)
{
    lastLoadHadGroups = true;
    lastEntries = fill.entries;
    listedSource = app.playlistSource;
    status.loadProgress(texts::updatingList(*fill.cachedAt));
    setLoadControlsEnabled(true);
    returnFocusToList();
    app.channelList.redraw();
    startPlaylistGuide();
    QTimer::singleShot(0, q, [this] {
        if (loading)
            emit q->listShownEarly();
    });
}

bool ChannelService::Impl::askRetry(const ListFill& fill) const
{
    const texts::RetryQuestion words = texts::retryQuestion(fill.failure, fill.fromPlaylist, fill.search, fill.status);
    const platform::MessageRequest question{words.text, words.title, platform::MessageButtons::YesNo,
                                            platform::MessageIcon::Question, platform::MessageAnswer::No};
    return platform::showMessage(dialogParent(), question) == platform::MessageAnswer::Yes;
}

QList<PinnedGroup> ChannelService::Impl::currentPinnedGroups() const
{
    return pinnedGroups ? pinnedGroups() : QList<PinnedGroup>();
}

// A retry reads the same source again: it can help a server that failed or a list that came
// empty, not a file that is no playlist, a list over the size cap or a search of the playlist
// here that found nothing.
bool ChannelService::Impl::offersRetry(const ListFill& fill) const
{
    if (!fill.fromPlaylist)
        return true;
    return !fill.search && !fill.notPlaylist && fill.failure != platform::FetchFailure::TooLarge;
}

// What the status line says once a load has ended: that the list is there only when it is, else
// why not.
QString ChannelService::Impl::loadEndWords(const ListFill& fill) const
{
    if (fill.cachedAt)
        return texts::staleList(fill.failure, *fill.cachedAt, fill.notPlaylist);
    if (fill.sentinel != texts::noGroup)
        return texts::listLoaded;
    if (fill.notPlaylist)
        return texts::notPlaylist(fill.sourceName);
    if (fill.search && (fill.fromPlaylist || fill.failure == platform::FetchFailure::Empty))
        return texts::noMatch(searchKeyword);
    return texts::failureSentence(fill.failure, fill.fromPlaylist, fill.status, fill.size, fill.cap);
}

void ChannelService::Impl::finishLoad(bool retry, bool rebuild, const std::optional<QString>& words,
                                      bool keepSearchBox)
{
    // The banner is the service's: a playlist's channels are no business of its server.
    if (controls.banner && !bannerShown() && app.playlistSource.isEmpty())
        controls.banner->setAddress(app.serviceBase + texts::bannerPath);
    if (words)
        status.loadFinished(*words);
    setLoadControlsEnabled(true);
    returnFocusToList(keepSearchBox);
    app.channelList.redraw();
    if (rebuild)
        filterAgain();
    // Laid out again, the list is the one whose guide is read already (or being read).
    if (!app.playlistSource.isEmpty() && !playlistKeyword && !rebuild)
        startPlaylistGuide();
    // A playlist's channels play in the player page: it loads now, so the first one starts at once.
    if (!app.playlistSource.isEmpty() && controls.player && guideAndPlayerWanted)
        controls.player->preparePlayer();

    // Announced once this step has returned, so that whoever answers it (a search, a new load,
    // a shutdown) finds the load over and its worker gone, not in the middle of this step.
    QTimer::singleShot(0, q, [this, retry] {
        loading = false;
        emit q->listLoadFinished();
        if (retry)
            q->startListLoad();
    });
}

} // namespace channels
