// The channel service against a web server on loopback that misbehaves on purpose. A list load
// ends in the retry prompt or in the list of what arrived, with the controls enabled again; a
// programme guide ends in "暂无节目预告" or in the tip of what arrived. Each within a bound: at
// once where the server answers, and shortly after the stall time where it says nothing.
// (Refused connections, 404 and empty bodies of the list are in test_channel_service.)

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/MessageAnswerer.h"

#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;
using channels::ChannelService;
using tvtest::gbk;
namespace texts = channels::texts;

namespace {

// The loopback server, with answers that break off: bodies without end and cut connections.
// It counts the body bytes it managed to send.
class FaultServer : public tvtest::LoopbackServer {
public:
    // Streams size bytes made of pattern repeated; stops when the client goes.
    void endless(const std::string& route_, QByteArray pattern, size_t size)
    {
        route(route_, [this, pattern, size](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(size, "text/html", [this, pattern, size](size_t offset, size_t length,
                                                                               httplib::DataSink& sink) {
                const size_t chunk = std::min<size_t>({length, size - offset, 64 * 1024});
                std::string block;
                block.reserve(chunk);
                while (block.size() < chunk)
                    block.append(pattern.constData(), std::min<size_t>(size_t(pattern.size()), chunk - block.size()));
                if (!sink.write(block.data(), block.size()))
                    return false;
                sent_ += chunk;
                return true;
            });
        });
    }
    // Promises more than body, sends body, then closes the connection.
    void cutShort(const std::string& route_, QByteArray body, bool chunked)
    {
        route(route_, [body, chunked](const httplib::Request&, httplib::Response& res) {
            auto provider = [body](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write(body.constData(), size_t(body.size()));
                return offset == 0;   // false on the second call: the connection is dropped
            };
            if (chunked)
                res.set_chunked_content_provider("text/html", provider);
            else
                res.set_content_provider(size_t(body.size()) * 10, "text/html",
                                         [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provider(offset, sink);
                                         });
        });
    }
    size_t bytesSent() const { return sent_; }

private:
    std::atomic<size_t> sent_{0};
};

constexpr auto stallTime = 1000ms;
// A misbehaving server costs at most the stall time and a few round trips; the rest is slack
// for a slow or sanitised build.
constexpr qint64 boundMs = std::chrono::milliseconds(stallTime).count() + 8000;
constexpr size_t hundredMiB = size_t(100) << 20;

const QByteArray goodList = gbk(QStringLiteral("新闻★★★首页\r\n甲★tv/a.html★a★直播\r\n"));

// A guide whose tip is the same at any time of day but the first and the last minute: the
// midnight programme is on air and the late one is next.
QByteArray guideScript(const QByteArray& early, const QByteArray& late)
{
    return "\r\n<script>document.write('<br>\n" + early + "');document.write('<br>\n" + late + "');</script>";
}
const QByteArray goodGuide = guideScript(gbk(QStringLiteral("00:00 午夜新闻")), gbk(QStringLiteral("23:59 晚安")));

} // namespace

class TestNetworkFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { server_.release(); }
    void listLoadEndsCleanly_data();
    void listLoadEndsCleanly();
    void guideTipEndsCleanly_data();
    void guideTipEndsCleanly();
    void guideDownloadsAreBounded();

private:
    void addFaultRoutes(const std::string& path, const QByteArray& good, const QByteArray& zeroCut,
                        const QByteArray& badGbk);
    FaultServer server_;
    QByteArray guideWithZero_, guideWithBadGbk_;
};

