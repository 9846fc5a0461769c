#pragma once
// A catch-up source template filled in for one programme. The times are passed in as values, so
// the same template gives the same address in every test and on every machine.
//
// A placeholder is {name} or ${name}:
//   utc, start            the programme's start, unix seconds
//   utcend, end           its end, unix seconds
//   lutc, now, timestamp  now, unix seconds
//   duration              end − start in seconds; duration:X divided by X (60: minutes)
//   offset                now − start in seconds; offset:X divided by X
//   Y m d H M S           the start's fields in the server's time (utcOffsetMinutes)
//   name:format           a time above in the letters Y m d H M S, anything else literal;
//                         utc, utcend and lutc in UTC, the others in the server's time
//   (b)yyyyMMddHHmmss     the start (b) or end (e) in the server's time, pattern letters y M d
//   (e)yyyyMMddHHmmss     H m s; ":utc" after the pattern gives UTC
//   (b)timestamp          the start (b) or end (e), unix seconds
// What is not one of these stays as written and is named in unknown.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace channels {

struct CatchupTimes {
    qint64 start = 0;   // unix seconds
    qint64 end = 0;
    qint64 now = 0;
    int utcOffsetMinutes = 0;   // the server's time: +480 for Beijing
};

struct FilledTemplate {
    QString text;
    QStringList unknown;   // each unknown placeholder once, as written between its braces
};

FilledTemplate fillCatchupTemplate(QStringView text, const CatchupTimes& times);

// A time in the letters Y m d H M S (the Xtream Codes and {utc:…} form); other characters stay.
QString formatCatchupTime(qint64 unixSeconds, int utcOffsetMinutes, QStringView letters);

} // namespace channels
