#include "app/sources/ChannelSources.h"

#include "app/guide/GuideWindow.h"
#include "app/startup/AppInfo.h"
#include "app/startup/Application.h"
#include "app/startup/BuiltInAddresses.h"
#include "app/window/MainWindow.h"
#include "app/sources/SourceEditDialog.h"
#include "app/sources/SourcesDialog.h"
#include "app/watching/ActionRegistry.h"
#include "app/watching/LineMenu.h"
#include "app/watching/Watching.h"
#include "app/window/WelcomePanel.h"
#include "channels/ServiceTexts.h"
#include "channels/playback/StatusLine.h"
#include "channels/KeptView.h"
#include "channels/store/ChannelRef.h"
#include "channels/store/GuideCache.h"
#include "channels/store/ListCache.h"
#include "channels/store/StorePaths.h"
#include "grouplist/GroupListBox.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"
#include "platform/web/BrowserView.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QFileInfo>

namespace app {

using channels::store::ChannelRef;
using channels::store::ChannelSource;

namespace {

ChannelSource builtInService()
{
    return {ChannelSource::Kind::Service, builtInServiceBase(), builtInGuideBase(), {}};
}

} // namespace

ChannelSources::Start ChannelSources::startSource(const Options& options, channels::store::Settings& settings)
{
    if (!options.playlist.isEmpty())
        return {{ChannelSource::Kind::Playlist, options.playlist, options.epg, {}}, false};
    if (options.serviceBase != builtInServiceBase() || options.guideBase != builtInGuideBase())
        return {{ChannelSource::Kind::Service, options.serviceBase, options.guideBase, {}}, false};

    QList<ChannelSource> sources = settings.sources();
    if (!options.source.isEmpty()) {
        const ChannelSource given{ChannelSource::Kind::Playlist,
                                  channels::store::normalisedPlaylistAddress(options.source), {}, {}};
        const int known = channels::store::indexOfSource(sources, given.key());
        return {known >= 0 ? sources[known] : given, true};
    }
    const int current = channels::store::indexOfSource(sources, settings.currentSourceKey());
    if (current >= 0)
        return {sources[current], true};
    return {builtInService(), true};
}

StartSettings ChannelSources::startSettings(const ChannelSource& source)
{
    if (source.kind == ChannelSource::Kind::Playlist)
        return {.serviceBase = builtInServiceBase(), .guideBase = builtInGuideBase(),
                .playlistSource = source.address, .guideSource = source.guideAddress,
                .guideShiftHours = source.guideShiftHours};
    return {.serviceBase = source.address,
            .guideBase = source.guideAddress.isEmpty() ? source.address : source.guideAddress};
}

ChannelSources::ChannelSources(MainWindow& window, channels::store::Settings& settings, Start start, bool attended)
    : QObject(&window), window_(window), settings_(settings), history_(channels::store::historyFile()),
      favourites_(channels::store::favouritesFile()), guideChoices_(channels::store::guideChoicesFile()),
      current_(start.source), rememberCurrent_(start.remembered), attended_(attended), resumePending_(attended)
{
    // A script's run (the unattended modes) leaves the person's sources as they were; a person's
    // start source is remembered once it has given a list.
    rememberOnList_ = rememberCurrent_ && attended_;
    bindControls();
    window_.sourceBanner()->setTextFormat(Qt::PlainText);
    watchStores();
    // Every way out (the close button, the window manager, a quit signal) passes here while the
    // window is still whole.
    if (attended_)
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            settings_.setWindowGeometry(window_.saveGeometry());
            saveSettings();
        });

    channels::ChannelService& service = window_.service();
    service.setPinnedGroups([this] { return pinnedGroups(); });
    service.setGuideChoices(guideChoices_.of(current_.key()));
    service.setLineStartTimeout(std::chrono::seconds(settings_.lineStartSeconds()));
    // The line of a channel that played last time plays first; a one-run source leaves no trace.
    service.setLineRecall([this](int32_t handle) {
        const ChannelRef channel = channelOf(handle);
        return rememberCurrent_ && !channel.identity.isEmpty() ? history_.linesOf(current_.key(), channel.identity)
                                                               : channels::store::KnownLines{};
    });
    connect(&service, &channels::ChannelService::linesLearnt, this,
            [this](int32_t handle, const channels::store::KnownLines& lines) {
                const ChannelRef channel = channelOf(handle);
                if (rememberCurrent_ && !channel.identity.isEmpty())
                    history_.learntLines(current_.key(), channel.identity, lines);
            });
    // A person's window starts with the playlist it showed last time, read again behind it.
    if (attended_) {
        service.setListCache(std::make_shared<channels::store::ListCache>(channels::store::listCacheFolder()));
        service.setGuideCache(std::make_shared<channels::store::GuideCache>(channels::store::guideCacheFolder()));
    }
    connect(&service, &channels::ChannelService::channelPlayed, this, &ChannelSources::recordPlayed);
    connect(&service, &channels::ChannelService::channelPlayed, this, [this] {
        played_ = true;
        updateWelcome();
    });
    WelcomePanel* welcome = window_.welcomePanel();
    connect(welcome, &WelcomePanel::addPlaylistChosen, this, &ChannelSources::openPlaylistDialog);
    connect(welcome, &WelcomePanel::sourcesChosen, this, &ChannelSources::openSourcesDialog);
    connect(&service, &channels::ChannelService::listShownEarly, this, &ChannelSources::updateWelcome);
    updateWelcome();
    updateBanner();
    connect(&window_, &MainWindow::channelMenuRequested, this, &ChannelSources::showChannelMenu);
    connect(&service, &channels::ChannelService::listLoadFinished, this, [this] {
        updateWelcome();
        if (rebuilding_)
            restoreAfterRebuild();
        if (waiting_) {
            const ChannelSource next = *std::exchange(waiting_, std::nullopt);
            switchTo(next);
            return;
        }
        // Only a source that gave a list becomes the one the program starts with: a file that is
        // no playlist, or a server that never answers, leaves the last good one in place.
        const channels::ChannelService& loaded = window_.service();
        if (std::exchange(rememberOnList_, false) && loaded.lastLoadHadGroups() && !loaded.lastLoadWasSearch())
            remember(current_);
        if (std::exchange(resumePending_, false))
            resumeLastChannel();
    });
    // The kept list is the source's list until the new one comes: the last channel plays at once.
    connect(&service, &channels::ChannelService::listShownEarly, this, [this] {
        if (!waiting_ && std::exchange(resumePending_, false))
            resumeLastChannel();
    });
}

