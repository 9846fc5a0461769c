// The demo service as the player meets it: its list and search answers parse into groups and
// channels, its guide scripts give the programme the schedule says, bad queries are refused. Its
// IPTV playlist names logos and live streams that answer, the live playlists slide with the
// clock, and the guide is gzip XMLTV around the present.

#include "DemoCatalogue.h"
#include "DemoPages.h"
#include "DemoService.h"
#include "LiveStream.h"
#include "channels/service/ChannelListParser.h"
#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"
#include "channels/playlist/M3uPlaylist.h"
#include "platform/text/Gbk.h"

#include <httplib.h>
#include <zlib.h>

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using channels::ChannelListEntry;

namespace {

// One HTTP exchange reduced to what the tests compare. A status of 0 means that no HTTP answer
// came at all, which startAndStop uses to tell a stopped service from one that refuses a request.
struct Answer {
    int status = 0;
    QByteArray body;
};

// Opens a fresh client for each request and waits for the answer, so no connection is carried from
// one call to the next. The body is copied by length, zero bytes included, which the PNG, gzip and
// MPEG-TS answers need.
Answer get(int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    const httplib::Result r = client.Get(target);
    if (!r)
        return {};
    return {r->status, QByteArray::fromStdString(r->body)};
}

// The text becomes GBK bytes first and is escaped after that, so a Chinese character travels as
// two escaped bytes. Unreserved characters stay plain: "cctv-1" comes out unchanged, while "&"
// becomes "%26".
std::string percentEncoded(const QString& text)
{
    return platform::encodeGbk(text).toPercentEncoding().toStdString();
}

// Keeps the channels in the order of the file and drops the group lines, so a comparison with the
// result checks the order too but says nothing about groups.
QStringList channelNames(const QByteArray& listFile)
{
    QStringList names;
    for (const ChannelListEntry& e : channels::parseChannelList(channels::serviceText(listFile))) {
        if (e.kind == ChannelListEntry::Kind::Channel)
            names << e.name;
    }
    return names;
}

// gzip bytes inflated by zlib itself; nothing when they are not one whole gzip stream.
std::optional<QByteArray> gunzip(const QByteArray& bytes)
{
    z_stream stream{};
    // 15 is zlib's largest window and the added 16 makes it accept a gzip header only, so a bare
    // zlib or deflate stream ends in an error instead of being unpacked.
    if (inflateInit2(&stream, 16 + 15) != Z_OK)
        return std::nullopt;
    // zlib declares its input pointer as non-const by default, though inflate only reads through
    // it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out;
    int result = Z_OK;
    // Each round fills at most one chunk: 40000 bytes of output take rounds of 16384, 16384 and
    // 7232. Z_STREAM_END leaves the loop on success; a truncated stream leaves it too, as inflate
    // reports an error once it can make no progress.
    while (result == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    // Bytes left over after the gzip trailer also count as failure, so a complete stream with
    // something appended gives nothing.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

// Gives -1 when the tag is absent, as in the body of a failed request. That is below every real
// sequence number, so a caller that waits for a larger number is not satisfied by a failure.
qint64 mediaSequence(const QByteArray& livePlaylist)
{
    const auto match = QRegularExpression("#EXT-X-MEDIA-SEQUENCE:(\\d+)").match(QString::fromUtf8(livePlaylist));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// "20240501193000 +0800" as a moment; invalid for anything else.
QDateTime xmltvMoment(const QString& text)
{
    const auto m = QRegularExpression("^(\\d{14}) ([+-])(\\d\\d)(\\d\\d)$").match(text);
    if (!m.hasMatch())
        return {};
    // The offset is in seconds and the sign covers hours and minutes alike: "+0800" gives (8 * 60
    // + 0) * 60 = 28800, and "-0330" gives -12600.
    const int offset = (m.captured(3).toInt() * 60 + m.captured(4).toInt()) * 60 * (m.captured(2) == u"-" ? -1 : 1);
    // Only the calendar date and the clock time are taken from this parse; the zone comes from the
    // offset below. With +0800, 19:30 is therefore 11:30 UTC, whatever zone the test machine is
    // in.
    const QDateTime local = QDateTime::fromString(m.captured(1), "yyyyMMddHHmmss");
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, offset);
}

} // namespace

// The tests share one running service and only read from it. Those that stop a service or change
// its stream directory create their own, so the shared one keeps answering whichever tests are
// run.
class TestDemoService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listHoldsEveryChannelUnderItsGroup();
    void search_data();
    void search();
    void badRequests_data();
    void badRequests();
    void guideGivesTheScheduledProgrammes();
    void pages();
    void startAndStop();
    void playlistNamesLogosAndStreamsThatAnswer();
    void livePlaylistSlidesOverTheLoop();
    void archiveAnswersAProgrammeShown();
    void liveStreamAdvancesWithTheClock();
    void guideIsGzipXmltvAroundNow();
    void withoutRecordedStreamsOnlyStreamsAreMissing();

private:
    demo::DemoService service_;
};

void TestDemoService::initTestCase()
{
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed one; the
    // real number has to come from port() afterwards.
    QVERIFY(service_.start(0));
    QVERIFY(service_.port() > 0);
    // The closing slash matters: later tests append paths such as "iptv/demo.m3u" directly to this
    // address.
    QCOMPARE(service_.baseUrl(), "http://127.0.0.1:" + std::to_string(service_.port()) + "/");
}

// Walks the parsed entries in file order and remembers the latest group, because a channel belongs
// to the group line above it.
void TestDemoService::listHoldsEveryChannelUnderItsGroup()
{
    const Answer list = get(service_.port(), "/tv/qqlb.html");
    QCOMPARE(list.status, 200);
    const auto entries = channels::parseChannelList(channels::serviceText(list.body));

    int groups = 0, channelCount = 0;
    QString group;
    QStringList paths;
    for (const ChannelListEntry& e : entries) {
        if (e.kind == ChannelListEntry::Kind::Group) {
            ++groups;
            group = e.name;
            continue;
        }
        ++channelCount;
        // The group is still empty if a channel line comes before the first group line.
        QVERIFY2(!group.isEmpty(), qPrintable(e.name));
        QVERIFY(e.path.startsWith(QLatin1String("tv/play/")) && e.path.endsWith(QLatin1String(".html")));
        paths << e.path;
    }
    // These are lower bounds, so the catalogue can grow without a change here.
    QVERIFY(groups >= 8);
    QVERIFY(channelCount >= 60);
    // Duplicates collapse in the set, so equal sizes mean that no two channels share a player
    // page.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
    // Every line of the file is a group or a channel line.
    QCOMPARE(list.body.count("\r\n"), qsizetype(entries.size()));
}

// The first row's expectation is gathered from the catalogue in its own order and follows changes
// to it; the names in the "cctv-1" row are written out and must be kept in step by hand.
void TestDemoService::search_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("expected");
    QStringList satellite;
    for (const demo::Group& g : demo::catalogue()) {
        for (const demo::Channel& c : g.channels) {
            if (c.name.contains(QStringLiteral("卫视")))
                satellite << c.name;
        }
    }
    QTest::newRow("chinese") << QStringLiteral("卫视") << satellite;
    // The match is on any part of the name, so "cctv-1" also finds CCTV-10 to CCTV-15.
    QTest::newRow("letters in any case") << QStringLiteral("cctv-1") << QStringList{
        "CCTV-1 综合", "CCTV-10 科教", "CCTV-11 戏曲", "CCTV-12 社会与法", "CCTV-13 新闻", "CCTV-14 少儿",
        "CCTV-15 音乐"};
    QTest::newRow("nothing matches") << QStringLiteral("无此频道") << QStringList{};
    // A service that cut the query at "&" would search for 湖南 alone and could find channels; the
    // empty expectation requires the whole text to be used as the keyword.
    QTest::newRow("ampersand and space are part of the keyword") << QStringLiteral("湖南 & x") << QStringList{};
}

