#pragma once
// The channel service's inner state, shared by the files that implement its parts.

#include "channels/service/ChannelListParser.h"
#include "platform/web/BrowserView.h"
#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/xmltv/XmltvGuideLoader.h"
#include "channels/playlist/PlaylistChannels.h"
#include "channels/ChannelService.h"
#include "channels/PinnedGroups.h"
#include "platform/UiThread.h"
#include "platform/Http.h"

#include <QByteArray>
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
    void setStatus(const QString& text) const;
    // The status line of the channel played last, as the player reports on it.
    void showPlayback(const QString& text);
    void followStream(const platform::StreamState& state);
    QString playingName;      // the channel played last
    QString playbackStatus;   // what the line said of it last; another text there is left alone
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
    };
    struct ListFill;
    void startLoader(bool rebuild = false);
    void loadChannelList(const ListRequest& request, const platform::HttpOptions& options);
    void fillList(const std::shared_ptr<ListFill>& fill);
    QList<PinnedGroup> currentPinnedGroups() const;
    std::vector<ChannelListEntry> serviceEntries(const QString& url, const QString& base,
                                                 const platform::HttpOptions& options);
    std::vector<ChannelListEntry> playlistEntriesFor(const ListRequest& request, const platform::HttpOptions& options,
                                                     std::shared_ptr<const Playlist>& read);
    size_t applyEntries(const std::vector<ChannelListEntry>& entries, size_t from,
                        grouplist::ItemHandle& group, QString& sentinel);
    bool askRetry() const;
    void finishLoad(bool retry, bool rebuild = false);
    void returnFocusToList() const;

    // The playlist's XMLTV guide (PlaylistGuideLoader.cpp): read after each playlist load on a
    // worker of its own that never waits for the UI thread, so that stopping it never waits
    // for more than the read in hand.
    void startPlaylistGuide();
    void stopPlaylistGuide();
    void showGuideProgress(quint64 generation, qint64 done, qint64 total);
    void finishPlaylistGuide(quint64 generation, const LoadedGuide& loaded);
    QString playlistTipBody(const GuideChannel& channel) const;

    // Programme guide (GuideTips.cpp).
    // The tip points at `at` (screen coordinates), else at the pointer. A playlist channel's
    // tip is found by the channel itself when the click names one.
    void startGuide(const QString& code, const QString& name, std::optional<QPoint> at = {},
                    const PlaylistChannel* channel = nullptr);
    void fetchGuide(const QByteArray& url, const platform::HttpOptions& options, const QString& name,
                    quint64 ticket, std::optional<QPoint> at);
    void showTip(quint64 ticket, const QString& html, std::optional<QPoint> at);

    ChannelService* q;
    AppState& app;
    ChannelControls controls;
    platform::HttpOptions http;
    const QImage avatar;

    platform::UiGate gate;
    std::atomic<bool> cancel{false};
    bool down = false;

    bool loading = false;
    bool searchBoxChosenDuringLoad = false;   // the person went into the box while a load ran
    bool lastLoadHadGroups = true;
    std::thread loader;
    ChannelService::PinnedGroupsProvider pinnedGroups;
    // The list the last plain load read, without the person's groups: a rebuild lays it out again.
    std::shared_ptr<const std::vector<ChannelListEntry>> lastEntries;

    // Playlist mode: the playlist of the last load (searches filter it), the keyword of the
    // running search, the logos of the rows on screen.
    static constexpr qint64 playlistMaxBytes = 256 * 1024 * 1024;
    std::shared_ptr<const Playlist> playlist;
    PlaylistChannels playlistChannels;       // the channel of each item of the list
    std::optional<QString> playlistKeyword;
    std::unique_ptr<PlaylistLogos> logos;
    std::thread guideLoader;
    std::atomic<bool> guideCancel{false};
    quint64 guideGeneration = 0;             // of the guide load whose news is awaited
    bool guideLoading = false;
    std::shared_ptr<const XmltvGuide> playlistGuide;
    QString statusBeforeGuide, guideProgressShown;

    // A few guide downloads at once, however fast the clicks come; further clicks wait their turn.
    static constexpr int maxGuideDownloads = 4;
    QThreadPool guideDownloads;
    quint64 tipsRequested = 0;   // one ticket per click, so that a slow answer to an
    quint64 lastTipShown = 0;    // earlier click never covers the tip of a later one
};

} // namespace channels
