#pragma once
// The window's channel sources and what it remembers of them between runs: which source loads
// at start (the command line's, else the one used last, else the built-in service), switching
// sources from the list button's menu, Ctrl+O and the 频道来源 dialog, the channels played on
// each source, the channel played last played again at start, and the window's place.

#include "app/startup/CommandLine.h"
#include "channels/KeptView.h"
#include "channels/PinnedGroups.h"
#include "channels/store/ChannelSource.h"
#include "channels/store/Favourites.h"
#include "channels/store/GuideChoices.h"
#include "channels/store/Settings.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace app {

class MainWindow;
struct StartSettings;

class ChannelSources : public QObject {
    Q_OBJECT
public:
    // The source the program starts with. One given by --playlist or by base addresses is for
    // this run only (remembered: false); a SOURCE argument is added to the remembered sources and
    // made current; without either the remembered current source loads, and on the first run the
    // built-in service, which then becomes the first remembered source.
    struct Start {
        channels::store::ChannelSource source;
        bool remembered = true;
    };
    static Start startSource(const Options& options, channels::store::Settings& settings);

    // The addresses the window and its service start with for a source.
    static StartSettings startSettings(const channels::store::ChannelSource& source);

    // Lives as long as the window (its child). attended: a person uses the window (not one of
    // the unattended modes): the channel played last on the start source plays again once its
    // list has loaded, and the window's place is kept when the program ends.
    ChannelSources(MainWindow& window, channels::store::Settings& settings, Start start, bool attended);

    // The window's place when it was last closed; call before it is first shown.
    void restoreWindowPlace();

    void openSourcesDialog();
    void openPlaylistDialog();
    // Makes source current, remembered, and loads it (once a running load has finished).
    void open(const channels::store::ChannelSource& source);
    // A source handed over by a second start: a playlist path or address; empty only raises.
    void openHandedOver(const QString& given);

    const channels::store::ChannelSource& current() const { return current_; }

    // Ctrl+D and the row menu: the channel becomes a favourite of the current source, or stops
    // being one; the list is laid out again with 我的收藏 above it, groups and selection kept.
    void toggleFavourite(int32_t handle);
    void showChannelMenu(int32_t handle, const QPoint& globalPos);
    // The row menu's 选择节目单频道: the guide channel the row's playlist channel takes its
    // programmes from, chosen by hand and kept for the source (GuideChannelChoice.cpp).
    void chooseGuideChannel(int32_t handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindControls();
    void showSourcesMenu(const QPoint& globalPos);
    void switchTo(const channels::store::ChannelSource& source);
    void remember(const channels::store::ChannelSource& source);
    void recordPlayed(int32_t handle);
    void resumeLastChannel();
    int32_t findChannel(const channels::store::ChannelRef& channel) const;
    channels::store::ChannelRef channelOf(int32_t handle) const;
    QList<channels::PinnedGroup> pinnedGroups() const;
    void restoreAfterRebuild();
    void saveSettings();
    void updateWelcome();
    void updateBanner();
    // Stores that cannot be read (a damaged settings file, favourites that may not be read) are
    // said in the status bar, in the line that names the source, for storeProblemShownMs.
    void watchStores();
    void sayStoreProblem(const QString& words);
    static constexpr int storeProblemShownMs = 30000;

    MainWindow& window_;
    channels::store::Settings& settings_;
    channels::store::History history_;
    channels::store::Favourites favourites_;
    channels::store::GuideChoiceStore guideChoices_;
    // What a rebuild of the list keeps: the groups open and the row acted on.
    struct Kept {
        channels::KeptView view;
        QString status;   // said once the list stands again
    };
    std::optional<Kept> rebuilding_;
    channels::store::ChannelSource current_;
    bool rememberCurrent_ = true;
    bool rememberOnList_ = false;   // the current source is remembered once it gives a list
    QStringList storeProblems_;
    QSet<QString> saidStoreProblems_;
    QTimer storeProblemTimer_;
    bool attended_ = true;
    bool resumePending_ = false;
    bool played_ = false;                                     // a channel was sent to the player
    std::optional<channels::store::ChannelSource> waiting_;   // chosen while a load ran
};

} // namespace app
