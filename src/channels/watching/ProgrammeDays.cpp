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

std::vector<Programme> programmesOfDay(const std::vector<ClockProgramme>& entries, QDate day,
                                       const QTimeZone& zone)
{
    std::vector<Programme> programmes;
    programmes.reserve(entries.size());
    for (const ClockProgramme& entry : entries) {
        if (!entry.start.isValid())
            continue;
        programmes.push_back({QDateTime(day, entry.start, zone).toSecsSinceEpoch(), std::nullopt, entry.title});
    }
    return programmes;
}

} // namespace channels
