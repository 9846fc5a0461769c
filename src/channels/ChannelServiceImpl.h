#pragma once
// The channel service's inner state, shared by the files that implement its parts.

#include "channels/service/ChannelListParser.h"
#include "platform/web/BrowserView.h"
#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/guides/PlaylistGuideReader.h"
#include "channels/playlist/PlaylistChannels.h"
#include "channels/ChannelService.h"
#include "channels/ChannelFilter.h"
#include "channels/ChannelModelFeed.h"
#include "channels/model/ChannelModel.h"
#include "channels/PinnedGroups.h"
#include "channels/playback/PlaybackController.h"
#include "channels/playback/StatusLine.h"
#include "channels/store/GuideCache.h"
#include "channels/store/ListCache.h"
#include "platform/windows/UiThread.h"
#include "platform/net/Http.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QObject;

namespace channels {

struct ChannelService::Impl {
    Impl(ChannelService* owner, AppState& state, ChannelControls controls);

    // UI thread helpers; each does nothing when its control is gone.
    QWidget* dialogParent() const;
    // The status line of the channel played last, as the player reports on it.
    StatusLine status;             // what the status label shows, and what may replace it
    PlaybackController playback;   // the channel played last and what its stream does
    ChannelService::LineRecall lineRecall;
    bool guideAndPlayerWanted = true;   // false in a run that only saves the list
    // Plays line `line` of the playlist channel behind handle (its first when it has no such line).
    void playLine(int32_t handle, const QString& name, size_t line);
    // The person's memory of a channel's lines by address, as line numbers of this list, and back.
    LineMemory lineMemoryOf(int32_t handle) const;
    store::KnownLines knownLines(int32_t handle, const LineMemory& memory) const;
    void setLoadControlsEnabled(bool enabled) const;
    static void setTag(QObject* control, const QString& value);
    static QString tag(const QObject* control);
    bool bannerShown() const;

    // Channel list loading (ChannelListLoader.cpp).
    struct ListRequest {
        QString url, base;                         // the service's list
        QString playlistSource;                    // else the playlist,
        std::optional<QString> keyword;            // filtered by this keyword
        std::shared_ptr<const Playlist> playlist;  // as the last load read it
        QList<PinnedGroup> pinned;                 // the person's groups (not for a search)
        bool search = false;                       // a search: its result is not the list
        // A rebuild: the list to lay out again; nothing is read.
        std::shared_ptr<const std::vector<ChannelListEntry>> again;
        // The playlist's last list kept on disk: shown at once while the source is read when
        // the list on screen is not this source's (showCached), and kept when it cannot be read.
        std::shared_ptr<const store::ListCache> cache;
        bool showCached = false;
        bool listed = false;   // the list on screen is this source's, as last read
    };
    struct ListFill;
    void startLoader(bool rebuild = false);
    void loadChannelList(const ListRequest& request, const platform::HttpOptions& options);
    void fillList(const std::shared_ptr<ListFill>& fill);
    QList<PinnedGroup> currentPinnedGroups() const;
    std::vector<ChannelListEntry> serviceEntries(const QString& url, const QString& base,
                                                 const platform::HttpOptions& options, ListFill& fill);
    std::vector<ChannelListEntry> searchPlaylistEntries(const ListRequest& request);
    void loadPlaylist(const ListRequest& request, const platform::HttpOptions& options);
    void handOver(const ListRequest& request, const std::shared_ptr<ListFill>& fill);
    // Indexed::No: rows laid out outside a load, which the typed filter's index (built with the
    // load) does not know; it finds them after the next load.
    enum class Indexed { Yes, No };
    size_t applyEntries(const std::vector<ChannelListEntry>& entries, size_t from,
                        grouplist::ItemHandle& group, QString& sentinel, Indexed indexed = Indexed::Yes);
    void filterAgain();
    bool askRetry(const ListFill& fill) const;
    void showInterimList(const ListFill& fill);
    QString loadEndWords(const ListFill& fill) const;
    bool offersRetry(const ListFill& fill) const;
    void finishLoad(bool retry, bool rebuild, const std::optional<QString>& words, bool keepSearchBox = false);
    void returnFocusToList(bool keepSearchBox = false) const;

