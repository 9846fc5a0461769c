// DIYP guide answers and request addresses on hostile bytes: reading always ends; what it keeps
// is a day's schedule (by start, no two at one start, each stop after its start and not past the
// next start, every start within the day and the next); a fault keeps nothing; and no channel
// name can leave the query value it is put in.
#include "FuzzInput.h"

#include "channels/guides/DiypAddress.h"
#include "channels/guides/DiypAnswer.h"

#include <QDateTime>
#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const QString name = fuzz::text(in);
    const qint64 offset = in.ConsumeIntegralInRange<int>(-12, 14) * 3600;
    const QByteArray bytes = fuzz::rest(in);
    const QDate day(2026, 12, 14);

    const QString address = channels::diypRequestAddress(QStringLiteral("http://e/?ch={name}&date={date}"), name, day);
    const QString prefix = QStringLiteral("http://e/?ch=");
    const QString suffix = QStringLiteral("&date=2026-12-14");
    fuzz::check(address.startsWith(prefix) && address.endsWith(suffix), "the name fills its placeholder only");
    const QString value = address.mid(prefix.size(), address.size() - prefix.size() - suffix.size());
    for (const QChar c : value)
        fuzz::check(c.isLetterOrNumber() ? c.unicode() < 128 : QStringLiteral("-._~%").contains(c),
                    "the name is percent-encoded");

    const channels::DiypDay read = channels::parseDiypAnswer(bytes, day, offset);
    fuzz::check(read.fault == channels::DiypFault::None || read.programmes.empty(), "a fault keeps nothing");
    const qint64 midnight = QDateTime(day, QTime(0, 0), QTimeZone(int(offset))).toSecsSinceEpoch();
    for (size_t i = 0; i < read.programmes.size(); ++i) {
        const channels::Programme& p = read.programmes[i];
        fuzz::check(p.start >= midnight && p.start < midnight + 2 * 86400, "starts within the day and the next");
        fuzz::check(!p.title.trimmed().isEmpty(), "every programme has a title");
        if (p.stop)
            fuzz::check(*p.stop > p.start, "a stop after its start");
        if (i + 1 < read.programmes.size()) {
            fuzz::check(p.start < read.programmes[i + 1].start, "by start, one at each start");
            if (p.stop)
                fuzz::check(*p.stop <= read.programmes[i + 1].start, "cut where the next begins");
        }
    }
    channels::looksLikeDiypAnswer(bytes);
    return 0;
}
