#pragma once
// What the player page says of the stream it plays, typed: QtCore alone, so that what follows it
// (the playback controller, the status line) is tested without the web engine.

#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

// What the player page is doing with the stream played last. The page says it in words; the
// view reads them once, where its report arrives, and they travel on typed.
enum class StreamPhase {
    Connecting,
    Playing,
    Buffering,
    Retrying,   // a stalled live stream started again
    Failed,     // it cannot be played (reason says why)
    Refused,    // the address is none the player may play
    Stopped,    // the program stopped it
};
// The page's word for a phase, or std::nullopt for a word it never sends.
std::optional<StreamPhase> streamPhaseFrom(QStringView word);

struct StreamState {
    StreamPhase phase = StreamPhase::Connecting;
    QString reason;    // why it failed or waits (e.g. "HTTP 状态 403"); empty otherwise
    QString note;      // what plays without the rest (e.g. the picture, but not AC-3 sound)

    bool ended() const { return phase == StreamPhase::Failed || phase == StreamPhase::Refused; }
};

} // namespace platform
