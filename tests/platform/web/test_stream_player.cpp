// The stream player page in the embedded browser, against the demo service's real live HLS
// streams on loopback: a stream plays and its clock moves, streams that cannot play say why in
// the page (a redirect to a file once, asking no more), a server that stays down is warned of
// once, addresses that are not http or https load nothing, the page cannot reach local files nor
// leave for another page, and no other page can use its relay. Screenshots of a playing and of
// an unplayable stream are saved as player-playing.png and player-unplayable.png in the
// temporary directory (and others beside them).
#include "support/LoopbackServer.h"
#include "support/WarningLog.h"
#include "support/WebEngineMain.h"

#include "DemoService.h"

#include <platform/web/BrowserView.h>
#include <platform/web/GuardedPage.h>
#include <platform/web/StreamPlayerPage.h>
#include <platform/web/StreamRelay.h>

#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <cmath>
#include <QUrlQuery>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using platform::BrowserView;

Q_DECLARE_METATYPE(platform::StreamHeaders)

namespace {

// Generous: two other builds may share the machine's two cores with the web engine.
constexpr int LoadTimeoutMs = 60000;
constexpr int PlayTimeoutMs = 60000;

QWebEngineView* engineOf(BrowserView& view)
{
    return view.findChild<QWebEngineView*>();
}

// The value of a script in the page, once the engine has answered; invalid when it has not in
// time or the script failed.
QVariant evaluate(BrowserView& view, const QString& script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    engineOf(view)->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 20000))
        return {};
    return **result;
}

// What the page reports: phase, message, the channel's name as shown, the video's time.
QVariantMap playerState(BrowserView& view)
{
    return evaluate(view, QStringLiteral(
        "window.playerState ? { phase: playerState.phase, message: playerState.message,"
        " channel: document.getElementById('channel').textContent,"
        " markup: document.querySelectorAll('#overlay *').length,"
        " time: document.getElementById('video').currentTime,"
        " source: document.getElementById('video').currentSrc,"
        " kind: playerState.kind, note: playerState.note,"
        " fetched: performance.getEntriesByType('resource').map(e => e.name)"
        "     .filter(n => n.includes('/relay/')).length } : null")).toMap();
}

void saveScreenshot(BrowserView& view, const QString& name)
{
    const QString path = QDir::temp().filePath(name);
    QVERIFY2(view.grab().save(path), qPrintable(path));
    qInfo("screenshot: %s", qPrintable(path));
}

} // namespace

class TestStreamPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void playsALiveHlsStream();
    void playsEachKind_data();
    void playsEachKind();
    void aGatedStreamWithoutItsHeadersSaysSo();
    void aDroppedTsConnectionIsMadeAgain();
    void theNextChannelPlaysInThePageAsItIs();
    void anArchiveIsHeldAndSought();
    void aPreparedPlayerTakesTheFirstStream();
    void unplayableStreamsSayWhy_data();
    void unplayableStreamsSayWhy();
    void aRedirectToAFileIsRefusedOnce_data();
    void aRedirectToAFileIsRefusedOnce();
    void aServerThatStaysDownIsWarnedOfOnce();
    void refusedAddressesLoadNothing_data();
    void refusedAddressesLoadNothing();
    void theNameIsShownAsText();
    void thePageReachesNoLocalFiles();
    void setAddressStillLoadsPages();
    void otherPagesCannotUseTheRelay();

private:
    QString demoUrl(const char* path) const { return QString::fromStdString(service_.baseUrl()) + QLatin1String(path); }

    demo::DemoService service_;
    tvtest::LoopbackServer pages_;
};