void ChannelSources::updateWelcome()
{
    // Nothing to play: the service or the playlist gave no channel (a search that matched
    // nothing is not that). Nothing played yet from a playlist: its player area is ours, as the
    // service's start page is the service's.
    const channels::ChannelService& service = window_.service();
    WelcomePanel* welcome = window_.welcomePanel();
    const bool noList = !service.isLoading() && !service.lastLoadHadGroups() && !service.lastLoadWasSearch();
    const bool idle = current_.kind == ChannelSource::Kind::Playlist && !played_;
    if (noList)
        welcome->setHint(welcome::noList);
    else if (idle)
        welcome->setHint(welcome::choose);
    const bool wasShown = welcome->isVisible();
    welcome->setVisible(noList || idle);
    // Shown because the list came to nothing, it is where the keyboard goes on from (unless the
    // person is typing a search): the empty list has nothing to offer.
    if (noList && !wasShown && window_.focusWidget() != static_cast<QWidget*>(window_.编辑框1))
        welcome->addPlaylistButton()->setFocus(Qt::OtherFocusReason);
}

void ChannelSources::updateBanner()
{
    // A playlist's server has no banner for us: ours names the product and the source instead,
    // and the service's own comes back with the service.
    // A store that could not be read has the line for a while, in the service's place too.
    const bool playlist = current_.kind == ChannelSource::Kind::Playlist;
    const bool problem = !storeProblems_.isEmpty();
    QLabel* ours = window_.sourceBanner();
    ours->setText(problem ? storeProblems_.join(QStringLiteral("；"))
                          : QStringLiteral("%1 · %2").arg(programName, current_.displayName()));
    ours->setVisible(playlist || problem);
    if (playlist || problem)
        window_.超文本浏览框1->hide();
    else if (!window_.超文本浏览框1->address().isEmpty())
        window_.超文本浏览框1->show();
}

