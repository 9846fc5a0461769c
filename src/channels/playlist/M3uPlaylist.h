#pragma once
// Extended M3U playlists, the form IPTV channel lists are shared in: an optional "#EXTM3U" header
// with the guide's address, then for each channel an "#EXTINF:<duration> <attributes>,<name>"
// line and the stream's address. Pure functions, free of widgets and of the network.

#include "channels/guides/Catchup.h"
#include "platform/web/StreamHeaders.h"

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

namespace channels {

// One way to a channel's stream. Lists often give a channel several (mirrors, other servers,
// other qualities); the player tries them in turn until one plays.
struct ChannelLine {
    QString address;                   // absolute, without a "|name=value" header suffix
    platform::StreamHeaders headers;   // this line's own request headers
    QString label;                     // from a "$label" after the address: shown, never requested

    friend bool operator==(const ChannelLine&, const ChannelLine&) = default;
};

// What only some channels of a list say. Held apart from the channel, and shared by the
// channels that say the same (a header line's request headers give every channel the same),
// so that the great many channels of a big list that say none of it pay one pointer.
struct PlaylistChannelDetails : QSharedData {
    QString tvgChno;              // tvg-chno: the channel's number, as the search finds it
    QStringList otherGroups;      // the further groups of a group-title "A;B": the channel is in each
    int guideShiftMinutes = 0;    // tvg-shift (hours): the guide's times are this far off
    // The first line's: from #EXTVLCOPT:http-user-agent= / http-referrer= / http-origin=,
    // #EXTHTTP:{…} and the address's "|User-Agent=…&Referer=…" suffix; only the names
    // StreamHeaders allows.
    platform::StreamHeaders headers;
    QString label;                // the first line's "$label"
    // The channel's further lines, in the order the list gives them.
    std::vector<ChannelLine> moreLines;

    bool isEmpty() const;
    bool sameAs(const PlaylistChannelDetails& other) const;
};

struct PlaylistChannel {
    QString name;       // the display name; the address when the entry has none
    QString tvgId;      // tvg-id, empty when none
    QString tvgName;    // tvg-name
    QString logo;       // tvg-logo, resolved like the address
    QString group;      // group-title (its first group), else #EXTGRP, else empty
    // catchup / catchup-type, catchup-source, catchup-days (or timeshift, tvg-rec), the #EXTM3U
    // line's as defaults; null for the many channels that say nothing of it.
    std::shared_ptr<const CatchupAttributes> catchup;
    QString address;    // the stream, absolute, without a "|name=value" header suffix

    const QString& tvgChno() const { return details().tvgChno; }
    const QStringList& otherGroups() const { return details().otherGroups; }
    int guideShiftMinutes() const { return details().guideShiftMinutes; }
    const platform::StreamHeaders& headers() const { return details().headers; }   // the first line's
    const QString& label() const { return details().label; }                       // the first line's
    const std::vector<ChannelLine>& moreLines() const { return details().moreLines; }

    size_t lineCount() const { return 1 + moreLines().size(); }
    // Line i (0 is the first); i must be below lineCount().
    ChannelLine line(size_t i) const { return i == 0 ? ChannelLine{address, headers(), label()} : moreLines()[i - 1]; }

    // For the parsers: the details as this channel's own to change, made on first use.
    PlaylistChannelDetails& editDetails();
    // Takes earlier's details where they say the same as this channel's (and none where they
    // say nothing), so that a run of channels alike holds them once.
    void shareDetailsWith(const PlaylistChannel& earlier);

private:
    const PlaylistChannelDetails& details() const
    {
        static const PlaylistChannelDetails none;
        return details_ ? *details_.constData() : none;
    }
    QSharedDataPointer<PlaylistChannelDetails> details_;   // null: none said
};

struct Playlist {
    QStringList guideAddresses;   // url-tvg / x-tvg-url / tvg-url of the header lines, in order
    std::vector<PlaylistChannel> channels;
};

// The group a channel without one is listed under.
inline const QString ungroupedName = QStringLiteral("未分组");

// Text: UTF-8 (a BOM is dropped), UTF-16 with a BOM, or GBK when the bytes are not valid UTF-8;
// CRLF, LF and lone CR end lines. Relative addresses are resolved against base (the playlist's
// own address). A line that is neither a directive nor an address is a comment. Request headers
// come from the #EXTM3U line's attributes (for every channel), the #EXTINF's, #EXTVLCOPT and
// #EXTHTTP lines (for the next address only) and the address's "|" suffix, the nearest winning;
// a value with CR, LF or NUL, or a name outside StreamHeaders', is left out and said under
// tv.channels. Entries of one name in one group are one channel with several lines (see
// PlaylistBuilder.h).
Playlist parsePlaylist(const QByteArray& bytes, const QUrl& base = {});

struct PlaylistGroup {
    QString name;
    std::vector<size_t> channels;   // indexes into Playlist::channels, in playlist order
};
// Groups in the order of their first channel; channels without a group under ungroupedName.
std::vector<PlaylistGroup> groupPlaylist(const Playlist& playlist);

} // namespace channels
