// The channel list laid out: the list reader (ChannelListReader.h) hands over what it read and the
// UI thread fills the list in batches, painting and taking input between them.

#include "channels/ChannelServiceImpl.h"
#include "channels/KeptView.h"
#include "channels/Logging.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/ServiceTexts.h"
#include "platform/windows/ListBox.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>


namespace channels {

namespace {

// How long one round trip to the UI thread may go on adding groups and channels before the
// UI thread gets to paint and take input again.
constexpr qint64 batchMilliseconds = 20;

} // namespace

// A read as the UI thread lays it out, and how far it has got with it.
struct ChannelService::Impl::ListFill : ListRead {
    enum class Step { Clear, Add, Expand, Ask, Shown, Finish };
    explicit ListFill(ListRead&& read) : ListRead(std::move(read)) {}
    KeptView view;                              // with keepView: the open groups and the selection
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
        window->setLoadControlsEnabled(false);
        app.channelList.collapseAllGroups();
        const bool search = playlistKeyword || searchFlag;
        ListRequest request{app.listUrl, app.serviceBase, app.playlistSource, playlistKeyword, playlist,
                            search ? QList<PinnedGroup>() : currentPinnedGroups(), search,
                            rebuild ? lastEntries : nullptr};
        if (!app.playlistSource.isEmpty() && !search && !rebuild) {
            request.cache = listCache;
            request.listed = listedSource == app.playlistSource;
            request.showCached = !request.listed;
        }
        listReader.read(std::move(request), options);
    });
}

void ChannelService::Impl::listRead(ListRead& read)
{
    fillList(std::make_shared<ListFill>(std::move(read)));
}

// Each step queues the next behind whatever the UI thread has to do meanwhile (paint, take
// input); a shutdown drops the steps still to come.
void ChannelService::Impl::fillSoon(const std::shared_ptr<ListFill>& fill)
{
    QTimer::singleShot(0, q, [this, fill] {
        if (!down)
            fillList(fill);
    });
}

// One step of filling the list on the UI thread.
void ChannelService::Impl::fillList(const std::shared_ptr<ListFill>& fill)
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
            fill->sentinel = groupSentinel;
            fill->step = Step::Finish;
            break;
        }
        if (fill->keepView)
            fill->view = captureView(app.channelList);
        setGroupSentinel(fill->sentinel);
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
        if (searchFlag)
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
            fillSoon(fill->then);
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
    fillSoon(fill);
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
            setGroupSentinel(sentinel);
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

// A load ends with the keyboard in the list, where start-up put it. The search box keeps it only
// when the person went there during the load, or, with keepSearchBox, when their search found
// nothing (the empty list has nothing to offer, and the box is where they try another word) or
// they emptied the box for the whole list.
void ChannelService::Impl::returnFocusToList(bool keepSearchBox) const
{
    window->returnFocusToList(keepSearchBox, searchBoxChosenDuringLoad);
}

// A list laid out again (the person's groups changed, the playlist read anew behind a kept
// list) is filtered again by the box's keyword.
void ChannelService::Impl::filterAgain()
{
    if (const std::optional<QString> text = window->searchText(); text && *text != texts::searchHint) {
        filter.apply(*text, app.channelList);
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
    window->setLoadControlsEnabled(true);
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
    return window->showMessage(question) == platform::MessageAnswer::Yes;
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
    if (app.playlistSource.isEmpty())
        window->showBannerOnce(app.serviceBase + texts::bannerPath);
    if (words)
        status.loadFinished(*words);
    window->setLoadControlsEnabled(true);
    returnFocusToList(keepSearchBox);
    app.channelList.redraw();
    if (rebuild)
        filterAgain();
    // Laid out again, the list is the one whose guide is read already (or being read).
    if (!app.playlistSource.isEmpty() && !playlistKeyword && !rebuild)
        startPlaylistGuide();
    // A playlist's channels play in the player page: it loads now, so the first one starts at once.
    if (!app.playlistSource.isEmpty() && guideAndPlayerWanted)
        window->preparePlayer();

    // Announced once this step has returned, so that whoever answers it (a search, a new load,
    // a shutdown) finds the load over, not in the middle of this step.
    QTimer::singleShot(0, q, [this, retry] {
        loading = false;
        emit q->listLoadFinished();
        if (retry)
            q->startListLoad();
    });
}

} // namespace channels