// XMLTV times with and without offsets, and the programme on air and the next one from
// programmes that cross midnight, overlap, come unordered or lack a stop.
#include "channels/service/GuideParser.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/xmltv/XmltvSchedule.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

using channels::Programme;

namespace {

// The tables feed XMLTV time strings to parseXmltvTime and compare the result with seconds since
// the epoch, then pass lists of programmes through onAirAndNext and the chosen pair through
// playlistGuideTipBody. Qt Test calls each _data slot first and then runs the slot of the same
// name once per row, so column names and types must match the QFETCH lines. Expected times come
// from Qt's own calendar through utc(), not from the parser, and displayed times use a fixed zone,
// so the results do not depend on the machine's time zone.
qint64 utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

// Times are written as guide text and go through the parser under test, so a parser failure also
// upsets the schedule rows. A stop that the parser refuses would leave the programme without one,
// just as if none had been given.
Programme show(const char* title, const char* start, const char* stop = nullptr)
{
    Programme p;
    p.title = QString::fromUtf8(title);
    // Dereferenced unchecked: a row must give a start that parses.
    p.start = *channels::parseXmltvTime(QString::fromLatin1(start));
    if (stop)
        p.stop = channels::parseXmltvTime(QString::fromLatin1(stop));
    return p;
}

} // namespace

class TestXmltvSchedule : public QObject {
    Q_OBJECT
private slots:
    void times_data();
    void times();
    void onAirAndNext_data();
    void onAirAndNext();
    void tipBody_data();
    void tipBody();
    void aShiftedChannelShowsItsOwnTimes();
};

void TestXmltvSchedule::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");   // -1: refused
    QTest::newRow("no offset is UTC") << "20261213193000" << utc(2026, 12, 13, 19, 30);
    // The offset is taken away from the written time to reach UTC: 19:30 at +0800 is 11:30, and in
    // the next row 01:30 at -0500 becomes 06:30.
    QTest::newRow("east of UTC") << "20261213193000 +0800" << utc(2026, 12, 13, 11, 30);
    QTest::newRow("west, crossing the day back") << "20261213013000 -0500" << utc(2026, 12, 13, 6, 30);
    // 01:30 less 5 h 30 min is 20:00 on the 12th, so the date has to move with the hours.
    QTest::newRow("east, crossing the day back") << "20261213013000 +0530" << utc(2026, 12, 12, 20, 0);
    QTest::newRow("offset without a space") << "20261231235959+0000" << utc(2026, 12, 31, 23, 59, 59);
    QTest::newRow("leap day") << "20280229120000" << utc(2028, 2, 29, 12, 0);
    // 2027 is no leap year, so 29 February is refused rather than rolled over to 1 March.
    QTest::newRow("no such day") << "20270229120000" << qint64(-1);
    QTest::newRow("hour 24") << "20261213240000" << qint64(-1);
    QTest::newRow("no seconds") << "202612131930 +0800" << utc(2026, 12, 13, 11, 30);
    QTest::newRow("no seconds, no offset") << "202612131930" << utc(2026, 12, 13, 19, 30);
    QTest::newRow("no seconds, offset without a space") << "202612130130-0100" << utc(2026, 12, 13, 2, 30);
    // The midnight is the one at the given offset: 00:00 on the 13th at +0800 is 16:00 UTC on the
    // 12th.
    QTest::newRow("a day alone is its midnight") << "20261213 +0800" << utc(2026, 12, 12, 16, 0);
    QTest::newRow("a day alone, no offset") << "20261213" << utc(2026, 12, 13, 0, 0);
    QTest::newRow("no seconds, minute 60") << "202612131960" << qint64(-1);
    // Of the lengths tried here, 8, 12 and 14 digits are accepted. This row has 10 and the
    // following ones 13, 6 and 15, and all are refused instead of being cut or padded.
    QTest::newRow("hours without minutes") << "2026121319 +0800" << qint64(-1);
    QTest::newRow("half a field of seconds") << "2026121319300 +0800" << qint64(-1);
    QTest::newRow("a month alone") << "202612" << qint64(-1);
    QTest::newRow("digits past the seconds") << "202612131930001" << qint64(-1);
    QTest::newRow("letters") << "2026121319300x" << qint64(-1);
    QTest::newRow("offset beyond 14 h") << "20261213193000 +1500" << qint64(-1);
    QTest::newRow("offset minutes 60") << "20261213193000 +0160" << qint64(-1);
    QTest::newRow("rubbish after") << "20261213193000 +0800 x" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
}

void TestXmltvSchedule::times()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const auto parsed = channels::parseXmltvTime(text);
    // A refused text becomes -1, which is also the last second before 1970, so no row may expect
    // that moment as a valid time.
    QCOMPARE(parsed.value_or(-1), expected);
}