void TestDemoService::search()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, expected);
    // "&" travels unescaped, as the player sends it.
    std::string target = "/tv/qqtvso.asp?keyword=" + percentEncoded(keyword);
    // Each round turns one "%26" back into "&". The loop ends because the replacement never forms
    // a new "%26", and a percent sign in the keyword itself was already escaped as "%25".
    for (size_t at; (at = target.find("%26")) != std::string::npos;)
        target.replace(at, 3, "&");
    const Answer answer = get(service_.port(), target);
    QCOMPARE(answer.status, 200);
    QCOMPARE(channelNames(answer.body), expected);
    // channelNames ignores group lines, so an empty name list alone would let a lone group heading
    // through. A search without matches must send no bytes at all.
    if (expected.isEmpty())
        QVERIFY(answer.body.isEmpty());
}

// The rows separate two refusals: 400 for a query that is missing, malformed or contradictory, and
// 404 for a well-formed request that names something the service does not have.
void TestDemoService::badRequests_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("search without keyword") << "/tv/qqtvso.asp" << 400;
    QTest::newRow("search with another parameter") << "/tv/qqtvso.asp?kw=x" << 400;
    QTest::newRow("broken escape in keyword") << "/tv/qqtvso.asp?keyword=%zz" << 400;
    QTest::newRow("truncated escape in keyword") << "/tv/qqtvso.asp?keyword=ab%4" << 400;
    QTest::newRow("guide without code") << "/ext/q_tv.jsp" << 400;
    QTest::newRow("guide with broken escape") << "/ext/q_tv.jsp?c=%G1" << 400;
    QTest::newRow("unknown player") << "/tv/play/nosuch.html" << 404;
    QTest::newRow("unknown path") << "/tv/other.html" << 404;
    QTest::newRow("unknown logo") << "/iptv/logos/nosuch.png" << 404;
    QTest::newRow("unknown stream") << "/iptv/live/nosuch.m3u8" << 404;
    QTest::newRow("segment past the loop") << "/iptv/live/cctv1/999.ts" << 404;
    QTest::newRow("segment of an unknown stream") << "/iptv/live/nosuch/0.ts" << 404;
    QTest::newRow("climbing out of the streams") << "/iptv/live/cctv1/../../index.m3u8" << 404;
    QTest::newRow("archive: no times") << "/iptv/live/cctv1.m3u8?playseek=" << 400;
    QTest::newRow("archive: not times") << "/iptv/live/cctv1.m3u8?playseek=yesterday-today" << 400;
    QTest::newRow("archive: an end before the start")
        << "/iptv/live/cctv1.m3u8?playseek=20240501120000-20240501110000" << 400;
    QTest::newRow("archive: a day that does not exist")
        << "/iptv/live/cctv1.m3u8?playseek=20240231120000-20240231130000" << 400;
    // The times are valid and in order, so this is not a bad request; there is just no recording
    // of a future programme, hence 404.
    QTest::newRow("archive: not shown yet") << "/iptv/live/cctv1.m3u8?playseek=29990101120000-29990101130000" << 404;
    QTest::newRow("archive of an unknown stream")
        << "/iptv/live/nosuch.m3u8?playseek=20240501120000-20240501130000" << 404;
}

