#pragma once
// cpp-httplib's server with a gate before its workers. cpp-httplib gives each connection a
// worker at once, and a worker waits for the whole request head before anyone can look at it:
// any local program that opens connections and sends their heads a byte at a time holds every
// worker, and the page that plays waits behind them. Here one thread holds the connections while
// their heads come in, many at once; the request line is judged as soon as it is in, a head that
// is not in within headTime is dropped, and only a whole head that passed goes to a worker. A
// connection kept open after its answer waits at the gate again for its next request, so an idle
// one holds no worker either.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class GatedServer : public httplib::Server {
public:
    // Whether a request line ("GET /path HTTP/1.1", without its CRLF) may go on; a line refused
    // is answered 403 and its connection closed.
    using LineCheck = std::function<bool(std::string_view line)>;

    struct Limits {
        size_t workers = 16;
        std::chrono::milliseconds headTime{2000};   // from the connection, or the end of the last answer
        size_t headBytes = 32 * 1024;               // a longer head is refused
        size_t waiting = 128;                       // connections held at the gate; the oldest goes first
    };

    GatedServer(LineCheck admits, Limits limits);
    ~GatedServer() override;

    // bind_to_any_port, with room for a burst of connections: cpp-httplib's backlog is five, and
    // a connection beyond it waits a second or more for the kernel to try again.
    int bindToAnyPort(const std::string& host);

    // Ends listening, the connections at the gate and, once their answers end, the workers.
    void stop();

    // Connections waiting at the gate now (for tests).
    int waiting() const;

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(int fd, std::string buffered);

    struct Gate;
    std::unique_ptr<Gate> gate_;
};

} // namespace platform