void ChannelSources::watchStores()
{
    if (!settings_.setAsideAs().isEmpty())
        sayStoreProblem(settings_.sourcesSalvaged()
                            ? QStringLiteral("设置文件已损坏，已另存为 %1；已保留频道来源，其余使用默认设置")
                                  .arg(QFileInfo(settings_.setAsideAs()).fileName())
                            : QStringLiteral("设置文件已损坏，已另存为 %1；已使用默认设置")
                                  .arg(QFileInfo(settings_.setAsideAs()).fileName()));
    const auto handler = [this](const QString& what) {
        return [this, what](const channels::store::ReadProblem& problem) {
            using Kind = channels::store::ReadProblem::Kind;
            QString words;
            switch (problem.kind) {
            case Kind::Unreadable:
                words = QStringLiteral("无法读取%1文件 %2，%1暂不显示").arg(what, problem.path);
                break;
            case Kind::SetAside:
                words = QStringLiteral("%1文件已损坏，已另存为 %2").arg(what, QFileInfo(problem.setAsideAs).fileName());
                break;
            case Kind::Damaged:
                words = QStringLiteral("%1文件 %2 已损坏，%1暂不显示").arg(what, problem.path);
                break;
            }
            // What was watched is written behind: its reads and writes may come from its worker.
            QMetaObject::invokeMethod(this, [this, words] { sayStoreProblem(words); }, Qt::AutoConnection);
        };
    };
    favourites_.setProblemHandler(handler(QStringLiteral("收藏")));
    guideChoices_.setProblemHandler(handler(QStringLiteral("节目单频道")));
    guideChoices_.setWriteProblemHandler([this](const QString& error) {
        QMetaObject::invokeMethod(this, [this, error] {
            window_.service().statusLine().notice(QStringLiteral("无法保存节目单频道：") + error);
        }, Qt::QueuedConnection);
    });
    history_.setProblemHandler(handler(QStringLiteral("观看记录")));
    history_.setWriteProblemHandler([this](const QString& error) {
        QMetaObject::invokeMethod(this, [this, error] {
            window_.service().statusLine().notice(QStringLiteral("无法保存观看记录：") + error);
        }, Qt::QueuedConnection);
    });
    favourites_.setWriteProblemHandler([this](const QString& error) {
        QMetaObject::invokeMethod(this, [this, error] {
            const QString words = QStringLiteral("无法保存收藏：") + error;
            // A list still being laid out for the change would say it was made once it stands.
            if (rebuilding_)
                rebuilding_->status = words;
            window_.service().statusLine().notice(words);
        }, Qt::QueuedConnection);
    });
    storeProblemTimer_.setSingleShot(true);
    storeProblemTimer_.setInterval(storeProblemShownMs);
    connect(&storeProblemTimer_, &QTimer::timeout, this, [this] {
        storeProblems_.clear();
        updateBanner();
    });
}

void ChannelSources::sayStoreProblem(const QString& words)
{
    // A file that stays unreadable is met at every read: it is said once a run.
    if (saidStoreProblems_.contains(words))
        return;
    saidStoreProblems_.insert(words);
    storeProblems_.append(words);
    storeProblemTimer_.start();
    updateBanner();
}

