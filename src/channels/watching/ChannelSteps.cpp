#include "channels/watching/ChannelSteps.h"

#include <QSet>
#include <algorithm>

namespace channels {

namespace {

bool inRing(const RingRow& row, ChannelRing ring)
{
    return row.ring == ring && row.available && row.handle > 0;
}

} // namespace

StepOrder::StepOrder(std::vector<RingRow> rows) : rows_(std::move(rows))
{
    QSet<QString> seen[3];
    seen[size_t(ChannelRing::Source)].reserve(qsizetype(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const RingRow& row = rows_[i];
        const auto ring = size_t(row.ring);
        if (!inRing(row, row.ring))
            continue;
        if (!row.key.isEmpty()) {
            const qsizetype before = seen[ring].size();
            seen[ring].insert(row.key);
            if (seen[ring].size() == before)
                continue;   // a channel's later row in the same ring
        }
        firsts_[ring].push_back(i);
    }
}

int32_t StepOrder::step(std::optional<size_t> from, int step) const
{
    if (rows_.empty() || step == 0)
        return 0;
    if (from && *from >= rows_.size())
        from.reset();
    ChannelRing ring = from ? rows_[*from].ring : ChannelRing::Source;
    if (ring == ChannelRing::Recent) {
        ring = ChannelRing::Source;
        from.reset();
    }
    if (firsts_[size_t(ring)].empty()) {
        if (ring == ChannelRing::Source)
            return 0;
        ring = ChannelRing::Source;   // no favourite left to step to: the source's list
        from.reset();
        if (firsts_[size_t(ring)].empty())
            return 0;
    }

    const std::vector<size_t>& firsts = firsts_[size_t(ring)];
    const QString playing = from ? rows_[*from].key : QString();
    const auto other = [&](size_t at) {
        return !from || (playing.isEmpty() ? at != *from : rows_[at].key != playing);
    };
    const size_t m = firsts.size();
    const bool forward = step > 0;
    // Where the walk starts among the ring's rows: the first after the playing row going down,
    // the last before it going up; without a place, the first going down and the last going up.
    size_t at = 0;
    if (from) {
        const auto after = std::upper_bound(firsts.begin(), firsts.end(), *from);
        const auto before = std::lower_bound(firsts.begin(), firsts.end(), *from);
        at = forward ? size_t(after - firsts.begin()) % m : (size_t(before - firsts.begin()) + m - 1) % m;
    } else {
        at = forward ? 0 : m - 1;
    }
    // Each channel has one first row in the ring, so the playing channel is passed over at most
    // once: the walk ends within two rows, or goes round a ring that holds it alone.
    for (size_t walked = 0; walked < m; ++walked) {
        if (other(firsts[at]))
            return rows_[firsts[at]].handle;
        at = forward ? (at + 1) % m : (at + m - 1) % m;
    }
    return from && inRing(rows_[*from], ring) ? rows_[*from].handle : 0;
}

int32_t stepChannel(const std::vector<RingRow>& rows, std::optional<size_t> from, int step)
{
    return StepOrder(rows).step(from, step);
}

} // namespace channels
