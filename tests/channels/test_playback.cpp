// The playback controller: what the status line says as the player reports on the channel sent
// to it, in order, including a list load that holds the line meanwhile.
#include "channels/ServiceTexts.h"
#include "channels/playback/PlaybackController.h"

#include <QSignalSpy>
#include <QTest>

using namespace channels;
using platform::StreamPhase;
using platform::StreamState;

// Makes the list usable as a column of the data table. The macro has to stand outside any
// namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(QList<platform::StreamState>)

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void theLineFollowsTheStream_data();
    void theLineFollowsTheStream();
    void aLoadHoldsTheLine();
    void aFailedLineHandsOver();
    void aSilentLineTimesOut();
    void linesChosenByHand();
};

// Each row gives the reports sent after the start, and the line and phase that must remain after
// the last of them. The phase is carried as an int, so the enum needs no registration of its own.
void TestPlayback::theLineFollowsTheStream_data()
{
    QTest::addColumn<QList<StreamState>>("reports");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("phase");
    // Must be the same name that the test passes to started, because the expected lines are built
    // from it.
    const QString name = QStringLiteral("好频道");
    // No report at all: started alone sets both the line and the Connecting phase.
    QTest::newRow("sent: playing from the double click") << QList<StreamState>{} << texts::playingPrefix + name
                                                        << int(StreamPhase::Connecting);
    QTest::newRow("connecting and buffering change nothing")
        << QList<StreamState>{{StreamPhase::Connecting, {}, {}}, {StreamPhase::Buffering, {}, {}}}
        << texts::playingPrefix + name << int(StreamPhase::Buffering);
    // The third field of a report is a note on what is missing, shown beside the name; the second
    // is the reason for a failure.
    QTest::newRow("playing, with what plays without the rest")
        << QList<StreamState>{{StreamPhase::Playing, {}, QStringLiteral("无声音")}}
        << texts::playingWithNote(name, QStringLiteral("无声音")) << int(StreamPhase::Playing);
    QTest::newRow("failed says why")
        << QList<StreamState>{{StreamPhase::Playing, {}, {}}, {StreamPhase::Failed, QStringLiteral("HTTP 状态 404"), {}}}
        << texts::playFailed(name, QStringLiteral("HTTP 状态 404")) << int(StreamPhase::Failed);
    // The line reads as for a failure, but the phase stays Refused and is not turned into Failed.
    QTest::newRow("refused is a failure")
        << QList<StreamState>{{StreamPhase::Refused, QStringLiteral("不是 http 地址"), {}}}
        << texts::playFailed(name, QStringLiteral("不是 http 地址")) << int(StreamPhase::Refused);
    // With a single line there is nowhere else to go, so a retry is waited out, and its reason is
    // gone from the line once the channel plays.
    QTest::newRow("retrying, then playing again")
        << QList<StreamState>{{StreamPhase::Retrying, QStringLiteral("卡住了"), {}}, {StreamPhase::Playing, {}, {}}}
        << texts::playingPrefix + name << int(StreamPhase::Playing);
    QTest::newRow("stopped") << QList<StreamState>{{StreamPhase::Playing, {}, {}}, {StreamPhase::Stopped, {}, {}}}
                             << texts::playStopped(name) << int(StreamPhase::Stopped);
}

void TestPlayback::theLineFollowsTheStream()
{
    QFETCH(QList<StreamState>, reports);
    QFETCH(QString, line);
    QFETCH(int, phase);
    StatusLine status;
    PlaybackController playback(status);
    QSignalSpy changed(&playback, &PlaybackController::changed);
    playback.started(7, QStringLiteral("好频道"));
    for (const StreamState& report : reports)
        playback.streamChanged(report);
    QCOMPARE(status.text(), line);
    QCOMPARE(int(playback.playing()->phase), phase);
    QCOMPARE(playback.playing()->handle, 7);
    // One signal for the start and one for each report, even where the text stays the same: the
    // row with connecting and buffering expects three.
    QCOMPARE(changed.count(), 1 + reports.size());
}

void TestPlayback::aLoadHoldsTheLine()
{
    StatusLine status;
    PlaybackController playback(status);
    playback.started(1, QStringLiteral("甲"));
    status.loadStarted(texts::loadingList);
    // The failure arrives while the load holds the line, so it must not show through.
    playback.streamChanged({StreamPhase::Failed, QStringLiteral("HTTP 状态 500"), {}});
    QCOMPARE(status.text(), texts::loadingList);
    // A channel started during the load is newer news than the list: the load's end leaves it.
    playback.started(2, QStringLiteral("乙"));
    // This text must not appear, since the second channel started after the load did.
    status.loadFinished(QStringLiteral("节目列表加载完毕，请点播！"));
    QCOMPARE(status.text(), texts::playingPrefix + QStringLiteral("乙"));
}

