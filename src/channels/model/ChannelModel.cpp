/*
 * Keeps the rows of the list with hash indexes over them, so that lookups need no scan. reset
 * fills the rows, their indexes and the numbers; buildSteps then derives what stepping needs from
 * rows_ and shown_, and has to run again whenever either changes. The signals go out last, when a
 * listener can already query the new state.
 */
#include "channels/model/ChannelModel.h"

namespace channels {

ChannelModel::ChannelModel(QObject* parent) : QObject(parent) {}

void ChannelModel::reset(std::vector<Row> rows)
{
    rows_ = std::move(rows);
    indexOf_.clear();
    indexOf_.reserve(qsizetype(rows_.size()));
    for (auto& byKey : firstOfKey_)
        byKey.clear();
    firstOfKey_[size_t(ChannelRing::Source)].reserve(qsizetype(rows_.size()));
    std::vector<NumberedChannel> numbered;
    numbered.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // The first row wins when a handle appears twice.
        if (!indexOf_.contains(row.handle))
            indexOf_.insert(row.handle, i);
        // Rows without a key are left out, otherwise unrelated ones would pass for the same
        // channel.
        if (!row.key.isEmpty() && !firstOfKey_[size_t(row.ring)].contains(row.key))
            firstOfKey_[size_t(row.ring)].insert(row.key, i);
        // Only the source's rows are numbered here; numberOf reaches the rows of other rings
        // through their key.
        if (row.ring == ChannelRing::Source)
            numbered.push_back({row.handle, row.chno, row.key});
    }
    numbers_ = ChannelNumbers(numbered);
    // Cleared before the steps are built, or the old search's handles would filter the new rows.
    shown_.reset();
    buildSteps();
    emit modelReset();
}

void ChannelModel::narrow(std::optional<QSet<int32_t>> shown)
{
    // The whole list is shown already, so there is nothing to rebuild or announce.
    if (!shown && !shown_)
        return;
    shown_ = std::move(shown);
    buildSteps();
    emit narrowed();
}

void ChannelModel::buildSteps()
{
    std::vector<RingRow> walked;
    walked.reserve(shown_ ? size_t(shown_->size()) : rows_.size());
    stepIndexOf_.clear();
    stepSourceOfKey_.clear();
    stepIndexOf_.reserve(qsizetype(walked.capacity()));
    stepSourceOfKey_.reserve(qsizetype(walked.capacity()));
    for (const Row& row : rows_) {
        if (shown_ && !shown_->contains(row.handle))
            continue;
        // This is a position among the walked rows, not in rows_. With handles 10, 11, 12 and a
        // search showing 10 and 12, handle 12 has step index 1 but row index 2.
        const size_t at = walked.size();
        if (!stepIndexOf_.contains(row.handle))
            stepIndexOf_.insert(row.handle, at);
        if (row.ring == ChannelRing::Source && !row.key.isEmpty() && !stepSourceOfKey_.contains(row.key))
            stepSourceOfKey_.insert(row.key, at);
        walked.push_back({row.handle, row.ring, row.available, row.key});
    }
    steps_ = StepOrder(std::move(walked));
}

// The pointer leads into rows_ and is valid only until the next reset.
const ChannelModel::Row* ChannelModel::row(int32_t handle) const
{
    const auto at = indexOf_.constFind(handle);
    return at == indexOf_.constEnd() ? nullptr : &rows_[*at];
}

int32_t ChannelModel::step(int32_t playing, int direction) const
{
    // Stays empty when nothing plays, the row is gone or the search hides it; StepOrder then gets
    // no starting position.
    std::optional<size_t> from;
    if (const Row* r = playing ? row(playing) : nullptr) {
        if (r->ring == ChannelRing::Recent) {
            // 最近观看 is no order to step in: from the same channel in the source's list.
            const auto source = stepSourceOfKey_.constFind(r->key);
            if (source != stepSourceOfKey_.constEnd())
                from = *source;
        } else {
            const auto at = stepIndexOf_.constFind(playing);
            if (at != stepIndexOf_.constEnd())
                from = *at;
        }
    }
    return steps_.step(from, direction);
}

int32_t ChannelModel::find(int32_t handle, const QString& key, ChannelRing ring) const
{
    // The handle alone is not enough: after a new layout it may belong to another channel, so the
    // key must match too.
    if (const Row* r = row(handle); r && r->key == key)
        return handle;
    if (key.isEmpty())
        return 0;
    // The ring asked for goes first so that the row stays in the list it was played from.
    for (ChannelRing r : {ring, ChannelRing::Source}) {
        const auto at = firstOfKey_[size_t(r)].constFind(key);
        if (at != firstOfKey_[size_t(r)].constEnd())
            return rows_[*at].handle;
    }
    return 0;
}

int ChannelModel::numberOf(int32_t handle) const
{
    // 0 means no number, which leads on to the lookup by key.
    if (const int number = numbers_.numberOf(handle))
        return number;
    const Row* r = row(handle);
    return r && !r->key.isEmpty() ? numbers_.numberOfKey(r->key) : 0;
}

} // namespace channels
