// Where the main window opens: at its design place and size wherever that fits, fitted to the
// room a smaller screen leaves for windows.
#include "app/window/WindowPlacement.h"

#include <QTest>

namespace {

const QRect design(50, 50, 745, 585);

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void opensFittedToTheAvailableArea_data();
    void opensFittedToTheAvailableArea();
};

void TestWindowPlacement::opensFittedToTheAvailableArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("opening");
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1050) << design;
    // Room for the design size, even if not at the design place: nothing changes.
    QTest::newRow("exactly the design size") << QRect(0, 0, 745, 585) << design;
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << design;
    QTest::newRow("smaller both ways") << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    // 1024 x 768 at a scale of 2, a panel of 24 logical pixels on top.
    QTest::newRow("dense small screen with a panel") << QRect(0, 24, 512, 360) << QRect(0, 24, 512, 360);
    QTest::newRow("too narrow only") << QRect(0, 0, 700, 1000) << QRect(0, 50, 700, 585);
    QTest::newRow("too low only") << QRect(0, 0, 1366, 560) << QRect(50, 0, 745, 560);
    QTest::newRow("one pixel short") << QRect(0, 0, 744, 584) << QRect(0, 0, 744, 584);
    // A second screen right of the first, or a panel on the left: the area's own corner.
    QTest::newRow("area away from the origin") << QRect(1920, 30, 600, 500) << QRect(1920, 30, 600, 500);
    QTest::newRow("no screen known") << QRect() << design;
}

void TestWindowPlacement::opensFittedToTheAvailableArea()
{
    QFETCH(QRect, available);
    QFETCH(QRect, opening);
    QCOMPARE(app::openingGeometry(design, available), opening);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