void ChannelSources::bindControls()
{
    // The list button keeps its click (reload); its menu, by right click, the Menu key or
    // Shift+F10, chooses the source.
    platform::PictureButton* listButton = window_.标题栏按钮_返回;
    listButton->setContextMenuPolicy(Qt::DefaultContextMenu);
    listButton->installEventFilter(this);
    listButton->setToolTip(QStringLiteral("重新载入节目列表（右键：频道来源）"));
    ActionRegistry& actions = window_.actions();
    actions.handle(KeyAction::SourcesMenu, this,
                   [this, listButton] { showSourcesMenu(listButton->mapToGlobal(listButton->rect().bottomLeft())); });
    actions.handle(KeyAction::OpenPlaylist, this, &ChannelSources::openPlaylistDialog);
    handleProgrammeGuide(window_);
    actions.handle(KeyAction::ToggleFavourite, this, [this] {
        grouplist::ItemInfo selected;
        if (window_.state().channelList.getSelectedItemInfo(selected))
            toggleFavourite(selected.handle);   // nothing for a group row
    });
}

void ChannelSources::restoreWindowPlace()
{
    // restoreGeometry keeps the window on a screen that is still there, and its maximised state.
    const QByteArray place = settings_.windowGeometry();
    if (!place.isEmpty())
        window_.restoreGeometry(place);
}

bool ChannelSources::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the list button alone. The window is not read here: the button's last events come
    // while the window is being taken down around it.
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType()) {
        showSourcesMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ChannelSources::showSourcesMenu(const QPoint& globalPos)
{
    QMenu menu(&window_);
    menu.setObjectName(QStringLiteral("sourcesMenu"));
    menu.setAccessibleName(QStringLiteral("频道来源"));
    connect(window_.actions().addItem(menu, KeyAction::OpenPlaylist, QStringLiteral("打开播放列表(&O)…")),
            &QAction::triggered, this, &ChannelSources::openPlaylistDialog);
    menu.addAction(QStringLiteral("频道来源(&S)…"), this, &ChannelSources::openSourcesDialog);
    connect(window_.actions().addItem(menu, KeyAction::ProgrammeGuide, QStringLiteral("节目指南(&G)")), &QAction::triggered,
            window_.actions().action(KeyAction::ProgrammeGuide), &QAction::trigger);
    const QList<ChannelSource> sources = settings_.sources();
    if (!sources.isEmpty())
        menu.addSection(QStringLiteral("切换来源"));
    auto* group = new QActionGroup(&menu);
    for (const ChannelSource& source : sources) {
        const bool service = source.kind == ChannelSource::Kind::Service && source.title.isEmpty();
        // A menu takes "&" for a mnemonic: a name's own "&" is doubled to show as itself.
        const QString name = service ? QStringLiteral("频道服务：") + source.address : source.displayName();
        QAction* action = menu.addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(source.key() == current_.key());
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, source] { open(source); });
    }
    menu.exec(globalPos);
}

void ChannelSources::openSourcesDialog()
{
    SourcesDialog dialog(settings_.sources(), current_.key(), &window_);
    dialog.exec();
    settings_.setSources(dialog.sources());
    saveSettings();
    const int chosen = channels::store::indexOfSource(dialog.sources(), dialog.chosenKey());
    if (chosen >= 0)
        open(dialog.sources()[chosen]);
}

void ChannelSources::openPlaylistDialog()
{
    SourceEditDialog editor({ChannelSource::Kind::Playlist, {}, {}, {}}, &window_);
    editor.setWindowTitle(QStringLiteral("打开播放列表"));
    if (editor.exec() == QDialog::Accepted)
        open(editor.source());
}

void ChannelSources::openHandedOver(const QString& given)
{
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
    if (given.isEmpty())
        return;
    ChannelSource source{ChannelSource::Kind::Playlist, channels::store::normalisedPlaylistAddress(given), {}, {}};
    const QList<ChannelSource> sources = settings_.sources();
    const int known = channels::store::indexOfSource(sources, source.key());
    open(known >= 0 ? sources[known] : source);
}

