#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

// A worker that waits for the UI thread must never wait for ever: once the application has
// passed aboutToQuit (its event loop is over and it may be joining the workers) or is being
// destroyed, calls that have not started yet are given up and report false. One mutex and one
// condition serve every call; a call holds the mutex only to change or read states.

namespace platform {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = true;   // no application yet
};

Gate& gate()
{
    static auto* g = new Gate;   // workers may outlive every static object of the program
    return *g;
}

void setClosed(bool closed)
{
    Gate& g = gate();
    {
        std::lock_guard lock(g.mutex);
        g.closed = closed;
    }
    g.changed.notify_all();
}

void closeGate()
{
    setClosed(true);
}

// Runs inside the constructor of every QCoreApplication (and at once if one already exists).
void watchApplication()
{
    setClosed(false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { closeGate(); });
    // Post routines run first thing in the application's destructor.
    qAddPostRoutine(closeGate);
}
Q_COREAPP_STARTUP_FUNCTION(watchApplication)

enum class State { Pending, Running, Done, Dropped, Abandoned };

struct Call {
    State state = State::Pending;
    const std::function<void()>* fn = nullptr;
};

// Owned by the queued functor alone: when the event is thrown away unrun (the application
// went away with it still queued), its destructor tells the waiting worker.
struct DropGuard {
    explicit DropGuard(std::shared_ptr<Call> c) : call(std::move(c)) {}
    DropGuard(const DropGuard&) = delete;
    DropGuard& operator=(const DropGuard&) = delete;
    std::shared_ptr<Call> call;
    ~DropGuard()
    {
        Gate& g = gate();
        std::lock_guard lock(g.mutex);
        if (call->state == State::Pending) {
            call->state = State::Dropped;
            g.changed.notify_all();
        }
    }
};

void runQueued(const std::shared_ptr<Call>& call)
{
    Gate& g = gate();
    {
        std::lock_guard lock(g.mutex);
        if (call->state != State::Pending)
            return;   // the worker gave up on it
        call->state = State::Running;
    }
    struct Finish {
        Call& call;
        ~Finish()
        {
            Gate& g = gate();
            std::lock_guard lock(g.mutex);
            call.state = State::Done;
            g.changed.notify_all();
        }
    } finish{*call};
    (*call->fn)();
}

} // namespace

bool runOnUiThread(const std::function<void()>& fn)
{
    Gate& g = gate();
    bool onUiThread = false;
    {
        std::lock_guard lock(g.mutex);
        QCoreApplication* app = QCoreApplication::instance();
        if (g.closed || !app)
            return false;
        onUiThread = QThread::currentThread() == app->thread();
    }
    if (onUiThread) {
        fn();
        return true;
    }

    auto call = std::make_shared<Call>();
    call->fn = &fn;
    auto guard = std::make_shared<DropGuard>(call);

    std::unique_lock lock(g.mutex);
    // Posting under the mutex: the application cannot start its destruction meanwhile, since
    // its first step (closeGate) needs the same mutex. Our own reference to the guard keeps its
    // destructor (which takes the mutex) from running in here.
    QCoreApplication* app = QCoreApplication::instance();
    if (g.closed || !app)
        return false;
    QMetaObject::invokeMethod(app, [guard] { runQueued(guard->call); }, Qt::QueuedConnection);
    lock.unlock();
    guard.reset();
    lock.lock();

    g.changed.wait(lock, [&] {
        return call->state == State::Done || call->state == State::Dropped
            || (g.closed && call->state == State::Pending);
    });
    if (call->state == State::Pending) {
        call->state = State::Abandoned;
        return false;
    }
    return call->state == State::Done;
}

void postToUiThread(std::function<void()> fn)
{
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (g.closed || !app || !fn)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace platform
