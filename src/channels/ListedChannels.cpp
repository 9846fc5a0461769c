/*
 * Walks the list's elements into two sequences, one for stepping and one for typed numbers, and
 * finds the source's own row of a channel. listedChannels takes each channel's ring from the group
 * heading before it and its key from keyOf, which can remember keys between calls; sourceRowOf
 * then searches such rows.
 */
#include "channels/ListedChannels.h"

#include "channels/ChannelService.h"
#include "channels/PinnedGroups.h"
#include "grouplist/GroupListBox.h"

#include <QSet>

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

QString channelKey(const grouplist::ItemInfo& item)
{
    // The unit separator never stands in a code, a name or an address the list holds.
    return item.number + u'\x1f' + item.name + u'\x1f' + item.remark;
}

namespace {

// An unreadable row gets an empty key, and that is remembered too. It equals no readable channel's
// key, since channelKey puts in two separators even when the texts are empty.
QString keyOf(const grouplist::GroupListBox& list, int32_t handle, ChannelKeys* keys)
{
    // Known keys go by handle alone, so they must be thrown away when a new layout gives out new
    // handles.
    if (keys) {
        const auto known = keys->constFind(handle);
        if (known != keys->constEnd())
            return *known;
    }
    grouplist::ItemInfo item;
    const QString key = list.getItemInfo(handle, item) ? channelKey(item) : QString();
    if (keys)
        keys->insert(handle, key);
    return key;
}

} // namespace

ListedChannels listedChannels(const grouplist::GroupListBox& list, const ChannelService& service, ChannelKeys* keys)
{
    ListedChannels listed;
    // While a search narrows the list, the steps stay among what it shows.
    QSet<int32_t> shown;
    const bool narrowed = list.showsOnlySomeRows();
    if (narrowed)
        if (const platform::ListBox* rows = list.listWindow())
            for (int row = 0; row < rows->count(); ++row)
                shown.insert(rows->itemData(row));

    // Channels before the first group heading count as the source's.
    ChannelRing ring = ChannelRing::Source;
    for (const grouplist::GroupListBox::ListedElement& e : list.listedElements()) {
        if (e.isGroup) {
            ring = ringOf(list.getGroupName(e.handle));
            continue;
        }
        const QString key = keyOf(list, e.handle, keys);
        // Not narrowed by a search: a channel whose row is hidden keeps its place among the
        // numbers.
        if (ring == ChannelRing::Source)
            listed.numbered.push_back({e.handle, service.channelNumber(e.handle), key});
        if (!narrowed || shown.contains(e.handle))
            listed.rows.push_back({e.handle, ring, e.online, key});
    }
    return listed;
}

int32_t sourceRowOf(const grouplist::GroupListBox& list, const std::vector<RingRow>& rows, int32_t handle)
{
    grouplist::ItemInfo wanted;
    if (!list.getItemInfo(handle, wanted))
        return 0;
    const QString key = channelKey(wanted);
    // Handles go first, since keys can repeat: if source rows 4 and 9 share a key, asking for 9
    // must give 9, not 4.
    for (const RingRow& row : rows)
        if (row.ring == ChannelRing::Source && row.handle == handle)
            return handle;
    for (const RingRow& row : rows)
        if (row.ring == ChannelRing::Source && row.key == key)
            return row.handle;
    return 0;
}

} // namespace channels
