/*
 * Turns a signal into an ordinary event-loop exit: the handler writes to one end of a socket pair,
 * and the notifier on the other end drains it and asks the application to exit. The descriptors
 * sit at file scope because a signal handler receives no object.
 */
#include "app/desktop/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

int wakeFds[2] = {-1, -1};
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe work here: one byte into the socket that the event loop watches.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals()
{
    // A second instance returns here with notifier_ null, so its destructor leaves the first one's
    // handlers and descriptors alone.
    if (wakeFds[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char buffer[16];
        while (::read(wakeFds[1], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::exit(0);
    });
    ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : handledSignals)
        ::sigaction(sig, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!notifier_)
        return;
    // Default actions return before the descriptors close, so no later signal writes to a closed
    // one.
    for (int sig : handledSignals)
        ::signal(sig, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

} // namespace app
