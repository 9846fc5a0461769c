#pragma once
// Channel up and down as a television does them: the next or the previous channel in list
// order, across groups, round from the last to the first. A channel played from 我的收藏 steps
// among the favourites; any other steps through the source's own list (最近观看 reorders itself
// as one watches, so it is no order to step in). A channel listed in several groups is one
// channel: a step never lands on the channel playing, and passes over a channel's rows after
// its first in the same ring. Pure: the list's channels come in as rows.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace channels {

enum class ChannelRing { Source, Favourites, Recent };

struct RingRow {
    int32_t handle = 0;
    ChannelRing ring = ChannelRing::Source;
    bool available = true;   // a favourite the source no longer lists is passed over
    QString key;             // rows with the same key are one channel; empty: a channel of its own
};

// The rows a step may land on, worked out once per list so that each step costs a binary search:
// a long list is stepped through key by key.
class StepOrder {
public:
    StepOrder() = default;
    // rows: the list's channels in list order (group rows are not channels and never come in).
    explicit StepOrder(std::vector<RingRow> rows);

    // from: the index in rows of the channel playing, when it is there. step: +1 next, -1
    // previous. The channel to play, or 0 when the ring has none; the playing channel's own row
    // when no other channel is there. A channel playing from 最近观看 steps as from the start of
    // the source's list unless the caller gives its place there.
    int32_t step(std::optional<size_t> from, int step) const;

    const std::vector<RingRow>& rows() const { return rows_; }

private:
    std::vector<RingRow> rows_;
    // Per ring, in list order, the index of each channel's first row there.
    std::vector<size_t> firsts_[3];
};

// The same for a list stepped through once.
int32_t stepChannel(const std::vector<RingRow>& rows, std::optional<size_t> from, int step);

} // namespace channels