void TestXmltvSchedule::onAirAndNext_data()
{
    QTest::addColumn<std::vector<Programme>>("programmes");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("onAir");
    QTest::addColumn<QString>("next");
    // The film starts at 23:00 and ends at 01:30 the next day, and nothing runs between 19:10 and
    // 23:00; the rows below probe both.
    const std::vector<Programme> day{show("新闻", "20261213180000 +0800", "20261213190000 +0800"),
                                     show("天气", "20261213190000 +0800", "20261213191000 +0800"),
                                     show("电影", "20261213230000 +0800", "20261214013000 +0800")};
    QTest::newRow("on air and next") << day << "20261213183000 +0800" << "新闻" << "天气";
    // A stop is exclusive and a start inclusive: at 19:00 the first programme is over and the
    // second is on.
    QTest::newRow("at a boundary the new one is on air") << day << "20261213190000 +0800" << "天气" << "电影";
    QTest::newRow("a gap: nothing on air") << day << "20261213200000 +0800" << "" << "电影";
    QTest::newRow("across midnight") << day << "20261214003000 +0800" << "电影" << "";
    QTest::newRow("before all") << day << "20261213100000 +0800" << "" << "新闻";
    // At 19:05 the answer must come from the times, not from the position in the list.
    QTest::newRow("unordered") << std::vector<Programme>{day[2], day[0], day[1]} << "20261213190500 +0800" << "天气"
                               << "电影";
    // At 11:10 both the 10:00 and the 11:00 programme are running, and the one that started at
    // 11:00 is chosen. Next is the first start after the moment asked for, 12:00.
    QTest::newRow("overlap: the later start wins")
        << std::vector<Programme>{show("长片", "20261213100000", "20261213120000"),
                                  show("插播", "20261213110000", "20261213113000"),
                                  show("午间", "20261213120000", "20261213130000")}
        << "20261213111000" << "插播" << "午间";
    // Without a stop the first programme is taken to end at 11:00, when the second starts, so it
    // is still on at 10:30.
    QTest::newRow("no stop: until the next start")
        << std::vector<Programme>{show("甲", "20261213100000"), show("乙", "20261213110000"), show("丙", "20261213120000")}
        << "20261213103000" << "甲" << "乙";
    QTest::newRow("the last one without a stop has no known end")
        << std::vector<Programme>{show("甲", "20261213100000"), show("乙", "20261213110000")}
        << "20261213113000" << "" << "";
    QTest::newRow("nothing") << std::vector<Programme>{} << "20261213113000" << "" << "";
}

void TestXmltvSchedule::onAirAndNext()
{
    QFETCH(std::vector<Programme>, programmes);
    QFETCH(QString, at);
    QFETCH(QString, onAir);
    QFETCH(QString, next);
    const auto chosen = channels::onAirAndNext(programmes, *channels::parseXmltvTime(at));
    // An absent programme gives a null QString, which equals the empty string the table uses for
    // "none".
    QCOMPARE(chosen.onAir ? chosen.onAir->title : QString(), onAir);
    QCOMPARE(chosen.next ? chosen.next->title : QString(), next);
}

void TestXmltvSchedule::tipBody_data()
{
    QTest::addColumn<std::optional<channels::Programme>>("onAir");
    QTest::addColumn<std::optional<channels::Programme>>("next");
    QTest::addColumn<QString>("body");
    // 2026-12-13 23:30 and 2026-12-14 00:15 in Beijing: local times, across midnight.
    const channels::Programme late{1797175800, 1797178500, QStringLiteral("夜间 <新闻>")};
    const channels::Programme after{1797178500, std::nullopt, QStringLiteral("午夜剧场")};
    // The title's angle brackets must come out escaped. In the rows that lack one programme both
    // headings stay, and only the line under the empty heading is dropped.
    QTest::newRow("both") << std::optional(late) << std::optional(after)
                          << QStringLiteral("\r\n正在播放：\n23:30 夜间 &lt;新闻&gt;\r\n\r\n即将播放：\n00:15 午夜剧场");
    QTest::newRow("nothing after") << std::optional(late) << std::optional<channels::Programme>()
                                   << QStringLiteral("\r\n正在播放：\n23:30 夜间 &lt;新闻&gt;\r\n\r\n即将播放：");
    QTest::newRow("between programmes") << std::optional<channels::Programme>() << std::optional(after)
                                        << QStringLiteral("\r\n正在播放：\r\n\r\n即将播放：\n00:15 午夜剧场");
    QTest::newRow("nothing") << std::optional<channels::Programme>() << std::optional<channels::Programme>()
                             << channels::noGuideBody;
}

void TestXmltvSchedule::tipBody()
{
    QFETCH(std::optional<channels::Programme>, onAir);
    QFETCH(std::optional<channels::Programme>, next);
    QTEST(channels::playlistGuideTipBody({onAir, next}, QTimeZone("Asia/Shanghai")), "body");
}

// tvg-shift="+8": the guide's 15:30 programme is on at 23:30 and is shown at 23:30.
void TestXmltvSchedule::aShiftedChannelShowsItsOwnTimes()
{
    const qint64 shift = 8 * 3600;
    // In guide time the first programme runs from 1797147000 to 1797149700. The third entry sits
    // at the real, unshifted 23:30, so a lookup that forgot the shift would land there and not on
    // the first.
    const std::vector<Programme> guide{{1797175800 - shift, 1797178500 - shift, QStringLiteral("夜间新闻")},
                                       {1797178500 - shift, std::nullopt, QStringLiteral("午夜剧场")},
                                       {1797175800, std::nullopt, QStringLiteral("八小时后")}};
    // The shift is used twice, in opposite directions: taken from the clock to search the guide,
    // giving 1797147200, then added to the chosen programmes so that they show the channel's real
    // times.
    const auto chosen = channels::shiftedProgrammes(channels::onAirAndNext(guide, 1797176000 - shift), shift);
    QCOMPARE(channels::playlistGuideTipBody(chosen, QTimeZone("Asia/Shanghai")),
             QStringLiteral("\r\n正在播放：\n23:30 夜间新闻\r\n\r\n即将播放：\n00:15 午夜剧场"));
}

QTEST_GUILESS_MAIN(TestXmltvSchedule)
#include "test_xmltv_schedule.moc"
