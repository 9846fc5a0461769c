#pragma once
// How workers hand steps to the UI thread. A worker that waits for the UI thread must never wait
// for ever: once the application has passed aboutToQuit (its event loop is over and it may be
// joining the workers) or is being destroyed, steps that have not started are given up.

#include <functional>
#include <memory>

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

// The application's own gate: closed only when the application quits.
bool runOnUiThread(const std::function<void()>& fn);
void postToUiThread(std::function<void()> fn);

} // namespace platform