    // The playlist's XMLTV guide, read after each playlist load (GuideTips.cpp).
    void startPlaylistGuide();
    void stopPlaylistGuide();
    QString playlistTipBody(const GuideChannel& channel) const;

    // Programme guide (GuideTips.cpp).
    // The tip points at `at` (screen coordinates), else at the pointer. A playlist channel's
    // tip is found by the channel itself when the click names one.
    void startGuide(const QString& code, const QString& name, std::optional<QPoint> at = {},
                    const PlaylistChannel* channel = nullptr);
    void fetchGuide(const QByteArray& url, const platform::HttpOptions& options, const QString& name,
                    quint64 ticket, std::optional<QPoint> at);
    void showTip(quint64 ticket, const QString& html, std::optional<QPoint> at);
    // A channel starts playing: its tip ("双击播放") has done its job, and the answers still on
    // their way for earlier clicks show none.
    void closeTip(int32_t played);
    // The release that ends a double click on the channel just played is no click of its own.
    bool endsDoubleClick(int32_t handle) const;

    ChannelService* q;
    AppState& app;
    ChannelControls controls;
    platform::HttpOptions http;
    const QImage avatar;

    platform::UiGate gate;
    std::atomic<bool> cancel{false};
    bool down = false;

    bool loading = false;
    QString searchKeyword;                    // of the last search started
    bool restoringWholeList = false;          // a search's result gives way to the whole list
    bool searchBoxChosenDuringLoad = false;   // the person went into the box while a load ran
    bool lastLoadHadGroups = true;
    bool lastLoadWasSearch = false;
    std::thread loader;
    ChannelService::PinnedGroupsProvider pinnedGroups;
    // The list the last plain load read, without the person's groups: a rebuild lays it out again.
    std::shared_ptr<const std::vector<ChannelListEntry>> lastEntries;
    // Playlists: the last lists read, kept on disk (none in the unattended runs), and the source
    // whose list (as read, not a search) is on screen.
    std::shared_ptr<const store::ListCache> listCache;
    std::shared_ptr<const store::GuideCache> guideCache;
    QString listedSource;
    std::shared_ptr<ListFill> interimFill;   // a kept list being laid out while its source is read
    // The list as the person types (ChannelFilter.h): its index comes with each load.
    ChannelFilter filter;
    // The channels of the list (model/ChannelModel.h), rebuilt from it when next asked after a
    // layout changes it, and narrowed after a search. Only the list's writers below mark it.
    ChannelModel model;
    ChannelModelFeed feed;   // what the loader laid out, for the model
    bool modelStale = true;
    bool shownStale = false;
    void listChanged() { modelStale = true; }
    void shownChanged() { shownStale = true; }

    // Playlist mode: the playlist of the last load (searches filter it), the keyword of the
    // running search, the logos of the rows on screen.
    // Lists of 400,000 channels run to about 70 MB; a source larger than this is refused before
    // it is read, so that a stray file or an endless answer cannot fill the memory.
    static constexpr qint64 playlistMaxBytes = 128 * 1024 * 1024;
    std::shared_ptr<const Playlist> playlist;
    PlaylistChannels playlistChannels;       // the channel of each item of the list
    std::optional<QString> playlistKeyword;
    std::unique_ptr<PlaylistLogos> logos;
    PlaylistGuideReader guideReader;

    // A few guide downloads at once, however fast the clicks come; further clicks wait their turn.
    static constexpr int maxGuideDownloads = 4;
    QThreadPool guideDownloads;
    quint64 tipsRequested = 0;   // one ticket per click, so that a slow answer to an
    quint64 lastTipShown = 0;    // earlier click never covers the tip of a later one
    quint64 tipsClosedAt = 0;    // tickets up to here came before a channel played
    int32_t lastPlayed = 0;
    QElapsedTimer sinceLastPlayed;
};

} // namespace channels
