#pragma once
// The channel playing and what its stream does: the one place that knows which channel was sent
// to the player last and follows the player's typed reports of it, telling the status line's owner
// what to say. QtCore alone: the player's reports come in as values, so a table of reports in
// order checks what the person reads.

#include "channels/playback/StatusLine.h"
#include "platform/web/StreamState.h"

#include <QObject>
#include <QString>
#include <optional>

namespace channels {

class PlaybackController : public QObject {
    Q_OBJECT
public:
    struct Playing {
        int32_t handle = 0;
        QString name;
        platform::StreamPhase phase = platform::StreamPhase::Connecting;
    };

    explicit PlaybackController(StatusLine& status, QObject* parent = nullptr);

    // A channel was sent to the player.
    void started(int32_t handle, const QString& name);
    // The player's report of the stream sent to it last.
    void streamChanged(const platform::StreamState& state);

    const std::optional<Playing>& playing() const { return playing_; }

signals:
    void changed();

private:
    StatusLine& status_;
    std::optional<Playing> playing_;
};

} // namespace channels
