// DIYP guide servers as tables: which addresses are templates, the address asked for a channel
// and day, clock times, and answers good and bad read into one day's programmes. The day is
// 14 December 2026 throughout, in Beijing time unless a case says otherwise.
#include "channels/guides/DiypAddress.h"
#include "channels/guides/DiypAnswer.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace channels;

// Puts DiypFault into Qt's meta-type system, which addColumn and QFETCH use to carry a value
// through a test table. The macro has to stand at global scope, outside any namespace, so the type
// is named in full.
Q_DECLARE_METATYPE(channels::DiypFault)

namespace {

// The same date is written out as text in answer() and in the expected request addresses, so
// changing it here means changing it there too.
const QDate day(2026, 12, 14);

// A programme as "HH:mm-HH:mm title" in the zone, "+1" after a time on the next day and no end
// time when it has no stop.
QString shown(const Programme& programme, qint64 offset)
{
    // The constructor takes the seconds east of UTC as an int, and braces refuse a narrowing from
    // qint64, hence the cast.
    const QTimeZone zone{int(offset)};
    // The mark says only that the date is later than the day, not by how much, and seconds are
    // dropped. 01:00 on the 15th gives "01:00+1", while a time on an earlier date would carry no
    // mark.
    const auto clock = [&](qint64 at) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(at, zone);
        return time.toString(QStringLiteral("HH:mm")) + (time.date() > day ? QStringLiteral("+1") : QString());
    };
    // A programme without a stop keeps its dash, as in "08:00- a", so an open end can't be
    // mistaken for a stop at midnight.
    return clock(programme.start) + u'-' + (programme.stop ? clock(*programme.stop) : QString()) + u' '
        + programme.title;
}

// Keeps the order it is given, so comparing the lines also checks how the programmes are sorted.
QStringList shownAll(const std::vector<Programme>& programmes, qint64 offset = beijingOffsetSeconds)
{
    QStringList lines;
    for (const Programme& programme : programmes)
        lines.append(shown(programme, offset));
    return lines;
}

// Wraps comma-separated entries, without their brackets, in an otherwise good answer whose date
// matches the day. Cases about the date or the outer structure write their own bytes instead.
QByteArray answer(const QByteArray& entries)
{
    return R"({"channel_name":"CCTV1","date":"2026-12-14","epg_data":[)" + entries + "]}";
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name plus "_data" first
// to fill its table. The test then runs once for each row, and QFETCH finds a column by its name
// and type, so both slots of a pair have to agree on these.
class TestDiypAnswer : public QObject {
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void sourceGuides_data();
    void sourceGuides();
    void resolved_data();
    void resolved();
    void requestAddresses_data();
    void requestAddresses();
    void clockTimes_data();
    void clockTimes();
    void recognisedAnswers_data();
    void recognisedAnswers();
    void answers_data();
    void answers();
    void zones_data();
    void zones();
};

void TestDiypAnswer::templates_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("diyp");
    // Either placeholder alone is enough to make a template, as the next two rows show. Braces
    // around another word, or a real name and date already filled in, don't count.
    QTest::newRow("both") << "http://epg.example/?ch={name}&date={date}" << true;
    QTest::newRow("date only") << "http://epg.example/api/CCTV1?day={date}" << true;
    QTest::newRow("name in the path") << "http://epg.example/{name}.json" << true;
    QTest::newRow("xmltv") << "http://epg.example/e.xml.gz" << false;
    QTest::newRow("filled in") << "http://epg.example/?ch=CCTV1&date=2026-12-14" << false;
    QTest::newRow("other braces") << "http://epg.example/?ch={channel}" << false;
}

void TestDiypAnswer::templates()
{
    QFETCH(QString, address);
    QFETCH(bool, diyp);
    QCOMPARE(isDiypAddress(address), diyp);
}

