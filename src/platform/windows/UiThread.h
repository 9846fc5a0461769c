#pragma once
// How workers hand steps to the UI thread. A worker that waits for the UI thread must never wait
// for ever: once the application has passed aboutToQuit (its event loop is over and it may be
// joining the workers) or is being destroyed, steps that have not started are given up.

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A hand-off that its owner can close on its own, before the application quits: closing it (on
// the UI thread) lets every waiting worker go at once and drops its steps still queued, so that
// joining the workers cannot wait on the UI thread that joins them, and no step runs against
// state released after the close.
class UiGate {
public:
    UiGate();
    ~UiGate();   // closes
    UiGate(const UiGate&) = delete;
    UiGate& operator=(const UiGate&) = delete;

    // Runs step on the UI thread and returns once it has run; false, without running it, once
    // the gate is closed or the application quits. A step that has begun is waited for. Called
    // on the UI thread, it runs step at once.
    bool run(const std::function<void()>& step);
    // Queues step for the UI thread and returns at once.
    void post(std::function<void()> step);
    void close();
    bool isClosed() const;

    struct State;
private:
    std::shared_ptr<State> state_;
};

// Work off the UI thread, the one way the program runs it. A Workers owns a pool of threads; each
// job it starts gets a WorkerJob: a cancel flag, to pass to every blocking call it makes and to
// look at between its steps, and post(), which queues a step for the UI thread. A job never waits
// for the UI thread and the UI thread waits for jobs only in shutdown(), which cancels them
// first: so that it waits at most for the step in hand, which the flag cuts short.
class WorkerJob {
public:
    struct State;
    explicit WorkerJob(std::shared_ptr<State> state);

    bool cancelled() const;
    const std::atomic<bool>* cancelFlag() const;
    // Queues step for the UI thread; it is dropped, unrun, when the job is cancelled (or its
    // Workers shut down) before it runs. Steps run in the order they were posted.
    void post(std::function<void()> step) const;

private:
    std::shared_ptr<State> state_;
};

// The UI thread's handle on a job it started. Empty (cancel does nothing) by default and for a
// job refused after a shutdown.
class WorkerTask {
public:
    WorkerTask() = default;
    explicit WorkerTask(std::shared_ptr<WorkerJob::State> state);
    // Sets the job's flag; none of its steps still queued runs after this. Does not wait.
    void cancel();
    bool isEmpty() const { return !state_; }

private:
    std::shared_ptr<WorkerJob::State> state_;
};

class Workers {
public:
    explicit Workers(int maxThreads = 1);
    ~Workers();   // shuts down
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs job on one of the pool's threads, after those started before it when all are busy.
    // Once shut down it starts nothing.
    WorkerTask start(std::function<void(const WorkerJob&)> job);
    // Cancels every job started, drops what they posted and waits for them to return; jobs that
    // have not begun never run. On the UI thread.
    void shutdown();
    bool isShutDown() const { return down_; }

private:
    QThreadPool pool_;
    UiGate gate_;
    std::vector<std::weak_ptr<WorkerJob::State>> jobs_;
    bool down_ = false;
};

// The application's own gate: closed only when the application quits.
bool runOnUiThread(const std::function<void()>& fn);
void postToUiThread(std::function<void()> fn);

} // namespace platform
