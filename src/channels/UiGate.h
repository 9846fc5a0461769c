#pragma once
// How the service's workers reach the UI thread: each step runs there while the worker waits.
// Closing the gate (at shutdown, on the UI thread) releases every waiting worker at once and
// drops the steps still queued, so that joining the workers cannot wait on the UI thread that
// joins them, and nothing runs against released state afterwards.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace channels {

class UiGate {
public:
    UiGate();

    // Worker side: runs step on the UI thread and returns once it has run; false, without
    // running it, once the gate is closed. A step that has begun is waited for.
    bool run(std::function<void()> step);
    // UI side: no step runs after this returns.
    void close();
    bool isClosed() const;

private:
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace channels