void TestDiypAnswer::sourceGuides_data()
{
    // person and playlist are the inputs: one address set by the person and the list from the
    // playlist's header. diyp and xmltv are the expected results.
    QTest::addColumn<QString>("person");
    QTest::addColumn<QStringList>("playlist");
    QTest::addColumn<QString>("diyp");
    QTest::addColumn<QStringList>("xmltv");
    const QString diyp = QStringLiteral("http://epg.example/diyp/?ch={name}&date={date}");
    const QString other = QStringLiteral("http://epg2.example/{name}/{date}");
    const QString xml = QStringLiteral("http://epg.example/e.xml.gz");
    // With two templates in the header the first is taken, and the second appears in neither
    // result.
    QTest::newRow("header: xmltv and diyp") << QString() << QStringList{xml, diyp, other} << diyp << QStringList{xml};
    QTest::newRow("header: diyp first") << QString() << QStringList{diyp, xml} << diyp << QStringList{xml};
    QTest::newRow("header: xmltv only") << QString() << QStringList{xml} << QString() << QStringList{xml};
    QTest::newRow("person's diyp over the header's") << other << QStringList{diyp, xml} << other << QStringList{xml};
    // An XMLTV address set by the person also turns off the header's template. The xmltv list is
    // still empty because xmltvGuideAddresses is given only the playlist, which has no such
    // address here.
    QTest::newRow("person's xmltv: no diyp") << xml << QStringList{diyp} << QString() << QStringList{};
    QTest::newRow("nothing") << QString() << QStringList{} << QString() << QStringList{};
}

void TestDiypAnswer::sourceGuides()
{
    QFETCH(QString, person);
    QFETCH(QStringList, playlist);
    QFETCH(QString, diyp);
    QFETCH(QStringList, xmltv);
    QCOMPARE(diypGuideOf(person, playlist), diyp);
    QCOMPARE(xmltvGuideAddresses(playlist), xmltv);
}

void TestDiypAnswer::resolved_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    // The placeholders have to come back with their braces unencoded, since they are filled in
    // only later, for each channel and day.
    QTest::newRow("absolute") << "http://epg.example/?ch={name}&date={date}" << "http://epg.example/?ch={name}&date={date}";
    QTest::newRow("from the root") << "/diyp/?ch={name}&date={date}" << "http://lists.example/diyp/?ch={name}&date={date}";
    QTest::newRow("beside the playlist") << "epg/{name}/{date}.json" << "http://lists.example/tv/epg/{name}/{date}.json";
    // The %2B must not be decoded on the way: a bare plus in a query is commonly read as a space,
    // which would change the value of k.
    QTest::newRow("escapes kept") << "/d/?k=a%2Bb&ch={name}" << "http://lists.example/d/?k=a%2Bb&ch={name}";
}

void TestDiypAnswer::resolved()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    // The playlist lies in /tv/, so a relative address replaces only "list.m3u", while one
    // starting with a slash replaces the whole path.
    QCOMPARE(resolvedDiypAddress(address, QUrl(QStringLiteral("http://lists.example/tv/list.m3u"))), expected);
}

void TestDiypAnswer::requestAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("template") << "http://epg.example/?ch={name}&date={date}" << "CCTV1"
                              << "http://epg.example/?ch=CCTV1&date=2026-12-14";
    // Left as they are, the plus could be read as a space and the ampersand would end the
    // parameter. The Chinese characters go out as percent-encoded UTF-8 bytes, and the hyphen
    // needs no encoding.
    QTest::newRow("name encoded as a value")
        << "http://epg.example/?ch={name}&date={date}" << QStringLiteral("CCTV-5+ 体育&赛事")
        << "http://epg.example/?ch=CCTV-5%2B%20%E4%BD%93%E8%82%B2%26%E8%B5%9B%E4%BA%8B&date=2026-12-14";
    // With its slashes and question mark encoded, the name stays a single path segment and can't
    // climb to another directory or start a query. The dots may stay, as they mean nothing special
    // inside a longer segment.
    QTest::newRow("name in the path cannot leave it") << "http://epg.example/{name}/{date}.json" << "a/../b?c"
                                                      << "http://epg.example/a%2F..%2Fb%3Fc/2026-12-14.json";
    QTest::newRow("placeholder twice") << "http://e/{date}/?d={date}&n={name}" << "x"
                                       << "http://e/2026-12-14/?d=2026-12-14&n=x";
    // An address without placeholders gets ch and date appended as query parameters, in that
    // order.
    QTest::newRow("no query") << "http://epg.example/api/diyp/" << "CCTV1"
                              << "http://epg.example/api/diyp/?ch=CCTV1&date=2026-12-14";
    // Existing parameters keep their place and their exact encoding: a%2Bb must become neither a+b
    // nor a%252Bb.
    QTest::newRow("kept parameters") << "http://epg.example/?token=a%2Bb&fmt=json" << "CCTV1"
                                     << "http://epg.example/?token=a%2Bb&fmt=json&ch=CCTV1&date=2026-12-14";
    // The old ch and date are removed so that neither is sent twice. Parameter names are compared
    // whole, so channel survives although it begins with ch.
    QTest::newRow("its own ch and date give way")
        << "http://epg.example/?ch=CCTV9&k=1&date=2020-01-01&channel=x" << "CCTV1"
        << "http://epg.example/?k=1&channel=x&ch=CCTV1&date=2026-12-14";
    // Anything appended after the # would belong to the fragment, which is not sent to a server.
    QTest::newRow("fragment dropped") << "http://epg.example/?k=1#top" << "CCTV1"
                                      << "http://epg.example/?k=1&ch=CCTV1&date=2026-12-14";
    // The question mark is already there, so neither a second one nor a leading ampersand may
    // appear.
    QTest::newRow("empty query") << "http://epg.example/?" << "CCTV1"
                                 << "http://epg.example/?ch=CCTV1&date=2026-12-14";
}

