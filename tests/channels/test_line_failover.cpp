// A channel's lines: the order they are tried in, and when the one playing is given up, as the
// player's reports and the clock arrive.
#include "channels/playback/LineFailover.h"

#include <QTest>

using namespace channels;
using platform::StreamPhase;
using namespace std::chrono_literals;

namespace {

// One thing that happens: a report from the player, or (tick) only time passing.
struct Step {
    // Milliseconds counted from the moment the failover is started, not from the step before.
    int atMs;
    std::optional<StreamPhase> phase;   // nullopt: a tick
};
constexpr std::optional<StreamPhase> tick = std::nullopt;

using Lines = std::vector<size_t>;

} // namespace

// QTest passes table columns through QVariant, so both types must be known to the meta-type
// system. The macro has to stand at global scope, which is why it comes after the unnamed
// namespace.
Q_DECLARE_METATYPE(std::vector<Step>)
Q_DECLARE_METATYPE(Lines)

class TestLineFailover : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void givingUp_data();
    void givingUp();
    void memoryFollowsWhatPlayed();
    void whatWasKnownStands();
    void aChosenLineComesFirst();
};

void TestLineFailover::order_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<std::optional<size_t>>("worked");
    QTest::addColumn<Lines>("failed");
    QTest::addColumn<Lines>("order");
    QTest::newRow("nothing known: as listed") << 3 << std::optional<size_t>{} << Lines{} << Lines{0, 1, 2};
    QTest::newRow("the one that worked first") << 3 << std::optional<size_t>{2} << Lines{} << Lines{2, 0, 1};
    // The failed lines come last in list order, not in the order they were remembered: {2, 0} ends
    // up as 0, 2 behind the untried 1 and 3.
    QTest::newRow("failed ones last") << 4 << std::optional<size_t>{} << Lines{2, 0} << Lines{1, 3, 0, 2};
    QTest::newRow("worked first, failed last") << 3 << std::optional<size_t>{1} << Lines{0} << Lines{1, 2, 0};
    // Remembered indexes can outlive a shorter list. With two lines, 5 and 7 are out of range and
    // must not appear in the order.
    QTest::newRow("a line the list no longer has") << 2 << std::optional<size_t>{5} << Lines{7} << Lines{0, 1};
    // A line that is both the worked one and a failed one is still listed once.
    QTest::newRow("one line") << 1 << std::optional<size_t>{0} << Lines{0} << Lines{0};
}

void TestLineFailover::order()
{
    QFETCH(int, count);
    QFETCH(std::optional<size_t>, worked);
    QFETCH(Lines, failed);
    QFETCH(Lines, order);
    QCOMPARE(lineOrder(size_t(count), {worked, failed}), order);
}

void TestLineFailover::givingUp_data()
{
    QTest::addColumn<std::vector<Step>>("steps");
    QTest::addColumn<Lines>("tried");      // the lines played, in order
    QTest::addColumn<bool>("allFailed");

    QTest::newRow("refused: the next at once") << std::vector<Step>{{100, StreamPhase::Refused}} << Lines{0, 1} << false;
    QTest::newRow("an error before any picture") << std::vector<Step>{{100, StreamPhase::Retrying}} << Lines{0, 1} << false;
    // 7999 is the last millisecond of the 8 s start time, so reports of connecting or buffering
    // alone must not end the line.
    QTest::newRow("waiting is no failure")
        << std::vector<Step>{{100, StreamPhase::Connecting}, {200, StreamPhase::Buffering}, {7999, tick}} << Lines{0}
        << false;
    // The limit runs from the start, not from the Connecting report: the line goes at 8000, not at
    // 8100.
    QTest::newRow("no picture within the start time")
        << std::vector<Step>{{100, StreamPhase::Connecting}, {8000, tick}} << Lines{0, 1} << false;
    // The second line's 8 s begin when it takes over at 8000, so it is kept at 15999 and given up
    // at 16000.
    QTest::newRow("the next line has its own start time")
        << std::vector<Step>{{8000, tick}, {15999, tick}, {16000, tick}} << Lines{0, 1, 2} << false;
    QTest::newRow("playing has no time limit")
        << std::vector<Step>{{1000, StreamPhase::Playing}, {3'600'000, tick}} << Lines{0} << false;
    // Once a picture has been shown, Retrying no longer gives the line up at once. Playing at
    // 15000 clears the stall, and the tick at 60000 finds no deadline left over from it.
    QTest::newRow("a stall that a reconnect mends")
        << std::vector<Step>{{1000, StreamPhase::Playing}, {2000, StreamPhase::Buffering},
                             {12000, StreamPhase::Retrying}, {15000, StreamPhase::Playing}, {60000, tick}}
        << Lines{0} << false;
    // The reconnect at 12000 gets 8 s of its own, so the line is kept at 19999 and given up at
    // 20000.
    QTest::newRow("a stall a reconnect does not mend")
        << std::vector<Step>{{1000, StreamPhase::Playing}, {2000, StreamPhase::Buffering},
                             {12000, StreamPhase::Retrying}, {19999, tick}, {20000, tick}}
        << Lines{0, 1} << false;
    // Without any reconnect the line still ends, 18 s after the stall began at 2000.
    QTest::newRow("a stall with no reconnect at all")
        << std::vector<Step>{{1000, StreamPhase::Playing}, {2000, StreamPhase::Buffering}, {19999, tick}, {20000, tick}}
        << Lines{0, 1} << false;
    // The reconnect comes at 2000, but the line is given up at 12000 and not 8 s after the retry
    // at 10000: the stall itself is allowed 10 s.
    QTest::newRow("a quick reconnect still waits out the stall limit")
        << std::vector<Step>{{1000, StreamPhase::Playing}, {2000, StreamPhase::Retrying}, {11999, tick}, {12000, tick}}
        << Lines{0, 1} << false;
    // Three faults use up the three lines. The Failed at 400 and the late tick must then change
    // nothing, so no fourth line appears in the list.
    QTest::newRow("every line failed")
        << std::vector<Step>{{100, StreamPhase::Failed}, {200, StreamPhase::Failed}, {300, StreamPhase::Refused},
                             {400, StreamPhase::Failed}, {90000, tick}}
        << Lines{0, 1, 2} << true;
}

