#pragma once
// Which line of a channel to play, and when to give up on it. A channel with several lines (its
// addresses on other servers) plays the first that works without the person pressing a key:
// a line is given up when its server refuses it, when nothing shows within the start time, or
// when a line that played stops and one reconnect does not bring it back. Pure: the player's
// reports and the clock come in as values, so every rule is a row of a table.

#include "platform/web/StreamState.h"

#include <chrono>
#include <optional>
#include <vector>

namespace channels {

struct LineRules {
    std::chrono::milliseconds startTimeout{8000};   // a setting, 3 to 30 s
    std::chrono::milliseconds stallLimit{10000};    // a playing line that delivers nothing
    static constexpr std::chrono::milliseconds shortestStart{3000};
    static constexpr std::chrono::milliseconds longestStart{30000};
};

// What the person last knew of a channel's lines: the one that played, and the ones that failed.
struct LineMemory {
    std::optional<size_t> worked;
    std::vector<size_t> failed;
};

// The order to try count lines in: the one that worked last first, then the rest as the list
// gives them, those that failed last time at the end (in list order among themselves).
std::vector<size_t> lineOrder(size_t count, const LineMemory& memory);

class LineFailover {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict {
        Keep,        // stay on the line playing
        NextLine,    // the line failed: play line() now
        AllFailed,   // every line failed; nothing more to try
    };

    explicit LineFailover(LineRules rules = {}) : rules_(rules) {}

    // A channel of count lines starts, on the first of lineOrder(count, memory); what memory
    // knows stands until this play learns better.
    void start(size_t count, const LineMemory& memory, Clock::time_point now);
    // The person chose a line: it plays now, and failing it goes on to the lines after it.
    void choose(size_t line, Clock::time_point now);

    // The player's report for the line playing.
    Verdict report(platform::StreamPhase phase, Clock::time_point now);
    // Time passing without a report.
    Verdict tick(Clock::time_point now);
    // When tick can next change anything; nullopt while nothing is timed.
    std::optional<Clock::time_point> nextDeadline() const;

    bool active() const { return !order_.empty(); }
    bool givenUp() const { return givenUp_; }
    size_t line() const { return order_.empty() ? 0 : order_[at_]; }
    size_t attempt() const { return at_ + 1; }   // 1 for the first line tried
    size_t count() const { return order_.size(); }
    // Whether the line playing has shown a picture since it started.
    bool played() const { return played_; }
    // What the person's memory of the channel should say now.
    LineMemory memory() const;

private:
    Verdict fail(Clock::time_point now);
    void begin(Clock::time_point now);

    LineRules rules_;
    std::vector<size_t> order_;
    size_t at_ = 0;
    std::vector<size_t> failed_;
    std::optional<size_t> worked_;
    bool played_ = false;
    bool givenUp_ = false;      // every line failed
    Clock::time_point startedAt_{};
    std::optional<Clock::time_point> stalledSince_;
    std::optional<Clock::time_point> retriedAt_;   // the page started the stalled line again
};

} // namespace channels
