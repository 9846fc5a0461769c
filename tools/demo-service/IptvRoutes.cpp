/*
 * Answers the IPTV addresses over HTTP. loadIptvStreams first reads the recorded loops; the
 * handlers set up by iptvRoutes then find a loop by the id in the path and make a live playlist, a
 * segment, an archive or an endless body from it. What is on air follows from the wall clock
 * alone, so players asking at the same moment get the same segments and no position is kept
 * between requests. Playlists, guides and logos come from the catalogue and need no recording.
 */
#include "IptvRoutes.h"

#include "platform/text/GzipCompress.h"
#include "IptvArchive.h"
#include "IptvCatalogue.h"
#include "IptvDiyp.h"
#include "IptvGuide.h"
#include "IptvLogo.h"
#include "IptvPlaylist.h"
#include "TsRetime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace demo {

namespace {

void send(httplib::Response& res, const QByteArray& body, const char* type)
{
    // The size is passed because segments, images and gzip data may hold zero bytes, which would
    // end a C string early.
    res.set_content(body.constData(), size_t(body.size()), type);
}

// The address is asked for at each request, so it need not be known yet when the routes are
// registered.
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

// index is the place in the loop that livePlaylist writes into its addresses, not the growing
// media sequence. With files named as make_streams names them, "3.ts" reads seg003.ts.
void sendSegment(httplib::Response& res, const IptvStreams& streams, const QString& id, qsizetype index)
{
    const auto loop = streams.loops.constFind(id);
    if (loop == streams.loops.constEnd() || index < 0 || index >= loop->files.size()) {
        res.status = 404;
        return;
    }
    // The file name comes from the recorded playlist; the request only chooses its index.
    QFile file(QDir(streams.directory).filePath(id + u'/' + loop->files[index]));
    if (!file.open(QIODevice::ReadOnly)) {
        res.status = 404;
        return;
    }
    send(res, file.readAll(), "video/mp2t");
}

// The loops that stand for the forms real lists hold, beside the channels' own.
const QStringList extraLoops = {QStringLiteral("ac3")};

// What the header-gated stream's server asks of its players.
constexpr const char* gateUserAgent = "ChengyuDemo/1.0";
// Both values stand again in the #EXTVLCOPT lines of iptvStreamKindsPlaylist; if only one side
// changes, players that follow the playlist get 403.
constexpr const char* gateReferrer = "http://demo.invalid/";

// Sets the 403 itself when it returns false, so a caller has only to return. Both headers must
// match exactly, and a missing one reads as empty and fails.
bool passesGate(const httplib::Request& req, httplib::Response& res)
{
    if (req.get_header_value("User-Agent") == gateUserAgent && req.get_header_value("Referer") == gateReferrer)
        return true;
    res.status = 403;
    return false;
}

// One loop as an endless MPEG-TS body, as an IPTV relay serves a channel: the last whole
// segment at once (the picture can start), then each next one when its time has come, its
// clock moved on by the loops already sent.
void sendEndlessTs(httplib::Response& res, const IptvStreams& streams, const QString& id,
                   const std::atomic<bool>& stopping)
{
    const auto found = streams.loops.constFind(id);
    if (found == streams.loops.constEnd()) {
        res.status = 404;
        return;
    }
    // httplib calls the provider after this function has returned, so its position and its own
    // copy of the loop live in a shared object that the lambda keeps alive.
    struct Sending {
        StreamLoop loop;
        QString directory;
        qint64 next = 0;              // the segment to send, counted from the epoch's first loop
        qint64 dueMs = 0;
        qint64 loopMs = 0;
    };
    auto sending = std::make_shared<Sending>();
    sending->loop = *found;
    sending->directory = QDir(streams.directory).filePath(id);
    // Each duration is rounded by itself, as in livePlaylist, so both agree on which segment is
    // current.
    for (double seconds : found->durations)
        sending->loopMs += qint64(std::llround(seconds * 1000));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 count = qint64(found->durations.size());
    qint64 index = 0;
    // Finds the segment being "recorded" now. With 2-second segments and 5000 ms into the loop,
    // the ends 2000 and 4000 have passed and 6000 has not, so index stops at 2.
    for (qint64 into = now % sending->loopMs, start = 0; index + 1 < count; ++index) {
        start += qint64(std::llround(found->durations[size_t(index)] * 1000));
        if (start > into)
            break;
    }
    // One before the current segment is the last whole one: index 2 in a loop of 15 gives cycle *
    // 15 + 1. The lower bound matters only within the very first segment after the epoch, where
    // this would be -1.
    sending->next = std::max<qint64>(0, (now / sending->loopMs) * count + index - 1);
    sending->dueMs = now;
    res.set_header("Cache-Control", "no-cache");
    // Returning false ends the body. stopping is held by reference and must outlive each response.
    res.set_chunked_content_provider("video/mp2t", [sending, count, &stopping](size_t, httplib::DataSink& sink) {
        if (stopping)
            return false;
        const qint64 wait = sending->dueMs - QDateTime::currentMSecsSinceEpoch();
        // Sleeps at most 100 ms and returns without writing, so that stopping is looked at again
        // soon even when the next segment is seconds away.
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(wait, 100)));
            return true;
        }
        const qint64 inLoop = sending->next % count;
        QFile file(QDir(sending->directory).filePath(sending->loop.files[inLoop]));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray packets = file.readAll();
        // Timestamps already grow within a loop, so only whole loops are added, at 90 ticks per
        // millisecond: a 30-second loop adds 2,700,000 ticks each time round.
        shiftTimestamps(packets, (sending->next / count) * sending->loopMs * 90);
        // Counted from the previous due time, not from now, so slow writes do not add up; a sender
        // that is late sends the next segments without waiting until it has caught up.
        sending->dueMs += qint64(std::llround(sending->loop.durations[size_t(inLoop)] * 1000));
        ++sending->next;
        return sink.write(packets.constData(), size_t(packets.size()));
    });
}

