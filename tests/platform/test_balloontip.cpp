// The balloon tip: where it goes, what it shows, and when it goes away.
#include <platform/windows/BalloonTip.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using platform::BalloonTip;

namespace {

const QString GuideTip = QStringLiteral(
    "<DIV align=center><b><font color=red>双击播放:CCTV-1</font></b><br><hr><font color=white>"
    "\r\n正在播放：\n08:00 朝闻天下\r\n\r\n即将播放：\n09:00 新闻</font></DIV>");

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestBalloonTip : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void showsTheHtmlWithItsArrowAtThePoint();
    void laterTipReplacesTheEarlier();
    void goesAwayAfterItsTimeAndLetsClicksThrough();
    void lineBreaksAndDarkGround();
    void shapedToItsOutline_data();
    void shapedToItsOutline();
    void keepsToItsArea();
    void givesWayToDialogsAndMenus();
};

void TestBalloonTip::placement_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QSize>("body");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("tip");
    QTest::addColumn<bool>("below");
    const QRect s(0, 0, 800, 600);
    const QSize b(200, 80);
    QTest::newRow("middle: above the point") << s << b << QPoint(400, 300) << QPoint(400, 300) << false;
    QTest::newRow("near the top: below") << s << b << QPoint(400, 20) << QPoint(400, 20) << true;
    QTest::newRow("top-left corner") << s << b << QPoint(0, 0) << QPoint(0, 0) << true;
    QTest::newRow("right edge") << s << b << QPoint(799, 300) << QPoint(799, 300) << false;
    QTest::newRow("bottom-right corner") << s << b << QPoint(799, 599) << QPoint(799, 599) << false;
    QTest::newRow("off the screen") << s << b << QPoint(2000, -50) << QPoint(799, 0) << true;
    // A window's area below its title bar: the balloon never rises over the title bar.
    const QRect w(100, 122, 600, 400);
    QTest::newRow("the window's top rows: below") << w << b << QPoint(500, 140) << QPoint(500, 140) << true;
    QTest::newRow("room above within the window") << w << b << QPoint(500, 300) << QPoint(500, 300) << false;
    QTest::newRow("a point over the title bar: moved below it") << w << b << QPoint(500, 110) << QPoint(500, 122)
                                                               << true;
    QTest::newRow("near the window's right edge") << w << b << QPoint(690, 300) << QPoint(690, 300) << false;
    // Too tall for either side: the roomier one, cut to the bounds.
    QTest::newRow("too tall: cut below") << QRect(0, 0, 800, 300) << QSize(200, 32767) << QPoint(400, 100)
                                         << QPoint(400, 100) << true;
    QTest::newRow("too tall: cut above") << QRect(0, 0, 800, 300) << QSize(200, 32767) << QPoint(400, 250)
                                         << QPoint(400, 250) << false;
}

void TestBalloonTip::placement()
{
    QFETCH(QRect, bounds);
    QFETCH(QSize, body);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, tip);
    QFETCH(bool, below);
    const platform::BalloonPlacement p = platform::placeBalloon(body, anchor, bounds);
    QVERIFY2(bounds.contains(p.geometry), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(p.geometry.x())
                                                         .arg(p.geometry.y()).arg(p.geometry.width()).arg(p.geometry.height())));
    QCOMPARE(p.tip(), tip);
    QCOMPARE(p.below, below);
    QVERIFY(p.arrowX >= 0 && p.arrowX < p.geometry.width());
    if (body.height() < bounds.height() / 2)
        QVERIFY(p.geometry.height() > body.height());   // the arrow comes on top of the body
}

