#pragma once
// One player per person: a second start hands the source it was asked to open to the window
// that already runs (which opens it and comes to the front) and ends, instead of opening a
// second window on the same settings. Windows that keep their settings elsewhere (another
// XDG_CONFIG_HOME) are other players and do not meet.

#include <QObject>
#include <QString>

class QLocalServer;

namespace app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // settingsFile names the player: starts that share it share one window.
    explicit SingleInstance(const QString& settingsFile, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives source (may be empty: just come to the front) to the running window, a file by its
    // absolute path. True when one took it; false when none runs, it did not answer within
    // timeoutMs or the source cannot be handed over (see handover::sourceProblem).
    bool handOver(const QString& source, int timeoutMs = 2000) const;

    // Becomes the running window that later starts hand over to. A socket left behind by a
    // window that crashed is taken over. False when it cannot listen (the player then simply
    // runs on its own). Only a well-formed hand-over message is taken (HandOverMessage.h);
    // anything else that reaches the socket is refused and said in the log.
    bool listen();

    QString socketPath() const { return path_; }

signals:
    void sourceHandedOver(const QString& source);

private:
    void readHandOver();

    QString path_;
    QLocalServer* server_ = nullptr;
};

} // namespace app
