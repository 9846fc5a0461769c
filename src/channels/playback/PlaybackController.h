#pragma once
// The channel playing and what its stream does: the one place that knows which channel was sent
// to the player last, which of its lines plays, and follows the player's typed reports of it,
// telling the status line's owner what to say. A channel with several lines goes on to the next
// by itself when one fails (LineFailover's rules) and asks its owner to play it. QtCore alone:
// the player's reports come in as values, so a table of reports in order checks what the person
// reads.

#include "channels/playback/CatchupProgramme.h"
#include "channels/playback/LineFailover.h"
#include "channels/playback/StatusLine.h"
#include "platform/web/StreamState.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace channels {

class PlaybackController : public QObject {
    Q_OBJECT
public:
    struct Playing {
        int32_t handle = 0;
        QString name;
        platform::StreamPhase phase = platform::StreamPhase::Connecting;
        size_t line = 0;        // the line sent to the player (0 is the list's first)
        size_t lineCount = 1;
        // A programme of the channel played back from its archive, not the channel live; it can
        // be held (paused) in place.
        std::optional<CatchupProgramme> catchup;
        bool paused = false;
    };

    explicit PlaybackController(StatusLine& status, QObject* parent = nullptr);

    // A channel is about to be sent to the player. Returns the line to play first: the one that
    // worked last time, else the list's first that did not fail last time.
    size_t started(int32_t handle, const QString& name, size_t lineCount = 1, const LineMemory& memory = {});
    // A programme of the channel is about to be played back: one address, no lines to go on to.
    // Its words take the clock times in zone.
    void startedCatchup(int32_t handle, const QString& name, const CatchupProgramme& programme,
                        const QTimeZone& zone = QTimeZone::systemTimeZone());
    // The programme played back is held or goes on: false, changing nothing, when no catch-up
    // plays or it is so already.
    bool setPaused(bool paused);
    // The person chose a line of the channel playing (a menu, or the arrows over the video):
    // false, changing nothing, when it has no such line or plays it already.
    bool chooseLine(size_t line);
    // The line before (-1) or after (+1) the one playing, round the end.
    bool stepLine(int delta);
    // The player's report of the stream sent to it last.
    void streamChanged(const platform::StreamState& state);

    const std::optional<Playing>& playing() const { return playing_; }
    void setLineRules(const LineRules& rules) { rules_ = rules; }

signals:
    void changed();
    // Play this line of the channel playing now (a failed line's successor, or the person's).
    void lineWanted(size_t line);
    // Every line of a channel with several failed: the player may stop trying.
    void allLinesFailed();
    // What should be remembered of the channel's lines: the one that played, the ones that failed.
    void linesLearnt(int32_t handle, const LineMemory& memory);

private:
    void act(LineFailover::Verdict verdict);
    void armDeadline();
    void remember();
    QString playingWords(const QString& note) const;
    QString shownName() const;

    StatusLine& status_;
    std::optional<Playing> playing_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();   // of a catch-up's clock times
    LineRules rules_;
    LineFailover failover_;
    QTimer deadline_;
    std::optional<LineMemory> remembered_;   // last told, so that each change is told once
};

} // namespace channels