void ChannelSources::open(const ChannelSource& source)
{
    rememberCurrent_ = true;
    rememberOnList_ = true;
    if (window_.service().isLoading()) {
        waiting_ = source;   // the running load finishes first; then this source loads
        return;
    }
    switchTo(source);
}

void ChannelSources::switchTo(const ChannelSource& source)
{
    current_ = source;
    updateBanner();
    // Nothing of the source left behind stays in the player (its channel, its error page): the
    // player goes blank and black under our panel, and the service's start page stands in its
    // player area until a channel plays.
    played_ = false;
    platform::BrowserView* player = window_.超文本浏览框2;
    player->stopStream();
    player->setAddress(source.kind == ChannelSource::Kind::Service ? source.address + channels::texts::startPagePath
                                                                   : QStringLiteral("about:blank"));
    updateWelcome();
    const StartSettings start = startSettings(source);
    window_.service().setGuideChoices(guideChoices_.of(source.key()));
    window_.service().useSource(start.serviceBase, start.guideBase, start.playlistSource, start.guideSource,
                                start.guideShiftHours);
}

void ChannelSources::remember(const ChannelSource& source)
{
    QList<ChannelSource> sources = settings_.sources();
    // The first source remembered being a playlist, the built-in service is kept beside it, so
    // that it stays within reach; removed later from the dialog, it stays removed.
    if (sources.isEmpty() && source.key() != builtInService().key())
        sources.append(builtInService());
    const int known = channels::store::indexOfSource(sources, source.key());
    if (known >= 0)
        sources[known] = source;
    else
        sources.append(source);
    if (sources == settings_.sources() && settings_.currentSourceKey() == source.key())
        return;   // as it was: a start does not rewrite the file
    settings_.setSources(sources);
    settings_.setCurrentSourceKey(source.key());
    saveSettings();
}

void ChannelSources::saveSettings()
{
    QString error;
    if (!settings_.save(&error))
        window_.service().statusLine().notice(QStringLiteral("无法保存设置：") + error);
}

void ChannelSources::recordPlayed(int32_t handle)
{
    if (!rememberCurrent_)
        return;   // a one-run source leaves no trace
    const ChannelRef played = channelOf(handle);
    if (played.identity.isEmpty())
        return;
    QString error;
    if (!history_.played(current_.key(), played, &error)) {
        window_.service().statusLine().notice(QStringLiteral("无法保存观看记录：") + error);
        return;
    }
    // 最近观看 follows at once; the first play on a source brings it with the next load.
    window_.service().refreshPinnedGroup(channels::recentGroupName);
}

int32_t ChannelSources::findChannel(const ChannelRef& channel) const
{
    const grouplist::GroupListBox& list = window_.state().channelList;
    const QString id = channels::store::idOfIdentity(channel.identity);
    if (!id.isEmpty())
        return list.findItemByNumber(id);
    const int32_t byAddress = list.findItemByRemark(channel.address);
    grouplist::ItemInfo item;
    if (byAddress > 0 && list.getItemInfo(byAddress, item) && item.name == channel.name)
        return byAddress;
    return 0;
}

void ChannelSources::resumeLastChannel()
{
    if (!rememberCurrent_ || !settings_.resumeLastChannel() || !window_.service().lastLoadHadGroups())
        return;
    const std::optional<ChannelRef> last = history_.last(current_.key());
    if (!last)
        return;
    const int32_t handle = findChannel(*last);
    grouplist::ItemInfo item;
    grouplist::GroupListBox& list = window_.state().channelList;
    if (handle <= 0 || !list.getItemInfo(handle, item))
        return;
    list.expandGroup(item.groupHandle);
    channels::selectAndShow(list, handle);
    window_.service().playChannel(handle, 0, 0);
}

} // namespace app

