#include "platform/web/StreamRelay.h"

#include "platform/Logging.h"
#include "platform/web/GatedServer.h"
#include "platform/web/RelayUpstream.h"
#include "platform/web/StreamAddress.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The page's files in the program's resources, by the name they are asked for.
const std::map<std::string, const char*> pageFileTypes = {
    {"player.html", "text/html; charset=utf-8"},
    {"player.css", "text/css"},
    {"player.js", "text/javascript"},
    {"hls.min.js", "text/javascript"},
    {"mpegts.js", "text/javascript"},
    {"sniff.js", "text/javascript"},
    {"dash.mediaplayer.min.js", "text/javascript"},
};

std::string randomToken()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toHex().toStdString();
}

// Relay workers: one per request the page has open (a live TS body holds its worker while it
// plays; a few more serve playlists and segments beside it). Only requests that named the token
// reach them: a stranger's connection waits at the server's gate, and goes from there.
constexpr size_t workerCount = 16;

// Compares in a time that does not depend on where the first difference is, so that how soon a
// guess is refused tells nothing of the token.
bool sameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// "GET /<token>/... HTTP/1.1": the only requests the page makes.
bool namesToken(std::string_view line, std::string_view prefix)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view method = line.substr(0, space);
    const std::string_view target = line.substr(space + 1);
    return (method == "GET" || method == "HEAD") && target.size() >= prefix.size()
        && sameBytes(target.substr(0, prefix.size()), prefix);
}

struct Session {
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::atomic<bool> closed{false};
    std::atomic<bool> failing{false};

    // A channel whose server is down is asked again every half minute while it is shown (and a
    // player may ask twice at each attempt): the first failure is worth a warning, the ones after
    // it until the channel plays again only a debug line each.
    void failed(const QString& why)
    {
        if (!failing.exchange(true))
            qCWarning(lcPlayer).noquote() << why;
        else
            qCDebug(lcPlayer).noquote() << why;
    }
};

} // namespace

struct StreamRelay::Impl {
    std::string token = randomToken();
    GatedServer server{[this](std::string_view line) { return namesToken(line, '/' + token + '/'); },
                       GatedServer::Limits{.workers = workerCount}};
    std::thread listener;
    std::string host;          // "127.0.0.1:<port>", the only Host the relay answers
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> running{0};
    std::atomic<qint64> held{0}, mostHeld{0};
    std::map<std::string, std::string> files;   // read once: workers never touch Qt resources

    mutable std::mutex mutex;
    std::map<int, std::shared_ptr<Session>> sessions;
    int nextSession = 1;

    std::shared_ptr<Session> session(int id)
    {
        std::lock_guard lock(mutex);
        const auto found = sessions.find(id);
        return found == sessions.end() ? nullptr : found->second;
    }

    void serveFile(const httplib::Request& req, httplib::Response& res)
    {
        const std::string name = req.matches[1];
        const auto type = pageFileTypes.find(name);
        const auto file = files.find(name);
        if (type == pageFileTypes.end() || file == files.end()) {
            res.status = 404;
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(file->second, type->second);
    }

    void relay(const httplib::Request& req, httplib::Response& res)
    {
        const std::shared_ptr<Session> owner = session(std::stoi(req.matches[1]));
        const std::optional<QUrl> target =
            playableStreamAddress(QString::fromStdString(req.get_param_value("url")));
        if (!owner || owner->closed || !target) {
            qCWarning(lcPlayer) << "the relay refused" << QString::fromStdString(req.get_param_value("url"))
                                << (target ? "(the channel is no longer played)" : "(not an http or https address)");
            res.status = target ? 410 : 400;
            return;
        }
        RelayUpstream::Request request{target->toEncoded(), owner->headers,
                                       QByteArray::fromStdString(req.get_header_value("Range"))};
        auto stopped = [this, owner] { return stopping.load() || owner->closed.load(); };
        auto upstream = std::make_shared<RelayUpstream>(request, stopped);
        const QString shown = target->toString(QUrl::RemoveQuery);
        ++running;
        if (!upstream->start()) {
            --running;
            if (!stopped() && upstream->leftTheWeb()) {
                // Not a server that is down: asking again would only be refused again.
                owner->failed(QStringLiteral("relay of %1 refused: %2").arg(shown, QString::fromStdString(upstream->error())));
                res.status = StreamRelay::schemeRefusedStatus;
                res.set_header("X-Relay-Error", "scheme");
                return;
            }
            if (!stopped())
                owner->failed(QStringLiteral("relay of %1 failed: %2").arg(shown, QString::fromStdString(upstream->error())));
            // Gateway: the server could not be had. The page tells this from an answer of its.
            res.status = 502;
            res.set_header("X-Relay-Error", "unreachable");
            return;
        }
        res.status = int(upstream->status());
        if (res.status >= 400) {
            --running;
            owner->failed(QStringLiteral("relay of %1 answered HTTP %2").arg(shown).arg(res.status));
            // The relay's own word for a refused scheme is not to be taken from a server.
            if (res.status == StreamRelay::schemeRefusedStatus)
                res.status = 502;
            return;
        }
        owner->failing = false;
        const std::string type = upstream->contentType().empty() ? "application/octet-stream" : upstream->contentType();
        if (!upstream->contentRange().empty())
            res.set_header("Content-Range", upstream->contentRange());
        if (upstream->acceptsRanges())
            res.set_header("Accept-Ranges", "bytes");
        res.set_header("Cache-Control", "no-store");
        auto release = [this, upstream](bool) { --running; };
        if (upstream->contentLength() >= 0) {
            res.set_content_provider(size_t(upstream->contentLength()), type,
                                     [this, upstream](size_t, size_t, httplib::DataSink& sink) {
                                         return bodyTo(*upstream, sink, false);
                                     },
                                     release);
        } else {
            res.set_chunked_content_provider(type,
                                             [this, upstream](size_t, httplib::DataSink& sink) {
                                                 return bodyTo(*upstream, sink, true);
                                             },
                                             release);
        }
    }

    // The whole body in one call: each piece is written to the page as it comes. A body of
    // announced length ends by its length (cpp-httplib gives that sink no done()).
    bool bodyTo(RelayUpstream& upstream, httplib::DataSink& sink, bool chunked)
    {
        const bool whole = upstream.pump([this, &sink](const char* data, size_t size) {
            holding(qint64(size));
            const bool written = sink.write(data, size);
            held -= qint64(size);
            return written;
        });
        if (whole && chunked)
            sink.done();
        return whole;
    }

    void holding(qint64 size)
    {
        const qint64 now = held += size;
        qint64 most = mostHeld.load();
        while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
        }
    }
};

