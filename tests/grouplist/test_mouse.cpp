// The mouse on the list: hover with its repaints and hooks, leaving, clicks on groups, items
// and service icons, double clicks, right clicks, the enlarged selected row, and the host's
// part (size, background, repaint message).
#include "grouplist/ViewFixture.h"

#include <QCursor>
#include <QScrollBar>
#include <QTest>

using namespace view;

namespace {

// Rows of 54 pixels under a 24-pixel group: row r > 0 of group A starts at 24 + 54 (r - 1).
//   0 A (expanded)   0..23        3 a3 (icons 2, 9, 1)   132..185
//   1 a1            24..77        4 a4                   186..239
//   2 a2            78..131       5 B (collapsed, b1)    240..263
struct MouseList {
    fixture::Control c;
    Recorder rec;
    ItemHandle a = 0, b = 0;
    ItemHandle a1 = 0, a2 = 0, a3 = 0, a4 = 0, b1 = 0;

    // Rows are added before the hooks are set. The paint watch, the wait for the window, the move
    // outside and the final take() then leave a test with no hover row and an empty record.
    explicit MouseList(std::optional<int> sizeMode = {}, std::optional<bool> enlarge = {})
        : c(sizeMode, enlarge)
    {
        // Keeps the point (-20, -20), used below to park the pointer outside the host, on the
        // screen.
        c.host->move(100, 100);
        a = c.box.addGroup(QStringLiteral("A"), true);
        a1 = c.item(a, QStringLiteral("a1"));
        a2 = c.item(a, QStringLiteral("a2"));
        a3 = c.item(a, QStringLiteral("a3"), true, {}, QList<int32_t>{2, 9, 1});
        a4 = c.item(a, QStringLiteral("a4"));
        b = c.box.addGroup(QStringLiteral("B"), false);
        b1 = c.item(b, QStringLiteral("b1"));
        // Three icons for the ids that a3 names. Its id 9 matches none of them and takes no space:
        // the icon of id 1 follows that of id 2 directly, 18 pixels on.
        for (int i = 0; i < 3; ++i)
            c.box.addServiceIcon(keyedBmp(16, QColor(0, 0, 200)));
        c.box.setHooks(rec.hooks());
        rec.watchPaints(c.host.get());
        QVERIFY(QTest::qWaitForWindowExposed(c.host.get()));
        moveInHost(QPoint(-20, -20));           // outside the host
        settle();
        rec.take();
    }

    QWidget* client() { return c.list().client(); }
    // Moves go through the window system, which also reports leaving and entering widgets.
    void moveTo(int x, int y) { moveInHost(client()->mapTo(c.host.get(), QPoint(x, y))); }
    void moveInHost(QPoint p) { QTest::mouseMove(c.host->windowHandle(), p); }
    // Sent straight to the client widget with no move before it, so a click can land on one row
    // while another keeps the hover.
    void click(int x, int y) { QTest::mouseClick(client(), Qt::LeftButton, {}, QPoint(x, y)); }
};

} // namespace

// Each test builds its own control, so no selection, hover or record carries over. Points are
// client coordinates and can be checked against the row table above.
class MouseTest : public QObject {
    Q_OBJECT

private slots:
    void hoverRepaintsBeforeEachHook()
    {
        MouseList m;
        m.moveTo(100, 150);
        // With no row hovered before, the leave hook still comes first, with handle -1 and no
        // repaint. y 150 lies in row 3 (132..185).
        QCOMPARE(m.rec.take(), (QStringList{line("leave", -1, 100, 150), paintLine(3),
                                            line("enter", m.a3, 100, 150)}));
        QCOMPARE(m.c.state().hoverRow, 3);
        QCOMPARE(grouplist::trackedWindow(), m.c.box.listWindow());

        m.moveTo(100, 200);
        // Order matters here: the old row is repainted before its leave hook and the new row
        // before its enter hook, so each hook finds its row already drawn in the new state. Both
        // carry the new pointer position.
        QCOMPARE(m.rec.take(), (QStringList{paintLine(3), line("leave", m.a3, 100, 200), paintLine(4),
                                            line("enter", m.a4, 100, 200)}));
        QCOMPARE(m.c.state().hoverRow, 4);

        m.moveTo(110, 210);                     // inside the hover row: nothing
        QCOMPARE(m.rec.take(), QStringList());
    }

