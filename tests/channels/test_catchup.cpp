// Catch-up addresses: the templates' placeholders, each catch-up type built from a live address,
// and the programmes and results that are refused. One programme throughout: 18:30 to 20:00 UTC
// on 1 March 2024 (02:30 to 04:00 on 2 March in Beijing), asked for at 21:00 UTC.
#include "channels/guides/Catchup.h"
#include "channels/guides/CatchupTemplate.h"

#include <QTest>

using namespace channels;

namespace {

// The expected texts below are worked out from these three instants: end - start is 5400 seconds
// and now - start is 9000, so changing one means recalculating the rows.
constexpr qint64 start = 1709317800;   // 2024-03-01 18:30:00 UTC
constexpr qint64 end = 1709323200;     // 20:00:00, 90 minutes later
constexpr qint64 now = 1709326800;     // 21:00:00
// Minutes east of UTC, the unit of every offset column here.
constexpr int beijing = 480;

// Has no default case, so a compiler that checks switches over enums can point out a refusal added
// later without a name. The "?" is reached only by a value outside the listed ones.
const char* refusalName(CatchupRefusal refusal)
{
    switch (refusal) {
    case CatchupRefusal::None: return "None";
    case CatchupRefusal::NoCatchup: return "NoCatchup";
    case CatchupRefusal::UnknownType: return "UnknownType";
    case CatchupRefusal::EmptyTemplate: return "EmptyTemplate";
    case CatchupRefusal::NotYetShown: return "NotYetShown";
    case CatchupRefusal::TooOld: return "TooOld";
    case CatchupRefusal::BadTimes: return "BadTimes";
    case CatchupRefusal::NotFlussonic: return "NotFlussonic";
    case CatchupRefusal::NotXtream: return "NotXtream";
    case CatchupRefusal::NotWeb: return "NotWeb";
    }
    return "?";
}

// Fixes the time to UTC so that the zone of the machine running the tests plays no part.
QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

namespace channels {
// QCOMPARE finds this overload through the namespace of the enum and prints the name when a
// comparison fails. Qt Test releases the text with delete[], hence the copy made by qstrdup.
char* toString(CatchupRefusal refusal)
{
    return qstrdup(refusalName(refusal));
}
} // namespace channels

// Lets the enum be a column of test data. The macro has to stand outside any namespace and before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(channels::CatchupRefusal)

class TestCatchup : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data();
    void placeholders();
    void addresses_data();
    void addresses();
    void whichProgrammes_data();
    void whichProgrammes();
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
    // The offset placeholder is the time from the programme's start to now, 9000 seconds, and has
    // nothing to do with the zone offset column. A number after the colon divides: 5400 / 60 = 90
    // and 9000 / 60 = 150.
    QTest::newRow("duration and offset") << "{duration} {duration:60} {offset} {offset:60}" << 0
                                         << "5400 90 9000 150" << none;
    // A remainder rounds up: 5400 / 3600 = 1.5 gives 2, 9000 / 3600 = 2.5 gives 3, and 5400 / 7 =
    // 771.4 gives 772.
    QTest::newRow("divided, rounded up") << "{duration:3600} {offset:3600} {duration:7}" << 0
                                         << "2 3 772" << none;
    QTest::newRow("dollar forms") << "${utc}-${utcend}/${duration:60}/${Y}${m}${d}" << 0
                                  << "1709317800-1709323200/90/20240301" << none;
    QTest::newRow("common form: utc and lutc") << "?utc={utc}&lutc={lutc}" << 0
                                               << "?utc=1709317800&lutc=1709326800" << none;
    QTest::newRow("fields, UTC") << "{Y}-{m}-{d}:{H}-{M}-{S}" << 0 << "2024-03-01:18-30-00" << none;
    QTest::newRow("fields, Beijing: the next day") << "{Y}-{m}-{d}:{H}-{M}-{S}" << beijing
                                                   << "2024-03-02:02-30-00" << none;
    // The zone offset does not touch these three names even when a format is given. In {lutc:H:M}
    // only the first colon ends the name; the second belongs to the format and is printed.
    QTest::newRow("utc formats stay UTC") << "{utc:YmdHMS}/{utcend:Y-m-d}/{lutc:H:M}" << beijing
                                          << "20240301183000/2024-03-01/21:00" << none;
    // The same instants moved by 480 minutes: 18:30 becomes 02:30 on the next day and 20:00
    // becomes 04:00.
    QTest::newRow("start and end formats in the server's time") << "{start:YmdHMS}-{end:H.M}" << beijing
                                                               << "20240302023000-04.00" << none;
    QTest::newRow("playseek, UTC") << "playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}" << 0
                                   << "playseek=20240301183000-20240301200000" << none;
    QTest::newRow("playseek, Beijing") << "playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}" << beijing
                                       << "playseek=20240302023000-20240302040000" << none;
    // The :utc suffix cancels the offset, so the result equals the row with offset 0.
    QTest::newRow("playseek :utc") << "${(b)yyyyMMddHHmmss:utc}-${(e)yyyyMMddHHmmss:utc}" << beijing
                                   << "20240301183000-20240301200000" << none;
    // Case matters: MM is the month and mm the minute. A single M or d is not padded, so 2 March
    // 2024 reads 24/3/2.
    QTest::newRow("pattern letters") << "{(b)yyyy-MM-dd HH:mm:ss}|${(e)yy/M/d}" << beijing
                                     << "2024-03-02 02:30:00|24/3/2" << none;
    QTest::newRow("begin and end timestamps") << "${(b)timestamp}-${(e)timestamp}" << beijing
                                              << "1709317800-1709323200" << none;
    // A dollar sign with no brace after it is plain text, and %20 is neither decoded nor encoded
    // again.
    QTest::newRow("text around kept byte for byte") << "/a%20b/{utc}?q=x+y&$5=ok" << 0
                                                    << "/a%20b/1709317800?q=x+y&$5=ok" << none;
    // Stray, empty and unclosed braces stay as they are and are not reported as unknown. In
    // {{utc}} the inner pair is filled and the outer pair kept.
    QTest::newRow("braces that are no placeholder") << "a{b {} x{{utc}} ${" << 0
                                                    << "a{b {} x{1709317800} ${" << none;
    // The names are listed without their braces, in order of first appearance; foo occurs twice
    // but is listed once.
    QTest::newRow("unknown kept and named once")
        << "{utc}&x={foo}&y=${bar:1}&z={foo}" << 0 << "1709317800&x={foo}&y=${bar:1}&z={foo}"
        << QStringList{"foo", "bar:1"};
    // A known name with an argument it cannot use is treated like an unknown one: a divisor of 0,
    // a divisor that is no number, an argument on a plain field. A pattern with letters it does
    // not know is left whole, not filled in part.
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

void TestCatchup::addresses_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("live");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("address");
    QTest::addColumn<CatchupRefusal>("refusal");
    QTest::addColumn<QStringList>("unknown");

