// Watching back (回看) as pure logic: which programmes of a guide play back and with which
// address, where a programme without a stop ends, the words the person reads, and what the
// playback controller says while a programme plays back and is held.
#include "channels/playback/CatchupProgramme.h"
#include "channels/playback/PlaybackController.h"

#include <QDateTime>
#include <QTest>

using namespace channels;
using platform::StreamPhase;
using platform::StreamState;

// Fixed programmes, a fixed noon as "now" and an explicit time zone go into the catch-up
// functions, so the results depend on neither the machine's clock nor its zone. A table of rows
// drives the address and refusal check; the other tests call the functions directly. The last two
// drive a playback controller through starts, stream changes and holds, and read the outcome from
// the status line it was given.
Q_DECLARE_METATYPE(channels::CatchupRefusal)
Q_DECLARE_METATYPE(channels::CatchupChannel)

namespace {

// Stands before noon, which is built from it: globals in one file are initialised in the order
// they are declared.
const QTimeZone utc = QTimeZone::utc();
// A fixed offset of eight hours, so no time zone database is consulted.
const QTimeZone beijing(8 * 3600);
// 2027-01-04 12:00:00 UTC.
const qint64 noon = QDateTime(QDate(2027, 1, 4), QTime(12, 0), utc).toSecsSinceEpoch();
constexpr qint64 hour = 3600;

// Appends its template to the live address and keeps three days. A programme from 09:00 to 10:00
// on 4 January yields playseek=20270104090000-20270104100000.
const CatchupChannel archived{QStringLiteral("http://iptv.example/live/cctv1.m3u8"),
                              {QStringLiteral("append"), QStringLiteral("?playseek={utc:YmdHMS}-{utcend:YmdHMS}"), 3}};

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a slot with its table by the
// _data suffix, so the two names must change together.
class TestCatchupPlay : public QObject {
    Q_OBJECT
private slots:
    void whichProgrammesPlayBack_data();
    void whichProgrammesPlayBack();
    void whereAProgrammeEnds();
    void theWords();
    void theStatusLineWhileWatchingBack();
    void onlyACatchupIsHeld();
};

void TestCatchupPlay::whichProgrammesPlayBack_data()
{
    // Names and types here must match the QFETCH lines of the test, and each row streams its
    // values in this column order.
    QTest::addColumn<CatchupChannel>("channel");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("address");
    QTest::addColumn<CatchupRefusal>("refusal");
    const auto none = CatchupRefusal::None;
    QTest::newRow("ended this morning") << archived << noon - 3 * hour << noon - 2 * hour
        << QStringLiteral("http://iptv.example/live/cctv1.m3u8?playseek=20270104090000-20270104100000") << none;
    // An end equal to now counts as over; the next row ends one second later and is refused.
    QTest::newRow("ended just now") << archived << noon - hour << noon
        << QStringLiteral("http://iptv.example/live/cctv1.m3u8?playseek=20270104110000-20270104120000") << none;
    QTest::newRow("on air: not yet shown whole") << archived << noon - hour << noon + 1 << QString()
                                                << CatchupRefusal::NotYetShown;
    QTest::newRow("still to come") << archived << noon + hour << noon + 2 * hour << QString()
                                   << CatchupRefusal::NotYetShown;
    // Age is measured from the start, and the limit is inclusive: 72 hours before noon on 4
    // January is noon on 1 January. One second earlier is too old, even though that programme ends
    // well inside the three days.
    QTest::newRow("within the archive's three days") << archived << noon - 72 * hour << noon - 71 * hour
        << QStringLiteral("http://iptv.example/live/cctv1.m3u8?playseek=20270101120000-20270101130000") << none;
    QTest::newRow("older than its three days") << archived << noon - 72 * hour - 1 << noon - 71 * hour << QString()
                                               << CatchupRefusal::TooOld;
    // Both times are past and inside the archive, so only their order can cause the refusal.
    QTest::newRow("an end before its start") << archived << noon - hour << noon - 2 * hour << QString()
                                             << CatchupRefusal::BadTimes;
    const CatchupChannel plain{archived.liveAddress, {}};
    QTest::newRow("a channel without catch-up") << plain << noon - 3 * hour << noon - 2 * hour << QString()
                                                << CatchupRefusal::NoCatchup;
    // The live address is an http one, yet the refusal is NotWeb: what counts here is the address
    // the template gives.
    const CatchupChannel file{QStringLiteral("http://iptv.example/live/cctv1.m3u8"),
                              {QStringLiteral("default"), QStringLiteral("file:///etc/passwd?{utc}"), 0}};
    QTest::newRow("an address that is not on the web") << file << noon - 3 * hour << noon - 2 * hour << QString()
                                                       << CatchupRefusal::NotWeb;
}

void TestCatchupPlay::whichProgrammesPlayBack()
{
    QFETCH(CatchupChannel, channel);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QString, address);
    QFETCH(CatchupRefusal, refusal);
    const CatchupAddress made = catchupAddressOf(channel, {start, end, QStringLiteral("新闻")}, noon, utc);
    QCOMPARE(made.refusal, refusal);
    QCOMPARE(made.address, address);
    // Runs for accepted rows too, so the sentence must not be empty even for None.
    QVERIFY(!catchupRefused(QStringLiteral("新闻"), refusal).isEmpty());
}

