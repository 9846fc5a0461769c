// A playlist whose header names an XMLTV guide and a DIYP server: channels the XMLTV guide knows
// take their tips from it, the others from the DIYP server, asked only when a tip or a programme
// list needs them; the template itself never reaches the XMLTV reader.
#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"

#include "channels/PlaylistGuideTip.h"
#include "channels/guides/DiypAnswer.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

namespace {

constexpr int loadTimeoutMs = 20000;

// Gives the hour as two digits, the form hourlyDay puts in its titles, so a tip can be matched
// against the programme on air. At 00:30 UTC the default offset gives "08", the hour in "CCTV1
// 08点".
QString beijingHour(qint64 at, qint64 utcOffset = channels::beijingOffsetSeconds)
{
    return QDateTime::fromSecsSinceEpoch(at, QTimeZone(int(utcOffset))).toString(QStringLiteral("HH"));
}

// A programme every hour of the day asked for, titled after the channel and the hour.
std::string hourlyDay(const httplib::Request& req)
{
    // The title carries the name exactly as the server was asked for it, so a tip also shows which
    // of a channel's names was sent.
    const std::string ch = req.get_param_value("ch");
    std::string entries;
    for (int hour = 0; hour < 24; ++hour) {
        // snprintf cuts what does not fit in 160 bytes, and a cut entry would leave the JSON
        // unreadable, so the channel names used here have to stay short.
        char entry[160];
        // Each entry but the first brings its own leading comma. The last one, hour 23, ends at
        // "24:00" rather than "00:00", so its end stays after its start.
        std::snprintf(entry, sizeof entry, R"(%s{"start":"%02d:00","end":"%02d:00","title":"%s %02d点"})",
                      hour ? "," : "", hour, hour + 1, ch.c_str(), hour);
        entries += entry;
    }
    return R"({"channel_name":")" + ch + R"(","date":")" + req.get_param_value("date") + R"(","epg_data":[)"
        + entries + "]}";
}

// One programme for news.cn, from half an hour before now to half an hour after. It is built anew
// for each request, so it is on air when the guide is read.
QByteArray xmltvAroundNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The fixed +0000 is right only because now is in UTC, and addSecs keeps it so.
    const auto time = [](const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")) + " +0000"; };
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                           "<channel id=\"news.cn\"><display-name>新闻频道</display-name></channel>\n"
                           "<programme start=\"%1\" stop=\"%2\" channel=\"news.cn\"><title>XMLTV 新闻</title></programme>\n"
                           "</tv>\n")
                .arg(time(now.addSecs(-1800)), time(now.addSecs(1800))))
        .toUtf8();
}

// Plays the playlist host, the XMLTV host and the DIYP server at once, so its request counts show
// which guide a channel was taken to.
struct DiypServer : tvtest::LoopbackServer {
    explicit DiypServer(bool withXmltv, QByteArray header = {})
    {
        // withXmltv counts only when no header is given. A test with its own header passes false
        // and names its guide there, or none.
        if (header.isEmpty())
            header = withXmltv ? "#EXTM3U url-tvg=\"guide.xml,/diyp/?ch={name}&date={date}\"\n" : "#EXTM3U\n";
        // The first channel can be found in the XMLTV guide by its tvg-id; the second is not in
        // it. The second's tvg-name differs from its shown name, so a request with ch=CCTV1 proves
        // that the tvg-name was sent.
        playlist = header
            + "#EXTINF:-1 tvg-id=\"news.cn\",新闻频道\nhttp://s.example/news.m3u8\n"
              "#EXTINF:-1 tvg-name=\"CCTV1\",CCTV-1 综合\nhttp://s.example/cctv1.m3u8\n";
        route("/tv.m3u", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(playlist.constData(), size_t(playlist.size()), "audio/x-mpegurl");
        });
        route("/guide.xml", [](const httplib::Request&, httplib::Response& r) {
            const QByteArray xml = xmltvAroundNow();
            r.set_content(xml.constData(), size_t(xml.size()), "application/xml");
        });
        route("/diyp/", [](const httplib::Request& req, httplib::Response& r) {
            r.set_content(hourlyDay(req), "application/json");
        });
        start();
    }
    QByteArray playlist;
};

