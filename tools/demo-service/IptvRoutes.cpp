#include "IptvRoutes.h"

#include "platform/GzipCompress.h"
#include "IptvCatalogue.h"
#include "IptvGuide.h"
#include "IptvLogo.h"
#include "IptvPlaylist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <httplib.h>

namespace demo {

namespace {

void send(httplib::Response& res, const QByteArray& body, const char* type)
{
    res.set_content(body.constData(), size_t(body.size()), type);
}

QString base(const std::function<std::string()>& baseUrl)
{
    return QString::fromStdString(baseUrl());
}

// Live playlists change every segment: a cached copy would freeze the stream.
void sendLive(httplib::Response& res, const QByteArray& body)
{
    res.set_header("Cache-Control", "no-cache");
    send(res, body, "application/vnd.apple.mpegurl");
}

void sendSegment(httplib::Response& res, const IptvStreams& streams, const QString& id, qsizetype index)
{
    const auto loop = streams.loops.constFind(id);
    if (loop == streams.loops.constEnd() || index < 0 || index >= loop->files.size()) {
        res.status = 404;
        return;
    }
    QFile file(QDir(streams.directory).filePath(id + u'/' + loop->files[index]));
    if (!file.open(QIODevice::ReadOnly)) {
        res.status = 404;
        return;
    }
    send(res, file.readAll(), "video/mp2t");
}

} // namespace

IptvStreams loadIptvStreams(const QString& directory)
{
    IptvStreams streams{directory, {}};
    for (const IptvChannel& channel : iptvChannels()) {
        QFile index(QDir(directory).filePath(channel.id + QStringLiteral("/index.m3u8")));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<StreamLoop> loop = readStreamLoop(index.readAll()))
            streams.loops.insert(channel.id, std::move(*loop));
    }
    return streams;
}

void iptvRoutes(httplib::Server& server, const IptvStreams& streams, std::function<std::string()> baseUrl)
{
    server.Get("/iptv/demo.m3u", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, iptvPlaylist(base(baseUrl)), "audio/x-mpegurl; charset=utf-8");
    });
    server.Get("/iptv/guide.xml.gz", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, platform::gzipCompress(iptvGuideXml(QDateTime::currentDateTime(), base(baseUrl))), "application/gzip");
    });
    server.Get(R"(/iptv/logos/([a-z0-9]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        const IptvChannel* channel = findIptvChannel(QString::fromStdString(req.matches[1]));
        if (!channel) {
            res.status = 404;
            return;
        }
        send(res, iptvLogoPng(*channel), "image/png");
    });
    server.Get(R"(/iptv/live/([a-z0-9]+)\.m3u8)", [&streams](const httplib::Request& req, httplib::Response& res) {
        const QString id = QString::fromStdString(req.matches[1]);
        const auto loop = streams.loops.constFind(id);
        if (loop == streams.loops.constEnd()) {
            res.status = 404;
            return;
        }
        sendLive(res, livePlaylist(*loop, QDateTime::currentMSecsSinceEpoch(), id + u'/'));
    });
    server.Get(R"(/iptv/live/([a-z0-9]+)/([0-9]{1,6})\.ts)", [&streams](const httplib::Request& req, httplib::Response& res) {
        sendSegment(res, streams, QString::fromStdString(req.matches[1]), QString::fromStdString(req.matches[2]).toLongLong());
    });
}

} // namespace demo