    void hotIconFollowsTheMouseInsideTheRow()
    {
        MouseList m;
        m.moveTo(100, 150);
        m.rec.take();
        // Row 3 starts at y 132: its icons lie at y 167..182, x 50..65 (id 2) and 68..83 (id 1).
        m.moveTo(57, 172);
        QCOMPARE(m.rec.take(), QStringList{paintLine(3)});
        // hotIcon is a position counted from 1 among the icons shown, not an id: id 2 stands first
        // and gives 1, id 1 stands second and gives 2. 0 means no icon.
        QCOMPARE(m.c.state().hotIcon, 1);
        m.moveTo(75, 172);
        QCOMPARE(m.rec.take(), QStringList{paintLine(3)});
        QCOMPARE(m.c.state().hotIcon, 2);
        // Still inside the second icon (68..83), so the row is not painted again.
        m.moveTo(76, 173);
        QCOMPARE(m.rec.take(), QStringList());
        // Past the icons but still in row 3: one repaint drops the highlight, and no enter or
        // leave hook runs.
        m.moveTo(140, 172);
        QCOMPARE(m.rec.take(), QStringList{paintLine(3)});
        QCOMPARE(m.c.state().hotIcon, 0);
    }

    // The hot icon belongs to the row it was found in: a newly entered row starts without one.
    void hotIconDoesNotTravelToTheNextRow()
    {
        MouseList m;
        // A single move from outside sets both the hover row and the hot icon.
        m.moveTo(57, 172);
        QCOMPARE(m.c.state().hotIcon, 1);
        m.moveTo(57, 200);                          // a4: no icons
        QCOMPARE(m.c.state().hoverRow, 4);
        QCOMPARE(m.c.state().hotIcon, 0);
    }

    // Scrolling moves the rows under a pointer that stands still; hover follows the rows.
    void hoverFollowsTheScroll()
    {
        MouseList m;
        // The rows take 24 + 4 * 54 + 24 = 264 pixels, so a height of 150 forces a scroll range.
        m.c.host->resize(260, 150);
        QTRY_VERIFY(m.c.list().verticalScrollBar()->maximum() > 0);
        QCursor::setPos(m.client()->mapToGlobal(QPoint(100, 30)));
        QTRY_COMPARE(m.c.state().hoverRow, 1);
        m.rec.take();
        // The pointer stays at y 30, which was row 1 (24..77). Scrolled by 54 it lies over content
        // y 84, which is row 2 (78..131).
        m.c.list().verticalScrollBar()->setValue(54);
        // Compared without waiting: the hover must be up to date by the time setValue returns.
        QCOMPARE(m.c.state().hoverRow, 2);
        QVERIFY(m.rec.take().contains(line("enter", m.a2, 100, 30)));
    }

    void leavingEndsTheHover()
    {
        MouseList m;
        m.moveTo(100, 150);
        m.rec.take();
        m.moveTo(100, 400);                     // below the rows
        // Going from a row to empty space gives the leave hook but no enter hook; moving on within
        // the empty space gives nothing.
        QCOMPARE(m.rec.take(), (QStringList{paintLine(3), line("leave", m.a3, 100, 400)}));
        QCOMPARE(m.c.state().hoverRow, -1);
        m.moveTo(100, 420);
        QCOMPARE(m.rec.take(), QStringList());

        m.moveTo(100, 200);
        m.rec.take();
        // Out of the window: the window system reports it to the widget under the mouse.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m.client(), &leave);
        // A Leave event carries no position, so the hook gets 0, 0.
        QCOMPARE(m.rec.take(), (QStringList{paintLine(4), line("leave", m.a4, 0, 0)}));
        QCOMPARE(m.c.state().hoverRow, -1);
        QCOMPARE(grouplist::trackedWindow(), nullptr);
    }

    void clickOnGroupTogglesSelectsThenReports()
    {
        MouseList m;
        m.click(100, 10);
        QCOMPARE(m.c.list().count(), 2);        // A collapsed: rows A and B
        QCOMPARE(m.c.state().selectedRow, 0);
        QCOMPARE(m.c.list().itemHeight(0), 24);
        const QStringList events = m.rec.take();
        // The hook comes last, after the toggle, the selection and the repaint, so an owner
        // reading the state inside it sees the finished result.
        QCOMPARE(events.last(), line("groupclick", m.a, 100, 10));
        QVERIFY(events.contains(paintLine(0)));
        QCOMPARE(m.c.inconsistency(), QString());

        m.click(100, 10);
        // Open again: A, its four items and B. The group stays selected through both toggles.
        QCOMPARE(m.c.list().count(), 6);
        QCOMPARE(m.c.state().selectedRow, 0);
    }

