#pragma once
// The numbers a viewer types: a playlist channel's tvg-chno, else the channel's place in the
// source's list counting from 1 (the service's channels all by their place). One channel, one
// number: a channel listed in several groups is numbered once, where it first stands, and no two
// channels share a number. Pure.

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace channels {

struct NumberedChannel {
    int32_t handle = 0;
    QString chno;   // tvg-chno as the playlist wrote it; empty: none
    QString key;    // rows with the same key are one channel; empty: a channel of its own
};

class ChannelNumbers {
public:
    static constexpr int maxNumber = 99999;

    ChannelNumbers() = default;
    // The source's rows in list order.
    explicit ChannelNumbers(const std::vector<NumberedChannel>& channels);

    // The channel with that number (its first row), or 0.
    int32_t find(int number) const { return byNumber_.value(number, 0); }
    // A row's number, or 0 for a handle that is not one of the source's rows, or a channel
    // left without one (past maxNumber).
    int numberOf(int32_t handle) const { return byHandle_.value(handle, 0); }
    // The number of the channel with that key (a row copied into another group has it), or 0.
    int numberOfKey(const QString& key) const;
    bool isEmpty() const { return byHandle_.isEmpty(); }

    // A tvg-chno as a number: digits only (surrounding spaces allowed), 1 to maxNumber.
    static std::optional<int> parseChno(QStringView text);

private:
    QHash<int, int32_t> byNumber_;
    QHash<int32_t, int> byHandle_;
    QHash<QString, size_t> channelOfKey_;   // into numberOfChannel_
    std::vector<int> numberOfChannel_;      // per channel in list order; 0: none
};

} // namespace channels