    // Rows that name no refusal expect success with nothing unknown.
    const auto row = [](const char* name, const QString& type, const QString& source, const QString& live,
                        int offset, const QString& address, CatchupRefusal refusal = CatchupRefusal::None,
                        const QStringList& unknown = {}) {
        QTest::newRow(name) << type << source << live << offset << address << refusal << unknown;
    };
    const QString hls = "http://live.example/ch1/index.m3u8";
    const QString utcAndNow = "utc=1709317800&lutc=1709326800";

    row("default", "default", "http://arc.example/ch1/{utc}-{utcend}.m3u8?t={duration:60}", hls, 0,
        "http://arc.example/ch1/1709317800-1709323200.m3u8?t=90");
    // An unknown placeholder does not refuse the address; it stays in the text and is reported
    // beside it.
    row("default with an unknown placeholder", "default", "https://arc.example/{channel}/{utc}.ts", hls, 0,
        "https://arc.example/{channel}/1709317800.ts", CatchupRefusal::None, {"channel"});
    row("default: no template", "default", "", hls, 0, "", CatchupRefusal::EmptyTemplate);
    row("default: not the web", "default", "rtmp://arc.example/{utc}", hls, 0, "", CatchupRefusal::NotWeb);
    // Without a type the template decides: a whole address acts as default, and one that begins
    // with ? is appended, as a later row shows.
    row("no type, a whole address: default", "", "http://arc.example/{utc}.ts", hls, 0,
        "http://arc.example/1709317800.ts");

