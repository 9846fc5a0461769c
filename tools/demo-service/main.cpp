// tv-demo-service [--port N]: serves the demo channels on 127.0.0.1 until interrupted.
// --port 0 picks a free port; the port in use is printed on the first line of output.

#include "DemoService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The only state the signal handler touches; this type may be written from a handler while main
// reads it.
volatile std::sig_atomic_t stopRequested = 0;

// Shutting down takes more than a signal handler may do, so main stops the service once it sees
// the flag.
void requestStop(int)
{
    stopRequested = 1;
}

void usage(FILE* out)
{
    std::fprintf(out, "usage: tv-demo-service [--port N] [--log-requests]\n"
                      "  Serves the demo channel list, search, player pages and programme guide on\n"
                      "  http://127.0.0.1:N/ (default N = %d; 0 picks a free port), and an IPTV\n"
                      "  playlist with live streams and its guide at http://127.0.0.1:N/iptv/demo.m3u.\n"
                      "  --log-requests prints the target of every answered request.\n",
                 TV_DEMO_PORT);
}

// Accepts a whole decimal number from 0 to 65535 and leaves port untouched otherwise: "80x", ""
// and "65536" all fail.
bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535)
        return false;
    port = int(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int port = TV_DEMO_PORT;
    bool logRequests = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--log-requests") {
            logRequests = true;
            continue;
        }
        // Stays null for an unknown argument and for "--port" with nothing after it, so both end
        // in the error below. "--port=" yields an empty text, which parsePort refuses.
        const char* value = nullptr;
        if (arg == "--port" && i + 1 < argc)
            value = argv[++i];
        else if (arg.rfind("--port=", 0) == 0)
            value = argv[i] + std::strlen("--port=");
        if (!value || !parsePort(value, port)) {
            std::fprintf(stderr, "tv-demo-service: bad argument \"%s\"\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }

    demo::DemoService service;
    service.logRequests(logRequests);
    if (!service.start(port)) {
        std::fprintf(stderr, "tv-demo-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The port stands alone on its line for programs that read it. The flush is needed because
    // output to a pipe is buffered and would otherwise not arrive while the service waits.
    std::printf("%d\n", service.port());
    std::printf("tv-demo-service: serving %s (Ctrl+C to stop)\n", service.baseUrl().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    while (!stopRequested)
        pause();
    service.stop();
    return 0;
}
