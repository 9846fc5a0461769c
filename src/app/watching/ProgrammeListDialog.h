#pragma once
// 节目单: a channel's programmes as its guide has them, by day in local time, the one on air
// marked, selected and scrolled to. A tree a keyboard and a screen reader can walk (days, then
// their programmes); Escape closes it. On a channel with catch-up, the programmes that have ended
// within its archive say "（回看）" and play back on Enter or a double click.

#include "channels/playback/CatchupProgramme.h"
#include "channels/watching/ProgrammeDays.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace channels {
class ChannelService;
}

namespace app {

class ProgrammeListDialog : public QDialog {
    Q_OBJECT
public:
    ProgrammeListDialog(const QString& channelName, QWidget* parent = nullptr);

    // Asks the service for the channel's programmes; they show when they come.
    void request(channels::ChannelService& service, int32_t handle);
    // Shows programmes as of now (seconds since the epoch).
    void setProgrammes(const std::vector<channels::Programme>& programmes, qint64 now, bool stillLoading = false);
    // The channel's archive, for the programmes set next; nothing: the channel has none.
    void setCatchup(std::optional<channels::CatchupChannel> channel) { catchup_ = std::move(channel); }
    // The programme of a row that plays back, or nothing for a row that does not.
    std::optional<channels::CatchupProgramme> catchupAt(const QModelIndex& index) const;

    QTreeView* view() const { return view_; }
    // Words of a row that plays back, after its title.
    static inline const QString catchupMark = QStringLiteral("（回看）");
    QStandardItemModel* model() const { return model_; }

    // Opens the list for a channel, on top of parent, and returns at once.
    static ProgrammeListDialog* open(channels::ChannelService& service, int32_t handle, const QString& name,
                                     QWidget* parent);

signals:
    // Enter or a double click on a programme that plays back.
    void catchupChosen(const channels::CatchupProgramme& programme);

private:
    void offer(QStandardItem* time, QStandardItem* title, const channels::CatchupProgramme& programme, qint64 now);

    QLabel* note_;
    QTreeView* view_;
    QStandardItemModel* model_;
    std::optional<channels::CatchupChannel> catchup_;
    std::vector<channels::CatchupProgramme> offered_;   // the rows that play back, by their role
};

} // namespace app