// Feeds the steps to a failover of three lines with nothing remembered, and notes the line in use
// after each change. Time is passed in by hand, so an hour of playing costs the test no waiting.
void TestLineFailover::givingUp()
{
    QFETCH(std::vector<Step>, steps);
    QFETCH(Lines, tried);
    QFETCH(bool, allFailed);
    // An hour past the epoch, so that the start differs from a default-constructed time point.
    const auto zero = LineFailover::Clock::time_point{} + 1h;
    LineFailover failover;
    failover.start(3, {}, zero);
    // The first line is noted here because a NextLine verdict only tells of later changes.
    Lines played{failover.line()};
    bool gaveUp = false;
    for (const Step& step : steps) {
        const auto now = zero + std::chrono::milliseconds(step.atMs);
        const LineFailover::Verdict verdict = step.phase ? failover.report(*step.phase, now) : failover.tick(now);
        if (verdict == LineFailover::Verdict::NextLine)
            played.push_back(failover.line());
        // Checked before gaveUp is updated, so the step that brings AllFailed passes and only the
        // steps after it must answer Keep.
        QVERIFY2(!gaveUp || verdict == LineFailover::Verdict::Keep, "nothing happens once every line failed");
        gaveUp = gaveUp || verdict == LineFailover::Verdict::AllFailed;
    }
    QCOMPARE(played, tried);
    QCOMPARE(gaveUp, allFailed);
    QCOMPARE(failover.givenUp(), allFailed);
}

// Follows the memory through a failure, a success and the loss of the line that had played. All
// reports carry the same time, so no deadline plays a part.
void TestLineFailover::memoryFollowsWhatPlayed()
{
    const auto now = LineFailover::Clock::time_point{} + 1h;
    LineFailover failover;
    failover.start(3, {}, now);
    failover.report(StreamPhase::Failed, now);
    QCOMPARE(failover.line(), size_t(1));
    failover.report(StreamPhase::Playing, now);
    LineMemory memory = failover.memory();
    QCOMPARE(memory.worked, std::optional<size_t>(1));
    QCOMPARE(memory.failed, Lines{0});
    // The line that played stops for good: it is no longer the one that works.
    failover.report(StreamPhase::Failed, now);
    memory = failover.memory();
    QCOMPARE(memory.worked, std::nullopt);
    QCOMPARE(memory.failed, (Lines{0, 1}));
    QCOMPARE(lineOrder(3, memory), (Lines{2, 0, 1}));
}

void TestLineFailover::whatWasKnownStands()
{
    const auto now = LineFailover::Clock::time_point{} + 1h;
    LineFailover failover;
    failover.start(3, {std::nullopt, {0, 9}}, now);
    QCOMPARE(failover.line(), size_t(1));
    failover.report(StreamPhase::Playing, now);
    // Line 0 was not tried this time: that it failed last time is still all that is known of it.
    QCOMPARE(failover.memory().worked, std::optional<size_t>(1));
    QCOMPARE(failover.memory().failed, Lines{0});
}

void TestLineFailover::aChosenLineComesFirst()
{
    const auto now = LineFailover::Clock::time_point{} + 1h;
    LineFailover failover;
    failover.start(3, {1, {}}, now);
    failover.report(StreamPhase::Playing, now);
    failover.choose(2, now + 5s);
    QCOMPARE(failover.line(), size_t(2));
    QVERIFY(!failover.played());
    QCOMPARE(failover.nextDeadline(), std::optional(now + 5s + 8s));
    // Failing, the chosen line hands over to the others in the order they had.
    QCOMPARE(failover.report(StreamPhase::Failed, now + 6s), LineFailover::Verdict::NextLine);
    QCOMPARE(failover.line(), size_t(1));
    QCOMPARE(failover.report(StreamPhase::Failed, now + 7s), LineFailover::Verdict::NextLine);
    QCOMPARE(failover.line(), size_t(0));
}

QTEST_GUILESS_MAIN(TestLineFailover)
#include "test_line_failover.moc"
