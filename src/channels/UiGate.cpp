/*
 * Lets a worker run a step on the UI thread and sleep until its fate is known. Each call keeps its
 * own flags, while the mutex, the condition variable and the closed flag are shared by all calls
 * of a gate. A wait ends when the step is done, when it is thrown away unrun, or when the gate
 * closes before it began.
 */
#include "channels/UiGate.h"

#include "platform/UiThread.h"

namespace channels {

UiGate::UiGate() : shared_(std::make_shared<Shared>()) {}

bool UiGate::run(std::function<void()> step)
{
    struct Call {
        bool started = false;
        bool done = false;
        bool dropped = false;
    };
    // Lives as long as the queued step: when the application throws the step away unrun (it
    // is going away), this tells the waiting worker.
    struct DropNotice {
        std::shared_ptr<Shared> shared;
        std::shared_ptr<Call> call;
        DropNotice(std::shared_ptr<Shared> s, std::shared_ptr<Call> c) : shared(std::move(s)), call(std::move(c)) {}
        DropNotice(const DropNotice&) = delete;
        DropNotice& operator=(const DropNotice&) = delete;
        ~DropNotice()
        {
            {
                std::lock_guard lock(shared->mutex);
                // This also runs after a finished step, which must not count as dropped.
                if (!call->started)
                    call->dropped = true;
            }
            shared->changed.notify_all();
        }
    };

    auto shared = shared_;
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(shared->mutex);
        if (shared->closed)
            return false;
    }
    auto notice = std::make_shared<DropNotice>(shared, call);
    platform::postToUiThread([notice, step = std::move(step)] {
        {
            std::lock_guard lock(notice->shared->mutex);
            if (notice->shared->closed)
                return;
            notice->call->started = true;
        }
        // Run without the mutex, so that the step itself may call isClosed or close.
        step();
        {
            std::lock_guard lock(notice->shared->mutex);
            notice->call->done = true;
        }
        notice->shared->changed.notify_all();
    });
    // The queued step must hold the last reference, or its being thrown away would go unnoticed.
    // This comes before the lock below because the destructor takes the same mutex.
    notice.reset();

    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] {
        return call->done || call->dropped || (shared->closed && !call->started);
    });
    return call->done;
}

void UiGate::close()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
    }
    shared_->changed.notify_all();
}

bool UiGate::isClosed() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->closed;
}

} // namespace channels
