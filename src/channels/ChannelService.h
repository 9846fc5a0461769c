#pragma once
// Everything about television: loading the channel list, playback, the programme guide tip and
// the channel search. Runs its downloads on worker threads; every effect on a control or on the
// list happens on the UI thread.

#include "channels/AppState.h"
#include "channels/ChannelWindow.h"
#include "channels/PinnedGroups.h"
#include "channels/playback/CatchupProgramme.h"
#include "channels/store/GuideChoices.h"
#include "channels/store/KnownLines.h"
#include "channels/xmltv/XmltvGuide.h"
#include "channels/xmltv/XmltvSchedule.h"
#include "platform/net/Http.h"

#include <QImage>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace channels::store {
class GuideCache;
class ListCache;
}

namespace channels {

class ChannelModel;
class PlaybackController;
class StatusLine;

class ChannelService : public QObject {
    Q_OBJECT
public:
    // window: the window's controls, as the service sees them (controls/ControlsWindow.h).
    ChannelService(AppState& app, std::unique_ptr<ChannelWindow> window, QObject* parent = nullptr);
    ~ChannelService() override;                 // cancels downloads and joins the workers

    void startListLoad();                       // the list button and start-up
    // Takes the channels from another source from now on and loads its list: the channel
    // service at serviceBase (playlistSource empty), or a playlist with, if given, its guide
    // (guideShiftHours off). False, changing nothing, while a load runs or after the shutdown.
    bool useSource(const QString& serviceBase, const QString& guideBase, const QString& playlistSource,
                   const QString& guideSource, int guideShiftHours = 0);
    void startSearch();                         // the search button
    // The search box's committed text changed (typing, an input method's commit, a paste, the
    // box emptied): the list shows only the channels that match it, under their groups, the best
    // first; an empty keyword brings the whole list back as it was (after a search, whose result
    // replaced the list, as the last load read it, laid out again without reading the source).
    // Both sources alike; the service's own search still runs on Enter. Nothing while a load runs.
    void filterAsTyped(const QString& text);
    // Escape in the search box: empties a keyword (and so brings the whole list back); false
    // when the box held none.
    bool clearSearchBox();

    // The person's groups (favourites, recently watched) that stand above the list after each
    // load that is not a search; asked on the UI thread as a load starts.
    using PinnedGroupsProvider = std::function<QList<PinnedGroup>()>;
    void setPinnedGroups(PinnedGroupsProvider provider);
    // Lays the last list read out again with the person's groups as they are now, without
    // reading the source: groups closed, as after a load. False while a load runs, after a
    // search (the next load brings them) or before any list was read.
    bool rebuildList();
    // Lays out again, in place, the rows of the person's group of that name as the provider
    // gives it now (最近观看 after a play), keeping the rest of the list, its open groups and
    // its selection. False, changing nothing, when the list has no such group (the next load
    // brings it), while a load runs, or while a search or a typed filter shows part of the list.
    bool refreshPinnedGroup(const QString& name);
    void playChannel(int32_t handle, int32_t x, int32_t y);    // item double-click hook
    // What the person's history knows of a channel's lines, asked as the channel starts to play:
    // the line that worked last plays first, those that failed last are tried last.
    using LineRecall = std::function<store::KnownLines(int32_t handle)>;
    void setLineRecall(LineRecall recall);
    // A channel's lines as the person chooses among them: each line's label, else its server's
    // name; empty for a handle that is no playlist channel.
    QStringList lineNames(int32_t handle) const;
    // Plays another line of the channel playing (a menu's choice; -1 and +1 the line before and
    // after, round the end). False when it has no such line.
    bool chooseLine(size_t line);
    bool stepLine(int delta);
    // Plays a channel starting on one of its lines (a row's line menu); the others follow it
    // when it fails.
    void playChannelLine(int32_t handle, size_t line);
    // Watching back (回看, CatchupPlay.cpp). What a channel's archive addresses are made from
    // (the line it plays, or would play first), or nothing for a channel without catch-up.
    std::optional<CatchupChannel> catchupChannel(int32_t handle) const;
    // Plays an ended programme of the channel from its archive, through the relay with the
    // line's headers as a live play. False when it cannot be made, which the status line says.
    bool playCatchup(int32_t handle, const CatchupProgramme& programme);
    // Holds the programme played back in place or lets it go on; moves it by seconds. False
    // while no catch-up plays.
    bool pauseCatchup(bool paused);
    bool seekCatchup(int seconds);