void TestDiypAnswer::requestAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(diypRequestAddress(address, name, day), expected);
}

void TestDiypAnswer::clockTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");   // -1: no clock time
    QTest::newRow("midnight") << "00:00" << 0;
    QTest::newRow("one-digit hour") << "9:05" << 9 * 3600 + 5 * 60;
    QTest::newRow("seconds") << "23:59:59" << 86399;
    QTest::newRow("24:00 ends the day") << "24:00" << 86400;
    // Hours run on past midnight up to 47, counted from the start of the same day: 25 * 3600 =
    // 90000.
    QTest::newRow("25:00 is the next day's 01:00") << "25:00" << 90000;
    QTest::newRow("last hour read") << "47:59" << 47 * 3600 + 59 * 60;
    QTest::newRow("48:00") << "48:00" << -1;
    QTest::newRow("minute 60") << "12:60" << -1;
    QTest::newRow("second 60") << "12:00:60" << -1;
    // The hour may have one or two digits, but minutes need exactly two.
    QTest::newRow("one-digit minute") << "12:5" << -1;
    QTest::newRow("three-digit hour") << "012:00" << -1;
    QTest::newRow("negative") << "-1:00" << -1;
    // Unicode classes these characters as digits, so a check with QChar::isDigit would let them
    // through. Only ASCII digits are to be read.
    QTest::newRow("full-width digits") << QStringLiteral("１２:００") << -1;
    QTest::newRow("date and time") << "2026-12-14 12:00" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("four parts") << "1:00:00:00" << -1;
}

void TestDiypAnswer::clockTimes()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    // Valid times start at 0, so -1 can't be confused with a result.
    QCOMPARE(parseDiypClock(text).value_or(-1), seconds);
}

void TestDiypAnswer::recognisedAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("diyp");
    QTest::newRow("answer") << answer(R"({"start":"00:00","end":"01:00","title":"a"})") << true;
    QTest::newRow("no programmes") << QByteArray(R"({"epg_data":[]})") << true;
    // The hex escape ends at the brace only because that is no hex digit; a letter from a to f
    // straight after it would be taken into the escape.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"epg_data\":[]}") << true;
    QTest::newRow("epg_data not an array") << QByteArray(R"({"epg_data":{}})") << false;
    QTest::newRow("other json") << QByteArray(R"({"code":404,"msg":"no channel"})") << false;
    QTest::newRow("xmltv") << QByteArray("<?xml version=\"1.0\"?><tv></tv>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The padding sits in a string of its own, so the JSON stays valid and size is the only ground
    // for refusing it.
    QTest::newRow("above the cap") << QByteArray(R"({"epg_data":[],"pad":")") + QByteArray(diypAnswerMaxBytes, 'x') + "\"}"
                                   << false;
}

void TestDiypAnswer::recognisedAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, diyp);
    QCOMPARE(looksLikeDiypAnswer(bytes), diyp);
}

