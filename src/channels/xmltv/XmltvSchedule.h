#pragma once
// XMLTV programme times and the choice a guide tip makes from a channel's programmes: the one
// on air and the one after it. Pure functions, free of widgets, files and the network.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace channels {

// "YYYYMMDDhhmmss", or its first 12 or 8 digits (the parts left out are zero), with an optional
// "±hhmm" offset after it (spaces allowed between); without an offset the time is UTC. Seconds
// since the epoch (UTC), or nothing for anything else (a date that does not exist, an offset
// beyond ±14 hours, trailing rubbish).
std::optional<qint64> parseXmltvTime(QStringView text);

struct Programme {
    qint64 start = 0;                 // seconds since the epoch, UTC
    std::optional<qint64> stop;       // absent: until the next programme starts
    QString title;
};

struct OnAirAndNext {
    std::optional<Programme> onAir;
    std::optional<Programme> next;
};

// The programme on air at `at` and the one that starts after it, from programmes in any order.
// Where programmes overlap, the one that started last is on air; one without a stop runs until
// the next start. Next is the first programme that starts after `at`.
OnAirAndNext onAirAndNext(std::vector<Programme> programmes, qint64 at);
// The same from programmes already in order of start (a guide keeps them so), not sorted again.
OnAirAndNext onAirAndNextByStart(const std::vector<Programme>& programmes, qint64 at);

} // namespace channels
