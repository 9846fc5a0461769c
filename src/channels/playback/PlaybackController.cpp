/*
 * Turns the player's reports and one timer into status words, a current line and requests for
 * another line. Both streamChanged and the timer put their news to failover_ and hand its verdict
 * to act, which updates playing_ and emits the signals; armDeadline then sets the timer afresh,
 * because a report or a change of line can move the deadline. failover_ is active only for a
 * channel with two or more lines. For a single line or a catch-up it stays empty, the timer stays
 * stopped and reports go straight to the status line.
 */
#include "channels/playback/PlaybackController.h"

#include "channels/ServiceTexts.h"

#include <chrono>

namespace channels {

using platform::StreamPhase;

namespace {

LineFailover::Clock::time_point now()
{
    return LineFailover::Clock::now();
}

// Order counts in failed: {1, 2} and {2, 1} differ, so remember tells the owner of that change
// too.
bool operator==(const LineMemory& a, const LineMemory& b)
{
    return a.worked == b.worked && a.failed == b.failed;
}

} // namespace

PlaybackController::PlaybackController(StatusLine& status, QObject* parent) : QObject(parent), status_(status)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // tick checks the clock again, so a timer that fires early gets Keep and armDeadline waits
        // out the remainder.
        act(failover_.tick(now()));
        armDeadline();
    });
}

size_t PlaybackController::started(int32_t handle, const QString& name, size_t lineCount, const LineMemory& memory)
{
    lineCount = std::max<size_t>(lineCount, 1);
    // A fresh object takes the current rules_, so setLineRules acts from the next start, and it
    // drops the former channel's lines and deadline.
    failover_ = LineFailover(rules_);
    remembered_.reset();
    // One line has nothing to go on to: the player's own retries and words stand, as they always did.
    if (lineCount > 1) {
        failover_.start(lineCount, memory, now());
        // What the owner already knows counts as told: linesLearnt is emitted only once this play
        // changes it.
        remembered_ = failover_.memory();
    }
    playing_ = Playing{handle, name, StreamPhase::Connecting, failover_.line(), lineCount, std::nullopt, false};
    status_.playStarted(texts::playingPrefix + name);
    armDeadline();
    emit changed();
    return playing_->line;
}

void PlaybackController::startedCatchup(int32_t handle, const QString& name, const CatchupProgramme& programme,
                                        const QTimeZone& zone)
{
    failover_ = LineFailover(rules_);
    remembered_.reset();
    zone_ = zone;
    playing_ = Playing{handle, name, StreamPhase::Connecting, 0, 1, programme, false};
    status_.playStarted(catchupWords(programme, zone_));
    armDeadline();
    emit changed();
}

bool PlaybackController::setPaused(bool paused)
{
    if (!playing_ || !playing_->catchup || playing_->paused == paused)
        return false;
    playing_->paused = paused;
    // In other phases the words about connecting or failing stay; the next Playing report adds the
    // pause mark through playingWords.
    if (playing_->phase == StreamPhase::Playing || playing_->phase == StreamPhase::Buffering)
        status_.playChanged(playingWords({}));
    emit changed();
    return true;
}

QString PlaybackController::shownName() const
{
    if (!playing_)
        return {};
    return playing_->catchup ? QStringLiteral("回看 ") + catchupName(*playing_->catchup, zone_) : playing_->name;
}

QString PlaybackController::playingWords(const QString& note) const
{
    if (!playing_ || !playing_->catchup)
        return texts::playingWithNote(playing_ ? playing_->name : QString(), note);
    QString words = catchupWords(*playing_->catchup, zone_);
    if (!note.isEmpty())
        words += QStringLiteral("（") + note + QStringLiteral("）");
    if (playing_->paused)
        words += QStringLiteral("（已暂停）");
    return words;
}

bool PlaybackController::chooseLine(size_t line)
{
    // failover_ stays active after every line has failed, so another line can still be chosen, and
    // choose clears the given-up state.
    if (!playing_ || line >= playing_->lineCount || !failover_.active() || line == playing_->line)
        return false;
    failover_.choose(line, now());
    playing_->line = line;
    playing_->phase = StreamPhase::Connecting;
    status_.playChanged(texts::tryingLine(line + 1, playing_->lineCount));
    armDeadline();
    emit lineWanted(line);
    emit changed();
    return true;
}

bool PlaybackController::stepLine(int delta)
{
    if (!playing_ || playing_->lineCount < 2)
        return false;
    const auto count = qsizetype(playing_->lineCount);
    const qsizetype next = ((qsizetype(playing_->line) + delta) % count + count) % count;
    return chooseLine(size_t(next));
}

// The line may say "正在播放：" from the double click on, but not once the stream has failed.
void PlaybackController::streamChanged(const platform::StreamState& state)
{
    const QString name = shownName();
    if (playing_)
        playing_->phase = state.phase;
    if (failover_.active()) {
        const LineFailover::Verdict verdict = failover_.report(state.phase, now());
        // A Keep verdict can still teach something: Playing marks the line as worked and takes it
        // off the failed ones.
        remember();
        if (verdict != LineFailover::Verdict::Keep) {
            act(verdict);
            armDeadline();
            return;
        }
        armDeadline();
        // Every line failed: the player stops and its word for that adds nothing.
        if (failover_.givenUp())
            return;
    }
    switch (state.phase) {
    case StreamPhase::Playing:
        status_.playChanged(playingWords(state.note));
        break;
    // Reached only while failover_ is inactive; otherwise these phases give a verdict other than
    // Keep, or the lines are already given up.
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

void PlaybackController::act(LineFailover::Verdict verdict)
{
    if (!playing_ || verdict == LineFailover::Verdict::Keep)
        return;
    remember();
    if (verdict == LineFailover::Verdict::AllFailed) {
        status_.playChanged(texts::allLinesFailed(playing_->name, playing_->lineCount));
        playing_->phase = StreamPhase::Failed;
        emit allLinesFailed();
        emit changed();
        return;
    }
    playing_->line = failover_.line();
    playing_->phase = StreamPhase::Connecting;
    status_.playChanged(texts::tryingLine(playing_->line + 1, playing_->lineCount));
    emit lineWanted(playing_->line);
    emit changed();
}

void PlaybackController::armDeadline()
{
    const std::optional<LineFailover::Clock::time_point> at = failover_.nextDeadline();
    if (!at) {
        deadline_.stop();
        return;
    }
    // Rounded up, since a shorter wait would fire before the deadline and tick would answer Keep.
    // A deadline already past gives 0 and fires from the event loop.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*at - now());
    deadline_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
}

void PlaybackController::remember()
{
    if (!playing_ || !failover_.active())
        return;
    const LineMemory memory = failover_.memory();
    if (remembered_ && *remembered_ == memory)
        return;
    // Stored before the signal, so a slot that leads back here does not emit the same memory
    // again.
    remembered_ = memory;
    emit linesLearnt(playing_->handle, memory);
}

} // namespace channels