void TestStreamPlayer::initTestCase()
{
    QVERIFY(service_.start(0));
    pages_.route("/page.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>page</title></head><body>节目</body></html>", "text/html; charset=utf-8");
    });
    pages_.route("/secret.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    // An MPEG-TS body of three segments that then ends, as a dropped connection does.
    pages_.route("/dropping", [](const httplib::Request&, httplib::Response& res) {
        QByteArray body;
        for (const char* name : {"seg000.ts", "seg001.ts", "seg002.ts"}) {
            QFile file(QStringLiteral(TV_DEMO_STREAM_DIR "/hunan/") + QLatin1String(name));
            if (file.open(QIODevice::ReadOnly))
                body += file.readAll();
        }
        res.set_chunked_content_provider("video/mp2t", [body](size_t offset, httplib::DataSink& sink) {
            if (offset < size_t(body.size()))
                return sink.write(body.constData() + offset, size_t(body.size()) - offset);
            sink.done();
            return true;
        });
    });
    pages_.route(R"(/to-file(\.\w+)?)", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    pages_.http().set_keep_alive_max_count(1);
    QVERIFY(pages_.port() > 0);
    pages_.start();
}

void TestStreamPlayer::playsALiveHlsStream()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    const QString address = demoUrl("iptv/live/cctv1.m3u8");
    view.playStream(address, QStringLiteral("CCTV-1 综合"));
    QCOMPARE(view.address(), address);

    // Playing, and the picture's clock moves on: two seconds of stream have gone by.
    QTRY_VERIFY2_WITH_TIMEOUT(playerState(view).value("time").toDouble() > 0,
                              qPrintable(QJsonDocument::fromVariant(playerState(view)).toJson()), PlayTimeoutMs);
    QVERIFY(!loaded.isEmpty() && loaded.first().first().toBool());
    QCOMPARE(playerState(view).value("channel").toString(), QStringLiteral("CCTV-1 综合"));
    const double started = playerState(view).value("time").toDouble();
    QVariantMap state;
    QTRY_VERIFY_WITH_TIMEOUT((state = playerState(view)).value("time").toDouble() > started + 2
                                 && state.value("phase").toString() == u"playing",
                             PlayTimeoutMs);
    QVERIFY(state.value("source").toString().startsWith(QLatin1String("blob:")));   // through hls.js
    saveScreenshot(view, QStringLiteral("player-playing.png"));
}

// A programme's archive (the demo's 30 s recording) held in place, moved in, played to its end:
// none of it is a stall to start again, and a live stream is never held.
void TestStreamPlayer::anArchiveIsHeldAndSought()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    const auto time = [&] { return evaluate(view, QStringLiteral("document.getElementById('video').currentTime")).toDouble(); };
    const auto paused = [&] { return evaluate(view, QStringLiteral("document.getElementById('video').paused")).toBool(); };
    view.playStream(demoUrl("iptv/live/cctv1.m3u8?playseek=20240501120000-20240501130000"), QStringLiteral("回看"), {},
                    platform::StreamUse::Archive);
    QTRY_VERIFY2_WITH_TIMEOUT(time() > 1, qPrintable(QJsonDocument::fromVariant(playerState(view)).toJson()),
                              PlayTimeoutMs);

    view.pauseStream(true);
    QTRY_VERIFY(paused());
    const double held = time();
    QTest::qWait(1500);
    QCOMPARE(time(), held);
    view.seekStream(10);
    QTRY_VERIFY(std::abs(time() - (held + 10)) < 0.5);
    QVERIFY(paused());                                   // held, it stays held
    view.seekStream(-600);
    QTRY_VERIFY(time() < 0.5);                           // not before the programme's start
    view.pauseStream(false);
    QTRY_VERIFY_WITH_TIMEOUT(time() > 1, PlayTimeoutMs);

    // To its end, and standing there longer than a live stall may: over, not started again.
    view.seekStream(600);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.getElementById('video').ended")).toBool(),
                             PlayTimeoutMs);
    QTest::qWait(11000);
    QVariantMap state = playerState(view);
    QCOMPARE(state.value("phase").toString(), QStringLiteral("playing"));
    QCOMPARE(evaluate(view, QStringLiteral("playerState.restarts")).toInt(), 0);

    // Live: the commands change nothing.
    view.playStream(demoUrl("iptv/live/hunan.m3u8"), QStringLiteral("湖南卫视"));
    QTRY_VERIFY_WITH_TIMEOUT(time() > 0 && playerState(view).value("phase").toString() == u"playing", PlayTimeoutMs);
    view.pauseStream(true);
    QTest::qWait(500);
    QVERIFY(!paused());
}

