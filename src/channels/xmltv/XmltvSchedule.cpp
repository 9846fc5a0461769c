#include "channels/xmltv/XmltvSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace channels {

namespace {

std::optional<int> digits(QStringView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<qint64> parseXmltvTime(QStringView text)
{
    text = text.trimmed();
    // The full form, or an initial part of it that XMLTV allows and guides write: many leave
    // out the seconds, and a day alone means its midnight.
    qsizetype length = 0;
    while (length < text.size() && text[length] >= u'0' && text[length] <= u'9')
        ++length;
    if (length != 8 && length != 12 && length != 14)
        return std::nullopt;
    auto field = [&](qsizetype from) { return from < length ? *digits(text, from, 2) : 0; };
    const QDate date(*digits(text, 0, 4), *digits(text, 4, 2), *digits(text, 6, 2));
    const QTime time(field(8), field(10), field(12));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    QStringView rest = text.mid(length).trimmed();
    if (!rest.isEmpty()) {
        const auto hours = digits(rest, 1, 2), minutes = digits(rest, 3, 2);
        if (rest.size() != 5 || (rest[0] != u'+' && rest[0] != u'-') || !hours || !minutes || *minutes > 59)
            return std::nullopt;
        offsetSeconds = (*hours * 3600 + *minutes * 60) * (rest[0] == u'-' ? -1 : 1);
        if (std::abs(offsetSeconds) > 14 * 3600)
            return std::nullopt;
    }
    // The wall-clock time at that offset; UTC is that time less the offset.
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch() - offsetSeconds;
}

OnAirAndNext onAirAndNext(std::vector<Programme> programmes, qint64 at)
{
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme& a, const Programme& b) { return a.start < b.start; });
    return onAirAndNextByStart(programmes, at);
}

OnAirAndNext onAirAndNextByStart(const std::vector<Programme>& programmes, qint64 at)
{
    auto endOf = [&](size_t i) -> qint64 {
        if (programmes[i].stop)
            return *programmes[i].stop;
        for (size_t j = i + 1; j < programmes.size(); ++j)
            if (programmes[j].start > programmes[i].start)
                return programmes[j].start;
        return programmes[i].start;   // the last one, with no stop: its end is unknown
    };

    OnAirAndNext result;
    std::optional<size_t> onAir;
    for (size_t i = 0; i < programmes.size() && programmes[i].start <= at; ++i)
        if (at < endOf(i))
            onAir = i;                // the one that started last wins an overlap
    if (onAir)
        result.onAir = programmes[*onAir];
    for (const Programme& p : programmes) {
        if (p.start > at) {
            result.next = p;
            break;
        }
    }
    return result;
}

} // namespace channels
