// The channel model: steps that agree with the plain rule on any list, the same channel found
// again after the list is laid out anew, numbers for copied rows, and a search narrowing the steps.
#include "channels/model/ChannelModel.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace channels;
using Row = ChannelModel::Row;

namespace {

constexpr auto S = ChannelRing::Source;
constexpr auto F = ChannelRing::Favourites;
constexpr auto R = ChannelRing::Recent;

// The rule as a person states it, walked row by row: the next row in the ring that is its
// channel's first there and is not the channel playing.
int32_t walkedStep(const std::vector<RingRow>& rows, std::optional<size_t> from, int step)
{
    // An unavailable row, or one without a positive handle, is no target and does not make its
    // ring non-empty either.
    const auto inRing = [](const RingRow& r, ChannelRing ring) { return r.ring == ring && r.available && r.handle > 0; };
    if (rows.empty())
        return 0;
    ChannelRing ring = from ? rows[*from].ring : S;
    // A recent row drops the start, so the walk begins at an end of the source. steps() expects
    // more of the model: it goes on from the channel's own source row.
    if (ring == R) {
        ring = S;
        from.reset();
    }
    const auto any = [&](ChannelRing r) { return std::any_of(rows.begin(), rows.end(), [&](auto& x) { return inRing(x, r); }); };
    // A ring with nothing playable gives way to the source, again from its end; the result is 0 if
    // that is empty too.
    if (!any(ring)) {
        if (ring == S || !any(S))
            return 0;
        ring = S;
        from.reset();
    }
    const auto isFirst = [&](size_t at) {
        if (!inRing(rows[at], ring))
            return false;
        // An empty key matches nothing, so each such row is its own channel. An unavailable
        // earlier row does not hide a later one with the same key.
        for (size_t i = 0; i < at && !rows[at].key.isEmpty(); ++i)
            if (inRing(rows[i], ring) && rows[i].key == rows[at].key)
                return false;
        return true;
    };
    const size_t n = rows.size();
    // Without a start the walk begins one move outside the list: with 4 rows, going down starts at
    // 3 and moves to 0, going up starts at 0 and moves to 3.
    size_t at = from ? *from : (step > 0 ? n - 1 : 0);
    for (size_t walked = 0; walked < n; ++walked) {
        at = step > 0 ? (at + 1) % n : (at + n - 1) % n;
        // The playing channel is told by its key, so its other rows are passed over as well; a row
        // without a key can only be told by its place.
        const bool other = !from || (rows[*from].key.isEmpty() ? at != *from : rows[at].key != rows[*from].key);
        if (isFirst(at) && other)
            return rows[at].handle;
    }
    // A full round without another channel stays on the row playing, if that row still counts.
    return from && inRing(rows[*from], ring) ? rows[*from].handle : 0;
}

std::vector<RingRow> randomRows(QRandomGenerator& random)
{
    std::vector<RingRow> rows;
    // The upper bound is exclusive: lists hold 0 to 13 rows, the empty list included.
    const int count = random.bounded(0, 14);
    for (int i = 0; i < count; ++i) {
        const int kind = random.bounded(10);
        const ChannelRing ring = kind < 2 ? F : kind < 3 ? R : S;
        // Few keys, so that channels listed twice and favourites of listed channels are common.
        const QString key = random.bounded(6) == 0 ? QString() : QString(QChar(u'a' + random.bounded(5)));
        rows.push_back({i + 1, ring, random.bounded(8) != 0, key});
    }
    return rows;
}

std::vector<Row> modelRowsOf(const std::vector<RingRow>& rows)
{
    std::vector<Row> out;
    for (const RingRow& r : rows)
        out.push_back({r.handle, r.ring, r.available, r.key, {}});
    return out;
}

} // namespace

class TestChannelModel : public QObject {
    Q_OBJECT
private slots:
    void stepsAgreeWithTheWalkedRule();
    void steps_data();
    void steps();
    void theSameChannelAfterALayout_data();
    void theSameChannelAfterALayout();
    void numbersOfCopiedRows();
    void aSearchNarrowsTheSteps();
};

void TestChannelModel::stepsAgreeWithTheWalkedRule()
{
    // The fixed seed makes the same 3000 lists on every run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    for (int list = 0; list < 3000; ++list) {
        const std::vector<RingRow> rows = randomRows(random);
        const StepOrder order(rows);
        for (int step : {1, -1}) {
            QCOMPARE(order.step(std::nullopt, step), walkedStep(rows, std::nullopt, step));
            // A plain if instead of QCOMPARE lets the failure print the whole list; QFAIL returns,
            // so the first mismatch ends the test.
            for (size_t from = 0; from < rows.size(); ++from)
                if (order.step(from, step) != walkedStep(rows, from, step)) {
                    QString listed;
                    for (const RingRow& r : rows)
                        listed += QStringLiteral("%1:%2%3%4 ").arg(r.handle).arg(int(r.ring)).arg(r.key).arg(r.available ? "" : "-");
                    QFAIL(qPrintable(QStringLiteral("from %1 step %2 in %3").arg(from).arg(step).arg(listed)));
                }
        }
    }
}