void TestNetworkFaults::addFaultRoutes(const std::string& path, const QByteArray& good, const QByteArray& zeroCut,
                                       const QByteArray& badGbk)
{
    auto send = [](QByteArray body, int status) {
        return [body, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body.constData(), size_t(body.size()), "text/html; charset=GBK");
        };
    };
    // An error page that looks like an answer must still count as an error.
    server_.route("/status500/" + path, send(good, 500));
    server_.silent("/silent/" + path);
    server_.endless("/huge/" + path, good, hundredMiB);
    server_.route("/zero/" + path, send(zeroCut, 200));
    server_.route("/badgbk/" + path, send(badGbk, 200));
    server_.cutShort("/cut/" + path, good, false);
    server_.cutShort("/cutchunked/" + path, good, true);
}

void TestNetworkFaults::initTestCase()
{
    const QByteArray listWithZero = goodList + QByteArray("\0", 1) + gbk(QStringLiteral("体育★★★首页\r\n乙★p★b★直播\r\n"));
    // 0xFF is never GBK; 0x81 needs a trail byte and a space is none; a lead byte ends the body.
    const QByteArray listWithBadGbk = gbk(QStringLiteral("新闻")) + "\xFF" + gbk(QStringLiteral("★★★首页\r\n甲"))
                                      + "\x81 " + gbk(QStringLiteral("★p★a★直播\r\n")) + "\xD1";
    addFaultRoutes("tv/qqlb.html", goodList, listWithZero, listWithBadGbk);

    guideWithZero_ = guideScript(gbk(QStringLiteral("00:00 午夜新闻")), QByteArray("23:58 \0", 7) + "A");
    guideWithBadGbk_ = guideScript(gbk(QStringLiteral("00:00 午夜")) + "\xFF", gbk(QStringLiteral("23:59 晚")) + "\x81 ");
    addFaultRoutes("ext/q_tv.jsp", goodGuide, guideWithZero_, guideWithBadGbk_);
    server_.start();
}

void TestNetworkFaults::listLoadEndsCleanly_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("arrived");   // empty: the retry prompt
    QTest::addColumn<QString>("prompt");        // its title, saying what happened

    const QString timedOut = texts::retryTitle;
    QTest::newRow("500 with a list as its error page") << "status500" << QStringList{}
                                                       << QStringLiteral("服务器拒绝提供节目列表（HTTP 500）！");
    QTest::newRow("accepts and never answers") << "silent" << QStringList{} << timedOut;
    QTest::newRow("100 MiB body, cut at the size cap") << "huge" << QStringList{}
                                                       << QStringLiteral("节目列表太大，无法读取！");
    QTest::newRow("zero byte in the middle") << "zero" << QStringList{"新闻/甲"} << QString();
    QTest::newRow("invalid GBK bytes") << "badgbk" << QStringList{QStringLiteral("新闻\uFFFD/甲\uFFFD ")} << QString();
    QTest::newRow("connection cut mid-body") << "cut" << QStringList{} << timedOut;
    QTest::newRow("chunked body cut mid-way") << "cutchunked" << QStringList{} << timedOut;
}

void TestNetworkFaults::listLoadEndsCleanly()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, arrived);
    QFETCH(QString, prompt);
    tvtest::ChannelRig rig(server_.base(fault.toLatin1().constData()), {.stall = stallTime});
    tvtest::Answerer answerer;
    QSignalSpy finished(rig.service.get(), &ChannelService::listLoadFinished);
    const size_t sentBefore = server_.bytesSent();

    QElapsedTimer timer;
    timer.start();
    rig.service->startListLoad();
    QVERIFY(finished.wait(int(boundMs)));
    qInfo("the load ended after %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < boundMs, qPrintable(QString::number(timer.elapsed())));

    QCOMPARE(rig.channelNames(), arrived);
    QCOMPARE(answerer.asked.size(), arrived.isEmpty() ? 1 : 0);
    if (arrived.isEmpty())
        QCOMPARE(answerer.asked.first().title, prompt);
    QCOMPARE(rig.service->lastLoadHadGroups(), !arrived.isEmpty());
    QVERIFY(rig.controlsEnabled());
    QVERIFY(!rig.service->isLoading());
    // The line says why there is no list, as the prompt did.
    QCOMPARE(rig.status->text(), arrived.isEmpty() ? prompt : texts::listLoaded);
    // Nothing reads an endless body to its end.
    QVERIFY(server_.bytesSent() - sentBefore < hundredMiB);
}

