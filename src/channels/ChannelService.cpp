#include "channels/ChannelService.h"

#include "channels/AvatarLogo.h"
#include "channels/ChannelServiceImpl.h"
#include "channels/KeptView.h"
#include "channels/ServiceTexts.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/MessageBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

namespace channels {

ChannelService::Impl::Impl(ChannelService* owner, AppState& state, ChannelControls c)
    : playback(status), q(owner), app(state), controls(std::move(c)), avatar(avatarLogoImage()),
      logos(std::make_unique<PlaylistLogos>(
          state.channelList,
          [this](grouplist::ItemHandle item) {
              const PlaylistChannel* channel = playlistChannels.find(item);
              return channel ? channel->logo : QString();
          },
          owner))
{
    guideDownloads.setMaxThreadCount(maxGuideDownloads);
    // The label shows outside text (channel names, a server's reasons): never as markup.
    if (controls.status) {
        controls.status->setTextFormat(Qt::PlainText);
        QObject::connect(&status, &StatusLine::changed, controls.status.data(), &QLabel::setText);
    }
    if (controls.player)
        QObject::connect(controls.player, &platform::BrowserView::streamStateChanged, owner,
                         [this](const platform::StreamState& state) { playback.streamChanged(state); });
    QObject::connect(&guideReader, &PlaylistGuideReader::progress, owner,
                     [this](int guide, int guides, qint64 done, qint64 total) {
                         status.guideProgress(texts::guideProgress(done, total, guide, guides));
                     });
    QObject::connect(&guideReader, &PlaylistGuideReader::stopped, owner, [this] { status.guideEnded(); });
    QObject::connect(&guideReader, &PlaylistGuideReader::finished, owner, [this] {
        status.guideEnded();
        // Announced after this step, so that a receiver may shut the service down.
        QTimer::singleShot(0, q, [service = q] { emit service->guideLoadFinished(); });
    });
    QObject::connect(&playback, &PlaybackController::lineWanted, owner, [this](size_t line) {
        if (const auto& playing = playback.playing())
            playLine(playing->handle, playing->name, line);
    });
    QObject::connect(&playback, &PlaybackController::allLinesFailed, owner, [this] {
        if (controls.player)
            controls.player->stopStream();
    });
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
    if (!controls.player)
        return;
    if (!entry) {
        grouplist::ItemInfo channel;
        if (app.channelList.getItemInfo(handle, channel))
            controls.player->playStream(channel.remark, name);
        return;
    }
    const ChannelLine chosen = entry->line(line < entry->lineCount() ? line : 0);
    controls.player->playStream(chosen.address, name, chosen.headers);
}

LineMemory ChannelService::Impl::lineMemoryOf(int32_t handle) const
{
    const PlaylistChannel* entry = playlistChannels.find(handle);
    if (!entry || entry->lineCount() < 2 || !lineRecall)
        return {};
    const store::KnownLines known = lineRecall(handle);
    LineMemory memory;
    for (size_t i = 0; i < entry->lineCount(); ++i) {
        const QString address = entry->line(i).address;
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
    if (memory.worked && *memory.worked < entry->lineCount())
        known.worked = entry->line(*memory.worked).address;
    for (size_t line : memory.failed)
        if (line < entry->lineCount())
            known.failed << entry->line(line).address;
    return known;
}

QWidget* ChannelService::Impl::dialogParent() const
{
    return controls.listHost ? controls.listHost->window() : nullptr;
}

void ChannelService::Impl::setLoadControlsEnabled(bool enabled) const
{
    // While a load runs, Qt hands the focus on by itself (from the list host it disables, and to
    // the first control that takes it when the window is activated); the search box would take
    // that for the person and drop its keyword. So the box takes the focus only from a click
    // meanwhile, and the list's focus waits on the window itself until the load ends.
    if (controls.searchBox)
        controls.searchBox->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::ClickFocus);
    if (!enabled && controls.listHost) {
        QWidget* window = controls.listHost->window();
        QWidget* focus = window->focusWidget();
        if (focus && (focus == controls.listHost || controls.listHost->isAncestorOf(focus)))
            window->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* control : {static_cast<QWidget*>(controls.listButton.data()),
                             static_cast<QWidget*>(controls.searchButton.data()), controls.listHost.data()}) {
        if (control)
            control->setEnabled(enabled);
    }
}

void ChannelService::Impl::setTag(QObject* control, const QString& value)
{
    if (control)
        control->setProperty("tag", value);
}

QString ChannelService::Impl::tag(const QObject* control)
{
    return control ? control->property("tag").toString() : QString();
}

bool ChannelService::Impl::bannerShown() const
{
    const platform::BrowserView* banner = controls.banner;
    if (!banner)
        return true;
    // Shown once its first page has loaded; whether the window itself is on screen yet does
    // not matter.
    return banner->parentWidget() ? banner->isVisibleTo(banner->parentWidget()) : banner->isVisible();
}

ChannelService::ChannelService(AppState& app, ChannelControls controls, QObject* parent)
    : QObject(parent), d_(new Impl(this, app, std::move(controls)))
{
}

ChannelService::~ChannelService()
{
    shutdown();
    delete d_;
}

void ChannelService::startListLoad()
{
    if (d_->down || d_->loading)
        return;
    d_->app.listUrl = d_->app.playlistSource.isEmpty() ? d_->app.serviceBase + texts::listPath
                                                       : d_->app.playlistSource;
    d_->playlistKeyword.reset();
    d_->stopPlaylistGuide();   // the playlist may change: its guide is read again after the load
    d_->status.loadStarted(texts::loadingList);
    Impl::setTag(d_->controls.searchButton, texts::no);
    d_->startLoader();
}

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

void ChannelService::setPinnedGroups(PinnedGroupsProvider provider)
{
    d_->pinnedGroups = std::move(provider);
}

bool ChannelService::rebuildList()
{
    if (d_->down || d_->loading || !d_->lastEntries || d_->lastEntries->empty()
        || Impl::tag(d_->controls.searchButton) == texts::yes || d_->playlistKeyword)
        return false;
    d_->startLoader(/*rebuild=*/true);
    return true;
}

bool ChannelService::refreshPinnedGroup(const QString& name)
{
    Impl& d = *d_;
    const bool filtered = d.controls.searchBox && !d.controls.searchBox->text().isEmpty()
        && d.controls.searchBox->text() != texts::searchHint;
    if (d.down || d.loading || !d.lastEntries || filtered || Impl::tag(d.controls.searchButton) == texts::yes
        || d.playlistKeyword)
        return false;
    grouplist::GroupListBox& list = d.app.channelList;
    grouplist::ItemHandle group = list.findGroupByName(name);
    if (group <= 0)
        return false;
    QList<PinnedGroup> wanted;
    for (const PinnedGroup& pinned : d.currentPinnedGroups())
        if (pinned.name == name)
            wanted.append(pinned);
    const std::vector<ChannelListEntry> rows = pinnedEntries(*d.lastEntries, wanted);
    const KeptView view = captureView(list);
    list.clearItems(group);
    d.feed.groupCleared(group);
    d.listChanged();
    // The group's own line comes first in rows: its channels follow it.
    QString sentinel = Impl::tag(d.controls.listHost);
    for (size_t next = rows.empty() ? 0 : 1; next < rows.size();)
        next = d.applyEntries(rows, next, group, sentinel, Impl::Indexed::No);
    restoreView(list, view);
    list.redraw();
    return true;
}

void ChannelService::startSearch()
{
    if (d_->down || d_->loading || !d_->controls.searchBox)
        return;
    const QString keyword = d_->controls.searchBox->text();
    if (keyword.isEmpty() || keyword == texts::searchHint) {
        platform::showMessage(d_->dialogParent(),
                              {texts::emptyKeywordText, texts::emptyKeywordTitle, platform::MessageButtons::Ok,
                               platform::MessageIcon::None, platform::MessageAnswer::Ok});
        return;
    }
    if (d_->app.playlistSource.isEmpty()) {
        d_->app.listUrl = d_->app.serviceBase + texts::searchPath + keyword;
        d_->playlistKeyword.reset();
    } else {
        d_->app.listUrl = d_->app.playlistSource;
        d_->playlistKeyword = keyword;
    }
    d_->searchKeyword = keyword;
    d_->status.loadStarted(texts::searching(keyword));
    Impl::setTag(d_->controls.searchButton, texts::yes);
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
        Impl::setTag(d_->controls.searchButton, texts::no);
        d_->playlistKeyword.reset();
        d_->restoringWholeList = true;
        d_->startLoader(/*rebuild=*/true);
        return;
    }
    d_->filter.apply(keyword, d_->app.channelList);
    d_->shownChanged();
}

