// The channel list loader: one worker at a time downloads and parses the list and hands it to the
// UI thread without waiting; the UI thread fills the list in batches, painting and taking input
// between them.

#include "channels/ChannelServiceImpl.h"
#include "channels/Logging.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/playlist/PlaylistSource.h"
#include "channels/service/ServiceText.h"
#include "channels/ServiceTexts.h"
#include "platform/web/BrowserView.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/SourceReader.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTimer>


namespace channels {

namespace {

// How long one round trip to the UI thread may go on adding groups and channels before the
// UI thread gets to paint and take input again.
constexpr qint64 batchMilliseconds = 20;

} // namespace

// What a load hands from its worker to the UI thread, and how far the UI thread has got with it.
struct ChannelService::Impl::ListFill {
    enum class Step { Clear, Add, Expand, Ask, Finish };
    // What is laid out: the person's groups, then the list read (shared, never copied).
    std::vector<ChannelListEntry> pinned;
    std::shared_ptr<const std::vector<ChannelListEntry>> entries;
    bool plain = false;                         // a load, not a search: the list to lay out again
    bool rebuild = false;                       // laid out again, nothing read
    std::shared_ptr<const Playlist> playlist;   // what the load read (a search: the last load's)
    bool fromPlaylist = false;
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
    if (loader.joinable())
        loader.join();   // the previous worker has handed its list over and is only returning
    // The load's first step runs once whoever started it has returned (start-up gives the list
    // host the focus first); it takes what the worker needs, so that the worker never waits.
    gate.post([this, rebuild, options = http] {
        setLoadControlsEnabled(false);
        app.channelList.collapseAllGroups();
        const bool search = playlistKeyword || tag(controls.searchButton) == texts::yes;
        ListRequest request{app.listUrl, app.serviceBase, app.playlistSource, playlistKeyword, playlist,
                            search ? QList<PinnedGroup>() : currentPinnedGroups(), search,
                            rebuild ? lastEntries : nullptr};
        loader = std::thread(
            [this, request = std::move(request), options] { loadChannelList(request, options); });
    });
}

void ChannelService::Impl::loadChannelList(const ListRequest& request, const platform::HttpOptions& options)
{
    auto fill = std::make_shared<ListFill>();
    fill->playlist = request.playlist;
    fill->fromPlaylist = !request.playlistSource.isEmpty();
    fill->rebuild = request.again != nullptr;
    if (fill->rebuild)
        fill->entries = request.again;
    else
        fill->entries = std::make_shared<const std::vector<ChannelListEntry>>(
            request.playlistSource.isEmpty() ? serviceEntries(request.url, request.base, options)
                                             : playlistEntriesFor(request, options, fill->playlist));
    fill->plain = !request.search;
    // A source that gave no group gets none of the person's either: the retry prompt tells why.
    if (!fill->entries->empty())
        fill->pinned = pinnedEntries(*fill->entries, request.pinned);
    // The worker's part ends here: it hands the list over and returns, whatever the UI thread is
    // doing. A closed gate (a shutdown) drops the hand-over and every step after it.
    gate.post([this, fill] { fillList(fill); });
}

// One step of filling the list on the UI thread; each step queues the next behind whatever the
// UI thread has to do meanwhile (paint, take input), as a round trip from the worker did.
void ChannelService::Impl::fillList(const std::shared_ptr<ListFill>& fill)
{
    using Step = ListFill::Step;
    switch (fill->step) {
    case Step::Clear:
        setTag(controls.listHost, fill->sentinel);
        if (logos)
            logos->forgetItems();
        app.channelList.clearItems();
        app.channelList.removeGroups();
        playlist = fill->playlist;
        playlistChannels.reset(fill->fromPlaylist ? fill->playlist : nullptr);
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
        // The sentinel still reads "无" when no group line was read (and when the last one named
        // its group so); either way the user is offered another try.
        fill->step = fill->sentinel != texts::noGroup ? Step::Finish : Step::Ask;
        break;
    case Step::Ask:
        // The emptied list is painted before the modal prompt covers the window.
        if (platform::ListBox* list = app.channelList.listWindow())
            list->viewport()->repaint();
        fill->retry = askRetry();
        fill->step = Step::Finish;
        break;
    case Step::Finish:
        lastLoadHadGroups = fill->sentinel != texts::noGroup;
        if (fill->plain)
            lastEntries = fill->entries;
        finishLoad(fill->retry, fill->rebuild);
        return;
    }
    gate.post([this, fill] { fillList(fill); });
}

std::vector<ChannelListEntry> ChannelService::Impl::serviceEntries(const QString& url, const QString& base,
                                                                 const platform::HttpOptions& options)
{
    const QByteArray line = platform::requestLine(url, base, platform::AddressCharset::Gbk);
    const platform::HttpResult download = platform::httpGetEx(line, options, &cancel);
    // A list cut at the size cap is not the list: it counts as a failed download.
    const QByteArray body = download.truncated ? QByteArray() : download.body;
    std::vector<ChannelListEntry> entries = parseChannelList(serviceText(body));
    if (cancel)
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

// A search filters the playlist the last load read; a load reads it again from its source.
std::vector<ChannelListEntry> ChannelService::Impl::playlistEntriesFor(const ListRequest& request,
                                                                       const platform::HttpOptions& options,
                                                                       std::shared_ptr<const Playlist>& read)
{
    if (request.keyword) {
        if (!request.playlist)
            return {};
        return playlistEntries(*request.playlist, searchPlaylist(*request.playlist, *request.keyword));
    }

    platform::HttpOptions playlistOptions = options;
    playlistOptions.maxBodyBytes = playlistMaxBytes;
    const platform::SourceBytes source = platform::readSource(request.playlistSource, playlistOptions, &cancel);
    auto parsed =
        std::make_shared<Playlist>(parsePlaylist(source.bytes, platform::sourceAddress(request.playlistSource)));
    if (cancel)
        qCDebug(lcChannels) << "playlist" << request.playlistSource << "not read: the service is shutting down";
    else if (!source.error.isEmpty())
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "not read:" << source.error;
    else if (parsed->channels.empty())
        qCWarning(lcChannels) << "playlist" << request.playlistSource << "holds no channel in" << source.bytes.size()
                              << "bytes";
    read = parsed;
    return playlistEntries(*parsed, groupPlaylist(*parsed));
}

size_t ChannelService::Impl::applyEntries(const std::vector<ChannelListEntry>& entries, size_t from,
                                          grouplist::ItemHandle& group, QString& sentinel)
{
    QElapsedTimer batch;
    batch.start();
    size_t i = from;
    while (i < entries.size()) {
        const ChannelListEntry& entry = entries[i++];
        if (entry.kind == ChannelListEntry::Kind::Group) {
            sentinel = entry.name;
            setTag(controls.listHost, sentinel);
            group = app.channelList.addGroup(entry.name);
        } else if (group != 0) {
            // A channel above the first group line belongs nowhere and is left out.
            grouplist::ItemInfo& item = app.currentItem;
            item.groupHandle = group;
            item.name = entry.name;
            item.remark = entry.path;
            item.number = entry.code;
            item.signature = entry.group.isEmpty() ? sentinel : entry.group;
            item.online = entry.online;
            if (app.channelList.addItem(item, avatar)) {
                if (entry.channel >= 0)
                    playlistChannels.add(item.handle, size_t(entry.channel));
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
// clears the keyword). The search box keeps it only when the person went there during the load.
void ChannelService::Impl::returnFocusToList() const
{
    QWidget* host = controls.listHost;
    if (!host)
        return;
    const QWidget* focus = host->window()->focusWidget();
    const bool strayed = !focus || !focus->isEnabled() || focus == host->window() || focus == controls.listButton.data()
        || focus == controls.searchButton.data()
        || (focus == controls.searchBox.data() && !searchBoxChosenDuringLoad);
    if (strayed)
        host->setFocus(Qt::OtherFocusReason);
}

bool ChannelService::Impl::askRetry() const
{
    const platform::MessageRequest question{texts::retryText, texts::retryTitle, platform::MessageButtons::YesNo,
                                            platform::MessageIcon::Question, platform::MessageAnswer::No};
    return platform::showMessage(dialogParent(), question) == platform::MessageAnswer::Yes;
}

QList<PinnedGroup> ChannelService::Impl::currentPinnedGroups() const
{
    return pinnedGroups ? pinnedGroups() : QList<PinnedGroup>();
}

void ChannelService::Impl::finishLoad(bool retry, bool rebuild)
{
    if (controls.banner && !bannerShown())
        controls.banner->setAddress(app.serviceBase + texts::bannerPath);
    setStatus(texts::listLoaded);
    setLoadControlsEnabled(true);
    returnFocusToList();
    app.channelList.redraw();
    // Laid out again, the list is the one whose guide is read already (or being read).
    if (!app.playlistSource.isEmpty() && !playlistKeyword && !rebuild)
        startPlaylistGuide();
    // A playlist's channels play in the player page: it loads now, so the first one starts at once.
    if (!app.playlistSource.isEmpty() && controls.player)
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
