#pragma once
// The stream player page and its relay, served over HTTP on loopback by the program itself.
//
// The page must read playlists, segments and endless MPEG-TS bodies from servers that send no
// CORS headers, with request headers of the channel's own, and must see the bytes as they
// arrive. Qt WebEngine 6.4 lifts CORS for no page it serves, its URL scheme handler hands a
// page only what had arrived when the reply was given, and fetch() does not take a custom
// scheme. So a small HTTP server inside the program (cpp-httplib) serves the page and fetches for
// it, at http://127.0.0.1:<free port>/<token>/:
//   player.html, player.css, player.js and the bundled players   the page's files
//   relay/<session>?url=U   U fetched with the session's headers; status, type, length and
//                           range pass through, the body streams (nothing held whole)
// The token is drawn at random for each run and never leaves the program but in the page's
// address, so no other local program and no other page can use the relay; a request naming
// another Host (a rebound DNS name) is refused too. U must be absolute http or https. A session
// belongs to one playing channel: closing it (the view plays another, or goes) stops its
// requests upstream within a tenth of a second.

#include "platform/web/StreamHeaders.h"

#include <QUrl>

#include <memory>

namespace platform {

class StreamRelay {
public:
    // The program's one relay, listening from the first call on; nullptr when no loopback port
    // could be had. Stopped when the application object goes.
    static StreamRelay* instance();

    ~StreamRelay();

    QUrl pageUrl() const;                     // .../<token>/player.html
    bool isPage(const QUrl& url) const;       // the page, with any query
    int port() const;

    int openSession(const StreamHeaders& headers);
    void closeSession(int session);
    // Requests of this relay running upstream now (for tests and the log).
    int runningRequests() const;

    void stop();

private:
    StreamRelay();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace platform