    void doubleClicks()
    {
        MouseList m;
        // Press, release, double click, release, as the platform delivers them.
        auto doubleClick = [&](int x, int y) {
            QTest::mousePress(m.client(), Qt::LeftButton, {}, QPoint(x, y));
            QTest::mouseRelease(m.client(), Qt::LeftButton, {}, QPoint(x, y));
            QTest::mouseDClick(m.client(), Qt::LeftButton, {}, QPoint(x, y));
            QTest::mouseRelease(m.client(), Qt::LeftButton, {}, QPoint(x, y));
        };
        doubleClick(100, 50);
        // The pattern drops the paint lines but keeps every hook with "click" in its name. A click
        // is reported on release and a double click on the second press, hence click, dblclick,
        // click.
        QStringList hooks = m.rec.take().filter(QRegularExpression(QStringLiteral("click")));
        QCOMPARE(hooks, (QStringList{line("click", m.a1, 100, 50), line("dblclick", m.a1, 100, 50),
                                     line("click", m.a1, 100, 50)}));

        // Group B on row 5 toggles on each release and ends as it was.
        doubleClick(100, 250);
        hooks = m.rec.take().filter(QRegularExpression(QStringLiteral("click")));
        QCOMPARE(hooks, (QStringList{line("groupclick", m.b, 100, 250), line("groupdblclick", m.b, 100, 250),
                                     line("groupclick", m.b, 100, 250)}));
        // The first release opened B and the second closed it, so b1 has no row again.
        QCOMPARE(m.c.list().count(), 6);
        QCOMPARE(m.c.rowIndex(m.b1), -1);
    }