void TestStreamPlayer::playsEachKind_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<platform::StreamHeaders>("headers");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("screenshot");
    const platform::StreamHeaders none;
    QTest::newRow("endless MPEG-TS, no extension") << demoUrl("iptv/ts/hunan") << none << "mpegts" << ""
                                                    << "player-ts.png";
    QTest::newRow("HLS behind request headers")
        << demoUrl("iptv/gated/zhejiang.m3u8")
        << platform::StreamHeaders{QStringLiteral("ChengyuDemo/1.0"), QStringLiteral("http://demo.invalid/"), {}, {}}
        << "hls" << "" << "player-headers.png";
    QTest::newRow("DASH") << demoUrl("iptv/dash/manifest.mpd") << none << "dash" << "" << "player-dash.png";
    QTest::newRow("AC-3 sound: the picture plays, the page says so")
        << demoUrl("iptv/live/ac3.m3u8") << none << "hls" << "此频道的声音格式（AC-3）无法播放" << "player-ac3.png";
}

// Each kind plays: its picture's clock moves on, and the program hears that it plays.
void TestStreamPlayer::playsEachKind()
{
    QFETCH(QString, address);
    QFETCH(platform::StreamHeaders, headers);
    QFETCH(QString, kind);
    QFETCH(QString, note);
    QFETCH(QString, screenshot);
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy states(&view, &BrowserView::streamStateChanged);
    view.playStream(address, QStringLiteral("测试频道"), headers);
    QTRY_VERIFY2_WITH_TIMEOUT(playerState(view).value("time").toDouble() > 0,
                              qPrintable(QJsonDocument::fromVariant(playerState(view)).toJson()), PlayTimeoutMs);
    const double started = playerState(view).value("time").toDouble();
    QVariantMap state;
    QTRY_VERIFY2_WITH_TIMEOUT((state = playerState(view)).value("time").toDouble() > started + 1.5,
                              qPrintable(QJsonDocument::fromVariant(state).toJson()), PlayTimeoutMs);
    QCOMPARE(state.value("kind").toString(), kind);
    QCOMPARE(state.value("note").toString(), note);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty()
                                 && states.last().first().value<platform::StreamState>().phase == platform::StreamPhase::Playing,
                             LoadTimeoutMs);
    QCOMPARE(states.last().first().value<platform::StreamState>().note, note);
    saveScreenshot(view, screenshot);
}

void TestStreamPlayer::aGatedStreamWithoutItsHeadersSaysSo()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy states(&view, &BrowserView::streamStateChanged);
    view.playStream(demoUrl("iptv/gated/zhejiang.m3u8"), QStringLiteral("浙江卫视"));
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().value<platform::StreamState>().phase == platform::StreamPhase::Failed,
                             PlayTimeoutMs);
    QCOMPARE(states.last().first().value<platform::StreamState>().reason, QStringLiteral("HTTP 状态 403"));
    QCOMPARE(playerState(view).value("message").toString(), QStringLiteral("无法播放：HTTP 状态 403"));
}

void TestStreamPlayer::aDroppedTsConnectionIsMadeAgain()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    view.playStream(QStringLiteral("http://127.0.0.1:%1/dropping").arg(pages_.port()), QStringLiteral("断线频道"));
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("time").toDouble() > 0, PlayTimeoutMs);
    QSignalSpy states(&view, &BrowserView::streamStateChanged);
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("phase").toString() == u"retrying", PlayTimeoutMs);
    QVERIFY(playerState(view).value("message").toString().startsWith(QStringLiteral("直播中断")));
    // After the first wait of the back-off, it plays again. Each report is kept as it comes, so a
    // short stretch of playing between two drops (a slow machine) is seen too.
    const auto playsAgain = [&] {
        bool retried = false;
        for (const QList<QVariant>& report : states) {
            const platform::StreamPhase phase = report.first().value<platform::StreamState>().phase;
            retried = retried || phase == platform::StreamPhase::Retrying;
            if (retried && phase == platform::StreamPhase::Playing)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(playsAgain(), PlayTimeoutMs);
    QVERIFY(evaluate(view, "playerState.restarts").toInt() >= 1);
}

// The second channel reaches the loaded page: no new page, no history to walk back, and the
// first channel's reports no longer count.
void TestStreamPlayer::theNextChannelPlaysInThePageAsItIs()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.playStream(demoUrl("iptv/live/cctv1.m3u8"), QStringLiteral("CCTV-1 综合"));
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("time").toDouble() > 0, PlayTimeoutMs);
    const QVariant origin = evaluate(view, "performance.timeOrigin");
    QSignalSpy states(&view, &BrowserView::streamStateChanged);
    view.playStream(demoUrl("iptv/live/nosuch.m3u8"), QStringLiteral("没有的频道"));
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("phase").toString() == u"failed", PlayTimeoutMs);
    QCOMPARE(playerState(view).value("channel").toString(), QStringLiteral("没有的频道"));
    QCOMPARE(evaluate(view, "performance.timeOrigin"), origin);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), LoadTimeoutMs);
    for (const QList<QVariant>& report : states)
        QVERIFY(report.first().value<platform::StreamState>().phase != platform::StreamPhase::Playing);
    QVERIFY(!engineOf(view)->history()->canGoBack());
}