void TestDemoService::badRequests()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QCOMPARE(get(service_.port(), target.toStdString()).status, status);
    QCOMPARE(get(service_.port(), "/tv/qqlb.html").status, 200);   // still serving
}

// Fetches the guide script of each channel that has a code, runs it through the player's own
// parser at several times of day, and compares the tip with text built here directly from the demo
// schedule.
void TestDemoService::guideGivesTheScheduledProgrammes()
{
    // The day is fixed and the times are passed in, so the result does not depend on when the test
    // runs.
    const QDate day(2024, 5, 1);
    int withGuide = 0, withoutGuide = 0;
    for (const demo::Group& g : demo::catalogue()) {
        for (const demo::Channel& c : g.channels) {
            if (c.code.isEmpty())
                continue;
            const Answer answer = get(service_.port(), "/ext/q_tv.jsp?c=" + percentEncoded(c.code));
            QCOMPARE(answer.status, 200);
            const QString text = channels::serviceText(answer.body);

            QList<demo::Programme> inClockOrder = demo::schedule(c.code);
            if (inClockOrder.isEmpty()) {
                ++withoutGuide;
                // A channel without a schedule still answers 200; it is the parser that turns the
                // script into the "no guide" text.
                QCOMPARE(channels::guideTipBody(text, QDateTime(day, QTime(12, 0))), channels::noGuideBody);
                continue;
            }
            ++withGuide;
            // Times are compared as text, which gives clock order because "hh:mm" is zero-padded.
            // The stable sort keeps programmes with equal times in schedule order.
            std::stable_sort(inClockOrder.begin(), inClockOrder.end(),
                             [](const demo::Programme& a, const demo::Programme& b) { return a.time < b.time; });
            // The ends of the day are edge cases: at 00:00 nothing has started yet, and at
            // 23:59:59 even a programme of 23:59 lies in the past.
            for (const QTime now : {QTime(0, 0), QTime(6, 45), QTime(12, 0), QTime(19, 30), QTime(23, 59, 59)}) {
                // Finds the first programme that starts at or after now. With 06:00, 12:00 and
                // 19:30 at exactly 12:00, next is 1: 06:00 counts as playing and 12:00 as still to
                // come.
                qsizetype next = 0;
                while (next < inClockOrder.size() && QTime::fromString(inClockOrder[next].time, "hh:mm") < now)
                    ++next;
                QString expected;
                // With no programme left to come, the expected tip stays empty, although the last
                // one may still be running. With none before now, the "playing" heading stands
                // with no line under it.
                if (next < inClockOrder.size()) {
                    const auto line = [](const demo::Programme& p) { return u'\n' + p.time + u' ' + p.title; };
                    expected = QStringLiteral("\r\n正在播放：") + (next > 0 ? line(inClockOrder[next - 1]) : QString())
                        + QStringLiteral("\r\n\r\n即将播放：") + line(inClockOrder[next]);
                }
                QCOMPARE(channels::guideTipBody(text, QDateTime(day, now)), expected);
            }
        }
    }
    // Without these counts the loop could pass while checking nothing; they require both branches
    // to have been reached.
    QVERIFY(withGuide > 40);
    QVERIFY(withoutGuide > 0);
}

