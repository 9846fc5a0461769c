#include "platform/windows/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>

// One mutex and one condition serve every gate and every call, so that the application's quit
// wakes the workers of all gates at once; a call holds the mutex only to change or read states.

namespace platform {

struct UiGate::State {
    bool closed = false;
};

namespace {

struct Hub {
    std::mutex mutex;
    std::condition_variable changed;
    bool applicationClosed = true;   // no application yet
};

Hub& hub()
{
    static auto* h = new Hub;   // workers may outlive every static object of the program
    return *h;
}

void setApplicationClosed(bool closed)
{
    Hub& h = hub();
    {
        std::lock_guard lock(h.mutex);
        h.applicationClosed = closed;
    }
    h.changed.notify_all();
}

void closeForApplication()
{
    setApplicationClosed(true);
}

// Runs inside the constructor of every QCoreApplication (and at once if one already exists).
void watchApplication()
{
    setApplicationClosed(false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { closeForApplication(); });
    // Post routines run first thing in the application's destructor.
    qAddPostRoutine(closeForApplication);
}
Q_COREAPP_STARTUP_FUNCTION(watchApplication)

bool shut(const Hub& h, const UiGate::State& gate)
{
    return h.applicationClosed || gate.closed;
}

enum class Progress { Pending, Running, Done, Dropped, Abandoned };

struct Call {
    std::shared_ptr<UiGate::State> gate;
    const std::function<void()>* step = nullptr;
    Progress progress = Progress::Pending;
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
        Hub& h = hub();
        std::lock_guard lock(h.mutex);
        if (call->progress == Progress::Pending) {
            call->progress = Progress::Dropped;
            h.changed.notify_all();
        }
    }
};

void runQueued(Call& call)
{
    Hub& h = hub();
    {
        std::lock_guard lock(h.mutex);
        if (call.progress != Progress::Pending || call.gate->closed)
            return;   // the worker gave up on it, or the gate was closed meanwhile
        call.progress = Progress::Running;
    }
    struct Finish {
        Call& call;
        ~Finish()
        {
            Hub& h = hub();
            std::lock_guard lock(h.mutex);
            call.progress = Progress::Done;
            h.changed.notify_all();
        }
    } finish{call};
    (*call.step)();
}

UiGate& applicationGate()
{
    static auto* gate = new UiGate;   // never closed on its own: only the quit closes it
    return *gate;
}

} // namespace

UiGate::UiGate() : state_(std::make_shared<State>()) {}

UiGate::~UiGate()
{
    close();
}

bool UiGate::run(const std::function<void()>& step)
{
    Hub& h = hub();
    bool onUiThread = false;
    {
        std::lock_guard lock(h.mutex);
        QCoreApplication* app = QCoreApplication::instance();
        if (shut(h, *state_) || !app)
            return false;
        onUiThread = QThread::currentThread() == app->thread();
    }
    if (onUiThread) {
        step();
        return true;
    }

    auto call = std::make_shared<Call>();
    call->gate = state_;
    call->step = &step;
    auto guard = std::make_shared<DropGuard>(call);

    std::unique_lock lock(h.mutex);
    // Posting under the mutex: the application cannot start its destruction meanwhile, since
    // its first step (closeForApplication) needs the same mutex. Our own reference to the guard
    // keeps its destructor (which takes the mutex) from running in here.
    QCoreApplication* app = QCoreApplication::instance();
    if (shut(h, *state_) || !app)
        return false;
    QMetaObject::invokeMethod(app, [guard] { runQueued(*guard->call); }, Qt::QueuedConnection);
    lock.unlock();
    guard.reset();
    lock.lock();

    h.changed.wait(lock, [&] {
        return call->progress == Progress::Done || call->progress == Progress::Dropped
            || (shut(h, *state_) && call->progress == Progress::Pending);
    });
    if (call->progress == Progress::Pending) {
        call->progress = Progress::Abandoned;
        return false;
    }
    return call->progress == Progress::Done;
}

void UiGate::post(std::function<void()> step)
{
    Hub& h = hub();
    std::lock_guard lock(h.mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (shut(h, *state_) || !app || !step)
        return;
    QMetaObject::invokeMethod(app, [gate = state_, step = std::move(step)] {
        {
            std::lock_guard lock(hub().mutex);
            if (gate->closed)
                return;
        }
        step();
    }, Qt::QueuedConnection);
}

void UiGate::close()
{
    Hub& h = hub();
    {
        std::lock_guard lock(h.mutex);
        state_->closed = true;
    }
    h.changed.notify_all();
}

bool UiGate::isClosed() const
{
    Hub& h = hub();
    std::lock_guard lock(h.mutex);
    return shut(h, *state_);
}

struct WorkerJob::State {
    std::atomic<bool> cancelled{false};
    UiGate* gate = nullptr;   // the Workers' own: it waits for the job before it goes
};

WorkerJob::WorkerJob(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool WorkerJob::cancelled() const
{
    return state_->cancelled.load();
}

const std::atomic<bool>* WorkerJob::cancelFlag() const
{
    return &state_->cancelled;
}

void WorkerJob::post(std::function<void()> step) const
{
    if (!step || cancelled())
        return;
    // Cancelling happens on the UI thread, where the step runs: a step that finds its job
    // cancelled was overtaken by the cancel, however late the worker posted it.
    state_->gate->post([state = state_, step = std::move(step)] {
        if (!state->cancelled)
            step();
    });
}

WorkerTask::WorkerTask(std::shared_ptr<WorkerJob::State> state) : state_(std::move(state)) {}

void WorkerTask::cancel()
{
    if (state_)
        state_->cancelled = true;
}

Workers::Workers(int maxThreads)
{
    pool_.setMaxThreadCount(std::max(1, maxThreads));
}

Workers::~Workers()
{
    shutdown();
}

WorkerTask Workers::start(std::function<void(const WorkerJob&)> job)
{
    if (down_ || !job)
        return {};
    auto state = std::make_shared<WorkerJob::State>();
    state->gate = &gate_;
    std::erase_if(jobs_, [](const std::weak_ptr<WorkerJob::State>& kept) { return kept.expired(); });
    jobs_.push_back(state);
    pool_.start([state, job = std::move(job)] {
        if (!state->cancelled)
            job(WorkerJob(state));
    });
    return WorkerTask(state);
}

void Workers::shutdown()
{
    if (down_)
        return;
    down_ = true;
    for (const std::weak_ptr<WorkerJob::State>& kept : jobs_)
        if (const auto state = kept.lock())
            state->cancelled = true;
    jobs_.clear();
    gate_.close();
    pool_.clear();
    pool_.waitForDone();
}

bool runOnUiThread(const std::function<void()>& fn)
{
    return applicationGate().run(fn);
}

void postToUiThread(std::function<void()> fn)
{
    applicationGate().post(std::move(fn));
}

} // namespace platform