void TestChannelModel::steps_data()
{
    // These are handles, not places in the list: 0 and 99 name no row.
    QTest::addColumn<int>("playing");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("expected");
    // 我的收藏 (11 x, 12 gone), 最近观看 (21 c, 22 q), the source (1 a, 2 x, 3 c, 4 x)
    QTest::newRow("a favourite steps among favourites, passing the gone") << 11 << 1 << 11;
    QTest::newRow("from 最近观看: on from the channel's row in the source") << 21 << 1 << 3;
    QTest::newRow("from 最近观看, back") << 21 << -1 << 1;
    QTest::newRow("from 最近观看, a channel the source lost: its first") << 22 << 1 << 1;
    QTest::newRow("a channel's second row passes its first") << 4 << 1 << 1;
    QTest::newRow("nothing playing: the first") << 0 << 1 << 1;
    // Row 4 lists channel x a second time, so the last row that counts is 3.
    QTest::newRow("a row that is no channel: the last going up") << 99 << -1 << 3;
}

void TestChannelModel::steps()
{
    QFETCH(int, playing);
    QFETCH(int, direction);
    QFETCH(int, expected);
    ChannelModel model;
    model.reset({{11, F, true, "x"}, {12, F, false, "g"}, {21, R, true, "c"}, {22, R, true, "q"},
                 {1, S, true, "a"}, {2, S, true, "c"}, {3, S, true, "x"}, {4, S, true, "x"}});
    QCOMPARE(model.step(playing, direction), expected);
}

void TestChannelModel::theSameChannelAfterALayout_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("ring");
    QTest::addColumn<int>("expected");
    // After the layout: 我的收藏 (31 x), the source (41 a, 42 x); handle 42 held "b" before.
    QTest::newRow("the row still holds it") << 41 << "a" << int(S) << 41;
    // Handle 42 now holds x, so the key decides over the handle.
    QTest::newRow("a row reused by another channel: the channel's own") << 42 << "a" << int(S) << 41;
    QTest::newRow("played from 我的收藏: there again") << 11 << "x" << int(F) << 31;
    // x is listed as 31 and 42; without a recent row the source is taken before the favourites.
    QTest::newRow("played from 最近观看, no longer there: the source's") << 21 << "x" << int(R) << 42;
    QTest::newRow("gone from the list") << 5 << "b" << int(S) << 0;
}

void TestChannelModel::theSameChannelAfterALayout()
{
    QFETCH(int, handle);
    QFETCH(QString, key);
    QFETCH(int, ring);
    QFETCH(int, expected);
    ChannelModel model;
    model.reset({{1, S, true, "b"}});
    // Made after the first reset, so it counts the second alone.
    QSignalSpy reset(&model, &ChannelModel::modelReset);
    model.reset({{31, F, true, "x"}, {41, S, true, "a"}, {42, S, true, "x"}});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.find(handle, key, ChannelRing(ring)), expected);
}

void TestChannelModel::numbersOfCopiedRows()
{
    ChannelModel model;
    // Only handle 2 brings a number, and key b spreads its 7 to 11 and 4. Handles 1 and 3 bring
    // none and get 1 and 3, their places in the source.
    model.reset({{11, F, true, "b", {}}, {1, S, true, "a", {}}, {2, S, true, "b", "7"}, {3, S, true, "c", {}},
                 {4, S, true, "b", {}}});
    QCOMPARE(model.numberOf(1), 1);
    QCOMPARE(model.numberOf(2), 7);
    QCOMPARE(model.numberOf(11), 7);   // a favourite carries its channel's number
    QCOMPARE(model.numberOf(4), 7);    // one channel, one number, however often listed
    QCOMPARE(model.numberOf(3), 3);
    // Three rows share 7; the search gives the source's first, not the favourite.
    QCOMPARE(model.numbers().find(7), 2);
    QCOMPARE(model.numberOf(99), 0);
}

void TestChannelModel::aSearchNarrowsTheSteps()
{
    ChannelModel model;
    model.reset({{1, S, true, "a"}, {2, S, true, "b"}, {3, S, true, "c"}, {4, S, true, "d"}});
    QSignalSpy narrowed(&model, &ChannelModel::narrowed);
    model.narrow(QSet<int32_t>{1, 3, 100});
    QCOMPARE(narrowed.count(), 1);
    QCOMPARE(model.step(1, 1), 3);
    // Row 4 is hidden, so the step wraps from 3 to 1.
    QCOMPARE(model.step(3, 1), 1);
    QCOMPARE(model.step(2, 1), 1);   // the channel playing is not shown: from the start
    QCOMPARE(model.numberOf(4), 4);  // numbers stay the whole list's
    model.narrow(std::nullopt);
    QCOMPARE(model.step(1, 1), 2);
    // Left in force, this narrowing would make the step from 2 stay on 2 instead of reaching 1.
    model.narrow(QSet<int32_t>{2});
    model.reset({{1, S, true, "a"}, {2, S, true, "b"}});   // a new layout shows everything
    QCOMPARE(model.step(2, 1), 1);
}

QTEST_GUILESS_MAIN(TestChannelModel)
#include "test_channel_model.moc"