    // The channel playing, its line and what its stream does.
    const PlaybackController& playback() const;
    // How long a line may take to show a picture before the next is tried.
    void setLineStartTimeout(std::chrono::milliseconds timeout);
    void showGuideTip(int32_t handle, int32_t x, int32_t y);   // item click hook
    // The search box's focus changes, with Qt's reason: a popup of the box's own (its context
    // menu) taking and giving back the focus is not the person entering or leaving the box.
    void searchBoxFocusIn(Qt::FocusReason reason = Qt::OtherFocusReason);
    void searchBoxFocusOut(Qt::FocusReason reason = Qt::OtherFocusReason);
    // The guide tip for a channel code and name, as a click on that channel shows it.
    void showGuideFor(const QString& code, const QString& name);

    // The channels of the list as the channel keys, the numbers and the desktop's controls ask
    // for them, current with the list on screen.
    const ChannelModel& channelModel() const;

    // A playlist channel's tvg-chno as the playlist wrote it; empty for the service's channels
    // and for a handle that is no channel.
    QString channelNumber(int32_t handle) const;
    // The channel's logo once the list has fetched it (a row that has been on screen), else the
    // built-in avatar.
    QImage channelLogo(int32_t handle) const;

    // A channel's programmes as its guide has them: a playlist's from its XMLTV guide (a day back
    // to two ahead), the service's from its guide page (today's). done runs on the UI thread, in
    // context's thread and never after context is gone; at once for a playlist, after a download
    // for the service.
    struct Programmes {
        std::vector<Programme> programmes;
        bool stillLoading = false;   // the playlist's guide is being read
    };
    // What the asker needs: the guide's days (the programme list), or what is on now and next
    // (the information over the video). A guide asked a day at a time is asked only for those.
    enum class ProgrammeSpan { Days, Now };
    void requestProgrammes(int32_t handle, QObject* context, std::function<void(const Programmes&)> done,
                           ProgrammeSpan span = ProgrammeSpan::Days);

    bool isLoading() const;
    // The status line's one owner: the window says its notices through it too.
    StatusLine& statusLine();
    // True while a playlist's guide is being read (after each playlist load).
    bool isGuideLoading() const;
    // False when the last finished load read no group line (it ended in the retry prompt).
    bool lastLoadHadGroups() const;
    // True when the last finished load was a search (its list holds only what matched).
    bool lastLoadWasSearch() const;
    // Keeps each playlist's last list in cache: at a load it shows at once while the playlist
    // is read (listShownEarly), and stays, with when it was read, when the source cannot be read.
    void setListCache(std::shared_ptr<const store::ListCache> cache);
    // Keeps each playlist guide as built: its tips answer at once at the next load while the
    // guide is read again, conditionally when the kept one is recent.
    void setGuideCache(std::shared_ptr<const store::GuideCache> cache);
    // The guide channels the person chose for the playlist's channels (by the channel's name):
    // looked for before the channels' own ids and names, from the next guide read on.
    void setGuideChoices(const store::GuideChoices& choices);
    // The name a playlist row's channel is chosen by; empty for any other row.
    QString guideChoiceKeyOf(int32_t handle) const;
    // The row's channel takes choice as its guide channel (nullopt: none) and the playlist's
    // guides are read again at once, unless a load runs (its guide read will have it).
    void chooseGuideChannel(int32_t handle, const std::optional<store::GuideChoice>& choice);
    // Every channel the playlist's guides list, as read so far (none before the first).
    std::vector<ListedGuideChannel> listedGuideChannels() const;
    // A run that only saves the list (an unattended export) needs neither the playlist's guide
    // nor the player page warmed for the first channel: with false, neither is started.
    void setGuideAndPlayerWanted(bool wanted);
    // Time limits and size cap of every download; the defaults suit a desktop.
    void setHttpOptions(const platform::HttpOptions& options);
    // Cancels running downloads and waits for every worker; later requests start nothing.
    void shutdown();

signals:
    void listLoadFinished();                    // after the last step of a load
    // A playlist's kept list stands on screen and can be used while the load reads the source.
    void listShownEarly();
    void channelPlayed(int32_t handle);         // a channel was sent to the player
    // A play found out which of a channel's lines work: the history keeps it for the next time.
    void linesLearnt(int32_t handle, const channels::store::KnownLines& lines);
    void guideTipShown(const QString& html);    // after a tip was shown
    void guideTipDropped();                     // a guide came after a later click's tip, unshown
    void guideLoadFinished();                   // a playlist's guide has been read (or given up)

private:
    void play(int32_t handle, std::optional<size_t> line);

    struct Impl;
    Impl* d_;
};

} // namespace channels
