#pragma once
// A channel's programmes as the programme list shows them: by day in local time, in order of
// start, the one on air marked. Pure.

#include "channels/xmltv/XmltvSchedule.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>
#include <vector>

namespace channels {

struct ProgrammeDay {
    QDate date;                          // local
    std::vector<Programme> programmes;   // by start
};

struct ProgrammeDays {
    std::vector<ProgrammeDay> days;      // by date
    int onAirDay = -1;                   // where the programme on air is, -1 -1 when none is
    int onAirIndex = -1;
};

// A programme running across midnight stands under the day it starts on.
ProgrammeDays programmeDays(std::vector<Programme> programmes, qint64 now,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());

// A guide that gives clock times of one day (the service's, which the tip reads as today's):
// the programmes of that day in the zone; entries without a valid time are left out.
struct ClockProgramme {
    QTime start;
    QString title;
};
std::vector<Programme> programmesOfDay(const std::vector<ClockProgramme>& entries, QDate day,
                                       const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace channels