void TestDemoService::pages()
{
    const Answer player = get(service_.port(), "/tv/play/cctv1.html");
    QCOMPARE(player.status, 200);
    // The page is GBK, so it has to be decoded before Chinese text can be looked for in it.
    const QString page = platform::decodeGbk(player.body);
    QVERIFY(page.contains(QStringLiteral("<canvas")));
    QVERIFY(page.contains(QStringLiteral("CCTV-1 综合")));
    QVERIFY(!page.contains(QStringLiteral("<video")));

    for (const char* path : {"/tv/qqad.Html", "/tv/qq.html"}) {
        const Answer answer = get(service_.port(), path);
        QCOMPARE(answer.status, 200);
        QVERIFY(platform::decodeGbk(answer.body).contains(QStringLiteral("澄屿网络电视")));
    }
}

// Takes one service through its states: refused on a taken port, started, refused while running,
// stopped, started again. The order matters, as each step relies on the state the one before it
// left.
void TestDemoService::startAndStop()
{
    demo::DemoService other;
    QVERIFY(!other.start(service_.port()));   // taken
    QVERIFY(other.start(0));
    QVERIFY(!other.start(0));                 // already running
    // The number is kept because stop() resets port() to 0, and the old port is needed to show
    // that nothing answers there any more.
    const int port = other.port();
    QCOMPARE(get(port, "/tv/qq.html").status, 200);
    other.stop();
    QCOMPARE(other.port(), 0);
    QCOMPARE(get(port, "/tv/qq.html").status, 0);
    QVERIFY(other.start(0));
    QCOMPARE(get(other.port(), "/tv/qq.html").status, 200);
}