void TestDiypAnswer::answers_data()
{
    // fault concerns the answer as a whole, while skipped counts single entries that were refused.
    // An answer can lose all its entries and still have no fault.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("programmes");
    QTest::addColumn<DiypFault>("fault");
    QTest::addColumn<int>("skipped");
    const auto ok = DiypFault::None;

    QTest::newRow("day") << answer(R"({"start":"00:00","end":"06:00","title":"夜间节目","desc":""},)"
                                   R"({"start":"06:00","end":"07:00","title":"朝闻天下","desc":"新闻"})")
                         << QStringList{QStringLiteral("00:00-06:00 夜间节目"), QStringLiteral("06:00-07:00 朝闻天下")}
                         << ok << 0;
    QTest::newRow("out of order") << answer(R"({"start":"20:00","end":"21:00","title":"b"},)"
                                            R"({"start":"08:00","end":"09:00","title":"a"})")
                                  << QStringList{"08:00-09:00 a", "20:00-21:00 b"} << ok << 0;
    // Entries dropped as duplicates are not counted as skipped, and the later 08:30 end does not
    // replace the first one's 09:00.
    QTest::newRow("duplicates: the first of a start stays")
        << answer(R"({"start":"08:00","end":"09:00","title":"a"},{"start":"08:00","end":"09:00","title":"a"},)"
                  R"({"start":"08:00","end":"08:30","title":"other"})")
        << QStringList{"08:00-09:00 a"} << ok << 0;
    QTest::newRow("overlap cut where the next starts")
        << answer(R"({"start":"08:00","end":"10:00","title":"a"},{"start":"09:00","end":"11:00","title":"b"})")
        << QStringList{"08:00-09:00 a", "09:00-11:00 b"} << ok << 0;
    // A missing title, a blank one and a number are each refused, which makes the three skipped.
    // Spaces around a usable title are trimmed.
    QTest::newRow("missing and empty titles")
        << answer(R"({"start":"08:00","end":"09:00"},{"start":"09:00","title":"  "},)"
                  R"({"start":"10:00","title":7},{"start":"11:00","title":" c "})")
        << QStringList{"11:00- c"} << ok << 3;
    // An unusable end costs only the stop, not the programme. The gap isn't filled from the next
    // start either: a stays open although b begins at 09:00.
    QTest::newRow("no end, a bad end, an end at the start")
        << answer(R"({"start":"08:00","title":"a"},{"start":"09:00","end":"9:7","title":"b"},)"
                  R"({"start":"10:00","end":"10:00","title":"c"})")
        << QStringList{"08:00- a", "09:00- b", "10:00- c"} << ok << 0;
    // An end before its start is taken as the next day's when the start is late and the end is in
    // the morning. These are the limits, 18:00 and 11:59; b would run to 11:59 the next day but is
    // cut at 23:30, where the other programme starts.
    QTest::newRow("late start over midnight")
        << answer(R"({"start":"23:30","end":"00:30","title":"晚间新闻"},{"start":"18:00","end":"11:59","title":"b"})")
        << QStringList{QStringLiteral("18:00-23:30 b"), QStringLiteral("23:30-00:30+1 晚间新闻")} << ok << 0;
    // Each entry breaks one of those conditions: b starts a minute too early, c ends at noon, and
    // d and e start after midnight already, so their ends can't be moved on by another day.
    QTest::newRow("end before an early start refused")
        << answer(R"({"start":"08:00","end":"07:00","title":"a"},{"start":"17:59","end":"01:00","title":"b"},)"
                  R"({"start":"22:00","end":"12:00","title":"c"},{"start":"35:00","end":"07:00","title":"d"},)"
                  R"({"start":"25:00","end":"00:30","title":"e"})")
        << QStringList{} << ok << 5;
    // 25:00 becomes 01:00 on the next day. The 24:00 end of c is valid too, but is cut to 23:00
    // because a starts then.
    QTest::newRow("hours past 24 are the next day")
        << answer(R"({"start":"23:00","end":"25:00","title":"a"},{"start":"25:00","end":"26:30","title":"b"},)"
                  R"({"start":"22:00","end":"24:00","title":"c"})")
        << QStringList{"22:00-23:00 c", "23:00-01:00+1 a", "01:00+1-02:30+1 b"} << ok << 0;
    QTest::newRow("bad starts") << answer(R"({"start":"48:00","title":"a"},{"start":"8:60","title":"b"},)"
                                          R"({"title":"c"},{"start":800,"title":"d"})")
                                << QStringList{} << ok << 4;
    QTest::newRow("entries that are no objects") << answer(R"(1,"x",null,[])") << QStringList{} << ok << 4;
    QTest::newRow("no programmes") << QByteArray(R"({"epg_data":[]})") << QStringList{} << ok << 0;
    QTest::newRow("date in another form is not checked")
        << QByteArray(R"({"date":"20261213","epg_data":[{"start":"08:00","title":"a"}]})")
        << QStringList{"08:00- a"} << ok << 0;

    QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><body>502 Bad Gateway</body></html>")
                          << QStringList{} << DiypFault::NotJson << 0;
    QTest::newRow("invalid json") << QByteArray(R"({"epg_data":[{"start":"08:00")") << QStringList{}
                                  << DiypFault::NotJson << 0;
    // This is valid JSON, yet it counts as NotJson because the outermost value has to be an
    // object.
    QTest::newRow("array") << QByteArray("[]") << QStringList{} << DiypFault::NotJson << 0;
    QTest::newRow("empty") << QByteArray() << QStringList{} << DiypFault::NotJson << 0;
    QTest::newRow("no epg_data") << QByteArray(R"({"code":500})") << QStringList{} << DiypFault::NoEpgData << 0;
    QTest::newRow("epg_data null") << QByteArray(R"({"epg_data":null})") << QStringList{} << DiypFault::NoEpgData << 0;
    // The entry itself is good, but a date that can be read and differs from the day asked for
    // rejects the whole answer.
    QTest::newRow("another day") << QByteArray(R"({"date":"2026-12-13","epg_data":[{"start":"08:00","title":"a"}]})")
                                 << QStringList{} << DiypFault::OtherDate << 0;
    QByteArray huge = answer(R"({"start":"08:00","title":"a"})");
    // Position 1 is just behind the opening brace, so the padding becomes the first member and the
    // rest stays a good answer. Only the size can then cause the fault.
    huge.insert(1, "\"pad\":\"" + QByteArray(diypAnswerMaxBytes, 'x') + "\",");
    QTest::newRow("above the cap") << huge << QStringList{} << DiypFault::TooLarge << 0;
}

