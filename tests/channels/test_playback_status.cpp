// The status line follows what becomes of a played playlist channel, with the real player page
// playing the demo service's streams: "正在播放：" at the double click, the failure and its reason
// once the player knows, the sound's note beside a picture that plays; a channel left behind says
// nothing more, and a list load's text is left alone. The channel's headers reach its server.
#include "support/ChannelRig.h"
#include "support/WebEngineMain.h"

#include "DemoService.h"
#include "channels/ChannelService.h"
#include "channels/ServiceTexts.h"
#include "channels/playback/StatusLine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <QtTest>

using namespace std::chrono_literals;
namespace texts = channels::texts;

namespace {

constexpr int playTimeoutMs = 60000;

struct PlayRig : tvtest::ChannelRig {
    explicit PlayRig(const QString& source) : ChannelRig(QStringLiteral("http://127.0.0.1:9/"), {.stall = 3000ms, .browsers = true})
    {
        app.playlistSource = source;
        player->resize(320, 180);
        window.show();
    }
    bool loadList() { return load([this] { service->startListLoad(); }, 30000); }
    void play(const QString& name)
    {
        service->playChannel(app.channelList.findItemByName(name), 0, 0);
    }
};

} // namespace

class TestPlaybackStatus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theLineFollowsThePlayer_data();
    void theLineFollowsThePlayer();
    void aChannelLeftBehindSaysNothingMore();

private:
    demo::DemoService service_;
    QTemporaryDir dir_;
    QString playlist_;
};

void TestPlaybackStatus::initTestCase()
{
    QVERIFY(service_.start(0));
    const QString base = QString::fromStdString(service_.baseUrl());
    playlist_ = dir_.filePath(QStringLiteral("list.m3u"));
    QFile file(playlist_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("#EXTM3U\n"
                "#EXTINF:-1,好频道\n" + base + "iptv/live/cctv1.m3u8\n"
                "#EXTINF:-1,没有的频道\n" + base + "iptv/live/nosuch.m3u8\n"
                "#EXTINF:-1,声音不行\n" + base + "iptv/live/ac3.m3u8\n"
                "#EXTINF:-1,要请求头\n" + base + "iptv/gated/zhejiang.m3u8"
                "|User-Agent=ChengyuDemo%2F1.0&Referer=http%3A%2F%2Fdemo.invalid%2F\n"
                "#EXTINF:-1,缺请求头\n" + base + "iptv/gated/zhejiang.m3u8\n").toUtf8());
}

void TestPlaybackStatus::theLineFollowsThePlayer_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("status");
    QTest::newRow("plays") << "好频道" << texts::playingPrefix + "好频道";
    QTest::newRow("missing") << "没有的频道" << texts::playFailed("没有的频道", "HTTP 状态 404");
    QTest::newRow("AC-3 sound") << "声音不行" << texts::playingWithNote("声音不行", "此频道的声音格式（AC-3）无法播放");
    QTest::newRow("headers from the address suffix") << "要请求头" << texts::playingPrefix + "要请求头";
    QTest::newRow("without them") << "缺请求头" << texts::playFailed("缺请求头", "HTTP 状态 403");
}

void TestPlaybackStatus::theLineFollowsThePlayer()
{
    QFETCH(QString, channel);
    QFETCH(QString, status);
    PlayRig rig(playlist_);
    QVERIFY(rig.loadList());
    QSignalSpy states(rig.player, &platform::BrowserView::streamStateChanged);
    rig.play(channel);
    QCOMPARE(rig.status->text(), texts::playingPrefix + channel);
    QTRY_COMPARE_WITH_TIMEOUT(rig.status->text(), status, playTimeoutMs);
    if (status.startsWith(texts::playingPrefix)) {
        // Not merely said: the picture moves.
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().value<platform::StreamState>().phase == platform::StreamPhase::Playing,
                                 playTimeoutMs);
    }
}

void TestPlaybackStatus::aChannelLeftBehindSaysNothingMore()
{
    PlayRig rig(playlist_);
    QVERIFY(rig.loadList());
    rig.play(QStringLiteral("没有的频道"));
    rig.play(QStringLiteral("好频道"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.status->text() == texts::playingPrefix + "好频道", playTimeoutMs);
    // Deliberately: the channel left behind would have failed (404) well within this time; the
    // line must not say so.
    QTest::qWait(3000);
    QCOMPARE(rig.status->text(), texts::playingPrefix + "好频道");

    // A list load takes the line; the player's news of the channel (nothing listens there: it
    // tries again) does not take it back while the load runs.
    rig.service->statusLine().loadStarted(texts::loadingList);
    QSignalSpy states(rig.player, &platform::BrowserView::streamStateChanged);
    rig.player->playStream(QStringLiteral("http://127.0.0.1:9/x.m3u8"), QStringLiteral("别的"));
    const auto triesAgain = [&] {
        return std::any_of(states.cbegin(), states.cend(), [](const QList<QVariant>& report) {
            return report.first().value<platform::StreamState>().phase == platform::StreamPhase::Retrying;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(triesAgain(), playTimeoutMs);
    QCOMPARE(rig.status->text(), texts::loadingList);
}

TV_WEB_TEST_MAIN(TestPlaybackStatus)

#include "test_playback_status.moc"
