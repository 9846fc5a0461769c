/*
 * Reads XMLTV timestamps into unix seconds and picks, from a list of programmes, the one running
 * at a given moment and the next to start. The picking depends on start order: onAirAndNext sorts
 * its own copy and hands it on, while onAirAndNextByStart expects a list already sorted. No state
 * is kept between calls.
 */
#include "channels/XmltvSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace channels {

namespace {

// A range that runs past the end gives nullopt like a non-digit does, so callers can probe text of
// any length.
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
    const auto year = digits(text, 0, 4), month = digits(text, 4, 2), day = digits(text, 6, 2);
    const auto hour = digits(text, 8, 2), minute = digits(text, 10, 2), second = digits(text, 12, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // With nothing after the fourteen digits the time is taken as UTC.
    int offsetSeconds = 0;
    QStringView rest = text.mid(14).trimmed();
    if (!rest.isEmpty()) {
        const auto hours = digits(rest, 1, 2), minutes = digits(rest, 3, 2);
        if (rest.size() != 5 || (rest[0] != u'+' && rest[0] != u'-') || !hours || !minutes || *minutes > 59)
            return std::nullopt;
        // "+0530" gives 5 * 3600 + 30 * 60 = 19800 seconds; "-0530" gives -19800.
        offsetSeconds = (*hours * 3600 + *minutes * 60) * (rest[0] == u'-' ? -1 : 1);
        if (std::abs(offsetSeconds) > 14 * 3600)
            return std::nullopt;
    }
    // The wall-clock time at that offset; UTC is that time less the offset.
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch() - offsetSeconds;
}

OnAirAndNext onAirAndNext(std::vector<Programme> programmes, qint64 at)
{
    // Stable, so programmes with the same start keep their given order, and the later of them wins
    // in the pass that follows.
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme& a, const Programme& b) { return a.start < b.start; });
    return onAirAndNextByStart(programmes, at);
}

OnAirAndNext onAirAndNextByStart(const std::vector<Programme>& programmes, qint64 at)
{
    // Programmes with the same start are skipped when looking for an end, otherwise the first
    // would end the second it began. Starts 100, 100, 200 with no stops give both of the first two
    // the end 200. A last programme without a stop ends at its own start, so it is never on air.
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
    // Searched apart from onAir, so a gap in the schedule still has a next programme.
    for (const Programme& p : programmes) {
        if (p.start > at) {
            result.next = p;
            break;
        }
    }
    return result;
}

} // namespace channels