void TestBalloonTip::showsTheHtmlWithItsArrowAtThePoint()
{
    BalloonTip tip;
    QSignalSpy shown(&tip, &BalloonTip::shown);
    const QPoint point = screenArea().center();
    tip.showTip(point, GuideTip, -1);

    QVERIFY(tip.isVisible());
    QVERIFY(tip.windowFlags() & Qt::ToolTip);
    QCOMPARE(tip.html(), GuideTip);                  // exactly as given, "\r\n" and all
    QCOMPARE(tip.anchor(), point);
    QCOMPARE(tip.arrowTip(), point);
    QVERIFY(screenArea().contains(tip.geometry()));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), GuideTip);
}

void TestBalloonTip::laterTipReplacesTheEarlier()
{
    BalloonTip first, second;
    QSignalSpy firstShown(&first, &BalloonTip::shown);
    first.showTip({100, 300}, QStringLiteral("<b>one</b>"));
    first.showTip({300, 300}, QStringLiteral("<b>two</b>"));
    QCOMPARE(first.html(), QStringLiteral("<b>two</b>"));
    QCOMPARE(first.arrowTip(), QPoint(300, 300));
    QCOMPARE(firstShown.count(), 2);

    second.showTip({200, 200}, QStringLiteral("three"));
    QVERIFY(second.isVisible());
    QVERIFY(!first.isVisible());
}

