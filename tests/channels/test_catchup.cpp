// Catch-up templates: every placeholder, in UTC and in Beijing time. One programme throughout: 18:30 to 20:00 UTC
// on 1 March 2024 (02:30 to 04:00 on 2 March in Beijing), asked for at 21:00 UTC.
#include "channels/guides/CatchupTemplate.h"

#include <QTest>

using namespace channels;

namespace {

constexpr qint64 start = 1709317800;   // 2024-03-01 18:30:00 UTC
constexpr qint64 end = 1709323200;     // 20:00:00, 90 minutes later
constexpr qint64 now = 1709326800;     // 21:00:00
constexpr int beijing = 480;

} // namespace

class TestCatchup : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data();
    void placeholders();
};

void TestCatchup::placeholders_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QStringList>("unknown");

    const QStringList none;
    QTest::newRow("start and end") << "{utc} {utcend} {start} {end}" << 0
                                   << "1709317800 1709323200 1709317800 1709323200" << none;
    QTest::newRow("now") << "{lutc} {now} {timestamp}" << beijing
                         << "1709326800 1709326800 1709326800" << none;
    QTest::newRow("duration and offset") << "{duration} {duration:60} {offset} {offset:60}" << 0
                                         << "5400 90 9000 150" << none;
    QTest::newRow("divided, rounded up") << "{duration:3600} {offset:3600} {duration:7}" << 0
                                         << "2 3 772" << none;
    QTest::newRow("dollar forms") << "${utc}-${utcend}/${duration:60}/${Y}${m}${d}" << 0
                                  << "1709317800-1709323200/90/20240301" << none;
    QTest::newRow("common form: utc and lutc") << "?utc={utc}&lutc={lutc}" << 0
                                               << "?utc=1709317800&lutc=1709326800" << none;
    QTest::newRow("fields, UTC") << "{Y}-{m}-{d}:{H}-{M}-{S}" << 0 << "2024-03-01:18-30-00" << none;
    QTest::newRow("fields, Beijing: the next day") << "{Y}-{m}-{d}:{H}-{M}-{S}" << beijing
                                                   << "2024-03-02:02-30-00" << none;
    QTest::newRow("utc formats stay UTC") << "{utc:YmdHMS}/{utcend:Y-m-d}/{lutc:H:M}" << beijing
                                          << "20240301183000/2024-03-01/21:00" << none;
    QTest::newRow("start and end formats in the server's time") << "{start:YmdHMS}-{end:H.M}" << beijing
                                                               << "20240302023000-04.00" << none;
    QTest::newRow("playseek, UTC") << "playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}" << 0
                                   << "playseek=20240301183000-20240301200000" << none;
    QTest::newRow("playseek, Beijing") << "playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}" << beijing
                                       << "playseek=20240302023000-20240302040000" << none;
    QTest::newRow("playseek :utc") << "${(b)yyyyMMddHHmmss:utc}-${(e)yyyyMMddHHmmss:utc}" << beijing
                                   << "20240301183000-20240301200000" << none;
    QTest::newRow("pattern letters") << "{(b)yyyy-MM-dd HH:mm:ss}|${(e)yy/M/d}" << beijing
                                     << "2024-03-02 02:30:00|24/3/2" << none;
    QTest::newRow("begin and end timestamps") << "${(b)timestamp}-${(e)timestamp}" << beijing
                                              << "1709317800-1709323200" << none;
    QTest::newRow("text around kept byte for byte") << "/a%20b/{utc}?q=x+y&$5=ok" << 0
                                                    << "/a%20b/1709317800?q=x+y&$5=ok" << none;
    QTest::newRow("braces that are no placeholder") << "a{b {} x{{utc}} ${" << 0
                                                    << "a{b {} x{1709317800} ${" << none;
    QTest::newRow("unknown kept and named once")
        << "{utc}&x={foo}&y=${bar:1}&z={foo}" << 0 << "1709317800&x={foo}&y=${bar:1}&z={foo}"
        << QStringList{"foo", "bar:1"};
    QTest::newRow("unusable arguments are unknown")
        << "{duration:0}{offset:min}{Y:x}{Q}${(b)yyyyQQ}" << 0
        << "{duration:0}{offset:min}{Y:x}{Q}${(b)yyyyQQ}"
        << QStringList{"duration:0", "offset:min", "Y:x", "Q", "(b)yyyyQQ"};
}

void TestCatchup::placeholders()
{
    QFETCH(QString, source);
    QFETCH(int, offset);
    QFETCH(QString, filled);
    QFETCH(QStringList, unknown);
    const FilledTemplate result = fillCatchupTemplate(source, {start, end, now, offset});
    QCOMPARE(result.text, filled);
    QCOMPARE(result.unknown, unknown);
}

QTEST_GUILESS_MAIN(TestCatchup)
#include "test_catchup.moc"
