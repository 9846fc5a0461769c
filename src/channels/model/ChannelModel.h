#pragma once
// The channels of the list on screen, as the keys and the desktop's controls ask for them: each
// row's channel (what makes two rows one channel), its ring, its number, the next and the previous
// channel, the same channel again after the list is laid out anew. Built once per layout and
// narrowed once per search; every question after that costs a hash lookup or a binary search, so
// that a channel key costs nothing at 100,000 channels. QtCore alone: the window feeds it (see
// channels/ChannelModelFeed.h) and nothing here reads a widget.

#include "channels/watching/ChannelNumbers.h"
#include "channels/watching/ChannelSteps.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace channels {

class ChannelModel : public QObject {
    Q_OBJECT
public:
    struct Row {
        int32_t handle = 0;
        ChannelRing ring = ChannelRing::Source;
        bool available = true;   // a favourite the source no longer lists
        QString key;             // rows with the same key are one channel (see channelKey)
        QString chno;            // the playlist's tvg-chno; empty: none
    };

    explicit ChannelModel(QObject* parent = nullptr);

    // The list's channel rows in list order, as laid out now; any narrowing ends.
    void reset(std::vector<Row> rows);
    // A search shows only these rows (group rows among them are passed over); std::nullopt:
    // the whole list again. The steps go through what the list shows.
    void narrow(std::optional<QSet<int32_t>> shown);

    bool isEmpty() const { return rows_.empty(); }
    size_t size() const { return rows_.size(); }
    const Row* row(int32_t handle) const;
    // Every row in list order, and whether the list shows it now (a search narrows it).
    const std::vector<Row>& rows() const { return rows_; }
    bool isShown(int32_t handle) const { return !shown_ || shown_->contains(handle); }

    // The channel to play for channel up (+1) or down (-1) from the row playing (0: none). A
    // channel played from 最近观看 steps from its row in the source's list.
    int32_t step(int32_t playing, int direction) const;
    // The same channel as a row that may be gone since: the row itself while it still holds the
    // channel, else the channel's first row in the ring it was played from, else in the source's
    // list; 0 when the list no longer has it.
    int32_t find(int32_t handle, const QString& key, ChannelRing ring) const;
    // The numbers a viewer types; a row of 我的收藏 or 最近观看 carries its channel's number.
    const ChannelNumbers& numbers() const { return numbers_; }
    int numberOf(int32_t handle) const;

signals:
    void modelReset();
    void narrowed();

private:
    void buildSteps();

    std::vector<Row> rows_;
    QHash<int32_t, size_t> indexOf_;
    QHash<QString, size_t> firstOfKey_[3];   // per ring
    ChannelNumbers numbers_;
    std::optional<QSet<int32_t>> shown_;
    // What the steps walk: the rows the list shows.
    StepOrder steps_;
    QHash<int32_t, size_t> stepIndexOf_;
    QHash<QString, size_t> stepSourceOfKey_;
};

} // namespace channels
