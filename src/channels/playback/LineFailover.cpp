#include "channels/playback/LineFailover.h"

#include <algorithm>

namespace channels {

using platform::StreamPhase;

namespace {

bool holds(const std::vector<size_t>& lines, size_t line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

std::vector<size_t> lineOrder(size_t count, const LineMemory& memory)
{
    std::vector<size_t> order;
    order.reserve(count);
    const bool worked = memory.worked && *memory.worked < count;
    if (worked)
        order.push_back(*memory.worked);
    std::vector<size_t> failedLast;
    for (size_t line = 0; line < count; ++line) {
        if (worked && line == *memory.worked)
            continue;
        (holds(memory.failed, line) ? failedLast : order).push_back(line);
    }
    order.insert(order.end(), failedLast.begin(), failedLast.end());
    return order;
}

void LineFailover::start(size_t count, const LineMemory& memory, Clock::time_point now)
{
    order_ = lineOrder(count, memory);
    at_ = 0;
    failed_.clear();
    for (size_t line : memory.failed)
        if (line < count && !holds(failed_, line))
            failed_.push_back(line);
    worked_ = memory.worked && *memory.worked < count ? memory.worked : std::nullopt;
    begin(now);
}

void LineFailover::choose(size_t line, Clock::time_point now)
{
    // The chosen line first, the others after it in the order they had.
    std::vector<size_t> order{line};
    for (size_t other : order_)
        if (other != line)
            order.push_back(other);
    order_ = std::move(order);
    at_ = 0;
    begin(now);
}

void LineFailover::begin(Clock::time_point now)
{
    givenUp_ = false;
    played_ = false;
    startedAt_ = now;
    stalledSince_.reset();
    retriedAt_.reset();
}

LineFailover::Verdict LineFailover::report(StreamPhase phase, Clock::time_point now)
{
    if (!active() || givenUp_)
        return Verdict::Keep;
    switch (phase) {
    case StreamPhase::Playing:
        played_ = true;
        stalledSince_.reset();
        retriedAt_.reset();
        worked_ = line();
        failed_.erase(std::remove(failed_.begin(), failed_.end(), line()), failed_.end());
        return Verdict::Keep;
    case StreamPhase::Failed:
    case StreamPhase::Refused:
        return fail(now);
    case StreamPhase::Retrying:
        // Before any picture, the page starts again only after an error or its own time-out: the
        // server refused or could not be reached. After one, it reconnects a line that stalled.
        if (!played_)
            return fail(now);
        if (!stalledSince_)
            stalledSince_ = now;
        retriedAt_ = now;
        return Verdict::Keep;
    case StreamPhase::Buffering:
        if (played_ && !stalledSince_)
            stalledSince_ = now;
        return Verdict::Keep;
    case StreamPhase::Connecting:
    case StreamPhase::Stopped:
        return Verdict::Keep;
    }
    return Verdict::Keep;
}

LineFailover::Verdict LineFailover::tick(Clock::time_point now)
{
    const std::optional<Clock::time_point> deadline = nextDeadline();
    return deadline && now >= *deadline ? fail(now) : Verdict::Keep;
}

std::optional<LineFailover::Clock::time_point> LineFailover::nextDeadline() const
{
    if (!active() || givenUp_)
        return std::nullopt;
    if (!played_)
        return startedAt_ + rules_.startTimeout;
    if (!stalledSince_)
        return std::nullopt;
    // A stalled line has the stall limit to come back by itself, and a reconnect the start time
    // to show a picture again; one that never even reconnects is given both.
    const Clock::time_point stalledTooLong = *stalledSince_ + rules_.stallLimit;
    if (!retriedAt_)
        return stalledTooLong + rules_.startTimeout;
    return std::max(stalledTooLong, *retriedAt_ + rules_.startTimeout);
}

LineFailover::Verdict LineFailover::fail(Clock::time_point now)
{
    if (!holds(failed_, line()))
        failed_.push_back(line());
    if (worked_ == line())
        worked_.reset();
    if (at_ + 1 >= order_.size()) {
        givenUp_ = true;
        return Verdict::AllFailed;
    }
    ++at_;
    begin(now);
    return Verdict::NextLine;
}

LineMemory LineFailover::memory() const
{
    return {worked_, failed_};
}

} // namespace channels