// The page loaded out of sight takes the first stream as it is; a page set meanwhile is shown.
void TestStreamPlayer::aPreparedPlayerTakesTheFirstStream()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.setAddress(QStringLiteral("http://127.0.0.1:%1/page.html").arg(pages_.port()));
    view.preparePlayer();
    // The player page waits out of sight in a view of its own, until it has loaded.
    QWebEngineView* prepared = nullptr;
    for (QWebEngineView* engine : view.findChildren<QWebEngineView*>())
        if (engine->isHidden())
            prepared = engine;
    QVERIFY(prepared);
    QSignalSpy preparedLoaded(prepared, &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QCOMPARE(engineOf(view)->title(), QStringLiteral("page"));
    // Ready once its scripts have run; the page shown is still the one set.
    QTRY_VERIFY_WITH_TIMEOUT(!preparedLoaded.isEmpty(), LoadTimeoutMs);
    QVERIFY(preparedLoaded.first().first().toBool());
    QCOMPARE(engineOf(view)->title(), QStringLiteral("page"));
    // The sound set before it is shown is the sound it plays with; later changes reach it in place.
    QSignalSpy sound(&view, &BrowserView::soundChanged);
    view.setVolume(0.3);
    view.setMuted(true);
    view.setVolume(std::nan(""));
    QCOMPARE(sound.count(), 2);
    view.playStream(demoUrl("iptv/live/cctv1.m3u8"), QStringLiteral("CCTV-1 综合"));
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("time").toDouble() > 0, PlayTimeoutMs);
    QVERIFY(engineOf(view)->url().query().contains(QLatin1String("idle=1")));
    QVERIFY(!engineOf(view)->history()->canGoBack());
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('video').volume")).toDouble(), 0.3);
    QVERIFY(engineOf(view)->page()->isAudioMuted());
    view.setVolume(2.0);
    QCOMPARE(view.volume(), 1.0);
    QTRY_COMPARE(evaluate(view, QStringLiteral("document.getElementById('video').volume")).toDouble(), 1.0);

    // Stopped: the requests end and the page goes quiet; it says so at once.
    QSignalSpy states(&view, &BrowserView::streamStateChanged);
    view.stopStream();
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<platform::StreamState>().phase, platform::StreamPhase::Stopped);
    QTRY_COMPARE(playerState(view).value("phase").toString(), QStringLiteral("idle"));
}

void TestStreamPlayer::unplayableStreamsSayWhy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("HLS playlist missing") << demoUrl("iptv/live/nosuch.m3u8") << "failed" << "HTTP 状态 404"
                                          << "player-unplayable.png";
    QTest::newRow("video file missing") << demoUrl("iptv/nosuch.mp4") << "failed" << "HTTP 状态 404" << "";
    QTest::newRow("a page, not a stream") << demoUrl("tv/qq.html") << "failed" << "不支持的格式" << "";
    // Nothing listening may be a server that is restarting: the player keeps trying.
    QTest::newRow("nothing listening")
        << QStringLiteral("http://127.0.0.1:%1/live.m3u8").arg(tvtest::closedPort()) << "retrying" << "网络错误" << "";
}

void TestStreamPlayer::unplayableStreamsSayWhy()
{
    QFETCH(QString, address);
    QFETCH(QString, phase);
    QFETCH(QString, reason);
    QFETCH(QString, screenshot);
    BrowserView view;
    view.resize(640, 360);
    view.show();
    view.playStream(address, QStringLiteral("测试频道"));
    QVariantMap state;
    QTRY_VERIFY_WITH_TIMEOUT((state = playerState(view)).value("phase").toString() == phase, PlayTimeoutMs);
    QVERIFY2(state.value("message").toString().contains(reason), qPrintable(state.value("message").toString()));
    QCOMPARE(state.value("channel").toString(), QStringLiteral("测试频道"));
    if (!screenshot.isEmpty())
        saveScreenshot(view, screenshot);
}