void TestDemoService::playlistNamesLogosAndStreamsThatAnswer()
{
    const std::string base = service_.baseUrl();
    const Answer answer = get(service_.port(), "/iptv/demo.m3u");
    QCOMPARE(answer.status, 200);
    const channels::Playlist playlist = channels::parsePlaylist(answer.body, QUrl(QString::fromStdString(base + "iptv/demo.m3u")));
    QCOMPARE(playlist.guideAddresses, QStringList{QString::fromStdString(base + "iptv/guide.xml.gz")});
    QVERIFY(playlist.channels.size() >= 4);
    QVERIFY(channels::groupPlaylist(playlist).size() >= 2);

    // Every address is absolute, on this service; an address elsewhere gives an empty path.
    const auto pathOf = [&](const QString& address) {
        return address.startsWith(QString::fromStdString(base)) ? address.mid(qsizetype(base.size()) - 1).toStdString()
                                                                : std::string();
    };
    QSet<QString> ids;
    for (const channels::PlaylistChannel& c : playlist.channels) {
        QVERIFY(!c.tvgId.isEmpty() && !c.tvgName.isEmpty() && !c.group.isEmpty() && c.name == c.tvgName);
        ids.insert(c.tvgId);

        const Answer logo = get(service_.port(), pathOf(c.logo));
        QCOMPARE(logo.status, 200);
        const QImage picture = QImage::fromData(logo.body, "PNG");
        QVERIFY(!picture.isNull() && picture.width() >= 48);

        const Answer live = get(service_.port(), pathOf(c.address));
        QCOMPARE(live.status, 200);
        QVERIFY(live.body.startsWith("#EXTM3U"));
        // An end marker would tell a player that the list is complete, and it would stop asking
        // for new segments.
        QVERIFY(!live.body.contains("#EXT-X-ENDLIST"));
        QByteArray segment;
        // In an M3U8 list, lines starting with "#" are tags or comments, so the first other line
        // that is not empty is the oldest segment on offer.
        for (const QByteArray& line : live.body.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#')) {
                segment = line;
                break;
            }
        }
        QVERIFY(!segment.isEmpty());
        // Segment names are relative to the playlist's address, not to the service's root:
        // "cctv1/0.ts" in /iptv/live/cctv1.m3u8 leads to /iptv/live/cctv1/0.ts.
        const QUrl segmentUrl = QUrl(c.address).resolved(QUrl(QString::fromUtf8(segment)));
        const Answer ts = get(service_.port(), pathOf(segmentUrl.toString()));
        QCOMPARE(ts.status, 200);
        // The size is tested first because index 188, the start of the second packet, exists only
        // in a body of at least 189 bytes.
        QVERIFY(ts.body.size() > 188 && ts.body[0] == 0x47 && ts.body[188] == 0x47);   // MPEG-TS packets
    }
    // The ids tie channels to their guide entries, so a repeated one would make the set smaller
    // than the playlist.
    QCOMPARE(ids.size(), qsizetype(playlist.channels.size()));
}

