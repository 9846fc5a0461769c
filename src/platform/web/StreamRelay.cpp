#include "platform/web/StreamRelay.h"

#include "platform/Logging.h"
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
// plays; a few more serve playlists and segments beside it).
constexpr size_t workerCount = 16;

struct Session {
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::atomic<bool> closed{false};
};

} // namespace

struct StreamRelay::Impl {
    httplib::Server server;
    std::thread listener;
    std::string token = randomToken();
    std::string host;          // "127.0.0.1:<port>", the only Host the relay answers
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> running{0};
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
        ++running;
        if (!upstream->start()) {
            --running;
            if (!stopped())
                qCWarning(lcPlayer).noquote() << "relay of" << target->toString(QUrl::RemoveQuery) << "failed:"
                                              << QString::fromStdString(upstream->error());
            // Gateway: the server could not be had. The page tells this from an answer of its.
            res.status = 502;
            res.set_header("X-Relay-Error", "unreachable");
            return;
        }
        res.status = int(upstream->status());
        if (res.status >= 400) {
            --running;
            qCWarning(lcPlayer).noquote() << "relay of" << target->toString(QUrl::RemoveQuery) << "answered HTTP"
                                          << res.status;
            return;
        }
        const std::string type = upstream->contentType().empty() ? "application/octet-stream" : upstream->contentType();
        if (!upstream->contentRange().empty())
            res.set_header("Content-Range", upstream->contentRange());
        if (upstream->acceptsRanges())
            res.set_header("Accept-Ranges", "bytes");
        res.set_header("Cache-Control", "no-store");
        auto release = [this, upstream](bool) { --running; };
        if (upstream->contentLength() >= 0) {
            res.set_content_provider(size_t(upstream->contentLength()), type,
                                     [upstream](size_t, size_t, httplib::DataSink& sink) {
                                         return bodyTo(*upstream, sink, false);
                                     },
                                     release);
        } else {
            res.set_chunked_content_provider(type,
                                             [upstream](size_t, httplib::DataSink& sink) {
                                                 return bodyTo(*upstream, sink, true);
                                             },
                                             release);
        }
    }

    // The whole body in one call: each piece is written to the page as it comes. A body of
    // announced length ends by its length (cpp-httplib gives that sink no done()).
    static bool bodyTo(RelayUpstream& upstream, httplib::DataSink& sink, bool chunked)
    {
        const bool whole = upstream.pump([&sink](const char* data, size_t size) { return sink.write(data, size); });
        if (whole && chunked)
            sink.done();
        return whole;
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
    d->server.new_task_queue = [] { return new httplib::ThreadPool(workerCount); };
    // Idle connections go soon: each holds a worker, and the next request reconnects on loopback.
    d->server.set_keep_alive_timeout(1);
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
    d->port = d->server.bind_to_any_port("127.0.0.1");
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

} // namespace platform
