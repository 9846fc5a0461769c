// The status line's one owner: which words win when a load, a playing channel, a guide's
// progress and a notice all have something to say; and the words a load ends with.
#include "channels/ServiceTexts.h"
#include "channels/playback/StatusLine.h"

#include <QSignalSpy>
#include <QtTest>

using channels::StatusLine;
namespace texts = channels::texts;

// Feeds a StatusLine short scripts of events and checks the words it ends up showing, then checks
// the sentences made for a failed fetch. Each table slot fills rows for the slot of the same name
// without _data, which runs once per row on a StatusLine of its own, so no state passes between
// rows. The final words are checked twice, as text() and as the last text the changed signal
// carried, so a line that changes without telling its label fails.
class TestStatusLine : public QObject {
    Q_OBJECT

private slots:
    // Each step is "what:words"; the line after the last step.
    void whatWins_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a load ends") << QStringList{"start:加载", "end:完毕"} << "完毕";
        // The play began after the load did, so the load's end may not take the line back. The
        // rows below turn on this order of start and play.
        QTest::newRow("a channel resumed during the load keeps the line")
            << QStringList{"start:加载", "progress:旧列表", "play:播放甲", "end:完毕"} << "播放甲";
        QTest::newRow("the resumed channel's failure shows once known")
            << QStringList{"start:加载", "play:播放甲", "end:完毕", "changed:甲失败"} << "甲失败";
        QTest::newRow("the resumed channel fails before the load ends")
            << QStringList{"start:加载", "play:播放甲", "changed:甲失败", "end:完毕"} << "甲失败";
        // Here the load starts after the play, so it outranks the channel: 甲重连 arrives while the
        // load runs and stays hidden behind 加载.
        QTest::newRow("a load asked for after the play has the line while it runs")
            << QStringList{"play:播放甲", "start:加载", "changed:甲重连"} << "加载";
        QTest::newRow("and gives it to the channel once it has ended")
            << QStringList{"play:播放甲", "start:加载", "end:完毕", "changed:甲失败"} << "甲失败";
        // The first end is hidden because a play came during that load. The second start is later
        // than the play, so the second end shows 完毕二.
        QTest::newRow("the next load's end is said again")
            << QStringList{"start:加载", "play:播放甲", "end:完毕", "start:加载", "end:完毕二"} << "完毕二";
        QTest::newRow("guide progress over the load's words")
            << QStringList{"start:加载", "end:完毕", "guide:30%"} << "30%";
        QTest::newRow("the load's words come back after the guide")
            << QStringList{"start:加载", "end:完毕", "guide:30%", "guideEnd:"} << "完毕";
        QTest::newRow("the guide never covers a channel")
            << QStringList{"start:加载", "end:完毕", "play:播放甲", "guide:30%", "guideEnd:"} << "播放甲";
        QTest::newRow("the guide never covers a notice")
            << QStringList{"end:完毕", "notice:已加入收藏", "guide:30%", "guideEnd:"} << "已加入收藏";
        QTest::newRow("a channel's news covers a notice")
            << QStringList{"play:播放甲", "notice:已加入收藏", "changed:甲失败"} << "甲失败";
        // The load ends underneath the guide, so what returns after guideEnd is 完毕, not the 旧列表
        // that stood there when the guide began.
        QTest::newRow("a load that ends while the guide reads")
            << QStringList{"start:加载", "progress:旧列表", "guide:30%", "end:完毕", "guide:60%", "guideEnd:"} << "完毕";
    }
    void whatWins()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        StatusLine line;
        QString label;
        connect(&line, &StatusLine::changed, this, [&label](const QString& text) { label = text; });
        for (const QString& step : steps) {
            // Only the first colon splits a step, so the words may hold colons themselves;
            // "guideEnd:" gives empty words.
            const QString what = step.section(u':', 0, 0), words = step.section(u':', 1);
            if (what == u"start") line.loadStarted(words);
            else if (what == u"progress") line.loadProgress(words);
            else if (what == u"end") line.loadFinished(words);
            else if (what == u"play") line.playStarted(words);
            else if (what == u"changed") line.playChanged(words);
            else if (what == u"guide") line.guideProgress(words);
            else if (what == u"guideEnd") line.guideEnded();
            else if (what == u"notice") line.notice(words);
            else QFAIL(qPrintable(step));
        }
        QCOMPARE(line.text(), shown);
        QCOMPARE(label, shown);
    }

    // A list over the cap says how large it is and what the cap is, in MB.
    void failureWords_data()
    {
        using platform::FetchFailure;
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("words");
        // A qint64, so that 300 * mb is one too: a row's value must have exactly its column's
        // type.
        constexpr qint64 mb = 1024 * 1024;
        const int tooLarge = int(FetchFailure::TooLarge);
        QTest::newRow("over the cap, size known") << tooLarge << true << 300 * mb << 128 * mb
                                                  << "播放列表太大（300 MB），超过了 128 MB 的上限！";
        // 5 * mb / 2 runs left to right and gives 2621440 bytes, 2.5 MB; 5 / 2 on its own would be
        // cut to 2.
        QTest::newRow("small sizes keep a decimal") << tooLarge << true << 5 * mb / 2 << 2 * mb
                                                    << "播放列表太大（2.5 MB），超过了 2 MB 的上限！";
        QTest::newRow("size not known") << tooLarge << true << qint64(-1) << 128 * mb
                                        << "播放列表超过了 128 MB 的上限！";
        // The same failure as in the next row; only the playlist flag differs, and it picks the
        // wording.
        QTest::newRow("service list timed out") << int(FetchFailure::TimedOut) << false << qint64(-1) << qint64(0)
                                                << texts::retryTitle;
        QTest::newRow("playlist timed out") << int(FetchFailure::TimedOut) << true << qint64(-1) << qint64(0)
                                            << "播放列表读取超时！";
    }
    void failureWords()
    {
        QFETCH(int, failure);
        QFETCH(bool, playlist);
        QFETCH(qint64, size);
        QFETCH(qint64, cap);
        QFETCH(QString, words);
        // The enum travels through the table as an int and is turned back here.
        QCOMPARE(texts::failureSentence(platform::FetchFailure(failure), playlist, 0, size, cap), words);
    }
};

QTEST_GUILESS_MAIN(TestStatusLine)
#include "test_status_line.moc"