void TestPlayback::aFailedLineHandsOver()
{
    StatusLine status;
    PlaybackController playback(status);
    QSignalSpy wanted(&playback, &PlaybackController::lineWanted);
    QSignalSpy gaveUp(&playback, &PlaybackController::allLinesFailed);
    QSignalSpy learnt(&playback, &PlaybackController::linesLearnt);
    // Line 2 worked last time: it goes first, and the others follow in the list's order.
    QCOMPARE(playback.started(3, QStringLiteral("多线"), 3, {size_t(2), {}}), size_t(2));
    playback.streamChanged({StreamPhase::Failed, QStringLiteral("HTTP 状态 404"), {}});
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(wanted.last().at(0).value<size_t>(), size_t(0));
    QCOMPARE(status.text(), texts::tryingLine(1, 3));
    // The controller counts the new line as the current one at once, before the player has
    // reported on it.
    QCOMPARE(playback.playing()->line, size_t(0));
    // Line 0 cannot be reached: the page would try again, the channel goes on instead.
    playback.streamChanged({StreamPhase::Retrying, QStringLiteral("网络错误"), {}});
    QCOMPARE(wanted.last().at(0).value<size_t>(), size_t(1));
    QCOMPARE(status.text(), texts::tryingLine(2, 3));
    playback.streamChanged({StreamPhase::Playing, {}, {}});
    QCOMPARE(status.text(), texts::playingPrefix + QStringLiteral("多线"));
    QCOMPARE(learnt.last().at(1).value<LineMemory>().worked, std::optional<size_t>(1));
    playback.streamChanged({StreamPhase::Failed, QStringLiteral("HTTP 状态 500"), {}});
    QCOMPARE(gaveUp.count(), 1);
    QCOMPARE(status.text(), texts::allLinesFailed(QStringLiteral("多线"), 3));
    // The player's own word on stopping adds nothing to that.
    playback.streamChanged({StreamPhase::Stopped, {}, {}});
    QCOMPARE(status.text(), texts::allLinesFailed(QStringLiteral("多线"), 3));
    const LineMemory memory = learnt.last().at(1).value<LineMemory>();
    // The line that had worked is forgotten once it fails too.
    QCOMPARE(memory.worked, std::nullopt);
    // In the order in which they failed, not in the list's order.
    QCOMPARE(memory.failed, (std::vector<size_t>{2, 0, 1}));
    QCOMPARE(wanted.count(), 2);
}

void TestPlayback::aSilentLineTimesOut()
{
    StatusLine status;
    PlaybackController playback(status);
    // Short limits, set before the channel starts, keep the test quick.
    playback.setLineRules({std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
    QSignalSpy wanted(&playback, &PlaybackController::lineWanted);
    playback.started(4, QStringLiteral("无声"), 2);
    playback.streamChanged({StreamPhase::Connecting, {}, {}});
    QVERIFY(wanted.wait(5000));
    QCOMPARE(wanted.last().at(0).value<size_t>(), size_t(1));
    // Made after the first change of line but still in time: the next timeout needs a running
    // event loop, and that runs again only in the wait below.
    QSignalSpy gaveUp(&playback, &PlaybackController::allLinesFailed);
    QVERIFY(gaveUp.wait(5000));
}

void TestPlayback::linesChosenByHand()
{
    StatusLine status;
    PlaybackController playback(status);
    QSignalSpy wanted(&playback, &PlaybackController::lineWanted);
    playback.started(5, QStringLiteral("单线"));
    QVERIFY(!playback.stepLine(1));   // one line: nothing to choose
    playback.started(6, QStringLiteral("三线"), 3);
    QVERIFY(playback.stepLine(-1));   // round the end
    QCOMPARE(wanted.last().at(0).value<size_t>(), size_t(2));
    QVERIFY(!playback.chooseLine(2));  // it plays already
    // Three lines are numbered 0 to 2, so 3 is out of range and is refused.
    QVERIFY(!playback.chooseLine(3));
    QVERIFY(playback.chooseLine(0));
    QCOMPARE(playback.playing()->line, size_t(0));
    // The step and the one accepted choice; the refused calls ask the player for nothing.
    QCOMPARE(wanted.count(), 2);
}

// No window is needed, but the application object is: the timeouts above depend on its event loop.
QTEST_GUILESS_MAIN(TestPlayback)
#include "test_playback.moc"