// A programme of the archive: its recording, once its times make sense and it has been shown.
void sendArchive(httplib::Response& res, const StreamLoop& loop, const QString& id, const std::string& playseek)
{
    const std::optional<Playseek> times = readPlayseek(QString::fromStdString(playseek));
    if (!times) {
        res.status = 400;
        return;
    }
    // Only the start is compared, so a programme still running is answered too. Times that cannot
    // be read give 400, a programme yet to start 404.
    if (times->start >= QDateTime::currentSecsSinceEpoch()) {
        res.status = 404;
        return;
    }
    send(res, archivePlaylist(loop, id + u'/'), "application/vnd.apple.mpegurl");
}

void sendDashFile(httplib::Response& res, const IptvStreams& streams, const std::string& name)
{
    QFile file(QDir(streams.directory).filePath(QStringLiteral("dash/") + QString::fromStdString(name)));
    // The name is checked before open() runs, as the route's pattern lets dots through; any name
    // with two dots in a row gets 404.
    if (name.find("..") != std::string::npos || !file.open(QIODevice::ReadOnly)) {
        res.status = 404;
        return;
    }
    // The length test must come first: for a name under four characters size() - 4 would wrap
    // round and compare() would throw. A name that is only ".mpd" counts as a segment.
    const bool manifest = name.size() > 4 && name.compare(name.size() - 4, 4, ".mpd") == 0;
    send(res, file.readAll(), manifest ? "application/dash+xml" : "video/iso.segment");
}

} // namespace

IptvStreams loadIptvStreams(const QString& directory)
{
    IptvStreams streams{directory, {}};
    QStringList ids = extraLoops;
    for (const IptvChannel& channel : iptvChannels())
        ids << channel.id;
    // A missing or unreadable index just leaves its id out of the map, which the handlers turn
    // into 404. The DASH files are not in the map; sendDashFile reads them straight from the
    // directory.
    for (const QString& id : ids) {
        QFile index(QDir(directory).filePath(id + QStringLiteral("/index.m3u8")));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<StreamLoop> loop = readStreamLoop(index.readAll()))
            streams.loops.insert(id, std::move(*loop));
    }
    return streams;
}

