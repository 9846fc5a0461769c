// Channel up/down, channel numbers, a number typed digit by digit and the programmes by day:
// the rules, as tables.
#include "channels/watching/ChannelNumbers.h"
#include "channels/watching/ChannelSteps.h"
#include "channels/watching/DisplayText.h"
#include "channels/watching/NumberEntry.h"
#include "channels/watching/ProgrammeDays.h"
#include "channels/xmltv/XmltvSchedule.h"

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
    void displayText_data();
    void displayText();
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

    // X is listed in two groups (1 x 2 | 3 x): one channel, stepped to once and never from
    // itself to itself.
    const std::vector<RingRow> twice{{1, S, true, "a"}, {2, S, true, "x"}, {3, S, true, "b"},
                                     {4, S, true, "c"}, {5, S, true, "x"}};
    QTest::newRow("from a channel's second row: the next channel") << twice << std::optional<size_t>(4) << 1 << 1;
    QTest::newRow("from a channel's second row, back") << twice << std::optional<size_t>(4) << -1 << 4;
    QTest::newRow("from its first row: the next channel") << twice << std::optional<size_t>(1) << 1 << 3;
    QTest::newRow("its second row is passed over") << twice << std::optional<size_t>(3) << 1 << 1;
    QTest::newRow("and going up") << twice << std::optional<size_t>(0) << -1 << 4;
    QTest::newRow("one channel listed twice: itself")
        << std::vector<RingRow>{{1, S, true, "x"}, {2, S, true, "x"}} << std::optional<size_t>(1) << 1 << 2;
    QTest::newRow("a favourite listed in the source too steps among favourites")
        << std::vector<RingRow>{{11, F, true, "x"}, {12, F, true, "y"}, {1, S, true, "x"}, {2, S, true, "y"}}
        << std::optional<size_t>(0) << 1 << 12;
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
    // One row of the source's list each, handles 101, 102, …: "chno" or "chno@key" (rows with
    // the same key are one channel listed in several groups). numbers: each row's number.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("by place") << QStringList{"", "", ""} << QList<int>{1, 2, 3};
    QTest::newRow("by tvg-chno, the rest by place") << QStringList{"5", "7", ""} << QList<int>{5, 7, 3};
    QTest::newRow("leading zeros and spaces") << QStringList{" 007 ", ""} << QList<int>{7, 2};
    QTest::newRow("not a number: its place") << QStringList{"abc", "5.1", "-3"} << QList<int>{1, 2, 3};
    QTest::newRow("too large: its place") << QStringList{"123456", ""} << QList<int>{1, 2};
    // Numbers are unique: a place or a tvg-chno another channel holds gives way.
    QTest::newRow("a tvg-chno takes a place: that place moves on") << QStringList{"", "1"} << QList<int>{2, 1};
    QTest::newRow("moved places stay in order") << QStringList{"", "", "2", ""} << QList<int>{1, 3, 2, 4};
    QTest::newRow("the first of equal tvg-chno keeps it") << QStringList{"9", "9"} << QList<int>{9, 2};
    QTest::newRow("a taken tvg-chno: its place, else the next free number") << QStringList{"2", "2", ""} << QList<int>{2, 3, 4};
    // One channel, one number, wherever it is listed; it counts once among the places.
    QTest::newRow("a channel in two groups") << QStringList{"@a", "@x", "@b", "@x", "@c"}
                                            << QList<int>{1, 2, 3, 2, 4};
    QTest::newRow("in two groups with its tvg-chno") << QStringList{"@a", "5@x", "@b", "5@x"}
                                                    << QList<int>{1, 5, 3, 5};
    QTest::newRow("rows without a key are channels of their own") << QStringList{"@", "@"} << QList<int>{1, 2};
}

void TestWatching::numbers()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, numbers);
    std::vector<NumberedChannel> channels;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList parts = rows[i].split(u'@');
        channels.push_back({101 + i, parts[0], parts.value(1)});
    }
    const ChannelNumbers numbered(channels);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(numbered.numberOf(101 + i), numbers[i]);
    // Each number names the first row of its channel, and nothing else has a number.
    for (int n = 0; n <= 10; ++n) {
        const qsizetype first = numbers.indexOf(n);
        QCOMPARE(numbered.find(n), first >= 0 ? int32_t(101 + first) : 0);
    }
    for (int i = 0; i < rows.size(); ++i)
        if (!channels[i].key.isEmpty())
            QCOMPARE(numbered.numberOfKey(channels[i].key), numbers[i]);
    QCOMPARE(numbered.numberOf(999), 0);
}

void TestWatching::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString limit(displayLimit, u'台');
    QTest::newRow("short: as it is") << QStringLiteral("CCTV-1 综合") << QStringLiteral("CCTV-1 综合");
    QTest::newRow("at the limit: whole") << limit << limit;
    QTest::newRow("past it: cut, with …") << limit + QStringLiteral("更多") << limit + u'…';
    QTest::newRow("a hundred thousand: cut") << QString(100000, u'A') << QString(displayLimit, u'A') + u'…';
    // A character outside the BMP is two UTF-16 units: never split between them.
    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("no half character") << QString(displayLimit - 1, u'a') + face + u'b'
                                       << QString(displayLimit - 1, u'a') + u'…';
    QTest::newRow("one line") << QStringLiteral("CCTV\n1\r\t综合\u2028台") << QStringLiteral("CCTV 1  综合 台");
}

void TestWatching::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(channels::displayText(text), shown);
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

    // A list that fills the small hours (00:00, 02:00) runs round the clock: its latest programme
    // lasts until the earliest one's time on the next day, so late in the evening something is on
    // air. (The list above starts at 06:00 and says nothing of its night.)
    const std::vector<Programme> wrapping = programmesOfDay(
        {{QTime(6, 0), QStringLiteral("朝闻天下")}, {QTime(23, 0), QStringLiteral("24小时")},
         {QTime(0, 0), QStringLiteral("午夜新闻")}, {QTime(2, 0), QStringLiteral("新闻直播间")}},
        QDate(2024, 12, 14), beijing);
    QCOMPARE(wrapping[1].stop, std::optional<qint64>(at(15, 0)));
    QCOMPARE(onAirAndNext(wrapping, at(14, 23, 12)).onAir->title, QStringLiteral("24小时"));
    QCOMPARE(onAirAndNext(wrapping, at(14, 1, 0)).onAir->title, QStringLiteral("午夜新闻"));
    QVERIFY(!wrapping[3].stop);
}

QTEST_GUILESS_MAIN(TestWatching)
#include "test_watching.moc"