void TestNetworkFaults::guideTipEndsCleanly_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QByteArray>("arrived");   // empty: no guide

    QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:1/") << QByteArray();
    QTest::newRow("404") << server_.base("missing") << QByteArray();
    QTest::newRow("500 with a guide as its error page") << server_.base("status500") << QByteArray();
    QTest::newRow("accepts and never answers") << server_.base("silent") << QByteArray();
    QTest::newRow("100 MiB body, cut at the size cap") << server_.base("huge") << QByteArray();
    QTest::newRow("zero byte in the middle") << server_.base("zero") << guideWithZero_;
    QTest::newRow("invalid GBK bytes") << server_.base("badgbk") << guideWithBadGbk_;
    QTest::newRow("connection cut mid-body") << server_.base("cut") << QByteArray();
    QTest::newRow("chunked body cut mid-way") << server_.base("cutchunked") << QByteArray();
}

void TestNetworkFaults::guideTipEndsCleanly()
{
    QFETCH(QString, base);
    QFETCH(QByteArray, arrived);
    tvtest::ChannelRig rig(base, {.stall = stallTime});
    QSignalSpy shown(rig.service.get(), &ChannelService::guideTipShown);

    QElapsedTimer timer;
    timer.start();
    rig.service->showGuideFor(QStringLiteral("cctv1"), QStringLiteral("CCTV-1"));
    QVERIFY(shown.wait(int(boundMs)));
    qInfo("the tip came after %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < boundMs, qPrintable(QString::number(timer.elapsed())));

    const QString body = arrived.isEmpty()
        ? channels::noGuideBody
        : channels::guideTipBody(channels::serviceText(arrived), QDateTime::currentDateTime());
    // A real tip, not "no guide" (in the day's last minute every programme has started).
    if (!arrived.isEmpty() && QTime::currentTime() < QTime(23, 59))
        QVERIFY2(body.contains(QStringLiteral("正在播放：")), qPrintable(body));
    QCOMPARE(shown.first().first().toString(), channels::guideTipHtml(QStringLiteral("CCTV-1"), body));
    QCOMPARE(rig.tip->html(), channels::guideTipHtml(QStringLiteral("CCTV-1"), body));
}

// Clicks faster than the guide service answers: only a few downloads run at once, the rest wait
// their turn and still go out, and the tip ends as the last click's.
void TestNetworkFaults::guideDownloadsAreBounded()
{
    tvtest::LoopbackServer slow;
    slow.silent("/ext/q_tv.jsp");
    slow.start();
    tvtest::ChannelRig rig(slow.base(), {.stall = 10s});

    constexpr int clicks = 10;
    for (int i = 0; i < clicks; ++i)
        rig.service->showGuideFor(QStringLiteral("c%1").arg(i), QStringLiteral("频道%1").arg(i));
    // The server holds every answer, so what it holds at once is what runs at once. Each answer
    // frees a thread for the next waiting click: the clicks go out four by four.
    QTRY_COMPARE(slow.held(), 4);
    slow.release();
    QTRY_COMPARE(slow.requests(), 8);
    QTRY_COMPARE(slow.held(), 4);
    slow.release();
    QTRY_COMPARE(slow.requests(), clicks);
    QTRY_COMPARE(slow.held(), 2);
    slow.release();
    const QString lastTip = channels::guideTipHtml(QStringLiteral("频道9"), channels::noGuideBody);
    QTRY_COMPARE(rig.tip->html(), lastTip);
    QCOMPARE(slow.mostHeld(), 4);
    QCOMPARE(slow.requests(), clicks);
}

QTEST_MAIN(TestNetworkFaults)
#include "test_network_faults.moc"
