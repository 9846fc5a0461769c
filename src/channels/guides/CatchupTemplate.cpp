/*
 * Fills a template in one pass from left to right; inserted values are not scanned again. valueOf
 * sends the (b) and (e) forms to beginOrEnd and resolves the rest by the name before the first
 * colon. An empty optional from these helpers means "not a placeholder", which fillCatchupTemplate
 * turns into text left as written plus an entry in unknown. Two date notations meet here with
 * opposite letters: in formatCatchupTime m is the month and M the minute, in formatPattern M is
 * the month and m the minute.
 */
#include "channels/guides/CatchupTemplate.h"

#include <QDateTime>

#include <optional>

namespace channels {

namespace {

// The seconds are shifted by the offset and then read as UTC, so the date and time fields show the
// server's clock whatever zone this machine is in. Second 0 with +480 reads 08:00. The result is
// not the real instant, so use its fields only and never convert it back to seconds.
QDateTime wallClock(qint64 unixSeconds, int utcOffsetMinutes)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds + qint64(utcOffsetMinutes) * 60, Qt::UTC);
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Rounded up, so that a programme is never cut short at its end nor started after its start.
std::optional<QString> dividedBy(qint64 seconds, QStringView divisor)
{
    bool ok = false;
    const qint64 by = divisor.toLongLong(&ok);
    // Refuses an empty or non-numeric divisor, and zero, which the division below could not take.
    if (!ok || by <= 0)
        return std::nullopt;
    // 3600 seconds by 60 give 60, and 3601 give 61.
    const qint64 whole = seconds / by + (seconds % by > 0 ? 1 : 0);
    return QString::number(whole);
}

// The players' date pattern: runs of y M d H m s; yy is the year's last two digits, a single
// letter is not padded. Another letter makes the whole pattern unknown.
std::optional<QString> formatPattern(qint64 unixSeconds, int utcOffsetMinutes, QStringView pattern)
{
    const QDateTime when = wallClock(unixSeconds, utcOffsetMinutes);
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar letter = pattern[i];
        // A run is one letter repeated, so "yyyyMMdd" is read as three runs of 4, 2 and 2.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter)
            ++run;
        i += run;
        int value = 0;
        switch (letter.unicode()) {
        // Only a run of exactly two shortens the year; y, yyy and yyyy all give at least four
        // digits.
        case u'y':
            out += run == 2 ? twoDigits(when.date().year() % 100)
                            : QString::number(when.date().year()).rightJustified(4, u'0');
            continue;
        case u'M': value = when.date().month(); break;
        case u'd': value = when.date().day(); break;
        case u'H': value = when.time().hour(); break;
        case u'm': value = when.time().minute(); break;
        case u's': value = when.time().second(); break;
        default:
            // Separators such as - or : are copied with their full run, but a letter such as T
            // makes the pattern unknown, and what was built so far is dropped.
            if (letter.isLetter())
                return std::nullopt;
            out += QString(run, letter);
            continue;
        }
        // Runs longer than two add no more padding: "MMM" in March gives 03.
        out += run == 1 ? QString::number(value) : twoDigits(value);
    }
    return out;
}

// (b)… and (e)…: the begin or end as a pattern or as unix seconds.
std::optional<QString> beginOrEnd(QStringView inner, const CatchupTimes& times)
{
    // The caller has already matched the three-character prefix; without that the sliced(3) below
    // could run past the end.
    const qint64 when = inner.startsWith(u"(b)") ? times.start : times.end;
    QStringView rest = inner.sliced(3);
    int offset = times.utcOffsetMinutes;
    // Removed before the tests below, so "(b)timestamp:utc" still gives unix seconds and "(b):utc"
    // counts as empty.
    if (rest.endsWith(u":utc")) {
        rest.chop(4);
        offset = 0;
    }
    if (rest == u"timestamp")
        return QString::number(when);
    if (rest.isEmpty())
        return std::nullopt;
    return formatPattern(when, offset, rest);
}

std::optional<QString> startField(QStringView name, const CatchupTimes& times)
{
    // A single letter only: {Y} is a field, while {Ym} is unknown.
    if (name.size() != 1 || !QStringView(u"YmdHMS").contains(name[0]))
        return std::nullopt;
    return formatCatchupTime(times.start, times.utcOffsetMinutes, name);
}

