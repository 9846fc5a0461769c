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
    int port() const;                   // 0 when not running
    std::string baseUrl() const;        // "http://127.0.0.1:<port>/"
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool logRequests_ = false;
};

} // namespace demo