StreamRelay::StreamRelay() : d_(std::make_unique<Impl>())
{
    for (const auto& [name, type] : pageFileTypes) {
        QFile file(QStringLiteral(":/stream-player/") + QString::fromStdString(name));
        if (file.open(QIODevice::ReadOnly))
            d_->files[name] = file.readAll().toStdString();
    }
    Impl* d = d_.get();
    // A connection kept for the next request waits at the gate as long as a new one would.
    d->server.set_keep_alive_timeout(2);
    d->server.set_keep_alive_max_count(1000);
    // A page that takes nothing for this long has stopped reading: its request ends upstream (a
    // player that wants more asks again). Short, as a relay worker blocked on a page that reads
    // no more cannot see its session close meanwhile.
    d->server.set_write_timeout(1, 0);
    d->server.set_pre_routing_handler([d](const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = '/' + d->token + '/';
        if (req.get_header_value("Host") != d->host || req.path.compare(0, prefix.size(), prefix) != 0) {
            res.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const std::string base = "/" + d->token + "/";
    d->server.Get(base + R"(([a-z.]+))", [d](const httplib::Request& req, httplib::Response& res) { d->serveFile(req, res); });
    d->server.Get(base + R"(relay/(\d{1,9}))", [d](const httplib::Request& req, httplib::Response& res) { d->relay(req, res); });
    d->port = d->server.bindToAnyPort("127.0.0.1");
    if (d->port <= 0)
        return;
    d->host = "127.0.0.1:" + std::to_string(d->port);
    d->listener = std::thread([d] { d->server.listen_after_bind(); });
}

StreamRelay::~StreamRelay()
{
    stop();
}

StreamRelay* StreamRelay::instance()
{
    static std::unique_ptr<StreamRelay> relay;
    static std::once_flag once;
    std::call_once(once, [] {
        relay.reset(new StreamRelay);
        if (relay->d_->port <= 0) {
            qCWarning(lcPlayer) << "the stream relay found no loopback port to listen on";
            relay.reset();
            return;
        }
        // Its workers end before the application's objects go.
        qAddPostRoutine([] {
            if (relay)
                relay->stop();
        });
    });
    return relay.get();
}

void StreamRelay::stop()
{
    if (d_->stopping.exchange(true))
        return;
    d_->server.stop();
    if (d_->listener.joinable())
        d_->listener.join();
}

QUrl StreamRelay::pageUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/player.html").arg(d_->port).arg(QString::fromStdString(d_->token)));
}

bool StreamRelay::isPage(const QUrl& url) const
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == pageUrl();
}

int StreamRelay::port() const
{
    return d_->port;
}

int StreamRelay::openSession(const StreamHeaders& headers)
{
    auto session = std::make_shared<Session>();
    session->headers = requestHeaders(headers);
    std::lock_guard lock(d_->mutex);
    const int id = d_->nextSession++;
    d_->sessions[id] = std::move(session);
    return id;
}

void StreamRelay::closeSession(int id)
{
    std::lock_guard lock(d_->mutex);
    const auto found = d_->sessions.find(id);
    if (found == d_->sessions.end())
        return;
    found->second->closed = true;
    d_->sessions.erase(found);
}

int StreamRelay::runningRequests() const
{
    return d_->running.load();
}

qint64 StreamRelay::heldBytes() const
{
    return d_->held.load();
}

qint64 StreamRelay::mostHeldBytes() const
{
    return d_->mostHeld.load();
}

int StreamRelay::waitingConnections() const
{
    return d_->server.waiting();
}

} // namespace platform
