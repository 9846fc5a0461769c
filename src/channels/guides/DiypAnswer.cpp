/*
 * Turns an answer's bytes into one day's programmes in seconds since the epoch, or into the fault
 * that kept them from being read. parseDiypAnswer checks the answer as a whole first, then takes
 * the entries one by one: entryOf reads each as seconds after midnight, the day's midnight is
 * added, and schedule puts the list in order. A bad entry costs only itself, a bad answer the
 * whole day. Nothing is kept between calls.
 */
#include "channels/guides/DiypAnswer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

namespace channels {

namespace {

constexpr int secondsPerDay = 86400;
// An end before its start is a programme over midnight only from a start this late to an end
// this early; anything else is a wrong end.
constexpr int lateStart = 18 * 3600;
constexpr int earlyEnd = 12 * 3600;

const QLatin1String epgDataKey("epg_data");

std::optional<QJsonObject> answerObject(const QByteArray& bytes)
{
    if (bytes.size() > diypAnswerMaxBytes)
        return std::nullopt;
    // Cutting a UTF-8 byte order mark changes this copy only, never the caller's bytes.
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// ASCII digits only: QChar::isDigit also takes full-width and other scripts' digits.
std::optional<int> digit(QChar c)
{
    if (c < u'0' || c > u'9')
        return std::nullopt;
    return c.unicode() - '0';
}

// One or two digits, or with exactlyTwo, two.
std::optional<int> number(QStringView text, bool exactlyTwo)
{
    if (text.isEmpty() || text.size() > 2 || (exactlyTwo && text.size() != 2))
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        const std::optional<int> d = digit(c);
        if (!d)
            return std::nullopt;
        value = value * 10 + *d;
    }
    return value;
}

// One entry before the day's midnight is added. Hours run to 47 and an end may be moved on by a
// day, so both numbers can pass 86400.
struct Entry {
    int start = 0;               // seconds after the day's midnight
    std::optional<int> end;
    QString title;
};

std::optional<Entry> entryOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // toString gives an empty string for a missing value or one that is no string, so a number as
    // title or start drops the entry, while such an end only leaves it open.
    const QString title = object.value(QLatin1String("title")).toString().trimmed();
    const std::optional<int> start = parseDiypClock(object.value(QLatin1String("start")).toString().trimmed());
    if (title.isEmpty() || !start)
        return std::nullopt;
    std::optional<int> end = parseDiypClock(object.value(QLatin1String("end")).toString().trimmed());
    if (end && *end == *start)
        end.reset();
    // 23:30 to 00:30 is 84600 to 1800 and becomes 84600 to 88200; 14:00 to 13:00 starts before
    // 18:00 and is dropped.
    if (end && *end < *start) {
        // "35:00" to "07:00" would end before it starts, also on the next day.
        if (*start < lateStart || *end >= earlyEnd || *end + secondsPerDay <= *start)
            return std::nullopt;
        *end += secondsPerDay;
    }
    return Entry{*start, end, title};
}

// Sorted by start, the first of each start kept, each cut where the next begins.
std::vector<Programme> schedule(std::vector<Programme> programmes)
{
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme& a, const Programme& b) { return a.start < b.start; });
    // unique compares neighbours only and keeps the first, so it needs the sort, and a stable one,
    // to keep the entry that came first in the answer.
    programmes.erase(std::unique(programmes.begin(), programmes.end(),
                                 [](const Programme& a, const Programme& b) { return a.start == b.start; }),
                     programmes.end());
    for (size_t i = 0; i + 1 < programmes.size(); ++i) {
        std::optional<qint64>& stop = programmes[i].stop;
        if (stop && *stop > programmes[i + 1].start)
            stop = programmes[i + 1].start;
    }
    return programmes;
}

} // namespace

bool looksLikeDiypAnswer(const QByteArray& bytes)
{
    const std::optional<QJsonObject> object = answerObject(bytes);
    return object && object->value(epgDataKey).isArray();
}

std::optional<int> parseDiypClock(QStringView text)
{
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const std::optional<int> hour = number(parts[0], false);
    const std::optional<int> minute = number(parts[1], true);
    const std::optional<int> second = parts.size() == 3 ? number(parts[2], true) : std::optional<int>(0);
    if (!hour || *hour > 47 || !minute || *minute > 59 || !second || *second > 59)
        return std::nullopt;
    // "25:30" gives 25 * 3600 + 30 * 60 = 91800; the largest, "47:59:59", gives 172799.
    return *hour * 3600 + *minute * 60 + *second;
}

DiypDay parseDiypAnswer(const QByteArray& bytes, QDate day, qint64 utcOffsetSeconds)
{
    DiypDay result;
    // answerObject refuses this size too, but gives the same nothing for it as for bad JSON;
    // checked here first, the two faults stay apart.
    if (bytes.size() > diypAnswerMaxBytes) {
        result.fault = DiypFault::TooLarge;
        return result;
    }
    const std::optional<QJsonObject> object = answerObject(bytes);
    if (!object) {
        result.fault = DiypFault::NotJson;
        return result;
    }
    const QJsonValue data = object->value(epgDataKey);
    if (!data.isArray()) {
        result.fault = DiypFault::NoEpgData;
        return result;
    }
    // An answer with no date, or with one that cannot be read, passes as being for the day asked
    // for.
    const QDate said = QDate::fromString(object->value(QLatin1String("date")).toString().trimmed(), Qt::ISODate);
    if (said.isValid() && said != day) {
        result.fault = DiypFault::OtherDate;
        return result;
    }

    // A fixed offset has no summer time, so midnight plus clock seconds is exact. At the default
    // offset 2026-12-14 begins at 16:00 UTC on the 13th.
    const qint64 midnight =
        QDateTime(day, QTime(0, 0), QTimeZone(int(utcOffsetSeconds))).toSecsSinceEpoch();
    std::vector<Programme> programmes;
    for (const QJsonValue& value : data.toArray()) {
        const std::optional<Entry> entry = entryOf(value);
        if (!entry) {
            ++result.skipped;
            continue;
        }
        Programme programme{midnight + entry->start, std::nullopt, entry->title};
        if (entry->end)
            programme.stop = midnight + *entry->end;
        programmes.push_back(std::move(programme));
    }
    result.programmes = schedule(std::move(programmes));
    return result;
}

} // namespace channels
