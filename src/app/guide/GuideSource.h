#pragma once
// What 节目指南 asks of the channel service, in one place: the channels in the list's order, a
// channel's name, number and logo, its programmes, its archive, and playing. The guide's
// programmes come through programmes() alone, so a change in how guides are kept reaches the
// grid here.

#include "channels/playback/CatchupProgramme.h"
#include "channels/xmltv/XmltvSchedule.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace channels {
class ChannelModel;
class ChannelService;
}
namespace grouplist {
class GroupListBox;
}

namespace app {

// The grid's channels: 我的收藏 as it stands above the list, then the source's list, each channel
// once in each, as the list shows them now. 最近观看 reorders itself as one watches and is left
// out; a favourite the source no longer lists has nothing to show or play.
std::vector<int32_t> guideChannels(const channels::ChannelModel& model);

class GuideSource : public QObject {
    Q_OBJECT
public:
    GuideSource(channels::ChannelService& service, const grouplist::GroupListBox& list, QObject* parent = nullptr);

    std::vector<int32_t> channels() const;
    struct Channel {
        QString name;
        int number = 0;   // 0: none
    };
    Channel channel(int32_t handle) const;
    QImage logo(int32_t handle) const;

    // The channel's programmes as its guide has them; done runs on the UI thread while context
    // lives. stillLoading: the guide is being read, and guideChanged follows.
    using ProgrammesDone = std::function<void(std::vector<channels::Programme> programmes, bool stillLoading)>;
    void programmes(int32_t handle, QObject* context, ProgrammesDone done) const;

    std::optional<channels::CatchupChannel> catchup(int32_t handle) const;
    // Plays the channel live as a choice in the list would; plays a programme back (false, and
    // the status line says why, when it cannot).
    void play(int32_t handle) const;
    bool playCatchup(int32_t handle, const channels::CatchupProgramme& programme) const;
    // How a live play is made (the window's switcher); without it the service plays.
    void setPlayer(std::function<void(int32_t)> player) { player_ = std::move(player); }

signals:
    void channelsChanged();   // a new layout, a search narrowing it
    void guideChanged();      // a guide has been read: programmes asked before may have come

private:
    channels::ChannelService& service_;
    const grouplist::GroupListBox& list_;
    std::function<void(int32_t)> player_;
};

} // namespace app