void TestDemoService::archiveAnswersAProgrammeShown()
{
    const channels::Playlist playlist = channels::parsePlaylist(get(service_.port(), "/iptv/demo.m3u").body);
    QVERIFY(!playlist.channels.empty());
    const channels::PlaylistChannel& first = playlist.channels.front();
    // The rule is optional, and this check has to come before it is dereferenced below; QVERIFY
    // leaves the test when it fails.
    QVERIFY(first.catchup);
    const channels::CatchupRule rule = channels::catchupFor(first.address, *first.catchup);
    QCOMPARE(rule.type, channels::CatchupType::Append);
    QCOMPARE(rule.days, 3);
    QVERIFY(!playlist.channels.back().catchup);   // the others keep none

    const Answer archive = get(service_.port(), "/iptv/live/" + first.tvgId.toStdString()
                                                    + ".m3u8?playseek=20240501120000-20240501130000");
    QCOMPARE(archive.status, 200);
    QVERIFY(archive.body.contains("#EXT-X-PLAYLIST-TYPE:VOD"));
    QVERIFY(archive.body.endsWith("#EXT-X-ENDLIST\n"));
    // Ends up holding the final segment of the archive, so the request below tests the far end of
    // the requested range.
    QByteArray last;
    for (const QByteArray& line : archive.body.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            last = line;
    const Answer segment = get(service_.port(), "/iptv/live/" + last.toStdString());
    QCOMPARE(segment.status, 200);
    QVERIFY(segment.body.size() > 188 && segment.body[0] == 0x47);
}

void TestDemoService::livePlaylistSlidesOverTheLoop()
{
    const std::optional<demo::StreamLoop> loop = demo::readStreamLoop(
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
        "#EXTINF:2.000000,\nseg000.ts\n#EXTINF:2.000000,\nseg001.ts\n#EXTINF:1.500000,\nseg002.ts\n#EXT-X-ENDLIST\n");
    QVERIFY(loop);
    QCOMPARE(loop->files, (QStringList{"seg000.ts", "seg001.ts", "seg002.ts"}));
    // A list without segments, or with a negative duration, gives no loop at all rather than an
    // empty one.
    QVERIFY(!demo::readStreamLoop("#EXTM3U\n#EXT-X-ENDLIST\n"));
    QVERIFY(!demo::readStreamLoop("#EXTINF:-2,\nseg000.ts\n"));

    // The loop lasts 5.5 s; at loop 1000 + 4.5 s the third segment is being recorded.
    const qint64 loopStart = 1000 * 5500;
    // Segments are numbered across all loops: 1000 loops of 3 plus 2 make 3002 the one in
    // progress, and the window holds the four finished before it, 2998 to 3001. Modulo 3 these are
    // files 1, 2, 0 and 1, with the discontinuity tag where 3000 starts the loop again.
    const QByteArray now = demo::livePlaylist(*loop, loopStart + 4500, "ch/", 4);
    QCOMPARE(now, QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                             "#EXT-X-MEDIA-SEQUENCE:2998\n#EXT-X-DISCONTINUITY-SEQUENCE:1000\n"
                             "#EXTINF:2.000,\nch/1.ts\n"
                             "#EXTINF:1.500,\nch/2.ts\n"
                             "#EXT-X-DISCONTINUITY\n#EXTINF:2.000,\nch/0.ts\n"
                             "#EXTINF:2.000,\nch/1.ts\n"));
    // One segment's time later the window has moved on by one, across the wrap.
    const QByteArray later = demo::livePlaylist(*loop, loopStart + 4500 + 1500, "ch/", 4);
    // This moment is 500 ms into the next loop, so 3003 is in progress and the window is 2999 to
    // 3002, starting and ending with file 2.
    QCOMPARE(mediaSequence(later), 2999);
    QVERIFY(later.endsWith("#EXTINF:1.500,\nch/2.ts\n"));
    QVERIFY(later.contains("#EXT-X-DISCONTINUITY-SEQUENCE:1000\n#EXTINF:1.500,\nch/2.ts\n#EXT-X-DISCONTINUITY\n"));
    // A wrap's discontinuity is counted once its segment has left the window.
    QVERIFY(demo::livePlaylist(*loop, loopStart + 5500 + 2000, "ch/", 1).contains("SEQUENCE:1001\n#EXT-X-DISCONTINUITY\n"));
    // With a window of one, the line above still shows segment 3003, the first of its loop, and
    // its tag. Here 3004 has replaced it, so the tag is gone and the count has risen from 1001 to
    // 1002.
    QVERIFY(demo::livePlaylist(*loop, loopStart + 5500 + 4000, "ch/", 1).contains("SEQUENCE:1002\n#EXTINF:2.000,\nch/1.ts"));
}

void TestDemoService::liveStreamAdvancesWithTheClock()
{
    const qint64 first = mediaSequence(get(service_.port(), "/iptv/live/cctv13.m3u8").body);
    // Also rules out the -1 of a missing playlist, which any later sequence number would exceed.
    QVERIFY(first > 0);
    // Segments last 2 s: the next one is due within that, on a loaded machine a little later.
    QTRY_VERIFY_WITH_TIMEOUT(mediaSequence(get(service_.port(), "/iptv/live/cctv13.m3u8").body) > first, 15000);
}

