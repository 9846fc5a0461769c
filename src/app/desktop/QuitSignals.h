#pragma once
// While an instance lives, SIGINT, SIGTERM and SIGHUP end the event loop (exit code 0) instead
// of killing the process, so the program shuts down in order. One instance at a time.

#include <QObject>

class QSocketNotifier;

namespace app {

class QuitSignals : public QObject {
public:
    QuitSignals();
    ~QuitSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app
