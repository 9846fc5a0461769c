#pragma once
// The numbers a viewer types: a playlist channel's tvg-chno, else the channel's place in the
// source's list counting from 1 (the service's channels all by their place). Pure.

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
};

class ChannelNumbers {
public:
    static constexpr int maxNumber = 99999;

    ChannelNumbers() = default;
    // The source's channels in list order.
    explicit ChannelNumbers(const std::vector<NumberedChannel>& channels);

    // The channel with that number, or 0. Where numbers clash, a tvg-chno wins over a place,
    // and the first in list order over later ones.
    int32_t find(int number) const { return byNumber_.value(number, 0); }
    // A channel's number, or 0 for a handle that is not one of the source's channels.
    int numberOf(int32_t handle) const { return byHandle_.value(handle, 0); }
    bool isEmpty() const { return byHandle_.isEmpty(); }

    // A tvg-chno as a number: digits only (surrounding spaces allowed), 1 to maxNumber.
    static std::optional<int> parseChno(QStringView text);

private:
    QHash<int, int32_t> byNumber_;
    QHash<int32_t, int> byHandle_;
};

} // namespace channels
