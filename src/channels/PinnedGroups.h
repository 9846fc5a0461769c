#pragma once
// The person's own groups above a source's list: its favourites and its recently watched
// channels. Each kept channel is matched by identity with the list just read; a match is listed
// as that channel (plays, tips and logos as it does), one the source no longer lists keeps its
// remembered name and address and shows unavailable.

#include "channels/service/ChannelListParser.h"
#include "channels/store/ChannelRef.h"

#include <QList>
#include <QString>
#include <vector>

namespace channels {

struct PinnedGroup {
    QString name;
    QList<store::ChannelRef> channels;
};

inline const QString favouritesGroupName = QStringLiteral("我的收藏");
inline const QString recentGroupName = QStringLiteral("最近观看");

// A channel's identity as the stores know it; group is the group line it stands under.
QString entryIdentity(const ChannelListEntry& entry, const QString& group);

// The entries of the pinned groups (a group line each, then its channels), to stand before
// entries. Empty groups are left out.
std::vector<ChannelListEntry> pinnedEntries(const std::vector<ChannelListEntry>& entries,
                                            const QList<PinnedGroup>& groups);

} // namespace channels