// The handlers hold streams and stopping by reference, so both must outlive the server's requests,
// and streams must not change while it serves, since httplib answers on several threads. baseUrl
// is copied into each handler that uses it.
void iptvRoutes(httplib::Server& server, const IptvStreams& streams, std::function<std::string()> baseUrl,
                const std::atomic<bool>& stopping)
{
    server.Get("/iptv/streams.m3u", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, iptvStreamKindsPlaylist(base(baseUrl)), "audio/x-mpegurl; charset=utf-8");
    });
    server.Get(R"(/iptv/ts/([a-z0-9]+))", [&streams, &stopping](const httplib::Request& req, httplib::Response& res) {
        sendEndlessTs(res, streams, QString::fromStdString(req.matches[1]), stopping);
    });
    server.Get(R"(/iptv/gated/([a-z0-9]+)\.m3u8)", [&streams](const httplib::Request& req, httplib::Response& res) {
        const QString id = QString::fromStdString(req.matches[1]);
        const auto loop = streams.loops.constFind(id);
        // The gate comes before the 404, so a request without the headers gets 403 whether or not
        // the id exists.
        if (!passesGate(req, res))
            return;
        if (loop == streams.loops.constEnd()) {
            res.status = 404;
            return;
        }
        // The prefix is relative to the playlist's own address, so the segments fall under
        // /iptv/gated/ and pass the gate as well.
        sendLive(res, livePlaylist(*loop, QDateTime::currentMSecsSinceEpoch(), id + u'/'));
    });
    // At most six digits, so the index always fits the conversion to a number.
    server.Get(R"(/iptv/gated/([a-z0-9]+)/([0-9]{1,6})\.ts)", [&streams](const httplib::Request& req, httplib::Response& res) {
        if (passesGate(req, res))
            sendSegment(res, streams, QString::fromStdString(req.matches[1]), QString::fromStdString(req.matches[2]).toLongLong());
    });
    server.Get(R"(/iptv/dash/([A-Za-z0-9_.-]+))", [&streams](const httplib::Request& req, httplib::Response& res) {
        sendDashFile(res, streams, req.matches[1]);
    });
    server.Get("/iptv/demo.m3u", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, iptvPlaylist(base(baseUrl)), "audio/x-mpegurl; charset=utf-8");
    });
    server.Get("/iptv/demo.txt", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, iptvTxtPlaylist(base(baseUrl)), "text/plain; charset=utf-8");
    });
    server.Get("/iptv/diyp.m3u", [baseUrl](const httplib::Request&, httplib::Response& res) {
        send(res, iptvDiypPlaylist(base(baseUrl)), "audio/x-mpegurl; charset=utf-8");
    });
    server.Get("/iptv/diyp/", [](const httplib::Request& req, httplib::Response& res) {
        // A missing date reads as an empty string, which is no valid date, and gets 400 as a
        // malformed one does.
        const QDate day = QDate::fromString(QString::fromStdString(req.get_param_value("date")), Qt::ISODate);
        if (!day.isValid()) {
            res.status = 400;
            return;
        }
        send(res, iptvDiypAnswer(QString::fromStdString(req.get_param_value("ch")), day), "application/json; charset=utf-8");
    });
    server.Get("/iptv/guide.xml.gz", [baseUrl](const httplib::Request&, httplib::Response& res) {
        // Sent as a gzip file, without a Content-Encoding header, so the client receives the
        // compressed bytes and unpacks them itself.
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
    // The pattern has no hyphen, so the "gone-" addresses of iptvTxtPlaylist do not match it.
    server.Get(R"(/iptv/live/([a-z0-9]+)\.m3u8)", [&streams](const httplib::Request& req, httplib::Response& res) {
        const QString id = QString::fromStdString(req.matches[1]);
        const auto loop = streams.loops.constFind(id);
        if (loop == streams.loops.constEnd()) {
            res.status = 404;
            return;
        }
        // The archive shares the live address: the playseek parameter alone, even an empty one,
        // turns the request into one for a past programme.
        if (req.has_param("playseek")) {
            sendArchive(res, *loop, id, req.get_param_value("playseek"));
            return;
        }
        sendLive(res, livePlaylist(*loop, QDateTime::currentMSecsSinceEpoch(), id + u'/'));
    });
    // Serves the segments that the live playlist names relative to itself: "cctv1/3.ts" beside
    // cctv1.m3u8 arrives here as id cctv1, index 3.
    server.Get(R"(/iptv/live/([a-z0-9]+)/([0-9]{1,6})\.ts)", [&streams](const httplib::Request& req, httplib::Response& res) {
        sendSegment(res, streams, QString::fromStdString(req.matches[1]), QString::fromStdString(req.matches[2]).toLongLong());
    });
}

} // namespace demo
