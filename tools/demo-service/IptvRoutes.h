#pragma once
// The demo service's IPTV addresses (see DemoService.h): the playlist, the channels' logos, their
// live streams and the gzip XMLTV guide.

#include "LiveStream.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace demo {

// The recorded loops the live streams are cut from, by channel id; a channel without one (the
// build had no ffmpeg, or the files are gone) has no stream and its addresses answer 404.
struct IptvStreams {
    QString directory;                   // <directory>/<id>/index.m3u8 and its segments
    QHash<QString, StreamLoop> loops;
};
IptvStreams loadIptvStreams(const QString& directory);

// baseUrl gives the service's own address, ending in "/"; endless bodies end once stopping is set.
void iptvRoutes(httplib::Server& server, const IptvStreams& streams, std::function<std::string()> baseUrl,
                const std::atomic<bool>& stopping);

} // namespace demo
