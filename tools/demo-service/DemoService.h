#pragma once
// The bundled demo channel and listings service on loopback. It runs on its own threads, so a
// test can start one in-process on a free port; the tv-demo-service program runs one until it
// is stopped.
//
// Addresses, relative to http://127.0.0.1:<port>/ (every text GBK):
//   tv/qqlb.html               the channel list
//   tv/qqtvso.asp?keyword=KW   the channels whose names contain KW, under their groups; the
//                              whole rest of the query is the keyword, "&" included
//   tv/qqad.Html               the player's start page
//   tv/qq.html                 the banner of the status bar
//   tv/play/<id>.html          a channel's player page: an animated test card
//   ext/q_tv.jsp?c=CODE        today's programme guide of a channel code
//
// and an IPTV playlist (UTF-8) with everything it names:
//   iptv/demo.m3u              extended M3U: url-tvg, and per channel tvg-id, tvg-name, tvg-logo,
//                              group-title and the live stream, all absolute under the base
//   iptv/logos/<id>.png        a channel's logo badge
//   iptv/live/<id>.m3u8        a channel's live HLS stream (H.264/AAC, 2-second segments): a
//                              window sliding with the wall clock over a recorded loop
//   iptv/live/<id>/<n>.ts      its segments; both answer 404 when the build made no streams
//   iptv/guide.xml.gz          the XMLTV guide (gzip) from yesterday to two days ahead
//   iptv/diyp.m3u              the same channels with a DIYP guide server as their only guide:
//   iptv/diyp/?ch=NAME&date=D  one channel's day as DIYP JSON (Beijing clock times)
//
// and the forms of stream real lists hold, listed by iptv/streams.m3u:
//   iptv/ts/<id>               a channel as one endless MPEG-TS body (video/mp2t, chunked, no
//                              extension), sent at the pace of the clock
//   iptv/gated/<id>.m3u8       a live HLS stream whose playlist and segments answer 403 unless
//                              asked with User-Agent "ChengyuDemo/1.0" and Referer
//                              "http://demo.invalid/"
//   iptv/dash/manifest.mpd     a DASH presentation (H.264/AAC in fragmented MP4)
//   iptv/live/ac3.m3u8         a live HLS stream whose sound is AC-3

#include <functional>
#include <memory>
#include <string>

namespace demo {

class DemoService {
public:
    DemoService();
    ~DemoService();                     // stops the service
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and serves until stop(). False when the port
    // cannot be bound or the service already runs.
    bool start(int port);
    // Before start: each answered request's target ("/tv/play/cctv1.html") is printed on
    // standard output, one line each, for scripts that watch what a client asks for.
    void logRequests(bool on);
    // Before start: where the live streams' recorded loops are (<directory>/<id>/index.m3u8 and
    // segments, made by tv-demo-streams at build time). Default: the build's own.
    void setStreamDirectory(const std::string& directory);
    int port() const;                   // 0 when not running
    std::string baseUrl() const;        // "http://127.0.0.1:<port>/"
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool logRequests_ = false;
    std::string streamDirectory_ = TV_DEMO_STREAM_DIR;
};

} // namespace demo
