#pragma once
// 节目单: a channel's programmes as its guide has them, by day in local time, the one on air
// marked, selected and scrolled to. A tree a keyboard and a screen reader can walk (days, then
// their programmes); Escape closes it.

#include "channels/watching/ProgrammeDays.h"

#include <QDialog>

class QLabel;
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

    QTreeView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }

    // Opens the list for a channel, on top of parent, and returns at once.
    static ProgrammeListDialog* open(channels::ChannelService& service, int32_t handle, const QString& name,
                                     QWidget* parent);

private:
    QLabel* note_;
    QTreeView* view_;
    QStandardItemModel* model_;
};

} // namespace app