std::optional<QString> valueOf(QStringView inner, const CatchupTimes& times)
{
    if (inner.startsWith(u"(b)") || inner.startsWith(u"(e)"))
        return beginOrEnd(inner, times);

    const qsizetype colon = inner.indexOf(u':');
    const QStringView name = colon < 0 ? inner : inner.first(colon);
    // No colon and an empty argument are different cases: {utc} gives unix seconds, {utc:} is
    // unknown.
    const std::optional<QStringView> argument =
        colon < 0 ? std::nullopt : std::optional<QStringView>(inner.sliced(colon + 1));

    if (name == u"duration" || name == u"offset") {
        const qint64 seconds = name == u"duration" ? times.end - times.start : times.now - times.start;
        return argument ? dividedBy(seconds, *argument) : QString::number(seconds);
    }

    qint64 when = 0;
    // Matters only when a format follows. With start 0 and an offset of +480, {utc:H} gives 00 and
    // {start:H} gives 08.
    bool inUtc = false;
    if (name == u"utc" || name == u"start") {
        when = times.start;
        inUtc = name == u"utc";
    } else if (name == u"utcend" || name == u"end") {
        when = times.end;
        inUtc = name == u"utcend";
    } else if (name == u"lutc" || name == u"now" || name == u"timestamp") {
        when = times.now;
        inUtc = name == u"lutc";
    } else {
        // The single-letter fields take no argument, so {Y:x} is unknown.
        return argument ? std::nullopt : startField(name, times);
    }
    if (!argument)
        return QString::number(when);
    if (argument->isEmpty())
        return std::nullopt;
    return formatCatchupTime(when, inUtc ? 0 : times.utcOffsetMinutes, *argument);
}

} // namespace

QString formatCatchupTime(qint64 unixSeconds, int utcOffsetMinutes, QStringView letters)
{
    const QDateTime when = wallClock(unixSeconds, utcOffsetMinutes);
    QString out;
    // Works letter by letter with no notion of runs, so "YY" writes the year twice. Characters it
    // does not know are kept, so it cannot fail.
    for (const QChar c : letters) {
        switch (c.unicode()) {
        case u'Y': out += QString::number(when.date().year()).rightJustified(4, u'0'); break;
        case u'm': out += twoDigits(when.date().month()); break;
        case u'd': out += twoDigits(when.date().day()); break;
        case u'H': out += twoDigits(when.time().hour()); break;
        case u'M': out += twoDigits(when.time().minute()); break;
        case u'S': out += twoDigits(when.time().second()); break;
        default: out += c;
        }
    }
    return out;
}

FilledTemplate fillCatchupTemplate(QStringView text, const CatchupTimes& times)
{
    FilledTemplate out;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool dollar = text[i] == u'$' && i + 1 < text.size() && text[i + 1] == u'{';
        // i stays on the $ while open marks the brace, so a placeholder that turns out to be
        // unknown is copied back with its $.
        const qsizetype open = dollar ? i + 1 : i;
        if (text[open] != u'{') {
            out.text += text[i++];
            continue;
        }
        const qsizetype close = text.indexOf(u'}', open + 1);
        // With no closing brace left nothing further can be a placeholder, so the rest is copied
        // as it is.
        if (close < 0) {
            out.text += text.sliced(i);
            break;
        }
        const QStringView inner = text.sliced(open + 1, close - open - 1);
        // A brace inside means this one opened plain text: the placeholder starts later.
        if (inner.isEmpty() || inner.contains(u'{')) {
            // Moves on by one character only, so in "{a{utc}" the text "{a" is kept and {utc} is
            // still filled. An empty {} also passes as plain text and is not reported as unknown.
            out.text += text[i++];
            continue;
        }
        if (const std::optional<QString> value = valueOf(inner, times)) {
            out.text += *value;
        } else {
            out.text += text.sliced(i, close + 1 - i);
            if (!out.unknown.contains(inner))
                out.unknown += inner.toString();
        }
        i = close + 1;
    }
    return out;
}

} // namespace channels
