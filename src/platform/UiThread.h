#pragma once
#include <functional>

namespace platform {

// Runs fn on the UI thread and returns when it has run. Called on the UI thread, it runs fn at
// once. Returns false without running fn when the application is shutting down.
bool runOnUiThread(const std::function<void()>& fn);
// Queues fn for the UI thread and returns at once.
void postToUiThread(std::function<void()> fn);

} // namespace platform
