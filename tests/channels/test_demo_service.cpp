// The demo service as the player meets it: its list and search answers parse into groups and
// channels, its guide scripts give the programme the schedule says, bad queries are refused.

#include "DemoCatalogue.h"
#include "DemoPages.h"
#include "DemoService.h"
#include "channels/ChannelListParser.h"
#include "channels/GuideParser.h"
#include "platform/Gbk.h"

#include <httplib.h>

#include <QtTest>

using channels::ChannelListEntry;

namespace {

struct Answer {
    int status = 0;
    QByteArray body;
};

Answer get(int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    const httplib::Result r = client.Get(target);
    if (!r)
        return {};
    return {r->status, QByteArray::fromStdString(r->body)};
}

std::string percentEncoded(const QString& text)
{
    return platform::encodeGbk(text).toPercentEncoding().toStdString();
}

QStringList channelNames(const QByteArray& listFile)
{
    QStringList names;
    for (const ChannelListEntry& e : channels::parseChannelList(channels::channelListText(listFile))) {
        if (e.kind == ChannelListEntry::Kind::Channel)
            names << e.name;
    }
    return names;
}

} // namespace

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

private:
    demo::DemoService service_;
};

void TestDemoService::initTestCase()
{
    QVERIFY(service_.start(0));
    QVERIFY(service_.port() > 0);
    QCOMPARE(service_.baseUrl(), "http://127.0.0.1:" + std::to_string(service_.port()) + "/");
}

void TestDemoService::listHoldsEveryChannelUnderItsGroup()
{
    const Answer list = get(service_.port(), "/tv/qqlb.html");
    QCOMPARE(list.status, 200);
    const auto entries = channels::parseChannelList(channels::channelListText(list.body));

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
        QVERIFY2(!group.isEmpty(), qPrintable(e.name));
        QVERIFY(e.path.startsWith(QLatin1String("tv/play/")) && e.path.endsWith(QLatin1String(".html")));
        paths << e.path;
    }
    QVERIFY(groups >= 8);
    QVERIFY(channelCount >= 60);
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
    // Every line of the file is a group or a channel line.
    QCOMPARE(list.body.count("\r\n"), qsizetype(entries.size()));
}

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
    QTest::newRow("letters in any case") << QStringLiteral("cctv-1") << QStringList{
        "CCTV-1 综合", "CCTV-10 科教", "CCTV-11 戏曲", "CCTV-12 社会与法", "CCTV-13 新闻", "CCTV-14 少儿",
        "CCTV-15 音乐"};
    QTest::newRow("nothing matches") << QStringLiteral("无此频道") << QStringList{};
    QTest::newRow("ampersand and space are part of the keyword") << QStringLiteral("湖南 & x") << QStringList{};
}

void TestDemoService::search()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, expected);
    // "&" travels unescaped, as the player sends it.
    std::string target = "/tv/qqtvso.asp?keyword=" + percentEncoded(keyword);
    for (size_t at; (at = target.find("%26")) != std::string::npos;)
        target.replace(at, 3, "&");
    const Answer answer = get(service_.port(), target);
    QCOMPARE(answer.status, 200);
    QCOMPARE(channelNames(answer.body), expected);
    if (expected.isEmpty())
        QVERIFY(answer.body.isEmpty());
}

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
}

void TestDemoService::badRequests()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QCOMPARE(get(service_.port(), target.toStdString()).status, status);
    QCOMPARE(get(service_.port(), "/tv/qqlb.html").status, 200);   // still serving
}

void TestDemoService::guideGivesTheScheduledProgrammes()
{
    const QDate day(2024, 5, 1);
    int withGuide = 0, withoutGuide = 0;
    for (const demo::Group& g : demo::catalogue()) {
        for (const demo::Channel& c : g.channels) {
            if (c.code.isEmpty())
                continue;
            const Answer answer = get(service_.port(), "/ext/q_tv.jsp?c=" + percentEncoded(c.code));
            QCOMPARE(answer.status, 200);
            const QString text = channels::guideText(answer.body);

            QList<demo::Programme> inClockOrder = demo::schedule(c.code);
            if (inClockOrder.isEmpty()) {
                ++withoutGuide;
                QCOMPARE(channels::guideTipBody(text, QDateTime(day, QTime(12, 0))), channels::noGuideBody);
                continue;
            }
            ++withGuide;
            std::stable_sort(inClockOrder.begin(), inClockOrder.end(),
                             [](const demo::Programme& a, const demo::Programme& b) { return a.time < b.time; });
            for (const QTime now : {QTime(0, 0), QTime(6, 45), QTime(12, 0), QTime(19, 30), QTime(23, 59, 59)}) {
                qsizetype next = 0;
                while (next < inClockOrder.size() && QTime::fromString(inClockOrder[next].time, "hh:mm") < now)
                    ++next;
                QString expected;
                if (next < inClockOrder.size()) {
                    const auto line = [](const demo::Programme& p) { return u'\n' + p.time + u' ' + p.title; };
                    expected = QStringLiteral("\r\n正在播放：") + (next > 0 ? line(inClockOrder[next - 1]) : QString())
                        + QStringLiteral("\r\n\r\n即将播放：") + line(inClockOrder[next]);
                }
                QCOMPARE(channels::guideTipBody(text, QDateTime(day, now)), expected);
            }
        }
    }
    QVERIFY(withGuide > 40);
    QVERIFY(withoutGuide > 0);
}

void TestDemoService::pages()
{
    const Answer player = get(service_.port(), "/tv/play/cctv1.html");
    QCOMPARE(player.status, 200);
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

void TestDemoService::startAndStop()
{
    demo::DemoService other;
    QVERIFY(!other.start(service_.port()));   // taken
    QVERIFY(other.start(0));
    QVERIFY(!other.start(0));                 // already running
    const int port = other.port();
    QCOMPARE(get(port, "/tv/qq.html").status, 200);
    other.stop();
    QCOMPARE(other.port(), 0);
    QCOMPARE(get(port, "/tv/qq.html").status, 0);
    QVERIFY(other.start(0));
    QCOMPARE(get(other.port(), "/tv/qq.html").status, 200);
}

QTEST_GUILESS_MAIN(TestDemoService)
#include "test_demo_service.moc"