void TestDemoService::guideIsGzipXmltvAroundNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const Answer answer = get(service_.port(), "/iptv/guide.xml.gz");
    QCOMPARE(answer.status, 200);
    // These two bytes open a gzip stream, so a body that arrived already unpacked fails here.
    QVERIFY(answer.body.startsWith("\x1f\x8b"));
    const std::optional<QByteArray> xml = gunzip(answer.body);
    QVERIFY(xml);

    const channels::Playlist playlist = channels::parsePlaylist(get(service_.port(), "/iptv/demo.m3u").body);
    QHash<QString, QList<std::pair<QDateTime, QDateTime>>> programmes;
    QSet<QString> declared;
    int acrossMidnight = 0;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = reader.attributes();
        if (reader.name() == u"channel")
            declared.insert(a.value("id").toString());
        if (reader.name() != u"programme")
            continue;
        const QDateTime start = xmltvMoment(a.value("start").toString());
        const QDateTime stop = xmltvMoment(a.value("stop").toString());
        QVERIFY2(start.isValid() && stop.isValid(), qPrintable(a.value("start").toString()));
        const qint64 minutes = start.secsTo(stop) / 60;
        QVERIFY2(minutes >= 30 && minutes <= 60, qPrintable(QString::number(minutes)));
        // A programme that ends exactly at midnight has two dates but does not cross: 23:30 to
        // 00:00 is not counted, 23:30 to 00:30 is.
        if (start.toLocalTime().date() != stop.toLocalTime().date() && stop.toLocalTime().time() != QTime(0, 0))
            ++acrossMidnight;
        // Programmes are appended in document order, so the check for gaps below also requires the
        // guide to list them in time order.
        programmes[a.value("channel").toString()].append({start, stop});
        // The title must be the first child element. The name is read only after the reader has
        // moved to that child, so the two conditions cannot be swapped.
        QVERIFY(reader.readNextStartElement() && reader.name() == u"title");
        const QString title = reader.readElementText();
        // UTF-8 needs more bytes than there are UTF-16 units only when a character is outside
        // ASCII: 新闻 has 2 units and 6 bytes, "News" 4 of each.
        QVERIFY(!title.isEmpty() && title.toUtf8().size() > title.size());   // Chinese
    }
    // Malformed XML ends the loop as well, so without this check a guide broken halfway would look
    // like a short one.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));

    for (const channels::PlaylistChannel& c : playlist.channels) {
        QVERIFY(declared.contains(c.tvgId));
        // Looking up an unknown id inserts an empty list, which the next check catches before
        // first() and last() are used.
        const auto& list = programmes[c.tvgId];
        QVERIFY(!list.isEmpty());
        // One after another without gaps, from yesterday until the day after tomorrow is over.
        for (qsizetype i = 1; i < list.size(); ++i)
            QCOMPARE(list[i].first, list[i - 1].second);
        QVERIFY(list.first().first <= now.addDays(-1) && list.last().second >= now.addDays(2));
    }
    QVERIFY(acrossMidnight >= 4);
}

void TestDemoService::withoutRecordedStreamsOnlyStreamsAreMissing()
{
    // Declared before the service, so the directory is removed only after the service has been
    // destroyed.
    QTemporaryDir empty;
    demo::DemoService bare;
    // The directory is set before start, so the service never runs with its default streams here.
    bare.setStreamDirectory(empty.path().toStdString());
    QVERIFY(bare.start(0));
    QCOMPARE(get(bare.port(), "/iptv/live/cctv1.m3u8").status, 404);
    QCOMPARE(get(bare.port(), "/iptv/live/cctv1/0.ts").status, 404);
    for (const char* path : {"/iptv/demo.m3u", "/iptv/guide.xml.gz", "/iptv/logos/cctv1.png", "/tv/qqlb.html"})
        QCOMPARE(get(bare.port(), path).status, 200);
}

// Runs with a QCoreApplication and needs no display; decoding the logos with QImage works without
// a GUI application.
QTEST_GUILESS_MAIN(TestDemoService)
#include "test_demo_service.moc"
