/*
 * An HTTP server on cpp-httplib in which a connection occupies a worker only once a whole request
 * head has come in. The listener's thread hands each accepted socket to the gate, whose single
 * thread polls the waiting ones, checks the request line and passes complete heads to the worker
 * pool. A worker answers one request and gives a connection that stays open back to the gate,
 * along with bytes already read of the next. Other threads reach the gate through a mutex-guarded
 * list and an eventfd. stop() has to join the gate's thread before the workers, since the gate
 * feeds them.
 */
#include "platform/web/GatedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// cpp-httplib's listener gives each connection to its task queue: this one takes it to the gate
// at once, on the listener's own thread.
class StraightToTheGate : public httplib::TaskQueue {
public:
    // Runs the library's task inline, which ends in process_and_close_socket and so costs the
    // listener no more than an admit().
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

void closeConnection(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// A few words before the close. What the peer sent meanwhile is read away first: closing on
// unread bytes resets the connection, and the words would be lost with it.
void refuse(int fd, std::string_view answer)
{
    ::send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    char unread[4096];
    // Bounded at 8 reads of 4096 bytes, 32768 in all, and never blocking: this runs on the gate's
    // thread, which a peer that keeps sending must not hold up.
    for (int i = 0; i < 8 && ::recv(fd, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
    }
    closeConnection(fd);
}

constexpr std::string_view forbidden = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view tooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// False on a timeout and on a failed poll alike. True may also mean a hang-up or an error, which
// the recv or send that follows then reports.
bool waitFor(int fd, short event, int timeoutMs)
{
    pollfd p{fd, event, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// When the call fails, ip and port keep what the caller put in them; for a family other than IPv4
// and IPv6, ip becomes empty and port is untouched.
void addressOf(int fd, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

// A connection as cpp-httplib reads and writes it: first the bytes the gate has read, then the
// socket. What is left unread after an answer is the start of the next request.
class GatedStream : public httplib::Stream {
public:
    // Borrows the descriptor: there is no closing destructor, so serve() can still hand the socket
    // back to the gate afterwards.
    GatedStream(int fd, std::string buffered, int readTimeoutMs, int writeTimeoutMs)
        : fd_(fd), buffer_(std::move(buffered)), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs)
    {
    }

    // Buffered bytes count as readable; polling the socket for them would wait for data that has
    // already been taken from it.
    bool is_readable() const override { return offset_ < buffer_.size() || waitFor(fd_, POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override
    {
        // The socket is touched only when the buffer is used up. With 10 bytes buffered and reads
        // of 4, the calls return 4, 4 and 2, and the next one waits for the peer.
        if (offset_ == buffer_.size()) {
            if (!waitFor(fd_, POLLIN, readTimeoutMs_))
                return -1;
            buffer_.resize(4096);
            offset_ = 0;
            const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            // Cut to what arrived, and to nothing on end or error, so that unread() never returns
            // filler bytes.
            buffer_.resize(got > 0 ? size_t(got) : 0);
            if (got <= 0)
                return got;
        }
        const size_t n = std::min(size, buffer_.size() - offset_);
        std::memcpy(ptr, buffer_.data() + offset_, n);
        offset_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // MSG_NOSIGNAL turns a write to a peer that has gone into an error return; SIGPIPE would
        // by default end the process. Fewer bytes than asked may be sent, and the count says how
        // many.
        return ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

    std::string unread() const { return buffer_.substr(offset_); }

private:
    int fd_;
    std::string buffer_;
    size_t offset_ = 0;
    int readTimeoutMs_, writeTimeoutMs_;
};

// 5 s and 300000 µs give 5300. Less than a millisecond is dropped, so 500 µs alone becomes 0, a
// poll that does not wait.
int milliseconds(time_t sec, time_t usec)
{
    return int(sec * 1000 + usec / 1000);
}

} // namespace

// Each open descriptor has one owner at a time: arrivals, waiting, or the worker serving it.
// Whoever takes it out must pass it on or close it.
struct GatedServer::Gate {
    struct Waiting {
        int fd;
        std::string head;
        Clock::time_point deadline;
        bool lineJudged = false;
    };
    enum class Verdict { Wait, Pass, Refuse, TooLarge, Drop };

    LineCheck admits;
    Limits limits;
    httplib::ThreadPool workers;
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread thread;
    // A copy of waiting's size, atomic because other threads ask for it while the vector itself
    // belongs to the gate's thread.
    std::atomic<int> count{0};

    // Guards arrivals and stopping.
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> arrivals;   // handed in since the gate last looked
    bool stopping = false;

    std::vector<Waiting> waiting;   // the gate's thread alone

    Gate(LineCheck check, Limits l) : admits(std::move(check)), limits(l), workers(l.workers) {}

    // A connection, with what was read of its next request, waits for the rest of the head.
    void admit(int fd, std::string buffered)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                closeConnection(fd);
                return;
            }
            arrivals.emplace_back(fd, std::move(buffered));
            // Written under the lock: halt() closes the eventfd only after setting stopping, so no
            // admit() can write to a closed descriptor.
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        }
    }

    void halt()
    {
        {
            std::lock_guard lock(mutex);
            // The destructor stops again after an explicit stop(); the second call ends here.
            if (stopping)
                return;
            stopping = true;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        // Joins this thread and then the workers, so stop() must not be called from any of them.
        if (thread.joinable())
            thread.join();
        for (const auto& [fd, buffered] : arrivals)
            closeConnection(fd);
        arrivals.clear();
        // Tasks still queued are run before the pool's threads end. A worker that hands its
        // connection back now finds stopping set, and admit() closes it.
        workers.shutdown();
        ::close(wake);
    }

    Verdict judge(Waiting& w) const
    {
        // The line is checked once, as soon as it is complete and without its line break, so a
        // refused request need not send its headers. The check runs on the gate's thread: a slow
        // one delays every waiting connection.
        if (!w.lineJudged) {
            const size_t end = w.head.find("\r\n");
            if (end != std::string::npos) {
                if (!admits(std::string_view(w.head).substr(0, end)))
                    return Verdict::Refuse;
                w.lineJudged = true;
            }
        }
        if (w.lineJudged && w.head.find("\r\n\r\n") != std::string::npos)
            return Verdict::Pass;
        // Tested last, so a head that is complete passes even when it fills the limit exactly.
        return w.head.size() >= limits.headBytes ? Verdict::TooLarge : Verdict::Wait;
    }

    Verdict readMore(Waiting& w) const
    {
        char piece[4096];
        // With a limit of 8192 and 8000 bytes held, at most 192 more are read. The min keeps the
        // unsigned subtraction from wrapping when the head is already longer.
        const size_t room = limits.headBytes - std::min(limits.headBytes, w.head.size());
        if (room == 0)
            return Verdict::TooLarge;
        const ssize_t got = ::recv(w.fd, piece, std::min(room, sizeof piece), MSG_DONTWAIT);
        // Zero means the peer has closed its side. Having nothing to read just now is no failure:
        // the head is judged as it stands and goes on waiting.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return Verdict::Drop;
        if (got > 0)
            w.head.append(piece, size_t(got));
        return judge(w);
    }

    // Carries the verdict out; true when the connection has left the gate.
    bool settle(Waiting& w, Verdict verdict, GatedServer& server)
    {
        switch (verdict) {
        case Verdict::Wait:
            return false;
        case Verdict::Pass:
            // The head is moved out and the descriptor now belongs to the worker, so the caller
            // must drop w. The reference to the server holds because stop() joins the workers
            // before the server is gone.
            workers.enqueue([&server, fd = w.fd, head = std::move(w.head)]() mutable { server.serve(fd, std::move(head)); });
            return true;
        case Verdict::Refuse:
            refuse(w.fd, forbidden);
            return true;
        case Verdict::TooLarge:
            refuse(w.fd, tooLarge);
            return true;
        case Verdict::Drop:
            closeConnection(w.fd);
            return true;
        }
        return true;
    }

    void takeArrivals(GatedServer& server)
    {
        std::vector<std::pair<int, std::string>> taken;
        {
            std::lock_guard lock(mutex);
            // Only the swap happens under the lock, so threads calling admit() never wait for a
            // check or a close.
            taken.swap(arrivals);
        }
        // Set once on arrival and not extended by later bytes: a head sent in trickles has to be
        // complete by then too. A connection handed back after an answer gets a fresh one.
        const auto deadline = Clock::now() + limits.headTime;
        for (auto& [fd, buffered] : taken) {
            Waiting w{fd, std::move(buffered), deadline};
            // A request sent right behind the last one may be here whole already.
            if (!w.head.empty() && settle(w, judge(w), server))
                continue;
            waiting.push_back(std::move(w));
        }
        // The oldest are given up first: a page's request is in as soon as it connects.
        while (waiting.size() > limits.waiting) {
            // The front is the oldest, because arrivals are appended and run() keeps the order of
            // those that stay.
            closeConnection(waiting.front().fd);
            waiting.erase(waiting.begin());
        }
    }

    void run(GatedServer& server)
    {
        std::vector<pollfd> polled;
        for (;;) {
            takeArrivals(server);
            count = int(waiting.size());
            // The eventfd takes slot 0, so waiting[i] is polled[i + 1]. That holds through the
            // loop below, as new connections only enter waiting in takeArrivals().
            polled.assign(1, pollfd{wake, POLLIN, 0});
            auto first = Clock::time_point::max();
            for (const Waiting& w : waiting) {
                polled.push_back(pollfd{w.fd, POLLIN, 0});
                first = std::min(first, w.deadline);
            }
            int timeoutMs = -1;
            // The cast rounds down, so one is added: 2.7 ms left gives 3. Without it the loop
            // would wake early and spin with zero timeouts until the deadline.
            if (!waiting.empty())
                timeoutMs = int(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count() + 1));
            ::poll(polled.data(), polled.size(), timeoutMs);
            // Resets the counter, and returns at once if a socket was what woke the poll. An
            // arrival is listed before its wake-up is written, so the next takeArrivals() finds
            // whatever is cleared here.
            uint64_t woken = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake, &woken, sizeof woken);
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
            }
            const auto now = Clock::now();
            std::vector<Waiting> still;
            for (size_t i = 0; i < waiting.size(); ++i) {
                Waiting& w = waiting[i];
                const bool ready = polled[i + 1].revents != 0;
                if (ready && settle(w, readMore(w), server))
                    continue;
                if (now >= w.deadline) {
                    closeConnection(w.fd);   // too slow to be the page: a head is sent at once
                    continue;
                }
                still.push_back(std::move(w));
            }
            waiting.swap(still);
            count = int(waiting.size());
        }
        for (const Waiting& w : waiting)
            closeConnection(w.fd);
        waiting.clear();
        count = 0;
    }
};

GatedServer::GatedServer(LineCheck admits, Limits limits) : gate_(std::make_unique<Gate>(std::move(admits), limits))
{
    new_task_queue = [] { return new StraightToTheGate; };
    // Started last, once gate_ is set, since run() uses both the gate and this server. It sleeps
    // without a timeout until something arrives.
    gate_->thread = std::thread([this] { gate_->run(*this); });
}

// Both the gate's thread and the workers use this object, so they must have ended before its
// members go.
GatedServer::~GatedServer()
{
    stop();
}

int GatedServer::bindToAnyPort(const std::string& host)
{
    const int port = bind_to_any_port(host);
    if (port > 0)
        ::listen(svr_sock_, SOMAXCONN);   // a second listen() sets the backlog anew
    return port;
}

void GatedServer::stop()
{
    // The listener is told to stop first; a connection it still hands over after that is closed by
    // admit().
    httplib::Server::stop();
    gate_->halt();
}

int GatedServer::waiting() const
{
    return gate_->count.load();
}

// Neither processes nor closes here: the gate owns the socket from now on, and true only says that
// it was taken.
bool GatedServer::process_and_close_socket(socket_t sock)
{
    gate_->admit(sock, {});
    return true;
}

// Runs on a worker, for one request. The next on the same connection goes through the gate again,
// so its line is checked anew.
void GatedServer::serve(int fd, std::string buffered)
{
    GatedStream stream(fd, std::move(buffered), milliseconds(read_timeout_sec_, read_timeout_usec_),
                       milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool closed = false;
    const bool answered = process_request(stream, /*close_connection=*/false, closed, {});
    // Bytes read beyond this request go back with the socket; dropped, they would leave the next
    // request without its beginning.
    if (answered && !closed && is_running())
        gate_->admit(fd, stream.unread());
    else
        closeConnection(fd);
}

} // namespace platform
