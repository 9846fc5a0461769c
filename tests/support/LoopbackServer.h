#pragma once
// A real web server for tests: cpp-httplib on a free loopback port, listening on a thread of
// its own. It remembers what it was asked, and can hold answers back until the test lets them
// go, so that a test can stand in for a slow, silent or wrong peer.

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvtest {

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer()
    {
        // Enough workers that answers held back by one test never starve the next.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        port_ = server_.bind_to_any_port("127.0.0.1");
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Answers GET requests whose path matches pattern (a regular expression). Routes are
    // added before start().
    void route(const std::string& pattern, Handler handler)
    {
        server_.Get(pattern, [this, pattern, handler](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ++byRoute_[pattern];
                targets_.push_back(req.target);
            }
            ++requests_;
            handler(req, res);
        });
    }
    // Accepts the request and says nothing until release() or stop(), then an empty 200.
    void silent(const std::string& pattern)
    {
        route(pattern, [this](const httplib::Request&, httplib::Response& res) {
            hold();
            res.status = 200;
        });
    }
    // For settings routes cannot make (keep-alive and the like), before start().
    httplib::Server& http() { return server_; }

    // Returns once the server takes requests.
    void start()
    {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets every held answer go and ends the server; later holds do not wait.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    // Called in a handler: waits until release() or stop(), or until limit has passed (so a
    // client that never gives up cannot hang the test run).
    void hold(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        std::unique_lock lock(mutex_);
        const int generation = generation_;
        mostHeld_ = std::max(mostHeld_, ++held_);
        released_.wait_for(lock, limit, [&] { return generation_ != generation || stopping_; });
        --held_;
    }
    // Lets every answer held so far go; later ones are held again.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            ++generation_;
        }
        released_.notify_all();
    }

    int port() const { return port_; }
    // "http://127.0.0.1:port/", or ".../prefix/" to reach the routes under a prefix.
    QString base(const char* prefix = nullptr) const
    {
        QString b = QStringLiteral("http://127.0.0.1:%1/").arg(port_);
        if (prefix)
            b += QLatin1String(prefix) + u'/';
        return b;
    }
    // The address of a path (which starts with '/').
    QByteArray url(const char* path) const
    {
        return QByteArray("http://127.0.0.1:") + QByteArray::number(port_) + path;
    }

    // Handlers waiting in hold() now, and the most that ever waited at once: how many requests
    // a client has under way, where every answer is held.
    int held()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    int mostHeld()
    {
        std::lock_guard lock(mutex_);
        return mostHeld_;
    }

    // Requests seen, in all or by the route of this pattern.
    int requests() const { return requests_; }
    int requests(const std::string& pattern)
    {
        std::lock_guard lock(mutex_);
        return byRoute_[pattern];
    }
    // The request targets (path and query, as sent) that begin with prefix, in arrival order.
    std::vector<std::string> targets(const std::string& prefix = {})
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        std::copy_if(targets_.begin(), targets_.end(), std::back_inserter(found),
                     [&](const std::string& t) { return t.starts_with(prefix); });
        return found;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    int generation_ = 0;
    bool stopping_ = false;
    int held_ = 0, mostHeld_ = 0;
    std::map<std::string, int> byRoute_;
    std::vector<std::string> targets_;
};

// A loopback port that nothing listens on: bound once by the system's choice, then let go.
inline int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace tvtest
