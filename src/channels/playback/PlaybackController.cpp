#include "channels/playback/PlaybackController.h"

#include "channels/ServiceTexts.h"

namespace channels {

using platform::StreamPhase;

PlaybackController::PlaybackController(StatusLine& status, QObject* parent) : QObject(parent), status_(status) {}

void PlaybackController::started(int32_t handle, const QString& name)
{
    playing_ = Playing{handle, name, StreamPhase::Connecting};
    status_.playStarted(texts::playingPrefix + name);
    emit changed();
}

// The line may say "正在播放：" from the double click on, but not once the stream has failed.
void PlaybackController::streamChanged(const platform::StreamState& state)
{
    const QString name = playing_ ? playing_->name : QString();
    if (playing_)
        playing_->phase = state.phase;
    switch (state.phase) {
    case StreamPhase::Playing:
        status_.playChanged(texts::playingWithNote(name, state.note));
        break;
    case StreamPhase::Failed:
    case StreamPhase::Refused:
        status_.playChanged(texts::playFailed(name, state.reason));
        break;
    case StreamPhase::Retrying:
        status_.playChanged(texts::playRetrying(name, state.reason));
        break;
    case StreamPhase::Stopped:
        status_.playChanged(texts::playStopped(name));
        break;
    case StreamPhase::Connecting:
    case StreamPhase::Buffering:
        break;   // "正在播放：" stands from the double click until the stream says more
    }
    emit changed();
}

} // namespace channels
