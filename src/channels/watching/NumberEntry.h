#pragma once
// A channel number typed digit by digit, as on a remote control: it is taken 1.5 s after the
// last digit, at once on Enter, and at once when it has as many digits as a number can have.
// The clock is given, so that the waiting is tested without waiting. Pure.

#include <QString>
#include <functional>
#include <optional>

namespace channels {

class NumberEntry {
public:
    using Clock = std::function<qint64()>;   // milliseconds, never going back
    static constexpr qint64 timeoutMs = 1500;
    static constexpr int maxDigits = 5;

    explicit NumberEntry(Clock clock);

    // A digit 0–9 typed; anything else is ignored. The digits so far.
    QString type(int digit);
    bool active() const { return !digits_.isEmpty(); }
    QString digits() const { return digits_; }
    // Milliseconds until the number is due (0: due now); -1 when nothing is typed.
    qint64 remainingMs() const;
    // The number once it is due (the entry then starts afresh; all zeros is 0, which names no
    // channel); nothing before, or when nothing was typed.
    std::optional<int> takeIfDue();
    // Enter: the number typed so far, at once; nothing when nothing was typed.
    std::optional<int> commit();
    void cancel() { digits_.clear(); }

private:
    std::optional<int> take();

    Clock clock_;
    QString digits_;
    qint64 lastAt_ = 0;
};

} // namespace channels