void TestStreamPlayer::aRedirectToAFileIsRefusedOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("HLS") << "/to-file.m3u8" << "player-redirect-refused.png";
    QTest::newRow("asked first (TS and the like)") << "/to-file" << "";
    QTest::newRow("a video file") << "/to-file.mp4" << "";
}

// The server sends the stream to a file on this computer: the relay will not follow, the page
// says why and asks no more (asking again would be refused again).
void TestStreamPlayer::aRedirectToAFileIsRefusedOnce()
{
    QFETCH(QString, path);
    QFETCH(QString, screenshot);
    BrowserView view;
    view.resize(640, 360);
    view.show();
    const std::string route = R"(/to-file(\.\w+)?)";
    const int before = pages_.requests(route);
    view.playStream(QStringLiteral("http://127.0.0.1:%1").arg(pages_.port()) + path, QStringLiteral("转走的频道"));
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("phase").toString() == u"refused", PlayTimeoutMs);
    const int asked = pages_.requests(route) - before;
    QCOMPARE(playerState(view).value("message").toString(),
             QStringLiteral("无法播放：服务器把频道转到了不是 http 或 https 的地址"));
    // Deliberately longer than the first wait before a retry, which must not come.
    QTest::qWait(3000);
    QCOMPARE(playerState(view).value("phase").toString(), QStringLiteral("refused"));
    QCOMPARE(evaluate(view, "playerState.restarts").toInt(), 0);
    QCOMPARE(pages_.requests(route) - before, asked);
    if (!screenshot.isEmpty())
        saveScreenshot(view, screenshot);
}

// A channel whose server is down is asked again and again (hls.js more than once each time): the log
// warns of it once, not at every attempt.
void TestStreamPlayer::aServerThatStaysDownIsWarnedOfOnce()
{
    BrowserView view;
    view.resize(640, 360);
    view.show();
    tvtest::WarningLog log("tv.player");
    view.playStream(QStringLiteral("http://127.0.0.1:%1/live.m3u8").arg(tvtest::closedPort()), QStringLiteral("停播频道"));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, "window.playerState ? playerState.restarts : 0").toInt() >= 2, PlayTimeoutMs);
    QVERIFY2(log.warnings().size() == 1, qPrintable(log.warnings().join(u'\n')));
    QVERIFY(log.warnings().first().startsWith(QStringLiteral("relay of")));
}

void TestStreamPlayer::refusedAddressesLoadNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("pageDirectly");   // the page itself is given the address, unchecked
    QTest::newRow("javascript") << "javascript:document.title='run'" << false;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("data") << "data:application/vnd.apple.mpegurl,#EXTM3U" << false;
    QTest::newRow("relative") << "live/cctv1.m3u8" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("page given javascript") << "javascript:document.title='run'" << true;
    QTest::newRow("page given file") << "file:///etc/hostname" << true;
    QTest::newRow("page given http without host") << "http:///etc/hostname" << true;
}

void TestStreamPlayer::refusedAddressesLoadNothing()
{
    QFETCH(QString, address);
    QFETCH(bool, pageDirectly);
    BrowserView view;
    view.resize(640, 360);
    view.show();
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    if (pageDirectly) {
        QUrl page = platform::streamPlayerPage({}, QStringLiteral("x"), 0);
        QUrlQuery query(page);
        query.addQueryItem(QStringLiteral("src"), QString::fromLatin1(QUrl::toPercentEncoding(address)));
        page.setQuery(query);
        view.setAddress(page.toString());
    } else {
        view.playStream(address, QStringLiteral("坏地址"));
        QVERIFY(!engineOf(view)->url().query().contains(QLatin1String("src=")));   // refused before the page
    }
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(playerState(view).value("phase").toString() == u"refused", LoadTimeoutMs);
    const QVariantMap state = playerState(view);
    QCOMPARE(state.value("message").toString(), QStringLiteral("无法播放：频道地址不是 http 或 https 地址"));
    QCOMPARE(state.value("source").toString(), QString());
    QCOMPARE(state.value("fetched").toInt(), 0);
    QVERIFY(engineOf(view)->title() != u"run");
}

