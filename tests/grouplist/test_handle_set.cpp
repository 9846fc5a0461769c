// The set of a control's handles against a plain std::set: insertions, repeats and removals in
// runs that wrap around the end of the table, through growth and emptying.
#include <grouplist/HandleSet.h>

#include <QRandomGenerator>
#include <QTest>
#include <set>

class TestHandleSet : public QObject {
    Q_OBJECT
private slots:
    void agreesWithASet_data();
    void agreesWithASet();
    void refusesWhatIsNoHandle();
};

void TestHandleSet::agreesWithASet_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("first");   // the first handle: a control's start at random
    QTest::addColumn<int>("span");    // how far apart the handles are drawn
    QTest::newRow("consecutive") << 1u << 10000 << 300;
    QTest::newRow("spread") << 2u << 99000 << 1000000;
    QTest::newRow("near the top") << 3u << INT32_MAX - 5000 << 5000;
}

void TestHandleSet::agreesWithASet()
{
    QFETCH(quint32, seed);
    QFETCH(int, first);
    QFETCH(int, span);
    QRandomGenerator random(seed);
    grouplist::HandleSet set;
    std::set<grouplist::ItemHandle> expected;
    for (int step = 0; step < 20000; ++step) {
        const grouplist::ItemHandle h = first + int(random.bounded(span));
        switch (random.bounded(step % 5000 < 3000 ? 3 : 5)) {   // grows, then mostly shrinks
        case 0:
        case 1:
            set.insert(h);
            expected.insert(h);
            break;
        default:
            set.erase(h);
            expected.erase(h);
        }
        if (step % 997 == 0)
            for (int k = 0; k < span && k < 3000; ++k)
                QCOMPARE(set.contains(first + k), expected.count(first + k) != 0);
    }
    QCOMPARE(set.size(), expected.size());
    for (grouplist::ItemHandle h : expected)
        QVERIFY(set.contains(h));
    for (grouplist::ItemHandle h : expected)
        set.erase(h);
    QCOMPARE(set.size(), size_t(0));
    QVERIFY(!set.contains(*expected.begin()));
}

void TestHandleSet::refusesWhatIsNoHandle()
{
    grouplist::HandleSet set;
    QVERIFY(!set.contains(5));
    set.erase(5);
    set.insert(0);
    set.insert(-3);
    QCOMPARE(set.size(), size_t(0));
    set.insert(7);
    set.insert(7);
    QCOMPARE(set.size(), size_t(1));
    set.clear();
    QVERIFY(!set.contains(7));
    set.insert(8);
    QVERIFY(set.contains(8));
}

QTEST_MAIN(TestHandleSet)
#include "test_handle_set.moc"
