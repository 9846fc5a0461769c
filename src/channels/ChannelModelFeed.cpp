/*
 * Keeps a copy of what a load lays out, group by group, and flattens it in the same order into the
 * rows a channel model is reset from. A group has to be announced before its channels: a channel
 * or a clearing for an unknown handle is dropped silently. Which rows a narrowed list still shows
 * is read separately, from the list window itself.
 */
#include "channels/ChannelModelFeed.h"

#include "channels/PinnedGroups.h"
#include "grouplist/GroupListBox.h"

namespace channels {

namespace {

ChannelRing ringOf(const QString& groupName)
{
    if (groupName == favouritesGroupName)
        return ChannelRing::Favourites;
    if (groupName == recentGroupName)
        return ChannelRing::Recent;
    return ChannelRing::Source;
}

} // namespace

QString channelKey(const QString& number, const QString& name, const QString& remark)
{
    // The unit separator never stands in a code, a name or an address the list holds.
    return number + u'\x1f' + name + u'\x1f' + remark;
}

void ChannelModelFeed::clear()
{
    groups_.clear();
}

void ChannelModelFeed::groupAdded(int32_t group, const QString& name)
{
    groups_.push_back({group, ringOf(name), {}});
}

ChannelModelFeed::Group* ChannelModelFeed::find(int32_t group)
{
    // A load adds to its last group; a pinned group laid out again is one of the first few.
    if (!groups_.empty() && groups_.back().handle == group)
        return &groups_.back();
    for (Group& g : groups_)
        if (g.handle == group)
            return &g;
    return nullptr;
}

void ChannelModelFeed::channelAdded(int32_t group, const grouplist::ItemInfo& item, const QString& chno)
{
    // A row under a pinned group is stored with an empty chno whatever the caller passes; the
    // row's ring is its group's.
    if (Group* g = find(group))
        g->channels.push_back({item.handle, item.online, item.number, item.name, item.remark,
                               g->ring == ChannelRing::Source ? chno : QString()});
}

void ChannelModelFeed::groupCleared(int32_t group)
{
    if (Group* g = find(group))
        g->channels.clear();
}

std::vector<ChannelModel::Row> ChannelModelFeed::rows() const
{
    // Counting first lets the vector allocate once: groups of 3 and 5 channels reserve 8 rows.
    size_t count = 0;
    for (const Group& g : groups_)
        count += g.channels.size();
    std::vector<ChannelModel::Row> rows;
    rows.reserve(count);
    for (const Group& g : groups_)
        for (const Channel& c : g.channels)
            rows.push_back({c.handle, g.ring, c.online, channelKey(c.number, c.name, c.remark), c.chno});
    return rows;
}

std::optional<QSet<int32_t>> shownRows(const grouplist::GroupListBox& list)
{
    if (!list.showsOnlySomeRows())
        return std::nullopt;
    // An empty set is not the same as nullopt: it says that the list is narrowed and no row is
    // shown, which is also the answer when there is no list window.
    QSet<int32_t> shown;
    if (const platform::ListBox* rows = list.listWindow()) {
        shown.reserve(rows->count());
        for (int row = 0; row < rows->count(); ++row)
            shown.insert(rows->itemData(row));
    }
    return shown;
}

} // namespace channels
