/*
 * Collects typed digits in a string and stamps the clock at each one; takeIfDue and commit both
 * end in take, which empties the string as it reads it.
 */
#include "channels/watching/NumberEntry.h"

#include <utility>

namespace channels {

NumberEntry::NumberEntry(Clock clock) : clock_(std::move(clock)) {}

QString NumberEntry::type(int digit)
{
    if (digit < 0 || digit > 9)
        return digits_;
    if (digits_.size() >= maxDigits)
        digits_.clear();   // a number taken at once was not collected: start again
    digits_ += QChar(u'0' + digit);
    lastAt_ = clock_();
    return digits_;
}

qint64 NumberEntry::remainingMs() const
{
    if (digits_.isEmpty())
        return -1;
    if (digits_.size() >= maxDigits)
        return 0;
    // With the last digit at 10000 ms and the clock at 10400, 1100 ms remain; from 11500 on the
    // result stays 0, the one value takeIfDue accepts.
    return qMax<qint64>(0, lastAt_ + timeoutMs - clock_());
}

std::optional<int> NumberEntry::takeIfDue()
{
    if (remainingMs() != 0)
        return std::nullopt;
    return take();
}

std::optional<int> NumberEntry::commit()
{
    return take();
}

std::optional<int> NumberEntry::take()
{
    if (digits_.isEmpty())
        return std::nullopt;
    return std::exchange(digits_, QString()).toInt();
}

} // namespace channels
