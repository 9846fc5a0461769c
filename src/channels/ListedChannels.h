#pragma once
// The list's channels as channel up/down and typed numbers see them: every channel in list
// order with the ring it steps in (the source's list, 我的收藏, 最近观看), and the source's own
// channels with their tvg-chno for the numbers. Read from the list's document, so that closed
// groups count; while a search narrows the list, the steps go through what it shows.

#include "channels/watching/ChannelNumbers.h"
#include "channels/watching/ChannelSteps.h"

#include <QHash>
#include <QString>
#include <vector>

namespace grouplist {
class GroupListBox;
struct ItemInfo;
}

namespace channels {

class ChannelService;

struct ListedChannels {
    std::vector<RingRow> rows;                 // for the steps
    std::vector<NumberedChannel> numbered;     // the source's channels, for the numbers
};

// Each row's channel key (below) while the list stands: reading a row's texts costs more than
// the whole walk, at every step through a long list. Rows it lacks are read and added.
using ChannelKeys = QHash<int32_t, QString>;

ListedChannels listedChannels(const grouplist::GroupListBox& list, const ChannelService& service,
                              ChannelKeys* keys = nullptr);

// What makes two rows one channel: the same code, name and address. A channel listed in two
// groups, and a row of 我的收藏 or 最近观看 and the row it copies, share it.
QString channelKey(const grouplist::ItemInfo& item);

// The same channel among the source's own rows (a row of 我的收藏 or 最近观看 is a copy of one):
// the handle itself when it is one of them, else the first with the same key, else 0.
int32_t sourceRowOf(const grouplist::GroupListBox& list, const std::vector<RingRow>& rows, int32_t handle);

} // namespace channels
