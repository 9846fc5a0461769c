#pragma once
// The one place where the channel model meets the list control. The loader tells the feed each
// group and channel as it lays them out, so that the model is built from what was laid out and
// never read back out of the list's document; a search's rows are taken from the rows the list
// shows. The channel service rebuilds the model from here when it is next asked after a layout.

#include "channels/model/ChannelModel.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace grouplist {
class GroupListBox;
struct ItemInfo;
}

namespace channels {

class ChannelModelFeed {
public:
    void clear();
    void groupAdded(int32_t group, const QString& name);
    // A row laid out under group; chno: its tvg-chno as the playlist wrote it.
    void channelAdded(int32_t group, const grouplist::ItemInfo& item, const QString& chno);
    // The group's rows are removed (they are laid out again next).
    void groupCleared(int32_t group);

    // The rows in list order, as the model takes them.
    std::vector<ChannelModel::Row> rows() const;

private:
    struct Channel {
        int32_t handle = 0;
        bool online = true;
        QString number, name, remark, chno;   // shared with what the loader laid out
    };
    struct Group {
        int32_t handle = 0;
        ChannelRing ring = ChannelRing::Source;
        std::vector<Channel> channels;
    };
    Group* find(int32_t group);

    std::vector<Group> groups_;
};

// The rows the list shows while a search narrows it; std::nullopt while it shows them all.
std::optional<QSet<int32_t>> shownRows(const grouplist::GroupListBox& list);

// What makes two rows one channel: the same code, name and address. A channel listed in two
// groups, and a row of 我的收藏 or 最近观看 and the row it copies, share it.
QString channelKey(const QString& number, const QString& name, const QString& remark);

} // namespace channels