    // The separator is fitted to the live address, whichever of ? and & the template begins with:
    // ? when there is no query, & after an existing one, and nothing more after a bare ?.
    row("append ?", "append", "?utc={utc}&lutc={lutc}", hls, 0, hls + "?" + utcAndNow);
    row("append ? after a query", "append", "?utc={utc}&lutc={lutc}", hls + "?token=abc", 0,
        hls + "?token=abc&" + utcAndNow);
    row("append & with no query", "append", "&utc={utc}&lutc={lutc}", hls, 0, hls + "?" + utcAndNow);
    row("append after a bare ?", "append", "?utc={utc}&lutc={lutc}", hls + "?", 0, hls + "?" + utcAndNow);
    row("append a path", "append", "/{Y}{m}{d}.m3u8", "http://live.example/ch1", beijing,
        "http://live.example/ch1/20240302.m3u8");
    row("no type, a query: append", "", "?start={utc}", hls, 0, hls + "?start=1709317800");
    row("append: no template", "append", "", hls, 0, "", CatchupRefusal::EmptyTemplate);

    // Needs no template and gives the same address as appending utc and lutc.
    row("shift", "shift", "", hls, 0, hls + "?" + utcAndNow);
    row("shift after a query", "shift", "", hls + "?token=abc", 0, hls + "?token=abc&" + utcAndNow);
    row("shift: not the web", "shift", "", "rtsp://live.example/ch1", 0, "", CatchupRefusal::NotWeb);

    // The file name gains the start in epoch seconds and the length in seconds, 5400. Epoch
    // seconds carry no zone, so the Beijing row below has the same numbers.
    row("flussonic index", "flussonic", "", hls, 0, "http://live.example/ch1/index-1709317800-5400.m3u8");
    row("flussonic-hls mono, token kept", "flussonic-hls", "", "http://fl.example/ch1/mono.m3u8?token=abc", 0,
        "http://fl.example/ch1/mono-1709317800-5400.m3u8?token=abc");
    row("fs video", "fs", "", "http://fl.example/ch1/video.m3u8", beijing,
        "http://fl.example/ch1/video-1709317800-5400.m3u8");
    // The type is matched without regard to case. This form carries the start only, no length.
    row("flussonic-ts", "Flussonic-TS", "", "http://fl.example/ch1/mpegts?token=abc", 0,
        "http://fl.example/ch1/timeshift_abs-1709317800.ts?token=abc");
    row("flussonic: another address", "flussonic", "", "http://fl.example/ch1/manifest.mpd", 0, "",
        CatchupRefusal::NotFlussonic);

    // Here the length is in minutes, 90, and the start is written as date, hour and minute, so
    // unlike the flussonic forms it moves with the offset: 18:30 becomes 02:30 on 2 March in the
    // next row, which also drops the live/ part of the path.
    row("xc", "xc", "", "http://xc.example:8080/user/pass/123.ts", 0,
        "http://xc.example:8080/timeshift/user/pass/90/2024-03-01:18-30/123.ts");
    row("xc live m3u8, Beijing", "xc", "", "http://xc.example:8080/live/user/pass/123.m3u8", beijing,
        "http://xc.example:8080/timeshift/user/pass/90/2024-03-02:02-30/123.m3u8");
    // An address without an extension gets .ts.
    row("xc with no extension", "XC", "", "http://xc.example:8080/user/pass/123", 0,
        "http://xc.example:8080/timeshift/user/pass/90/2024-03-01:18-30/123.ts");
    row("xc: not xc", "xc", "", "http://xc.example:8080/hls/ch1/sub/index.m3u8", 0, "",
        CatchupRefusal::NotXtream);
    row("xc: a name for the stream", "xc", "", "http://xc.example:8080/user/pass/news.ts", 0, "",
        CatchupRefusal::NotXtream);

