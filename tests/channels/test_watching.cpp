// Channel up/down, channel numbers, a number typed digit by digit and the programmes by day:
// the rules, as tables.
#include "channels/watching/ChannelNumbers.h"
#include "channels/watching/ChannelSteps.h"
#include "channels/watching/NumberEntry.h"
#include "channels/watching/ProgrammeDays.h"

#include <QDateTime>
#include <QTest>

using namespace channels;

Q_DECLARE_METATYPE(std::vector<channels::RingRow>)
Q_DECLARE_METATYPE(std::optional<size_t>)

namespace {

constexpr auto S = ChannelRing::Source;
constexpr auto F = ChannelRing::Favourites;
constexpr auto R = ChannelRing::Recent;

// 我的收藏 (11, 12 gone from the source, 13), 最近观看 (21), then two groups of the source
// (1, 2 | 3, 4): group rows never come in, so the second group follows the first directly.
std::vector<RingRow> pinnedAndTwoGroups()
{
    return {{11, F, true}, {12, F, false}, {13, F, true}, {21, R, true},
            {1, S, true},  {2, S, true},   {3, S, true},  {4, S, true}};
}

const QTimeZone beijing(8 * 3600);

qint64 at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 12, day), QTime(hour, minute), beijing).toSecsSinceEpoch();
}

} // namespace

class TestWatching : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void numbers_data();
    void numbers();
    void numberEntry();
    void programmeDaysByLocalDay();
    void programmeDaysOfAServiceGuide();
};

void TestWatching::steps_data()
{
    QTest::addColumn<std::vector<RingRow>>("rows");
    QTest::addColumn<std::optional<size_t>>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");

    const auto rows = pinnedAndTwoGroups();
    QTest::newRow("next within a group") << rows << std::optional<size_t>(4) << 1 << 2;
    QTest::newRow("next across groups") << rows << std::optional<size_t>(5) << 1 << 3;
    QTest::newRow("previous across groups") << rows << std::optional<size_t>(6) << -1 << 2;
    QTest::newRow("wraps at the end, past the pinned groups") << rows << std::optional<size_t>(7) << 1 << 1;
    QTest::newRow("wraps at the start") << rows << std::optional<size_t>(4) << -1 << 4;
    QTest::newRow("a favourite steps among favourites, passing the unavailable")
        << rows << std::optional<size_t>(0) << 1 << 13;
    QTest::newRow("favourites wrap") << rows << std::optional<size_t>(2) << 1 << 11;
    QTest::newRow("favourites wrap backwards") << rows << std::optional<size_t>(0) << -1 << 13;
    QTest::newRow("from 最近观看: the source's first") << rows << std::optional<size_t>(3) << 1 << 1;
    QTest::newRow("nothing playing: the first going down") << rows << std::optional<size_t>() << 1 << 1;
    QTest::newRow("nothing playing: the last going up") << rows << std::optional<size_t>() << -1 << 4;
    QTest::newRow("a place past the end counts as none") << rows << std::optional<size_t>(99) << 1 << 1;
    QTest::newRow("one channel: itself") << std::vector<RingRow>{{5, S, true}} << std::optional<size_t>(0) << 1 << 5;
    QTest::newRow("empty list: nothing") << std::vector<RingRow>{} << std::optional<size_t>() << 1 << 0;
    QTest::newRow("only favourites left unavailable: the source")
        << std::vector<RingRow>{{11, F, false}, {1, S, true}, {2, S, true}} << std::optional<size_t>(0) << 1 << 1;
    QTest::newRow("nothing but pinned copies: nothing")
        << std::vector<RingRow>{{21, R, true}} << std::optional<size_t>(0) << 1 << 0;
}

void TestWatching::steps()
{
    QFETCH(std::vector<RingRow>, rows);
    QFETCH(std::optional<size_t>, from);
    QFETCH(int, step);
    QFETCH(int, expected);
    QCOMPARE(stepChannel(rows, from, step), expected);
}

void TestWatching::numbers_data()
{
    QTest::addColumn<QStringList>("chnos");   // one per channel, handles 101, 102, …
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("found");           // the handle, 0: none

    QTest::newRow("by place") << QStringList{"", "", ""} << 2 << 102;
    QTest::newRow("place past the end") << QStringList{"", ""} << 3 << 0;
    QTest::newRow("zero names nothing") << QStringList{"", ""} << 0 << 0;
    QTest::newRow("by tvg-chno") << QStringList{"5", "7", ""} << 7 << 102;
    QTest::newRow("a channel with a tvg-chno has no place number") << QStringList{"5", "7", ""} << 1 << 0;
    QTest::newRow("one without takes its place") << QStringList{"5", "7", ""} << 3 << 103;
    QTest::newRow("leading zeros and spaces") << QStringList{" 007 ", ""} << 7 << 101;
    QTest::newRow("tvg-chno wins over a place") << QStringList{"", "1"} << 1 << 102;
    QTest::newRow("first of equal tvg-chno") << QStringList{"9", "9"} << 9 << 101;
    QTest::newRow("not a number: its place") << QStringList{"abc", "5.1", "-3"} << 2 << 102;
    QTest::newRow("too large: its place") << QStringList{"123456", ""} << 1 << 101;
}