void TestBalloonTip::goesAwayAfterItsTimeAndLetsClicksThrough()
{
    BalloonTip tip;
    tip.showTip({300, 300}, QStringLiteral("short"), 50);
    QVERIFY(tip.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!tip.isVisible(), 2000);

    QCOMPARE(tip.remainingMs(), -1);

    // How long a tip stays is read from its clock, not waited for.
    tip.showTip({300, 300}, QStringLiteral("default time"), -1);
    QVERIFY(tip.isVisible());
    // A coarse timer (Qt's default) may be set up to 5 % late, and says so in what remains.
    QVERIFY2(tip.remainingMs() > BalloonTip::DefaultTimeoutMs - 1000
                 && tip.remainingMs() <= BalloonTip::DefaultTimeoutMs + BalloonTip::DefaultTimeoutMs / 20,
             qPrintable(QString::number(tip.remainingMs())));
    // Clicks are not the tip's: they pass through to what lies under it.
    QVERIFY(tip.windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(tip.testAttribute(Qt::WA_TransparentForMouseEvents));

    // A new tip restarts the clock: the earlier, shorter time no longer applies.
    tip.showTip({300, 300}, QStringLiteral("first"), 100);
    tip.showTip({300, 300}, QStringLiteral("second"), 60000);
    QVERIFY2(tip.remainingMs() > 59000, qPrintable(QString::number(tip.remainingMs())));
    QVERIFY(tip.isVisible());
}

void TestBalloonTip::lineBreaksAndDarkGround()
{
    BalloonTip tip;
    tip.showTip({400, 300}, QStringLiteral("<font color=white>line one line two</font>"));
    const QSize oneLine = tip.size();
    tip.showTip({400, 300}, QStringLiteral("<font color=white>line one\r\nline two</font>"));
    const QSize twoLines = tip.size();
    QVERIFY2(twoLines.height() > oneLine.height(), "\\r\\n must break the line");
    QVERIFY(twoLines.width() < oneLine.width());

    // White text needs a dark ground: sample the balloon's margin beside the text.
    const QImage image = tip.grab().toImage();
    const int bodyMiddle = tip.arrowTip().y() > tip.geometry().center().y() ? tip.height() / 3 : tip.height() * 2 / 3;
    const QColor ground = image.pixelColor(5, bodyMiddle);
    QVERIFY2(ground.lightness() < 80, qPrintable(ground.name()));
    QCOMPARE(ground.alpha(), 255);
}

void TestBalloonTip::shapedToItsOutline_data()
{
    QTest::addColumn<QPoint>("anchor");
    const QRect s = screenArea();
    QTest::newRow("above the point") << s.center();
    QTest::newRow("below the point") << QPoint(s.center().x(), s.top() + 5);
}

// Without a compositor the transparent parts of a translucent window are drawn black, so the
// window itself must end where the balloon does.
void TestBalloonTip::shapedToItsOutline()
{
    QFETCH(QPoint, anchor);
    BalloonTip tip;
    tip.showTip(anchor, GuideTip);
    const QRegion shape = tip.mask();
    QVERIFY(!shape.isEmpty());

    const QPoint arrow = tip.arrowTip() - tip.pos();
    const int farEdge = arrow.y() == 0 ? tip.height() - 1 : 0;   // the edge without the arrow
    const int middle = tip.height() / 2;
    QVERIFY(shape.contains(arrow));
    QVERIFY(shape.contains(tip.rect().center()));
    // The frame's own pixels along the edges.
    QVERIFY(shape.contains(QPoint(0, middle)));
    QVERIFY(shape.contains(QPoint(tip.width() - 1, middle)));
    QVERIFY(shape.contains(QPoint(tip.width() / 2, farEdge)));
    // Outside the rounded corners, and beside the arrow.
    QVERIFY(!shape.contains(QPoint(0, farEdge)));
    QVERIFY(!shape.contains(QPoint(tip.width() - 1, farEdge)));
    QVERIFY(!shape.contains(QPoint(0, arrow.y())));
    QVERIFY(!shape.contains(QPoint(tip.width() - 1, arrow.y())));

    // A tip of another size at another place is shaped anew.
    tip.showTip(anchor, QStringLiteral("<b>one</b>"));
    QCOMPARE(tip.mask().boundingRect(), tip.rect());
}

// The owner's area (a window below its title bar) keeps the balloon in; a text far too long
// for it is cut to it, not laid out as a window taller than the screen.
void TestBalloonTip::keepsToItsArea()
{
    const QRect screen = screenArea();
    const QRect area(screen.center() - QPoint(300, 200), QSize(600, 400));
    BalloonTip tip;
    tip.setArea([area] { return area; });
    const QPoint nearTop(area.center().x(), area.top() + 10);
    tip.showTip(nearTop, GuideTip);
    QVERIFY(area.contains(tip.geometry()));
    QCOMPARE(tip.arrowTip(), nearTop);

    tip.showTip(area.center(), QStringLiteral("<b>长</b>") + QString(20000, u'长'));
    QVERIFY(tip.isVisible());
    QVERIFY2(area.contains(tip.geometry()), qPrintable(QStringLiteral("%1x%2").arg(tip.width()).arg(tip.height())));

    // An area off every screen gives way to the screen.
    tip.setArea([] { return QRect(-5000, -5000, 10, 10); });
    tip.showTip(screen.center(), GuideTip);
    QVERIFY(screen.contains(tip.geometry()));
    QCOMPARE(tip.arrowTip(), screen.center());
}

// A dialog or a menu opening hides the tip, and while one is open no tip shows over it.
void TestBalloonTip::givesWayToDialogsAndMenus()
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    BalloonTip tip(&owner);
    const QPoint point = screenArea().center();

    tip.showTip(point, GuideTip);
    QVERIFY(tip.isVisible());
    QDialog dialog(&owner);
    dialog.open();
    QVERIFY(!tip.isVisible());
    QCOMPARE(tip.remainingMs(), -1);
    tip.showTip(point, GuideTip);
    QVERIFY(!tip.isVisible());
    QCOMPARE(tip.html(), GuideTip);   // the text is taken; only the showing waits for no one
    dialog.close();
    tip.showTip(point, GuideTip);
    QVERIFY(tip.isVisible());

    QMenu menu(&owner);
    menu.addAction(QStringLiteral("播放"));
    menu.popup(point);
    QVERIFY(!tip.isVisible());
    tip.showTip(point, GuideTip);
    QVERIFY(!tip.isVisible());
    menu.close();
    tip.showTip(point, GuideTip);
    QVERIFY(tip.isVisible());
}

QTEST_MAIN(TestBalloonTip)
#include "test_balloontip.moc"
