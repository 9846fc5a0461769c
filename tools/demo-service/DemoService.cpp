/*
 * Runs an httplib server on loopback in a thread of its own and maps request paths to the page
 * builders. start() makes a fresh Impl, registers the routes, binds the port and only then starts
 * the thread, so the port is known when it returns. The joinable thread is the mark of a running
 * service: start(), port() and stop() all test it. Stream directory and request logging are read
 * during start(), so changing them later has no effect until the next one.
 */
#include "DemoService.h"

#include "DemoPages.h"
#include "IptvRoutes.h"
#include "platform/text/Gbk.h"

#include <cstdio>
#include <httplib.h>

#include <thread>

#include <sys/socket.h>

namespace demo {

namespace {

const char* const htmlType = "text/html; charset=GBK";
const char* const scriptType = "application/javascript; charset=GBK";

void send(httplib::Response& res, const QByteArray& body, const char* type)
{
    res.set_content(body.constData(), size_t(body.size()), type);
}

void badRequest(httplib::Response& res, const char* why)
{
    res.status = 400;
    res.set_content(why, "text/plain; charset=utf-8");
}

// The raw query of the request line, before any decoding.
std::string_view rawQuery(const httplib::Request& req)
{
    // The view points into req.target and is valid only as long as the request is.
    const std::string_view target(req.target);
    const size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

void routes(httplib::Server& server)
{
    server.Get("/tv/qqlb.html", [](const httplib::Request&, httplib::Response& res) {
        send(res, channelListFile(), htmlType);
    });
    server.Get("/tv/qqtvso.asp", [](const httplib::Request& req, httplib::Response& res) {
        // The keyword is sent as typed: everything after "keyword=" belongs to it.
        constexpr std::string_view prefix = "keyword=";
        const std::string_view query = rawQuery(req);
        if (query.substr(0, prefix.size()) != prefix)
            return badRequest(res, "keyword missing\n");
        // The rest is not split at "&": "keyword=a&b" searches for "a&b".
        const std::optional<QByteArray> keyword = percentDecode(query.substr(prefix.size()));
        if (!keyword)
            return badRequest(res, "badly escaped keyword\n");
        // Unescaping comes first and yields GBK bytes, which only together make a character:
        // "%D6%D0" becomes the bytes D6 D0, which decode to 中.
        send(res, searchResultFile(platform::decodeGbk(*keyword)), htmlType);
    });
    server.Get("/tv/qqad.Html", [](const httplib::Request&, httplib::Response& res) {
        send(res, startPage(), htmlType);
    });
    server.Get("/tv/qq.html", [](const httplib::Request&, httplib::Response& res) {
        send(res, bannerPage(), htmlType);
    });
    // The pattern lets no slash or dot into the id, so it is always a single path segment. An id
    // that fits but names no channel gets a 404 with no body set here.
    server.Get(R"(/tv/play/([A-Za-z0-9_+-]+)\.html)", [](const httplib::Request& req, httplib::Response& res) {
        const Channel* channel = findChannel(QString::fromStdString(req.matches[1]));
        if (!channel) {
            res.status = 404;
            return;
        }
        send(res, playerPage(*channel), htmlType);
    });
    // A code without a guide is no error here: it gets a normal answer holding a script without
    // calls. Only a missing or badly escaped "c" is refused.
    server.Get("/ext/q_tv.jsp", [](const httplib::Request& req, httplib::Response& res) {
        const std::optional<QByteArray> code = queryValue(rawQuery(req), "c");
        if (!code)
            return badRequest(res, "channel code missing or badly escaped\n");
        send(res, guideScript(platform::decodeGbk(*code)), scriptType);
    });
}

} // namespace

struct DemoService::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    IptvStreams streams;
    std::atomic<bool> stopping{false};
};

DemoService::DemoService() : d_(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable ends the program, so the thread has to be joined
// before Impl goes.
DemoService::~DemoService()
{
    stop();
}

bool DemoService::start(int port)
{
    if (d_->thread.joinable() || port < 0 || port > 65535)
        return false;
    d_ = std::make_unique<Impl>();   // a stopped server does not listen again
    // httplib's default lets a second server share a port (SO_REUSEPORT), and the two would
    // then take turns answering; a port that is taken must fail to bind instead.
    d_->server.set_socket_options([](socket_t sock) {
        // SO_REUSEADDR lets a restarted service bind its port while old connections still linger
        // in TIME_WAIT.
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    routes(d_->server);
    d_->streams = loadIptvStreams(QString::fromStdString(streamDirectory_));
    d_->stopping = false;
    // The base address is passed as a function because the port is not bound yet; a string made
    // here would name port 0.
    iptvRoutes(d_->server, d_->streams, [this] { return baseUrl(); }, d_->stopping);
    if (logRequests_) {
        d_->server.set_logger([](const httplib::Request& req, const httplib::Response&) {
            std::printf("%s\n", req.target.c_str());
            std::fflush(stdout);
        });
    }
    const char* host = "127.0.0.1";
    // Binding happens here and not in the thread, so that a taken port can be reported through the
    // return value.
    if (port == 0)
        port = d_->server.bind_to_any_port(host);
    else if (!d_->server.bind_to_port(host, port))
        port = -1;
    // The new Impl stays behind without a thread, so port() gives 0 and start() may be tried
    // again.
    if (port <= 0)
        return false;
    d_->port = port;
    d_->thread = std::thread([server = &d_->server] { server->listen_after_bind(); });
    return true;
}

void DemoService::setStreamDirectory(const std::string& directory)
{
    streamDirectory_ = directory;
}

void DemoService::logRequests(bool on)
{
    logRequests_ = on;
}

int DemoService::port() const
{
    return d_->thread.joinable() ? d_->port : 0;
}

std::string DemoService::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

void DemoService::stop()
{
    if (!d_->thread.joinable())
        return;
    // The flag handed to iptvRoutes goes up before the join, because the join waits for
    // listen_after_bind to return, and an answer still being sent can hold that up.
    d_->stopping = true;
    d_->server.stop();
    d_->thread.join();
    d_->port = 0;
}

} // namespace demo
