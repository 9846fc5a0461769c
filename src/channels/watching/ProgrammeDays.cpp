#include "channels/watching/ProgrammeDays.h"

#include <QDateTime>
#include <algorithm>

namespace channels {

ProgrammeDays programmeDays(std::vector<Programme> programmes, qint64 now, const QTimeZone& zone)
{
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme& a, const Programme& b) { return a.start < b.start; });
    const OnAirAndNext current = onAirAndNextByStart(programmes, now);

    ProgrammeDays result;
    for (const Programme& p : programmes) {
        const QDate date = QDateTime::fromSecsSinceEpoch(p.start, zone).date();
        if (result.days.empty() || result.days.back().date != date)
            result.days.push_back({date, {}});
        ProgrammeDay& day = result.days.back();
        if (current.onAir && result.onAirDay < 0 && p.start == current.onAir->start
            && p.stop == current.onAir->stop && p.title == current.onAir->title) {
            result.onAirDay = int(result.days.size()) - 1;
            result.onAirIndex = int(day.programmes.size());
        }
        day.programmes.push_back(p);
    }
    return result;
}

namespace {

// A day's list with a programme starting before this fills the night.
const QTime roundTheClockBefore(6, 0);

} // namespace

std::vector<Programme> programmesOfDay(const std::vector<ClockProgramme>& entries, QDate day,
                                       const QTimeZone& zone)
{
    std::vector<Programme> programmes;
    programmes.reserve(entries.size());
    QTime earliestTime;
    std::optional<size_t> latest;
    for (const ClockProgramme& entry : entries) {
        if (!entry.start.isValid())
            continue;
        const size_t at = programmes.size();
        programmes.push_back({QDateTime(day, entry.start, zone).toSecsSinceEpoch(), std::nullopt, entry.title});
        if (!latest || programmes[at].start >= programmes[*latest].start)
            latest = at;
        if (!earliestTime.isValid() || entry.start < earliestTime)
            earliestTime = entry.start;
    }
    // A list that fills the small hours too runs round the clock: its latest programme lasts
    // until the earliest one's time on the next day, instead of ending nowhere (nothing would be
    // on air from it to midnight). A list that starts in the morning says nothing of its night.
    if (latest && earliestTime < roundTheClockBefore)
        programmes[*latest].stop = QDateTime(day.addDays(1), earliestTime, zone).toSecsSinceEpoch();
    return programmes;
}

} // namespace channels