    // With neither type nor template, a PLTV or TVOD part in the live path is enough to choose the
    // playseek query, written in the server's time.
    const QString pltv = "http://10.0.0.1:8080/PLTV/88888888/224/3221225618/index.m3u8";
    row("PLTV, Beijing", "", "", pltv, beijing, pltv + "?playseek=20240302023000-20240302040000");
    row("TVOD after a query", "", "", "http://10.0.0.1/TVOD/1/2/index.m3u8?fmt=ts", 0,
        "http://10.0.0.1/TVOD/1/2/index.m3u8?fmt=ts&playseek=20240301183000-20240301200000");
    // The path is recognised but the scheme is not, so the refusal is NotWeb and not NoCatchup.
    row("PLTV over rtsp", "", "", "rtsp://10.0.0.1/PLTV/1/2/3", beijing, "", CatchupRefusal::NotWeb);
    row("nothing said", "", "", hls, 0, "", CatchupRefusal::NoCatchup);
    // A type that is not known is refused even though the template alone would have worked.
    row("a type not known", "vod", "http://arc.example/{utc}", hls, 0, "", CatchupRefusal::UnknownType);
}

void TestCatchup::addresses()
{
    QFETCH(QString, type);
    QFETCH(QString, source);
    QFETCH(QString, live);
    QFETCH(int, offset);
    QFETCH(QString, address);
    QFETCH(CatchupRefusal, refusal);
    QFETCH(QStringList, unknown);

    // The start given in a zone of its own is the same instant.
    const QDateTime startInParis = QDateTime::fromSecsSinceEpoch(start, Qt::OffsetFromUTC, 3600);
    // The 7 days allowed are far more than the programme's age of two and a half hours, so age
    // never decides a row here.
    const CatchupAddress result =
        catchupAddress({live, {type, source, 7}, startInParis, utc(end), utc(now), offset});
    QCOMPARE(result.refusal, refusal);
    QCOMPARE(result.address, address);
    QCOMPARE(result.ok(), refusal == CatchupRefusal::None);
    QCOMPARE(result.unknownPlaceholders, unknown);
}

void TestCatchup::whichProgrammes_data()
{
    QTest::addColumn<qint64>("startsBefore");   // seconds before now; negative: after
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("days");
    QTest::addColumn<CatchupRefusal>("refusal");

    const qint64 hour = 3600;
    // Each row gives the start as a distance back from now, then the length: this one began two
    // hours ago and ended one hour ago.
    QTest::newRow("shown") << 2 * hour << hour << 1 << CatchupRefusal::None;
    // Began half an hour ago and ends in half an hour; only the start has to be past.
    QTest::newRow("still on") << hour / 2 << hour << 1 << CatchupRefusal::None;
    // A start equal to now still counts as not yet shown. The zero is written as qint64 because
    // the streamed type must match the column's.
    QTest::newRow("starting now") << qint64(0) << hour << 1 << CatchupRefusal::NotYetShown;
    QTest::newRow("to come") << -hour << hour << 1 << CatchupRefusal::NotYetShown;
    QTest::newRow("just within the days") << 24 * hour << hour << 1 << CatchupRefusal::None;
    // Age is counted from the start, and the limit itself is allowed: 86400 seconds pass for one
    // day, 86401 do not, although this programme ended less than a day ago.
    QTest::newRow("older than the days") << 24 * hour + 1 << hour << 1 << CatchupRefusal::TooOld;
    // Zero days means no limit, not that nothing is kept.
    QTest::newRow("days not said: any age") << 400 * 24 * hour << hour << 0 << CatchupRefusal::None;
    QTest::newRow("ends before it starts") << 2 * hour << -hour << 1 << CatchupRefusal::BadTimes;
    QTest::newRow("no length") << 2 * hour << qint64(0) << 1 << CatchupRefusal::BadTimes;
}

void TestCatchup::whichProgrammes()
{
    QFETCH(qint64, startsBefore);
    QFETCH(qint64, length);
    QFETCH(int, days);
    QFETCH(CatchupRefusal, refusal);
    const qint64 begins = now - startsBefore;
    // The shift type needs no template, and the live address is plain http, so only the times can
    // cause a refusal.
    const CatchupAddress result = catchupAddress(
        {"http://live.example/ch1.m3u8", {"shift", "", days}, utc(begins), utc(begins + length), utc(now)});
    QCOMPARE(result.refusal, refusal);
    // A refusal must leave the address empty, so no half-built one reaches the caller.
    QCOMPARE(result.address.isEmpty(), refusal != CatchupRefusal::None);
}

QTEST_GUILESS_MAIN(TestCatchup)
#include "test_catchup.moc"