namespace app {

ChannelRef ChannelSources::channelOf(int32_t handle) const
{
    // A group row is no channel: it has no group of its own.
    grouplist::ItemInfo item;
    if (!window_.state().channelList.getItemInfo(handle, item) || item.groupHandle <= 0)
        return {};
    // The row's signature is its channel's group, also for a copy under a group of the person's.
    const QString identity = current_.kind == ChannelSource::Kind::Playlist
                                 ? channels::store::playlistIdentity(item.number, item.name, item.signature)
                                 : channels::store::channelIdentity(item.number, item.name, item.remark);
    return {identity, item.name, item.signature, item.remark};
}

QList<channels::PinnedGroup> ChannelSources::pinnedGroups() const
{
    QList<channels::PinnedGroup> groups;
    groups.append({channels::favouritesGroupName, favourites_.of(current_.key())});
    if (rememberCurrent_)
        groups.append({channels::recentGroupName, history_.of(current_.key())});
    return groups;
}

void ChannelSources::toggleFavourite(int32_t handle)
{
    const ChannelRef channel = channelOf(handle);
    if (channel.identity.isEmpty())
        return;
    QString error;
    const std::optional<bool> now = favourites_.toggle(current_.key(), channel, &error);
    if (!now) {
        window_.service().statusLine().notice(QStringLiteral("无法保存收藏：") + error);
        return;
    }
    // What the person sees stays: the open groups, and the row they acted on.
    grouplist::GroupListBox& list = window_.state().channelList;
    Kept kept{channels::captureView(list), {}};
    grouplist::ItemInfo item;
    if (list.getItemInfo(handle, item)) {
        kept.view.selectedGroup = list.getGroupName(item.groupHandle);
        kept.view.selectedCode = item.number;
        kept.view.selectedName = item.name;
        kept.view.selectedAddress = item.remark;
    }
    kept.status = (*now ? QStringLiteral("已加入收藏：") : QStringLiteral("已取消收藏：")) + channel.name;
    if (window_.service().rebuildList())
        rebuilding_ = kept;
    window_.service().statusLine().notice(kept.status);
}

void ChannelSources::restoreAfterRebuild()
{
    const Kept kept = *std::exchange(rebuilding_, std::nullopt);
    window_.service().statusLine().notice(kept.status);
    // The same channel in the same group if it is still there (unmarked, it left 我的收藏),
    // else its first row.
    channels::restoreView(window_.state().channelList, kept.view);
}

void ChannelSources::showChannelMenu(int32_t handle, const QPoint& globalPos)
{
    const ChannelRef channel = channelOf(handle);
    if (channel.identity.isEmpty())
        return;
    const bool favourite = favourites_.contains(current_.key(), channel.identity);
    QMenu menu(&window_);
    menu.setObjectName(QStringLiteral("channelMenu"));
    menu.setAccessibleName(channel.name);
    channels::ChannelService& service = window_.service();
    QAction* play = menu.addAction(QStringLiteral("播放(&P)"), this, [&service, handle] { service.playChannel(handle, 0, 0); });
    menu.setDefaultAction(play);
    connect(window_.actions().addItem(menu, KeyAction::ToggleFavourite,
                                      favourite ? QStringLiteral("取消收藏(&F)") : QStringLiteral("加入收藏(&F)")),
            &QAction::triggered, this, [this, handle] { toggleFavourite(handle); });
    if (current_.kind == ChannelSource::Kind::Playlist)
        menu.addAction(QStringLiteral("复制频道地址(&C)"), this,
                       [address = channel.address] { QGuiApplication::clipboard()->setText(address); });
    menu.addAction(QStringLiteral("节目预告(&G)"), this, [this, handle] {
        window_.state().channelList.selectItem(handle);
        window_.service().showGuideTip(handle, -1, -1);
    });
    menu.addAction(QStringLiteral("节目单(&L)…"), this, [this, handle] { window_.watching().openProgrammeList(handle); });
    if (current_.kind == ChannelSource::Kind::Playlist)
        menu.addAction(QStringLiteral("选择节目单频道(&E)…"), this, [this, handle] { chooseGuideChannel(handle); });
    addLineMenu(menu, service, handle);
    menu.exec(globalPos);
}

} // namespace app
