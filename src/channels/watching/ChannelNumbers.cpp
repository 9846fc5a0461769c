#include "channels/watching/ChannelNumbers.h"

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

ChannelNumbers::ChannelNumbers(const std::vector<NumberedChannel>& channels)
{
    byHandle_.reserve(qsizetype(channels.size()));
    std::vector<std::pair<int, int32_t>> byPlace;
    int place = 0;
    for (const NumberedChannel& channel : channels) {
        ++place;
        const std::optional<int> chno = parseChno(channel.chno);
        const int number = chno ? *chno : place;
        if (!byHandle_.contains(channel.handle))
            byHandle_.insert(channel.handle, number);
        if (chno) {
            if (!byNumber_.contains(number))
                byNumber_.insert(number, channel.handle);
        } else if (place <= maxNumber) {
            byPlace.emplace_back(number, channel.handle);
        }
    }
    for (const auto& [number, handle] : byPlace)
        if (!byNumber_.contains(number))
            byNumber_.insert(number, handle);
}

} // namespace channels