struct Rig : tvtest::ChannelRig {
    explicit Rig(const QString& source, const QString& guide = {}, int guideShiftHours = 0)
        : ChannelRig(QStringLiteral("http://127.0.0.1:9/"))
    {
        // These settings have to be in place before loadList, which starts the load that works
        // from them.
        app.playlistSource = source;
        app.guideSource = guide;
        app.guideShiftHours = guideShiftHours;
    }
    bool loadList() { return load([this] { service->startListLoad(); }, loadTimeoutMs); }
    // Gives the text of the tip, or an empty string when none comes within ten seconds.
    // QSignalSpy::wait counts only signals that arrive after it is called, so the tip has to come
    // through the event loop and not from inside showGuideTip.
    QString tipOf(const QString& name)
    {
        QSignalSpy tips(service.get(), &channels::ChannelService::guideTipShown);
        service->showGuideTip(app.channelList.findItemByName(name), 10, 10);
        return tips.wait(10000) ? tips.last().first().toString() : QString();
    }
    std::vector<channels::Programme> programmesOf(const QString& name, channels::ChannelService::ProgrammeSpan span)
    {
        std::vector<channels::Programme> got;
        bool answered = false;
        // Declared after the locals the callback writes to, so it is destroyed before them when
        // the function returns.
        QObject context;
        service->requestProgrammes(app.channelList.findItemByName(name), &context,
                                   [&](const channels::ChannelService::Programmes& found) {
                                       got = found.programmes;
                                       answered = true;
                                   }, span);
        // The flag, not the size of the list, ends the wait: an empty answer is still an answer.
        if (!QTest::qWaitFor([&] { return answered; }, 10000))
            qWarning("no programmes came");
        return got;
    }
};

} // namespace

class TestDiypPlaylist : public QObject {
    Q_OBJECT
private slots:
    void channelsTheXmltvGuideLacksAskTheDiypServer();
    void personsDiypGuideReadsNoXmltv();
    void plainAddressThatAnswersAsDiypIsOne();
    void diypClockZone_data();
    void diypClockZone();
};

void TestDiypPlaylist::channelsTheXmltvGuideLacksAskTheDiypServer()
{
    DiypServer server(true);
    Rig rig(server.base() + QStringLiteral("tv.m3u"));
    // The spy is set before the load starts, as the guide's reading follows from the list's.
    QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
    QVERIFY(rig.loadList());
    QVERIFY(guideRead.wait(10000));
    QCOMPARE(server.requests("/guide.xml"), 1);
    QCOMPARE(server.requests("/diyp/"), 0);   // nothing is asked for the whole list at load

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString cctv = rig.tipOf(QStringLiteral("CCTV-1 综合"));
    QVERIFY2(cctv.contains(QStringLiteral("正在播放：\n")) && cctv.contains(QStringLiteral("CCTV1 %1点").arg(beijingHour(now))),
             qPrintable(cctv));
    // The day asked for is Beijing's, not that of the machine or of UTC: at 20:00 UTC on the 1st
    // it is already 04:00 on the 2nd there.
    const QString today = QDateTime::fromSecsSinceEpoch(now, QTimeZone(int(channels::beijingOffsetSeconds)))
                              .date()
                              .toString(Qt::ISODate);
    // Comparing the whole list also proves that the tip cost one request, for today alone.
    QCOMPARE(server.targets("/diyp/"), std::vector<std::string>{"/diyp/?ch=CCTV1&date=" + today.toStdString()});
    QVERIFY(rig.tipOf(QStringLiteral("新闻频道")).contains(QStringLiteral("XMLTV 新闻")));
    QCOMPARE(server.requests("/diyp/"), 1);

    using Span = channels::ChannelService::ProgrammeSpan;
    // Span::Now still hands over the whole day, 24 hourly programmes, not just the one on air.
    QCOMPARE(rig.programmesOf(QStringLiteral("CCTV-1 综合"), Span::Now).size(), size_t(24));
    QCOMPARE(server.requests("/diyp/"), 1);   // today came from memory
    const std::vector<channels::Programme> days = rig.programmesOf(QStringLiteral("CCTV-1 综合"), Span::Days);
    QCOMPARE(days.size(), size_t(4 * 24));   // yesterday to the day after tomorrow, by start
    QVERIFY(std::is_sorted(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.start < b.start; }));
    // Of the four days today was already in memory, so three requests join the first.
    QCOMPARE(server.requests("/diyp/"), 4);
    // The channel known to the XMLTV guide keeps that guide's single programme; no DIYP days are
    // mixed in.
    QCOMPARE(rig.programmesOf(QStringLiteral("新闻频道"), Span::Days).size(), size_t(1));

    // Looks through the requests to all paths. A template fetched as an ordinary address would
    // show its braces, raw or percent-encoded.
    for (const std::string& target : server.targets())
        QVERIFY2(target.find("%7B") == std::string::npos && target.find('{') == std::string::npos, target.c_str());
}