void TestCatchupPlay::whereAProgrammeEnds()
{
    const std::vector<Programme> byStart = {
        {100, 150, QStringLiteral("有结束时间")},
        {200, std::nullopt, QStringLiteral("同时开始的两个")},
        {200, std::nullopt, QStringLiteral("同时开始的两个")},
        {300, std::nullopt, QStringLiteral("下一个")},
        {400, std::nullopt, QStringLiteral("最后一个")},
    };
    // A programme's own stop wins: 150, not the next start at 200.
    QCOMPARE(programmeEnd(byStart, 0), std::optional<qint64>(150));
    QCOMPARE(programmeEnd(byStart, 1), std::optional<qint64>(300));   // not the twin's start
    QCOMPARE(programmeEnd(byStart, 2), std::optional<qint64>(300));
    QCOMPARE(programmeEnd(byStart, 3), std::optional<qint64>(400));
    QCOMPARE(programmeEnd(byStart, 4), std::nullopt);
    // An index one past the last programme gives no end instead of reading out of range.
    QCOMPARE(programmeEnd(byStart, 5), std::nullopt);
}

void TestCatchupPlay::theWords()
{
    const CatchupProgramme news{noon, noon + hour, QStringLiteral("新闻联播")};
    QCOMPARE(catchupWords(news, utc), QStringLiteral("回看：新闻联播 12:00–13:00"));
    QCOMPARE(catchupWords(news, beijing), QStringLiteral("回看：新闻联播 20:00–21:00"));
    QCOMPARE(catchupRefused(QStringLiteral("新闻联播"), CatchupRefusal::TooOld),
             QStringLiteral("无法回看：新闻联播（节目已超出可以回看的天数）"));
    // Every refusal has words of its own.
    QSet<QString> words;
    for (CatchupRefusal r : {CatchupRefusal::NoCatchup, CatchupRefusal::UnknownType, CatchupRefusal::EmptyTemplate,
                             CatchupRefusal::NotYetShown, CatchupRefusal::TooOld, CatchupRefusal::BadTimes,
                             CatchupRefusal::NotFlussonic, CatchupRefusal::NotXtream, CatchupRefusal::NotWeb})
        words.insert(catchupRefusalWords(r));
    // Two refusals sharing their words would collapse in the set and make it smaller. One empty
    // text would still count as distinct, hence the separate check below.
    QCOMPARE(words.size(), 9);
    QVERIFY(!words.contains(QString()));
    QCOMPARE(catchupRefusalWords(CatchupRefusal::None), QString());
}

void TestCatchupPlay::theStatusLineWhileWatchingBack()
{
    StatusLine status;
    PlaybackController playback(status);
    const CatchupProgramme news{noon, noon + hour, QStringLiteral("新闻联播")};
    playback.startedCatchup(7, QStringLiteral("CCTV-1"), news, utc);
    QCOMPARE(status.text(), QStringLiteral("回看：新闻联播 12:00–13:00"));
    // The test returns here if nothing plays, so the dereferences below are reached only with a
    // current item.
    QVERIFY(playback.playing() && playback.playing()->catchup == news);
    QCOMPARE(playback.playing()->handle, 7);
    QCOMPARE(playback.playing()->lineCount, size_t(1));

    playback.streamChanged({StreamPhase::Playing, {}, {}});
    QCOMPARE(status.text(), QStringLiteral("回看：新闻联播 12:00–13:00"));
    QVERIFY(playback.setPaused(true));
    QCOMPARE(status.text(), QStringLiteral("回看：新闻联播 12:00–13:00（已暂停）"));
    // setPaused reports whether the hold was changed, so holding twice gives false the second
    // time.
    QVERIFY(!playback.setPaused(true));
    QVERIFY(playback.setPaused(false));
    QCOMPARE(status.text(), QStringLiteral("回看：新闻联播 12:00–13:00"));
    // The failure replaces the watching-back text, keeping the programme and its times and adding
    // the stream's detail in brackets.
    playback.streamChanged({StreamPhase::Failed, QStringLiteral("HTTP 状态 404"), {}});
    QCOMPARE(status.text(), QStringLiteral("播放失败：回看 新闻联播 12:00–13:00（HTTP 状态 404）"));

    // The channel live again: no programme, no hold.
    playback.started(7, QStringLiteral("CCTV-1"));
    QVERIFY(!playback.playing()->catchup);
    QCOMPARE(status.text(), QStringLiteral("正在播放：CCTV-1"));
}

void TestCatchupPlay::onlyACatchupIsHeld()
{
    StatusLine status;
    PlaybackController playback(status);
    QVERIFY(!playback.setPaused(true));   // nothing plays
    playback.started(3, QStringLiteral("湖南卫视"));
    // The stream is brought to Playing first, so the refusal below comes from the channel being
    // live and not from a stream still starting.
    playback.streamChanged({StreamPhase::Playing, {}, {}});
    QVERIFY(!playback.setPaused(true));   // live has no place to keep
    QVERIFY(!playback.playing()->paused);
    QCOMPARE(status.text(), QStringLiteral("正在播放：湖南卫视"));
}

// Runs the tests on a QCoreApplication, which is enough as nothing here creates a widget.
QTEST_GUILESS_MAIN(TestCatchupPlay)
#include "test_catchup_play.moc"
