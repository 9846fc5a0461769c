#include "channels/watching/ChannelSteps.h"

#include <QSet>

namespace channels {

namespace {

bool inRing(const RingRow& row, ChannelRing ring)
{
    return row.ring == ring && row.available && row.handle > 0;
}

// The rows of ring that a step may land on: each channel's first row there.
std::vector<bool> firstRows(const std::vector<RingRow>& rows, ChannelRing ring)
{
    std::vector<bool> first(rows.size(), false);
    QSet<QString> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!inRing(rows[i], ring))
            continue;
        if (rows[i].key.isEmpty()) {
            first[i] = true;
            continue;
        }
        const qsizetype before = seen.size();
        seen.insert(rows[i].key);
        first[i] = seen.size() != before;
    }
    return first;
}

} // namespace

int32_t stepChannel(const std::vector<RingRow>& rows, std::optional<size_t> from, int step)
{
    if (rows.empty() || step == 0)
        return 0;
    if (from && *from >= rows.size())
        from.reset();
    ChannelRing ring = from ? rows[*from].ring : ChannelRing::Source;
    if (ring == ChannelRing::Recent) {
        ring = ChannelRing::Source;
        from.reset();
    }
    const auto any = [&](ChannelRing r) {
        for (const RingRow& row : rows)
            if (inRing(row, r))
                return true;
        return false;
    };
    if (!any(ring)) {
        if (ring == ChannelRing::Source)
            return 0;
        ring = ChannelRing::Source;   // no favourite left to step to: the source's list
        from.reset();
        if (!any(ring))
            return 0;
    }

    const std::vector<bool> first = firstRows(rows, ring);
    const QString playing = from ? rows[*from].key : QString();
    const auto other = [&](size_t at) {
        return playing.isEmpty() ? at != *from : rows[at].key != playing;
    };
    const size_t n = rows.size();
    const bool forward = step > 0;
    // Without a place to start from, the first channel going down, the last going up.
    size_t at = from ? *from : (forward ? n - 1 : 0);
    for (size_t walked = 0; walked < n; ++walked) {
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        if (first[at] && (!from || other(at)))
            return rows[at].handle;
    }
    return from && inRing(rows[*from], ring) ? rows[*from].handle : 0;
}

} // namespace channels