void TestWatching::numbers()
{
    QFETCH(QStringList, chnos);
    QFETCH(int, typed);
    QFETCH(int, found);
    std::vector<NumberedChannel> channels;
    for (int i = 0; i < chnos.size(); ++i)
        channels.push_back({101 + i, chnos[i]});
    const ChannelNumbers numbers(channels);
    QCOMPARE(numbers.find(typed), found);
    if (found)
        QCOMPARE(numbers.numberOf(found), typed);
}

void TestWatching::numberEntry()
{
    qint64 now = 1000;
    NumberEntry entry([&now] { return now; });
    QCOMPARE(entry.remainingMs(), -1);
    QVERIFY(!entry.takeIfDue());

    // Two digits, the second 1 s after the first: due 1.5 s after the second, not before.
    QCOMPARE(entry.type(1), QStringLiteral("1"));
    now += 1000;
    QCOMPARE(entry.type(2), QStringLiteral("12"));
    now += 1499;
    QVERIFY(!entry.takeIfDue());
    QCOMPARE(entry.remainingMs(), 1);
    now += 1;
    QCOMPARE(entry.takeIfDue(), std::optional<int>(12));
    QVERIFY(!entry.active());

    // Enter takes it at once; a key that is no digit changes nothing.
    entry.type(0);
    entry.type(7);
    entry.type(42);
    QCOMPARE(entry.digits(), QStringLiteral("07"));
    QCOMPARE(entry.commit(), std::optional<int>(7));
    QVERIFY(!entry.commit());

    // As many digits as a number has: due at once; the next digit starts a new number.
    for (int d : {1, 2, 3, 4, 5})
        entry.type(d);
    QCOMPARE(entry.remainingMs(), 0);
    entry.type(6);
    QCOMPARE(entry.digits(), QStringLiteral("6"));
    entry.cancel();
    QVERIFY(!entry.active());

    // All zeros is the number 0, which the window says names no channel.
    entry.type(0);
    now += NumberEntry::timeoutMs;
    QCOMPARE(entry.takeIfDue(), std::optional<int>(0));
}

void TestWatching::programmeDaysByLocalDay()
{
    // In Beijing time: the evening of the 14th, a film across midnight, the morning of the 15th.
    // Given out of order.
    std::vector<Programme> programmes{
        {at(15, 6), std::nullopt, QStringLiteral("早间新闻")},
        {at(14, 19), at(14, 19, 30), QStringLiteral("新闻联播")},
        {at(14, 23), at(15, 1), QStringLiteral("午夜电影")},
        {at(14, 19, 30), std::nullopt, QStringLiteral("天气预报")},
    };
    const ProgrammeDays days = programmeDays(programmes, at(15, 0, 30), beijing);
    QCOMPARE(days.days.size(), size_t(2));
    QCOMPARE(days.days[0].date, QDate(2024, 12, 14));
    QCOMPARE(days.days[0].programmes.size(), size_t(3));
    QCOMPARE(days.days[0].programmes[1].title, QStringLiteral("天气预报"));
    QCOMPARE(days.days[1].date, QDate(2024, 12, 15));
    // The film that began before midnight is on air, under the day it began.
    QCOMPARE(days.onAirDay, 0);
    QCOMPARE(days.onAirIndex, 2);

    // Between programmes with stops, nothing is on air; before the first neither.
    QCOMPARE(programmeDays(programmes, at(14, 18), beijing).onAirDay, -1);
    // Without a stop a programme runs until the next starts.
    const ProgrammeDays weather = programmeDays(programmes, at(14, 22), beijing);
    QCOMPARE(weather.onAirDay, 0);
    QCOMPARE(weather.onAirIndex, 1);
    QVERIFY(programmeDays({}, at(14, 22), beijing).days.empty());
}

void TestWatching::programmeDaysOfAServiceGuide()
{
    const std::vector<Programme> day = programmesOfDay(
        {{QTime(6, 0), QStringLiteral("朝闻天下")}, {QTime(), QStringLiteral("无时间")}, {QTime(19, 0), QStringLiteral("新闻联播")}},
        QDate(2024, 12, 14), beijing);
    QCOMPARE(day.size(), size_t(2));
    QCOMPARE(day[0].start, at(14, 6));
    QCOMPARE(day[1].start, at(14, 19));
    QVERIFY(!day[1].stop);
}

QTEST_GUILESS_MAIN(TestWatching)
#include "test_watching.moc"