void TestStreamPlayer::theNameIsShownAsText()
{
    BrowserView view;
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    const QString name = QStringLiteral("<img src=x onerror=\"document.title='run'\">&src=javascript:1+2#频道 %41");
    const QString address = QStringLiteral("http://127.0.0.1:%1/a+b.m3u8?x=1&y=%2F").arg(tvtest::closedPort());
    view.playStream(address, name);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    const QVariantMap state = playerState(view);
    QCOMPARE(state.value("channel").toString(), name);
    QCOMPARE(state.value("markup").toInt(), 2);   // the page's own two lines, nothing added
    QCOMPARE(evaluate(view, "new URLSearchParams(location.search).get('src')").toString(), address);
    QVERIFY(engineOf(view)->title() != u"run");
}

void TestStreamPlayer::thePageReachesNoLocalFiles()
{
    BrowserView view;
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.playStream(QStringLiteral("http://127.0.0.1:%1/x.m3u8").arg(tvtest::closedPort()), QStringLiteral("频道"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);

    // Script in the page, as a hostile stream could bring, tries to read a local file.
    evaluate(view, "window.readOutcome = ''; fetch('file:///etc/hostname')"
                   ".then(() => { readOutcome = 'read'; }, () => { readOutcome = 'refused'; })");
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view, "window.readOutcome").toString().isEmpty(), LoadTimeoutMs);
    QCOMPARE(evaluate(view, "window.readOutcome").toString(), QStringLiteral("refused"));

    // Nor leave for one (the engine refuses that itself) or for any other page (the view does).
    auto* page = qobject_cast<platform::GuardedPage*>(engineOf(view)->page());
    QVERIFY(page);
    QSignalSpy refused(page, &platform::GuardedPage::navigationRefused);
    const int pageRequests = pages_.requests("/page.html");
    evaluate(view, "location.href = 'file:///etc/hostname'");
    const QUrl elsewhere(QStringLiteral("http://127.0.0.1:%1/page.html").arg(pages_.port()));
    evaluate(view, "location.href = '" + elsewhere.toString() + "'");
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), LoadTimeoutMs);
    QCOMPARE(refused.last().first().toUrl(), elsewhere);
    QVERIFY(platform::isStreamPlayerPage(QUrl(evaluate(view, "location.href").toString())));
    QCOMPARE(pages_.requests("/page.html"), pageRequests);
}

void TestStreamPlayer::setAddressStillLoadsPages()
{
    BrowserView view;
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.playStream(demoUrl("iptv/live/nosuch.m3u8"), QStringLiteral("频道"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    loaded.clear();
    const QString address = QStringLiteral("http://127.0.0.1:%1/page.html").arg(pages_.port());
    view.setAddress(address);
    QCOMPARE(view.address(), address);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    QVERIFY(loaded.last().first().toBool());
    QCOMPARE(engineOf(view)->title(), QStringLiteral("page"));
}

void TestStreamPlayer::otherPagesCannotUseTheRelay()
{
    BrowserView view;
    QSignalSpy loaded(&view, &BrowserView::pageLoaded);
    view.setAddress(QStringLiteral("http://127.0.0.1:%1/page.html").arg(pages_.port()));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), LoadTimeoutMs);
    const QString secret = QStringLiteral("http://127.0.0.1:%1/secret.txt").arg(pages_.port());
    // The relay's address without its token, as a page on the same machine could guess it.
    const QString relay = QStringLiteral("http://127.0.0.1:%1/").arg(platform::StreamRelay::instance()->port());
    evaluate(view, "window.outcome = ''; const x = new XMLHttpRequest();"
                   "x.open('GET', '" + relay + "relay/1?url=' + encodeURIComponent('" + secret + "'));"
                   "x.onload = () => { outcome = 'read'; }; x.onerror = () => { outcome = 'refused'; }; x.send();");
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view, "window.outcome").toString().isEmpty(), LoadTimeoutMs);
    QCOMPARE(evaluate(view, "window.outcome").toString(), QStringLiteral("refused"));
    QCOMPARE(pages_.requests("/secret.txt"), 0);
}

TV_WEB_TEST_MAIN(TestStreamPlayer)

#include "test_stream_player.moc"
