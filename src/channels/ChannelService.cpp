/*
 * Runs the channel window's actions: loading and searching the list, playing a channel and its
 * lines, showing guide tips and shutting down. Public methods check the shared state in Impl, set
 * up what is wanted there and start the loader, the player or a guide; results come back through
 * the signals connected in Impl's constructor. The down and loading flags guard most entry points,
 * so a list load is not started over a running one and nothing new starts after shutdown. A
 * channel handle leads either to a playlist entry, with its lines and logo, or just to a row of
 * the list control. Shutdown must come before Impl is deleted, since the workers' callbacks use
 * it.
 */
#include "channels/ChannelService.h"

#include "channels/AvatarLogo.h"
#include "channels/ChannelServiceImpl.h"
#include "channels/KeptView.h"
#include "channels/ServiceTexts.h"

#include <QTimer>
#include <QUrl>

namespace channels {

// The window must not be null: tips takes a reference to it here. The logo callback looks its
// channel up at each call, so it follows whatever playlistChannels holds by then.
ChannelService::Impl::Impl(ChannelService* owner, AppState& state, std::unique_ptr<ChannelWindow> w)
    : playback(status), q(owner), app(state), window(std::move(w)), avatar(avatarLogoImage()),
      logos(std::make_unique<PlaylistLogos>(
          state.channelList,
          [this](grouplist::ItemHandle item) {
              const PlaylistChannel* channel = playlistChannels.find(item);
              return channel ? channel->logo : QString();
          },
          owner)),
      tips(*window, guidePages, owner)
{
    // The connections here name owner as their context, so their lambdas, which capture this, are
    // dropped with the service.
    QObject::connect(&status, &StatusLine::changed, owner, [this](const QString& words) { window->showStatus(words); });
    window->onStreamState([this](const platform::StreamState& state) { playback.streamChanged(state); });
    QObject::connect(&listReader, &ChannelListReader::listRead, owner,
                     [this](const std::shared_ptr<ListRead>& read) { listRead(*read); });
    QObject::connect(&tips, &GuideTips::tipShown, owner, &ChannelService::guideTipShown);
    QObject::connect(&tips, &GuideTips::tipDropped, owner, &ChannelService::guideTipDropped);
    QObject::connect(&guideReader, &PlaylistGuideReader::progress, owner, [this](int guide, int guides, qint64 done, qint64 total) {
        status.guideProgress(texts::guideProgress(done, total, guide, guides));
    });
    QObject::connect(&guideReader, &PlaylistGuideReader::stopped, owner, [this] {
        if (!down)   // a shutdown leaves the status line as it stands
            status.guideEnded();
    });
    QObject::connect(&guideReader, &PlaylistGuideReader::diypServerFound, owner, [this] {
        if (!down)
            followDiypGuide();
    });
    QObject::connect(&guideReader, &PlaylistGuideReader::finished, owner, [this] {
        status.guideEnded();
        // Announced after this step, so that a receiver may shut the service down.
        QTimer::singleShot(0, q, [service = q] { emit service->guideLoadFinished(); });
    });
    // The controller names only a line; handle and name come from what is playing now. If nothing
    // is playing any more, the request lapses.
    QObject::connect(&playback, &PlaybackController::lineWanted, owner, [this](size_t line) {
        if (const auto& playing = playback.playing())
            playLine(playing->handle, playing->name, line);
    });
    QObject::connect(&playback, &PlaybackController::allLinesFailed, owner, [this] {
        window->stopStream();
    });
    // The controller knows lines by position, while receivers get addresses, which still fit when
    // a playlist's lines change order.
    QObject::connect(&playback, &PlaybackController::linesLearnt, owner,
                     [this](int32_t handle, const LineMemory& memory) {
                         emit q->linesLearnt(handle, knownLines(handle, memory));
                     });
}

void ChannelService::Impl::playLine(int32_t handle, const QString& name, size_t line)
{
    // A playlist channel's stream (its row's remark too), played by the bundled player page,
    // which refuses (and says so) anything but an http or https address.
    const PlaylistChannel* entry = playlistChannels.find(handle);
    // A row with no playlist entry has a single address, its remark, and no headers of its own. If
    // the row is gone too, nothing is played.
    if (!entry) {
        grouplist::ItemInfo channel;
        if (app.channelList.getItemInfo(handle, channel))
            window->playStream(channel.remark, name, {});
        return;
    }
    // A position past the end falls back to the first line: with three lines, 2 plays the third
    // and 3 plays the first.
    const ChannelLine chosen = entry->line(line < entry->lineCount() ? line : 0);
    window->playStream(chosen.address, name, chosen.headers);
}

// Turns remembered addresses into positions among the channel's present lines; knownLines does the
// reverse. Addresses no longer in the playlist match nothing and drop out.
LineMemory ChannelService::Impl::lineMemoryOf(int32_t handle) const
{
    // With fewer than two lines there is no choice to make, so the recall is not even asked.
    const PlaylistChannel* entry = playlistChannels.find(handle);
    if (!entry || entry->lineCount() < 2 || !lineRecall)
        return {};
    const store::KnownLines known = lineRecall(handle);
    LineMemory memory;
    for (size_t i = 0; i < entry->lineCount(); ++i) {
        const QString address = entry->line(i).address;
        // The first match wins when an address is listed twice. For lines A, B, C with B known to
        // work and A and C known to fail, the result is worked 1 and failed 0 and 2.
        if (!memory.worked && address == known.worked)
            memory.worked = i;
        if (known.failed.contains(address))
            memory.failed.push_back(i);
    }
    return memory;
}

store::KnownLines ChannelService::Impl::knownLines(int32_t handle, const LineMemory& memory) const
{
    const PlaylistChannel* entry = playlistChannels.find(handle);
    store::KnownLines known;
    if (!entry)
        return known;
    // Positions are checked against the channel as it is now, because the playlist may have been
    // replaced since the memory was made.
    if (memory.worked && *memory.worked < entry->lineCount())
        known.worked = entry->line(*memory.worked).address;
    for (size_t line : memory.failed)
        if (line < entry->lineCount())
            known.failed << entry->line(line).address;
    return known;
}

// The flag lives both here and in the window; setting it through this method keeps the two equal.
void ChannelService::Impl::setSearchFlag(bool searching)
{
    searchFlag = searching;
    window->setSearchFlag(searching);
}

void ChannelService::Impl::setGroupSentinel(const QString& name)
{
    groupSentinel = name;
    window->setGroupSentinel(name);
}

// Three outcomes matter to callers: no value when the window gives no text, an empty string when
// the box is empty or shows only its hint, else the typed words. startSearch ignores the first and
// shows a message for the second.
std::optional<QString> ChannelService::Impl::typedText() const
{
    std::optional<QString> text = window->searchText();
    if (text && *text == texts::searchHint)
        text->clear();
    return text;
}

ChannelService::ChannelService(AppState& app, std::unique_ptr<ChannelWindow> window, QObject* parent)
    : QObject(parent), d_(new Impl(this, app, std::move(window)))
{
}

// The workers are waited for while Impl still exists, as their jobs and callbacks reach into it.
ChannelService::~ChannelService()
{
    shutdown();
    delete d_;
}

void ChannelService::startListLoad()
{
    if (d_->down || d_->loading)
        return;
    // An empty playlistSource is what selects the service's list throughout; any other value makes
    // it a playlist load.
    d_->app.listUrl = d_->app.playlistSource.isEmpty() ? d_->app.serviceBase + texts::listPath
                                                       : d_->app.playlistSource;
    // A keyword left from a playlist search would turn this load into a filter of the old
    // playlist.
    d_->playlistKeyword.reset();
    d_->stopPlaylistGuide();   // the playlist may change: its guide is read again after the load
    d_->status.loadStarted(texts::loadingList);
    d_->setSearchFlag(false);
    d_->startLoader();
}

// All or nothing: a refusal changes no setting, so a load under way never sees a mix of old and
// new sources. Once past the guard, startListLoad's equal guard lets the load through.
bool ChannelService::useSource(const QString& serviceBase, const QString& guideBase, const QString& playlistSource,
                               const QString& guideSource, int guideShiftHours)
{
    if (d_->down || d_->loading)
        return false;
    d_->app.serviceBase = serviceBase;
    d_->app.guideServiceBase = guideBase;
    d_->app.playlistSource = playlistSource;
    d_->app.guideSource = guideSource;
    d_->app.guideShiftHours = guideShiftHours;
    startListLoad();
    return true;
}

void ChannelService::setListCache(std::shared_ptr<const store::ListCache> cache)
{
    d_->listCache = std::move(cache);
}

void ChannelService::setGuideCache(std::shared_ptr<const store::GuideCache> cache)
{
    d_->guideCache = std::move(cache);
}

void ChannelService::setGuideChoices(const store::GuideChoices& choices)
{
    d_->guideChoices = choices;
}

// Choices are kept by channel name, so channels of the same name share one. No value removes the
// choice, and a handle outside the playlist has an empty key and is ignored.
void ChannelService::chooseGuideChannel(int32_t handle, const std::optional<store::GuideChoice>& choice)
{
    const QString key = guideChoiceKeyOf(handle);
    if (key.isEmpty())
        return;
    if (choice)
        d_->guideChoices.insert(key, *choice);
    else
        d_->guideChoices.remove(key);
    // During a load the guide is left alone: it is read again after the load anyway, with the
    // choice stored above.
    if (!d_->loading)
        d_->startPlaylistGuide();
}

QString ChannelService::guideChoiceKeyOf(int32_t handle) const
{
    const PlaylistChannel* channel = d_->playlistChannels.find(handle);
    return channel ? channel->name : QString();
}

std::vector<ListedGuideChannel> ChannelService::listedGuideChannels() const
{
    const std::shared_ptr<const XmltvGuide>& guide = d_->guideReader.guide();
    return guide ? guide->listedChannels() : std::vector<ListedGuideChannel>{};
}

void ChannelService::setPinnedGroups(PinnedGroupsProvider provider)
{
    d_->pinnedGroups = std::move(provider);
}

// Lays out the last entries again without reading anything. It refuses while a search is on, since
// the whole list would replace what the search found.
bool ChannelService::rebuildList()
{
    if (d_->down || d_->loading || !d_->lastEntries || d_->lastEntries->empty()
        || d_->searchFlag || d_->playlistKeyword)
        return false;
    d_->startLoader(/*rebuild=*/true);
    return true;
}

// Replaces one group's rows in place, without the loader. A false return means nothing was
// touched; that is the case during a load, a search or a typed filter, or when the list has no
// group of that name.
bool ChannelService::refreshPinnedGroup(const QString& name)
{
    Impl& d = *d_;
    const std::optional<QString> typed = d.typedText();
    const bool filtered = typed && !typed->isEmpty();
    if (d.down || d.loading || !d.lastEntries || filtered || d.searchFlag || d.playlistKeyword)
        return false;
    grouplist::GroupListBox& list = d.app.channelList;
    grouplist::ItemHandle group = list.findGroupByName(name);
    if (group <= 0)
        return false;
    QList<PinnedGroup> wanted;
    for (const PinnedGroup& pinned : d.currentPinnedGroups())
        if (pinned.name == name)
            wanted.append(pinned);
    // The new rows are worked out before the old ones are cleared, and the view is captured before
    // clearing too, since restoreView needs the state the person last saw.
    const std::vector<ChannelListEntry> rows = pinnedEntries(*d.lastEntries, wanted);
    const KeptView view = captureView(list);
    list.clearItems(group);
    // List and feed are emptied together: the feed gets the rows again as they are laid out, and
    // would otherwise hold the old ones as well.
    d.feed.groupCleared(group);
    d.listChanged();
    // The group's own line comes first in rows: its channels follow it.
    QString sentinel = d.groupSentinel;
    // Starts at 1 to pass over the group line; each call returns where the next one begins. With
    // rows empty the loop does not run and the group stays empty.
    for (size_t next = rows.empty() ? 0 : 1; next < rows.size();)
        next = d.applyEntries(rows, next, group, sentinel, Impl::Indexed::No);
    restoreView(list, view);
    list.redraw();
    return true;
}

void ChannelService::startSearch()
{
    const std::optional<QString> typed = d_->typedText();
    if (d_->down || d_->loading || !typed)
        return;
    const QString keyword = *typed;
    if (keyword.isEmpty()) {
        d_->window->showMessage({texts::emptyKeywordText, texts::emptyKeywordTitle, platform::MessageButtons::Ok,
                               platform::MessageIcon::None, platform::MessageAnswer::Ok});
        return;
    }
    // The service searches by itself through its search address. A playlist is filtered here from
    // what was last read, so its address stays and only the keyword is set.
    if (d_->app.playlistSource.isEmpty()) {
        d_->app.listUrl = d_->app.serviceBase + texts::searchPath + keyword;
        d_->playlistKeyword.reset();
    } else {
        d_->app.listUrl = d_->app.playlistSource;
        d_->playlistKeyword = keyword;
    }
    d_->searchKeyword = keyword;
    d_->status.loadStarted(texts::searching(keyword));
    d_->setSearchFlag(true);
    d_->startLoader();
}

void ChannelService::filterAsTyped(const QString& text)
{
    if (d_->down || d_->loading)
        return;
    const QString keyword = text == texts::searchHint ? QString() : text;
    // After a search the list holds only what it found (perhaps nothing): an emptied box brings
    // back the whole list as the last load read it, without asking anyone again.
    if (keyword.isEmpty() && d_->lastLoadWasSearch && d_->lastEntries) {
        // The search state goes first, so that the rebuild counts as the whole list and not as
        // another search result.
        d_->setSearchFlag(false);
        d_->playlistKeyword.reset();
        d_->restoringWholeList = true;
        d_->startLoader(/*rebuild=*/true);
        return;
    }
    // Otherwise typing only narrows the rows already laid out; the list is not built again.
    d_->filter.apply(keyword, d_->app.channelList);
    d_->shownChanged();
}

// True only if there was something to clear; a box showing just its hint counts as empty.
bool ChannelService::clearSearchBox()
{
    const std::optional<QString> typed = d_->typedText();
    if (!typed || typed->isEmpty())
        return false;
    d_->window->setSearchText(QString());
    return true;
}

void ChannelService::playChannel(int32_t handle, int32_t, int32_t)
{
    play(handle, std::nullopt);
}

void ChannelService::playChannelLine(int32_t handle, size_t line)
{
    play(handle, line);
}

// A playlist channel plays in the window's own player, line by line; a channel of the service
// opens its page instead, where line has no meaning and is ignored.
void ChannelService::play(int32_t handle, std::optional<size_t> line)
{
    if (d_->down)
        return;
    grouplist::ItemInfo channel;
    if (!d_->app.channelList.getItemInfo(handle, channel))
        return;
    d_->tips.channelPlayed(handle);
    if (!d_->app.playlistSource.isEmpty()) {
        const PlaylistChannel* entry = d_->playlistChannels.find(handle);
        LineMemory memory = d_->lineMemoryOf(handle);
        if (line)
            memory.worked = *line;   // the person's choice comes first
        // The controller picks the line to begin with from the memory, in which a line chosen by
        // the person stands as the one that worked. A row without a playlist entry counts as one
        // line.
        const size_t first = d_->playback.started(handle, channel.name, entry ? entry->lineCount() : 1, memory);
        d_->playLine(handle, channel.name, first);
        emit channelPlayed(handle);
        return;
    }
    // The page's path reaches the service as GBK bytes, like every other request of ours; the
    // browser would send the UTF-8 of the text.
    const QString& base = d_->app.serviceBase;
    const QByteArray address = platform::requestLine(base + channel.remark, base, platform::AddressCharset::Gbk);
    // Latin-1 maps each byte to one character, so the request line's bytes pass through the string
    // unchanged.
    d_->window->openInPlayer(QString::fromLatin1(address));
    d_->playback.started(handle, channel.name);
    emit channelPlayed(handle);
}

void ChannelService::setLineRecall(LineRecall recall)
{
    d_->lineRecall = std::move(recall);
}

QStringList ChannelService::lineNames(int32_t handle) const
{
    QStringList names;
    const PlaylistChannel* entry = d_->playlistChannels.find(handle);
    if (!entry)
        return names;
    for (size_t i = 0; i < entry->lineCount(); ++i) {
        const ChannelLine line = entry->line(i);
        const QString host = QUrl(line.address).host();
        // Falls from label to host to whole address, so a line with any address has a name. Names
        // stand in line order: the position of a name is the number playChannelLine takes.
        names << (!line.label.isEmpty() ? line.label : !host.isEmpty() ? host : line.address);
    }
    return names;
}

bool ChannelService::chooseLine(size_t line)
{
    return !d_->down && d_->playback.chooseLine(line);
}

bool ChannelService::stepLine(int delta)
{
    return !d_->down && d_->playback.stepLine(delta);
}

const PlaybackController& ChannelService::playback() const
{
    return d_->playback;
}

void ChannelService::setLineStartTimeout(std::chrono::milliseconds timeout)
{
    LineRules rules;
    // A value outside the limits is moved to the nearer one, not refused.
    rules.startTimeout = std::clamp(timeout, LineRules::shortestStart, LineRules::longestStart);
    d_->playback.setLineRules(rules);
}

void ChannelService::showGuideTip(int32_t handle, int32_t x, int32_t y)
{
    // The order matters: getItemInfo also fills currentItem, which the tip is built from below, so
    // it runs last, once the other two checks have let the call through.
    if (d_->down || d_->tips.endsDoubleClick(handle) || !d_->app.channelList.getItemInfo(handle, d_->app.currentItem))
        return;
    // From the keyboard (no pointer position) the tip points at the channel's row.
    std::optional<QPoint> at;
    const platform::ListBox* list = d_->app.channelList.listWindow();
    const grouplist::ControlState* state = d_->app.channelList.state();
    // Both must be negative to mean the keyboard: on a screen left of the main one, a pointer has
    // a negative x alone. If the list or its row cannot be found, at stays empty.
    if (x < 0 && y < 0 && list && state) {
        const QRect row = list->itemRect(state->selectedRow);
        if (!row.isEmpty())
            at = list->client()->mapToGlobal(row.center());
    }
    d_->startGuide(d_->app.currentItem.number, d_->app.currentItem.name, at, d_->playlistChannels.find(handle));
}

void ChannelService::showGuideFor(const QString& code, const QString& name)
{
    if (!d_->down)
        d_->startGuide(code, name);
}

void ChannelService::searchBoxFocusIn(Qt::FocusReason reason)
{
    // A popup such as the box's own menu takes the focus and gives it back; clearing then would
    // lose the typed text. searchBoxFocusOut ignores popups for the same reason.
    if (reason == Qt::PopupFocusReason || !d_->window->searchText())
        return;
    d_->searchBoxChosenDuringLoad = d_->loading;
    d_->window->setSearchText(QString());
}

void ChannelService::searchBoxFocusOut(Qt::FocusReason reason)
{
    if (reason == Qt::PopupFocusReason)
        return;
    d_->searchBoxChosenDuringLoad = false;
    // The hint returns only to an empty box, so typed words stay.
    if (const std::optional<QString> text = d_->window->searchText(); text && text->isEmpty())
        d_->window->setSearchText(texts::searchHint);
}

StatusLine& ChannelService::statusLine()
{
    return d_->status;
}

bool ChannelService::isGuideLoading() const
{
    return d_->guideReader.isReading() && !d_->down;
}

// After shutdown this is false even if a load was cut off and its flag left set.
bool ChannelService::isLoading() const
{
    return d_->loading && !d_->down;
}

bool ChannelService::lastLoadWasSearch() const
{
    return d_->lastLoadWasSearch;
}

bool ChannelService::lastLoadHadGroups() const
{
    return d_->lastLoadHadGroups;
}

void ChannelService::setGuideAndPlayerWanted(bool wanted)
{
    d_->guideAndPlayerWanted = wanted;
}

void ChannelService::setHttpOptions(const platform::HttpOptions& options)
{
    d_->http = options;
}

void ChannelService::shutdown()
{
    if (d_->down)
        return;
    // Set before any worker is stopped, because the handlers for stopped and diypServerFound check
    // it and must do nothing from here on. It also makes a second call, such as the destructor's,
    // return at once.
    d_->down = true;
    // Every worker is told first, so that the waits below overlap.
    d_->listReader.cancel();
    d_->guideReader.stop();
    d_->guidePages.cancelAll();
    d_->logos->cancel();
    if (d_->diypGuide)
        d_->diypGuide->cancel();
    d_->listReader.shutdown();
    d_->guideReader.shutdown();
    d_->guidePages.shutdown();
    if (d_->diypGuide)
        d_->diypGuide->shutdown();
    d_->logos->shutdown();
}

} // namespace channels