    void clicksOnServiceIcons_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QList<int>>("args");
        // The icon hook reports the icon's id, here 2 for the first icon, where hotIcon would give
        // its position.
        QTest::newRow("first icon") << QPoint(57, 172) << "icon" << QList<int>{2, 0};
        QTest::newRow("second icon") << QPoint(75, 172) << "icon" << QList<int>{1, 0};
        // x 66 falls in the gap between 65 and 68. Row 3 starts at y 132, so y 172 is reported as
        // 40, and 140 in the next case as 8.
        QTest::newRow("between icons: row-relative") << QPoint(66, 172) << "click" << QList<int>{66, 40};
        QTest::newRow("beside icons: row-relative") << QPoint(150, 140) << "click" << QList<int>{150, 8};
        // x 50 is the leftmost column of the first icon, yet it counts as beside the icon.
        QTest::newRow("icon edge is outside") << QPoint(50, 172) << "click" << QList<int>{50, 40};
    }
    void clicksOnServiceIcons()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, hook);
        QFETCH(QList<int>, args);
        MouseList m;
        m.click(at.x(), at.y());
        // Anchored at the start, so only the click and icon hooks pass, not dblclick or
        // groupclick.
        const QStringList hooks = m.rec.take().filter(QRegularExpression(QStringLiteral("^(click|icon)")));
        QCOMPARE(hooks, QStringList{line(qPrintable(hook), m.a3, args[0], args[1])});
        // Clicking an icon selects its row as well.
        QCOMPARE(m.c.state().selectedRow, 3);

        // An item without icons reports client coordinates.
        m.click(120, 100);
        QCOMPARE(m.rec.take().filter(QRegularExpression(QStringLiteral("^click"))),
                 QStringList{line("click", m.a2, 120, 100)});
    }

    void rightClicksLeaveSelectionAndHover()
    {
        MouseList m;
        m.click(100, 50);
        m.moveTo(100, 150);
        m.rec.take();
        // Row 2 is neither the selected row (1) nor the hover row (3), so a change to either would
        // show below.
        QTest::mouseClick(m.client(), Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseClick(m.client(), Qt::RightButton, {}, QPoint(100, 250));
        QTest::mouseClick(m.client(), Qt::RightButton, {}, QPoint(100, 400));    // below: nothing
        QCOMPARE(m.rec.take(), (QStringList{line("rightclick", m.a2, 100, 100),
                                            line("grouprightclick", m.b, 100, 250)}));
        QCOMPARE(m.c.state().selectedRow, 1);
        QCOMPARE(m.c.state().hoverRow, 3);
    }

    void clickBelowTheRowsClearsTheSelection()
    {
        MouseList m;
        m.click(100, 50);
        m.rec.take();
        m.click(100, 400);
        QCOMPARE(m.c.state().selectedRow, -1);
        // The row that lost the selection is repainted, and no hook runs.
        QCOMPARE(m.rec.take(), QStringList{paintLine(1)});
    }

    void selectedRowIsEnlarged()
    {
        // Medium rows: A (24), a1..a4 (30 each), B (24).
        MouseList m(1, true);
        QCOMPARE(m.c.heights(), (QList<int>{24, 30, 30, 30, 30, 24}));
        m.click(100, 30);
        QCOMPARE(m.c.heights(), (QList<int>{24, 54, 30, 30, 30, 24}));
        // With a1 enlarged, row 2 starts at 24 + 54 = 78, so y 83 hits a2. a1 shrinks as a2 grows.
        m.click(100, 24 + 54 + 5);
        QCOMPARE(m.c.heights(), (QList<int>{24, 30, 54, 30, 30, 24}));
        QCOMPARE(m.c.state().selectedRow, 2);
        m.click(100, 5);                        // a group: collapses A, only the item shrinks
        QCOMPARE(m.c.heights(), (QList<int>{24, 24}));
        m.click(100, 5);
        // The selection moved to the group, so reopening A brings its items back with none
        // enlarged.
        QCOMPARE(m.c.heights(), (QList<int>{24, 30, 30, 30, 30, 24}));
        m.click(100, 30);
        m.click(100, 500);                      // below the rows
        QCOMPARE(m.c.heights(), (QList<int>{24, 30, 30, 30, 30, 24}));
        QCOMPARE(m.c.state().selectedRow, -1);
    }

    void selectItemFromCode()
    {
        MouseList m;
        QCOMPARE(m.c.box.selectItem(m.a2), 0);
        QCOMPARE(m.c.state().selectedRow, 2);
        // b1 has no row while B is closed. Like the handles 0 and -3, it leaves the selection
        // where it was, and the group stays shut.
        m.c.box.selectItem(m.b1);               // in a collapsed group
        m.c.box.selectItem(0);
        m.c.box.selectItem(-3);
        QCOMPARE(m.c.state().selectedRow, 2);
        // Selecting from code calls no click or hover hook; only repaints may be recorded.
        QCOMPARE(m.rec.take().filter(QRegularExpression(QStringLiteral("click|enter|leave"))), QStringList());
    }

    void disabledHostTakesNoMouseInput()
    {
        MouseList m;
        m.c.host->setEnabled(false);
        // Must be registered before the click: QTest prints these warnings for a disabled widget,
        // and an expected message that never comes fails the test.
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MousePress\" not accepted by receiving widget");
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        m.moveTo(100, 150);
        m.click(100, 50);
        QCOMPARE(m.rec.take().filter(QRegularExpression(QStringLiteral("click|enter"))), QStringList());
        QCOMPARE(m.c.state().selectedRow, -1);
        QCOMPARE(m.c.state().hoverRow, -1);
    }

    void repaintMessageForAMissingRow()
    {
        MouseList m;
        const int painted = m.c.list().paintedRowCount();
        // The message returns 1 even for a row that does not exist; the unchanged count shows that
        // nothing was painted.
        QCOMPARE(platform::sendMessage(m.c.box.listWindow(), grouplist::repaintRowMessage, 99), intptr_t(1));
        QCOMPARE(m.c.list().paintedRowCount(), painted);
        QCOMPARE(platform::sendMessage(m.c.box.listWindow(), grouplist::repaintRowMessage, 2), intptr_t(1));
        // The paint is recorded with no event loop in between, so the message repaints the row at
        // once.
        QCOMPARE(m.rec.take(), QStringList{paintLine(2)});
    }

    void listFollowsTheHostAndItsBackground()
    {
        fixture::Control c;
        c.host->resize(300, 500);
        QCOMPARE(c.list().geometry(), QRect(0, 0, 300, 500));
        c.host->resize(120, 80);
        QCOMPARE(c.list().geometry(), QRect(0, 0, 120, 80));

        QWidget host;
        host.resize(100, 100);
        host.show();
        // Declared after its host, so it is destroyed before it.
        grouplist::GroupListBox box;
        box.create(&host, {}, {}, {}, platform::rgb(10, 20, 30));
        // The host itself answers the colour message with the background given to create().
        QCOMPARE(platform::sendMessage(&host, platform::msg::CtlColorListBox), intptr_t(platform::rgb(10, 20, 30)));
        const QImage shot = box.listWindow()->client()->grab().toImage();
        // The list has no rows, so the middle pixel shows plain background.
        QCOMPARE(shot.pixelColor(50, 50), QColor(10, 20, 30));
    }
};

QTEST_MAIN(MouseTest)
#include "test_mouse.moc"
