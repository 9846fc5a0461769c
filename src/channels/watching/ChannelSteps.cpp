#include "channels/watching/ChannelSteps.h"

namespace channels {

namespace {

bool inRing(const RingRow& row, ChannelRing ring)
{
    return row.ring == ring && row.available && row.handle > 0;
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

    const size_t n = rows.size();
    const bool forward = step > 0;
    // Without a place to start from, the first channel going down, the last going up.
    size_t at = from ? *from : (forward ? n - 1 : 0);
    for (size_t walked = 0; walked < n; ++walked) {
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        if (inRing(rows[at], ring))
            return rows[at].handle;
    }
    return 0;
}

} // namespace channels
