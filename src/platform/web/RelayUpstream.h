#pragma once
// One request of the stream relay to a stream's server, read as it arrives. start() waits for
// the response's status and headers; pump() then hands each piece of the body to a writer as
// curl delivers it and keeps none: the writer's own pace (the page's socket) holds curl back, so
// memory stays at one piece whatever the length of the body, endless ones included. Both give
// up within 100 ms of stopped() turning true, and the request ends when the writer refuses a
// piece (the page has gone). Runs on the calling thread (one of the relay's workers).

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class RelayUpstream {
public:
    struct Request {
        QByteArray url;                                      // absolute http or https
        QList<std::pair<QByteArray, QByteArray>> headers;    // sent as they are
        QByteArray range;                                    // the page's Range header, when any
    };
    using Stopped = std::function<bool()>;
    using Writer = std::function<bool(const char* data, size_t size)>;

    RelayUpstream(const Request& request, Stopped stopped);
    ~RelayUpstream();
    RelayUpstream(const RelayUpstream&) = delete;
    RelayUpstream& operator=(const RelayUpstream&) = delete;

    // True once the final response's headers are in (redirects followed, http and https only);
    // false when there is none (no connection, a time-out, stopped), error() saying why.
    bool start();
    // Moves the body to write until it ends (true) or fails, is stopped or write refuses (false).
    bool pump(const Writer& write);

    long status() const;
    const std::string& contentType() const;
    const std::string& contentRange() const;
    long long contentLength() const;        // -1 when the server announces none
    bool acceptsRanges() const;
    const std::string& error() const;
    // start() failed as the server sent the request to another scheme (a redirect to file:).
    bool leftTheWeb() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace platform
