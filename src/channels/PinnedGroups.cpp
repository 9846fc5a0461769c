/*
 * Turns the kept channels of each pinned group into list entries. The kept identities go into an
 * index, one walk over the list fills in the matching entries, and the groups are then written out
 * in their own order from that index. The two sides meet only in the identity string, so a change
 * to entryIdentity makes channels kept earlier look unlisted.
 */
#include "channels/PinnedGroups.h"

#include <QHash>

namespace channels {

QString entryIdentity(const ChannelListEntry& entry, const QString& group)
{
    // The entry's own group wins over the caller's: a pinned copy that came from group "News"
    // still gives its "News" identity although it now stands under a favourites line.
    if (entry.channel >= 0)
        return store::playlistIdentity(entry.code, entry.name, entry.group.isEmpty() ? group : entry.group);
    return store::channelIdentity(entry.code, entry.name, entry.path);
}

std::vector<ChannelListEntry> pinnedEntries(const std::vector<ChannelListEntry>& entries,
                                            const QList<PinnedGroup>& groups)
{
    std::vector<ChannelListEntry> pinned;
    qsizetype wanted = 0;
    for (const PinnedGroup& group : groups)
        wanted += group.channels.size();
    if (wanted == 0)
        return pinned;

    // Only the kept channels are looked for: the index holds their identities, and the list is
    // walked once, its group lines telling each channel's group.
    QHash<QString, const ChannelListEntry*> found;
    // Keys point into entries, which stays unchanged here, so they hold until the copies are made.
    QHash<const ChannelListEntry*, QString> groupOf;
    for (const PinnedGroup& group : groups)
        for (const store::ChannelRef& channel : group.channels)
            found.insert(channel.identity, nullptr);
    QString group;
    for (const ChannelListEntry& entry : entries) {
        if (entry.kind == ChannelListEntry::Kind::Group) {
            group = entry.name;
            continue;
        }
        auto it = found.find(entryIdentity(entry, group));
        // Both a channel nobody kept and one already matched are passed over.
        if (it != found.end() && !it.value()) {
            it.value() = &entry;   // the first listing of a channel listed twice
            groupOf.insert(&entry, group);
        }
    }

    for (const PinnedGroup& pinnedGroup : groups) {
        if (pinnedGroup.channels.isEmpty())
            continue;
        pinned.push_back({ChannelListEntry::Kind::Group, pinnedGroup.name, {}, {}, {}, -1, true, {}});
        for (const store::ChannelRef& channel : pinnedGroup.channels) {
            if (const ChannelListEntry* entry = found.value(channel.identity)) {
                ChannelListEntry copy = *entry;
                // The copy leaves its group line behind, so it has to carry the group's name
                // itself.
                copy.group = groupOf.value(entry);
                pinned.push_back(std::move(copy));
                continue;
            }
            pinned.push_back({ChannelListEntry::Kind::Channel, channel.name, channel.address,
                              store::idOfIdentity(channel.identity), {}, -1, false, channel.group});
        }
    }
    return pinned;
}

} // namespace channels
