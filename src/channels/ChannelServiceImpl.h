#pragma once
// The channel service's inner state, shared by the files that implement its parts.

#include "channels/service/ChannelListParser.h"
#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/guides/DiypGuide.h"
#include "channels/guides/PlaylistGuideReader.h"
#include "channels/playlist/PlaylistChannels.h"
#include "channels/ChannelService.h"
#include "channels/ChannelFilter.h"
#include "channels/ChannelListReader.h"
#include "channels/ChannelModelFeed.h"
#include "channels/GuideTips.h"
#include "channels/model/ChannelModel.h"
#include "channels/PinnedGroups.h"
#include "channels/playback/PlaybackController.h"
#include "channels/playback/StatusLine.h"
#include "channels/store/GuideCache.h"
#include "channels/store/GuideChoices.h"
#include "channels/store/ListCache.h"
#include "platform/windows/UiThread.h"
#include "platform/net/Http.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace channels {

struct ChannelService::Impl {
    Impl(ChannelService* owner, AppState& state, std::unique_ptr<ChannelWindow> window);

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
    // The window's tags, kept here as typed state: written to the window, never read back.
    void setSearchFlag(bool searching);
    void setGroupSentinel(const QString& name);
    // The search box's text without its hint; nothing without a box.
    std::optional<QString> typedText() const;

    // Laying out the lists the reader hands over (ChannelListLayout.cpp).
    struct ListFill;
    void startLoader(bool rebuild = false);
    void listRead(ListRead& read);
    void fillSoon(const std::shared_ptr<ListFill>& fill);
    void fillList(const std::shared_ptr<ListFill>& fill);
    QList<PinnedGroup> currentPinnedGroups() const;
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

    // The guides (ChannelGuides.cpp): the playlist's, read after each playlist load, and the
    // tip of a click, which points at `at` (screen coordinates), else at the pointer. A playlist
    // channel's tip is found by the channel itself when the click names one.
    void startPlaylistGuide();
    void stopPlaylistGuide();
    QString playlistTipBody(const GuideChannel& channel) const;
    void startGuide(const QString& code, const QString& name, std::optional<QPoint> at = {},
                    const PlaylistChannel* channel = nullptr);

    ChannelService* q;
    AppState& app;
    std::unique_ptr<ChannelWindow> window;
    bool searchFlag = false;   // the list shows a search's result (the search button's tag)
    QString groupSentinel;     // the last group line laid out, "无" before any (the list host's tag)
    platform::HttpOptions http;
    const QImage avatar;

    ChannelListReader listReader;
    bool down = false;

    bool loading = false;
    QString searchKeyword;                    // of the last search started
    bool restoringWholeList = false;          // a search's result gives way to the whole list
    bool searchBoxChosenDuringLoad = false;   // the person went into the box while a load ran
    bool lastLoadHadGroups = true;
    bool lastLoadWasSearch = false;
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
    std::shared_ptr<const Playlist> playlist;
    PlaylistChannels playlistChannels;       // the channel of each item of the list
    std::optional<QString> playlistKeyword;
    std::unique_ptr<PlaylistLogos> logos;
    PlaylistGuideReader guideReader;
    // The playlist's DIYP guide, when its guides name one: asked a channel and a day at a time,
    // for the channels the XMLTV guide does not describe (GuideTips.cpp).
    std::unique_ptr<DiypGuide> diypGuide;
    void followDiypGuide();
    // The person's guide channels for the playlist's channels, and a channel as the guides find it.
    store::GuideChoices guideChoices;
    GuideChannel guideChannelFor(const PlaylistChannel& channel) const;
    bool usesDiyp(const GuideChannel& channel) const;
    void requestDiypProgrammes(const GuideChannel& channel, bool days, QObject* context,
                               std::function<void(const ChannelService::Programmes&)> done);

    // The service's guide pages, a few at once however fast the clicks come (tips and the
    // programmes of the information over the video); further clicks wait their turn.
    static constexpr int maxGuideDownloads = 4;
    platform::Workers guidePages{maxGuideDownloads};
    GuideTips tips;
};

} // namespace channels