void TestDiypPlaylist::personsDiypGuideReadsNoXmltv()
{
    DiypServer server(false);
    // The placeholders stand in the opposite order to the playlist header's, so the template
    // cannot depend on name coming first.
    Rig rig(server.base() + QStringLiteral("tv.m3u"), server.base() + QStringLiteral("diyp/?date={date}&ch={name}"));
    QVERIFY(rig.loadList());
    // With a template as the only guide there is no XMLTV to read, hence no wait for
    // guideLoadFinished here.
    QVERIFY(!rig.service->isGuideLoading());
    // The space belongs to the hourly title, as in "新闻频道 08点", so the bare channel name would not
    // satisfy this.
    QVERIFY(rig.tipOf(QStringLiteral("新闻频道")).contains(QStringLiteral("新闻频道 ")));
    QCOMPARE(server.requests("/guide.xml"), 0);
    QCOMPARE(server.requests("/diyp/"), 1);
}

// A guide address with no placeholder is read as XMLTV until its answer shows a DIYP server: then
// each channel's day is asked of it with ch= and date=.
void TestDiypPlaylist::plainAddressThatAnswersAsDiypIsOne()
{
    DiypServer server(false, "#EXTM3U url-tvg=\"diyp/?key=k1\"\n");
    Rig rig(server.base() + QStringLiteral("tv.m3u"));
    QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
    QVERIFY(rig.loadList());
    QVERIFY(guideRead.wait(10000));
    // The first request is the address as written, resolved against the playlist's, with neither
    // ch= nor date=. hourlyDay still answers it with an epg_data list, which gives the server
    // away.
    QCOMPARE(server.targets("/diyp/"), std::vector<std::string>{"/diyp/?key=k1"});

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString tip = rig.tipOf(QStringLiteral("CCTV-1 综合"));
    QVERIFY2(tip.contains(QStringLiteral("CCTV1 %1点").arg(beijingHour(now))), qPrintable(tip));
    const std::string today = QDateTime::fromSecsSinceEpoch(now, QTimeZone(int(channels::beijingOffsetSeconds)))
                                  .date()
                                  .toString(Qt::ISODate)
                                  .toStdString();
    // The address keeps its own key, and ch and date are added behind it. Only the last target is
    // compared, as the first was the XMLTV attempt.
    QCOMPARE(server.targets("/diyp/").back(), "/diyp/?key=k1&ch=CCTV1&date=" + today);
}

// A DIYP server tells Beijing time; the hours the person set for their own guide move it.
void TestDiypPlaylist::diypClockZone_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("personGuide");   // relative to the server
    QTest::addColumn<int>("shiftHours");
    // The offset from UTC at which the clock reads the listed hour: 8 less the shift. With a shift
    // of 2, a programme listed for 08:00 starts at 10:00 Beijing time, 02:00 UTC, which is 08:00
    // at UTC+6.
    QTest::addColumn<int>("zoneHours");

    const QByteArray plain = "#EXTM3U\n";
    const QByteArray named = "#EXTM3U url-tvg=\"/diyp/?ch={name}&date={date}\"\n";
    QTest::newRow("the person's template") << plain << "diyp/?ch={name}&date={date}" << 0 << 8;
    QTest::newRow("the person's template, 2 hours late") << plain << "diyp/?ch={name}&date={date}" << 2 << 6;
    QTest::newRow("the person's plain server, 3 hours early") << plain << "diyp/" << -3 << 11;
    // The shift of 5 is set but must not count, since the guide comes from the playlist's header
    // and not from the person.
    QTest::newRow("the playlist's own server keeps Beijing time") << named << "" << 5 << 8;
}

void TestDiypPlaylist::diypClockZone()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, personGuide);
    QFETCH(int, shiftHours);
    QFETCH(int, zoneHours);
    DiypServer server(false, header);
    // An empty guide has to stay empty: with the base put before it, the server's root would
    // become the person's guide and the header's would not be tested.
    Rig rig(server.base() + QStringLiteral("tv.m3u"), personGuide.isEmpty() ? QString() : server.base() + personGuide,
            shiftHours);
    QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
    QVERIFY(rig.loadList());
    // Only a plain address is first read as XMLTV. For a template no guideLoadFinished would come,
    // and waiting for it would fail the test.
    if (rig.service->isGuideLoading())
        QVERIFY(guideRead.wait(10000));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString tip = rig.tipOf(QStringLiteral("CCTV-1 综合"));
    QVERIFY2(tip.contains(QStringLiteral("CCTV1 %1点").arg(beijingHour(now, zoneHours * 3600))), qPrintable(tip));
}

QTEST_MAIN(TestDiypPlaylist)
#include "test_diyp_playlist.moc"
