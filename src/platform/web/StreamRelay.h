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
// another Host (a rebound DNS name) is refused too; a connection whose request head is not in
// within two seconds is dropped, and holds no worker meanwhile. U must be absolute http or https,
// and so must every address a server redirects it to: another scheme is answered
// schemeRefusedStatus, which no server's answer is passed on as. A session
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
    // The relay's answer to a stream that a server sent to an address it may not fetch (a
    // redirect to file: and the like): 421, the request went where it cannot be answered.
    static constexpr int schemeRefusedStatus = 421;

    // Requests of this relay running upstream now (for tests and the log).
    int runningRequests() const;
    // Body bytes taken from servers and not yet handed to the page, now and at most since the
    // start: what the relay itself holds (for tests).
    qint64 heldBytes() const;
    qint64 mostHeldBytes() const;
    // Connections waiting for their request head (for tests).
    int waitingConnections() const;

    void stop();

private:
    StreamRelay();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace platform
