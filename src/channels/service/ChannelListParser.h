#pragma once
// The channel list file: one line per group or channel, fields separated by "★".
//   group line:    name★…★…★首页[★…]
//   channel line:  name★player path★guide code★anything but 首页[★…]
// Everything else is skipped. Parsing is pure so that it can run on a worker thread and be
// applied to the list afterwards.

#include <QString>
#include <vector>

namespace channels {

struct ChannelListEntry {
    enum class Kind { Group, Channel };
    Kind kind = Kind::Group;
    QString name;
    QString path;   // channels: the player page, relative to the service's base address
                    // (a playlist's channels: the absolute stream address)
    QString code;   // channels: the code at the programme guide service (a playlist's: tvg-id)
    QString logo;   // channels of a playlist: the address of their logo picture
    qsizetype channel = -1;   // channels of a playlist: their index in Playlist::channels
    bool online = true;       // false: a kept channel its source no longer lists
    QString group;            // a copy under a group of the person's: the group it comes from
};

// Groups and channels in file order. Lines end at "\n" (a "\r" before it is dropped). Lines of
// two or three fields are skipped: they lack the fourth field that tells a group from a
// channel.
std::vector<ChannelListEntry> parseChannelList(const QString& text);

} // namespace channels
