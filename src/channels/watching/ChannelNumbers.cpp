#include "channels/watching/ChannelNumbers.h"

#include <algorithm>

namespace channels {

std::optional<int> ChannelNumbers::parseChno(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > maxNumber)
        return std::nullopt;
    return value;
}

namespace {

// A channel as numbered: its first row, its tvg-chno and its place among the channels.
struct Distinct {
    int32_t handle = 0;
    std::optional<int> chno;
    int place = 0;
    int number = 0;
};

} // namespace

ChannelNumbers::ChannelNumbers(const std::vector<NumberedChannel>& channels)
{
    // The rows come together into channels; a row listed again only points at its channel.
    std::vector<Distinct> distinct;
    std::vector<std::pair<int32_t, size_t>> rows;
    rows.reserve(channels.size());
    channelOfKey_.reserve(qsizetype(channels.size()));
    for (const NumberedChannel& row : channels) {
        size_t at = distinct.size();
        if (!row.key.isEmpty()) {
            const auto known = channelOfKey_.constFind(row.key);
            if (known != channelOfKey_.constEnd())
                at = *known;
            else
                channelOfKey_.insert(row.key, at);
        }
        if (at == distinct.size())
            distinct.push_back({row.handle, parseChno(row.chno), int(distinct.size()) + 1, 0});
        rows.emplace_back(row.handle, at);
    }

    // A tvg-chno is the channel's own choice: the first to claim a number has it. A channel
    // without one, or whose number another claimed first, keeps its place when that is free,
    // else takes the next number free after it.
    for (Distinct& channel : distinct)
        if (channel.chno && !byNumber_.contains(*channel.chno)) {
            channel.number = *channel.chno;
            byNumber_.insert(channel.number, channel.handle);
        }
    int last = 0;
    for (Distinct& channel : distinct) {
        if (channel.number)
            continue;
        int number = std::max(channel.place, last + 1);
        while (number <= maxNumber && byNumber_.contains(number))
            ++number;
        if (number > maxNumber)
            break;   // no number left for this channel nor any after it
        channel.number = last = number;
        byNumber_.insert(number, channel.handle);
    }

    byHandle_.reserve(qsizetype(rows.size()));
    for (const auto& [handle, at] : rows)
        if (!byHandle_.contains(handle) && distinct[at].number)
            byHandle_.insert(handle, distinct[at].number);
    numberOfChannel_.reserve(distinct.size());
    for (const Distinct& channel : distinct)
        numberOfChannel_.push_back(channel.number);
}

int ChannelNumbers::numberOfKey(const QString& key) const
{
    const auto channel = key.isEmpty() ? channelOfKey_.constEnd() : channelOfKey_.constFind(key);
    return channel == channelOfKey_.constEnd() ? 0 : numberOfChannel_[*channel];
}

} // namespace channels