void TestDiypAnswer::answers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, programmes);
    QFETCH(DiypFault, fault);
    QFETCH(int, skipped);
    const DiypDay read = parseDiypAnswer(bytes, day);
    // QCOMPARE leaves the function at the first mismatch, so comparing the fault first shows the
    // cause before the lists that follow from it.
    QCOMPARE(read.fault, fault);
    QCOMPARE(shownAll(read.programmes), programmes);
    QCOMPARE(read.skipped, skipped);
}

void TestDiypAnswer::zones_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("start");   // of 08:00 on the day, since the epoch
    // Local 08:00 lies at UTC midnight plus eight hours minus the offset. For UTC-5 that is 8 + 5
    // = 13 hours after UTC midnight.
    const qint64 utcMidnight = QDateTime(day, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    QTest::newRow("beijing") << beijingOffsetSeconds << utcMidnight + 8 * 3600 - beijingOffsetSeconds;
    // The cast is needed because a table cell has to have exactly its column's type, and a plain 0
    // is an int.
    QTest::newRow("utc") << qint64(0) << utcMidnight + 8 * 3600;
    QTest::newRow("utc-5") << qint64(-5 * 3600) << utcMidnight + 13 * 3600;
}

void TestDiypAnswer::zones()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, start);
    const DiypDay read = parseDiypAnswer(answer(R"({"start":"08:00","end":"09:00","title":"a"})"), day, offset);
    // Guards the indexing below, since a failed comparison returns from the test. The cast gives
    // both sides the same type, as QCOMPARE expects.
    QCOMPARE(read.programmes.size(), size_t(1));
    QCOMPARE(read.programmes[0].start, start);
    // A missing stop turns into 0 and fails the comparison, instead of an empty optional being
    // dereferenced.
    QCOMPARE(read.programmes[0].stop.value_or(0), start + 3600);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestDiypAnswer)
#include "test_diyp_answer.moc"
