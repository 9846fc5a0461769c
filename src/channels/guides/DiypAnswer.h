#pragma once
// What a DIYP guide server answers for one channel and one day:
// `{"epg_data":[{"start":"00:00","end":"01:00","title":"…"}, …]}`, often with "channel_name",
// "date" and entries with "desc". Its times are clock times of the day asked for, in the
// server's zone (Beijing time unless the source says otherwise). Pure: QtCore only.

#include "channels/xmltv/XmltvSchedule.h"

#include <QByteArray>
#include <QDate>
#include <QStringView>

#include <optional>
#include <vector>

namespace channels {

// One channel's day is a few kilobytes; an answer above this is no guide but a mistake or a
// hostile server, and is refused unread.
constexpr qint64 diypAnswerMaxBytes = 2 * 1024 * 1024;
constexpr qint64 beijingOffsetSeconds = 8 * 3600;

// The zone of a server's clock times when its source's guide is shiftHours off (positive: its
// programmes come that many hours later than its clock says): Beijing time moved back by them.
constexpr qint64 diypClockOffsetSeconds(int shiftHours)
{
    return beijingOffsetSeconds - qint64(shiftHours) * 3600;
}

// A JSON object with an "epg_data" array: how a guide address without placeholders shows that
// it is a DIYP server. False above diypAnswerMaxBytes.
bool looksLikeDiypAnswer(const QByteArray& bytes);

// "H:MM", "HH:MM" or "HH:MM:SS" as seconds after the day's midnight. Hours 24 to 47 are read as
// the next day's hours 0 to 23 ("24:00" is the midnight that ends the day, "25:00" the next
// day's 01:00), for starts and ends alike; later hours, minutes or seconds past 59 and anything
// else give nothing.
std::optional<int> parseDiypClock(QStringView text);

enum class DiypFault {
    None,
    TooLarge,    // above diypAnswerMaxBytes
    NotJson,     // HTML, an error page, invalid JSON, JSON other than an object
    NoEpgData,   // an object without an "epg_data" array
    OtherDate,   // the answer says it is for another day than the one asked for
};

struct DiypDay {
    // By start; no two at one start, none running past the next one's start.
    std::vector<Programme> programmes;
    DiypFault fault = DiypFault::None;
    int skipped = 0;   // entries left out: no title, no valid start, an end that cannot be
};

// The answer for `day`, its clock times in the zone utcOffsetSeconds east of UTC. An entry
// without an end (or with one that is no clock time, or equal to its start) runs until the next
// one starts. An end before its start runs past midnight when the start is late (18:00 or
// later), the end early (before 12:00), and the end a day later still comes after the start;
// any other such entry is left out. Entries in any order are sorted; of entries starting at one
// time the first in the answer stays; a programme is cut where the next one starts.
DiypDay parseDiypAnswer(const QByteArray& bytes, QDate day, qint64 utcOffsetSeconds = beijingOffsetSeconds);

} // namespace channels