bool ChannelService::clearSearchBox()
{
    QLineEdit* box = d_->controls.searchBox;
    if (!box || box->text().isEmpty() || box->text() == texts::searchHint)
        return false;
    box->clear();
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

void ChannelService::play(int32_t handle, std::optional<size_t> line)
{
    if (d_->down)
        return;
    grouplist::ItemInfo channel;
    if (!d_->app.channelList.getItemInfo(handle, channel))
        return;
    d_->closeTip(handle);
    if (!d_->app.playlistSource.isEmpty()) {
        const PlaylistChannel* entry = d_->playlistChannels.find(handle);
        LineMemory memory = d_->lineMemoryOf(handle);
        if (line)
            memory.worked = *line;   // the person's choice comes first
        const size_t first = d_->playback.started(handle, channel.name, entry ? entry->lineCount() : 1, memory);
        d_->playLine(handle, channel.name, first);
        emit channelPlayed(handle);
        return;
    }
    // The page's path reaches the service as GBK bytes, like every other request of ours; the
    // browser would send the UTF-8 of the text.
    if (d_->controls.player) {
        const QString& base = d_->app.serviceBase;
        const QByteArray line = platform::requestLine(base + channel.remark, base, platform::AddressCharset::Gbk);
        d_->controls.player->setAddress(QString::fromLatin1(line));
    }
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
    rules.startTimeout = std::clamp(timeout, LineRules::shortestStart, LineRules::longestStart);
    d_->playback.setLineRules(rules);
}

void ChannelService::showGuideTip(int32_t handle, int32_t x, int32_t y)
{
    if (d_->down || d_->endsDoubleClick(handle) || !d_->app.channelList.getItemInfo(handle, d_->app.currentItem))
        return;
    // From the keyboard (no pointer position) the tip points at the channel's row.
    std::optional<QPoint> at;
    const platform::ListBox* list = d_->app.channelList.listWindow();
    const grouplist::ControlState* state = d_->app.channelList.state();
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
    if (reason == Qt::PopupFocusReason || !d_->controls.searchBox)
        return;
    d_->searchBoxChosenDuringLoad = d_->loading;
    d_->controls.searchBox->setText(QString());
}

void ChannelService::searchBoxFocusOut(Qt::FocusReason reason)
{
    if (reason == Qt::PopupFocusReason)
        return;
    d_->searchBoxChosenDuringLoad = false;
    if (d_->controls.searchBox && d_->controls.searchBox->text().isEmpty())
        d_->controls.searchBox->setText(texts::searchHint);
}

StatusLine& ChannelService::statusLine()
{
    return d_->status;
}

bool ChannelService::isGuideLoading() const
{
    return d_->guideReader.isReading() && !d_->down;
}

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
    d_->down = true;
    d_->cancel = true;
    d_->gate.close();
    if (d_->loader.joinable())
        d_->loader.join();
    d_->guideReader.shutdown();
    d_->guideDownloads.clear();
    d_->guideDownloads.waitForDone();
    d_->logos->shutdown();
}

} // namespace channels
