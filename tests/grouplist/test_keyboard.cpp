// The list from the keyboard: focus by Tab and click, moving the selection like a click does
// (without the click's hook), opening and closing groups, the owner's hooks with no pointer
// (x = y = -1), type-ahead, and the focus frame.
#include "grouplist/TypeAheadClock_p.h"
#include "grouplist/ViewFixture.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace view;
using namespace std::chrono_literals;

namespace {

//   A (expanded): 甲台 a1, 乙台 a2, Beta a3      B (collapsed): bravo b1, Alpha b2
struct KeyList {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);   // something to Tab from
    QWidget* host = new QWidget(&window);
    grouplist::GroupListBox box;
    Recorder rec;
    ItemHandle a = 0, b = 0, a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0;

    KeyList()
    {
        before->setGeometry(0, 0, 100, 20);
        host->setGeometry(0, 30, 200, 300);
        window.resize(220, 340);
        window.show();
        box.create(host, {}, grouplist::MediumRows, true);
        a = box.addGroup(QStringLiteral("A"), true);
        a1 = item(a, QStringLiteral("甲台"));
        a2 = item(a, QStringLiteral("乙台"));
        a3 = item(a, QStringLiteral("Beta"));
        b = box.addGroup(QStringLiteral("B"), false);
        b1 = item(b, QStringLiteral("bravo"));
        b2 = item(b, QStringLiteral("Alpha"));
        box.setHooks(rec.hooks());
        window.activateWindow();
        host->setFocus();
    }
    ItemHandle item(ItemHandle group, const QString& name)
    {
        grouplist::ItemInfo info;
        info.groupHandle = group;
        info.avatarImage = tvtest::bmpFile();
        info.name = name;
        info.online = true;
        box.addItem(info);
        return info.handle;
    }
    platform::ListBox* list() const { return box.listWindow(); }
    ItemHandle selected() const { return box.getRowHandle(box.state()->selectedRow); }
    // Text typed as a keyboard layout types it (CJK too, which QTest::keyClicks cannot).
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, list(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void keys(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key k : keys)
            QTest::keyClick(list(), k);
    }
};

// The type-ahead's clock, moved on by the test: a pause passes without being waited for.
std::chrono::steady_clock::time_point testNow{};

struct TestClock {
    TestClock() { grouplist::setTypeAheadClock([] { return testNow; }); }
    ~TestClock() { grouplist::setTypeAheadClock(nullptr); }
    void pass(std::chrono::milliseconds time) { testNow += time; }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void focusComesByTabAndClick();
    void arrowsMoveTheSelectionLikeAClick_data();
    void arrowsMoveTheSelectionLikeAClick();
    void sidewaysOpensClosesAndClimbs();
    void enterSpaceAndMenuCallTheHooksWithoutAPointer();
    void pagesMoveAScreenfulAndStayInView();
    void typeAheadFindsItemsAndOpensTheirGroup();
    void focusFrameMarksTheRowTheKeysActOn();
    void disabledListTakesNoKeys();
};

void TestKeyboard::focusComesByTabAndClick()
{
    KeyList k;
    QVERIFY(QTest::qWaitForWindowActive(&k.window));
    k.before->setFocus();
    QTest::keyClick(k.before, Qt::Key_Tab);
    QVERIFY(k.host->hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(k.list()));

    k.before->setFocus();
    QTest::mouseClick(k.list()->client(), Qt::LeftButton, {}, QPoint(60, 200));   // below the rows
    QVERIFY(k.host->hasFocus());
}

void TestKeyboard::arrowsMoveTheSelectionLikeAClick_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    // Rows: 0 A, 1 甲台, 2 乙台, 3 Beta, 4 B.
    QTest::newRow("down from nothing selects the first row") << QList<int>{Qt::Key_Down} << 0;
    QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
    QTest::newRow("up stops at the top") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 0;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 4;
    QTest::newRow("down stops at the end") << QList<int>{Qt::Key_End, Qt::Key_Down} << 4;
    QTest::newRow("home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
}

void TestKeyboard::arrowsMoveTheSelectionLikeAClick()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    KeyList k;
    for (int key : keys)
        QTest::keyClick(k.list(), Qt::Key(key));
    QCOMPARE(k.box.state()->selectedRow, row);
    QCOMPARE(k.box.state()->selectedHandle, k.list()->itemData(row));
    // The enlarged selected row of the medium size, as after a click; no hook: no guide tip.
    const bool itemRow = row >= 1 && row <= 3;
    QCOMPARE(k.list()->itemHeight(row), itemRow ? grouplist::EnlargedRowHeight : grouplist::GroupRowHeight);
    for (int r = 1; r <= 3; ++r)
        if (r != row)
            QCOMPARE(k.list()->itemHeight(r), grouplist::MediumRowHeight);
    QCOMPARE(k.rec.take(), QStringList());
}

void TestKeyboard::sidewaysOpensClosesAndClimbs()
{
    KeyList k;
    k.keys({Qt::Key_End, Qt::Key_Right});                 // B opens
    QCOMPARE(k.list()->count(), 7);
    QCOMPARE(k.selected(), k.b);
    k.keys({Qt::Key_Right});                              // on an open group: its first item
    QCOMPARE(k.selected(), k.b1);
    k.keys({Qt::Key_Left});                               // on an item: its group
    QCOMPARE(k.selected(), k.b);
    k.keys({Qt::Key_Left});                               // B closes, still selected
    QCOMPARE(k.list()->count(), 5);
    QCOMPARE(k.selected(), k.b);
    QCOMPARE(k.rec.take(), QStringList());                // opening by arrow is no click
}

void TestKeyboard::enterSpaceAndMenuCallTheHooksWithoutAPointer()
{
    KeyList k;
    k.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Space, Qt::Key_Menu});
    QTest::keyClick(k.list(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(k.rec.take(), (QStringList{line("dblclick", k.a1, -1, -1), line("click", k.a1, -1, -1),
                                        line("rightclick", k.a1, -1, -1), line("rightclick", k.a1, -1, -1)}));

    k.keys({Qt::Key_Home, Qt::Key_Return});               // Enter on a group toggles it, as a click
    QCOMPARE(k.list()->count(), 2);
    QCOMPARE(k.selected(), k.a);
    k.keys({Qt::Key_Space, Qt::Key_Menu});                // no guide for a group; its own menu hook
    QCOMPARE(k.rec.take(), (QStringList{line("groupclick", k.a, -1, -1), line("grouprightclick", k.a, -1, -1)}));
}

void TestKeyboard::pagesMoveAScreenfulAndStayInView()
{
    KeyList k;
    for (int i = 0; i < 40; ++i)
        k.item(k.a, QStringLiteral("频道%1").arg(i));
    const QRect client = k.list()->client()->rect();
    k.keys({Qt::Key_Down, Qt::Key_PageDown});
    const int paged = k.box.state()->selectedRow;
    QVERIFY2(paged >= 8 && paged <= 12, qPrintable(QString::number(paged)));   // 300 px of 30-px rows
    QVERIFY(client.contains(k.list()->itemRect(paged)));
    k.keys({Qt::Key_End});
    QCOMPARE(k.box.state()->selectedRow, k.list()->count() - 1);
    QVERIFY(client.contains(k.list()->itemRect(k.list()->count() - 1)));
    QVERIFY(k.list()->verticalScrollBar()->value() > 0);
    k.keys({Qt::Key_PageUp});
    QVERIFY(k.box.state()->selectedRow < k.list()->count() - 5);
    QVERIFY(client.contains(k.list()->itemRect(k.box.state()->selectedRow)));
    k.keys({Qt::Key_Home});
    QCOMPARE(k.list()->verticalScrollBar()->value(), 0);
}

void TestKeyboard::typeAheadFindsItemsAndOpensTheirGroup()
{
    TestClock clock;
    KeyList k;
    k.type(QStringLiteral("a"));
    clock.pass(999ms);               // letters under a second apart make one prefix
    k.type(QStringLiteral("l"));     // Alpha, in the closed group B
    QCOMPARE(k.selected(), k.b2);
    QCOMPARE(k.list()->count(), 7);
    clock.pass(1000ms);              // a pause starts a new prefix
    k.type(QStringLiteral("b"));     // the next b after Alpha, round again
    QCOMPARE(k.selected(), k.a3);
    k.type(QStringLiteral("b"));
    QCOMPARE(k.selected(), k.b1);
    clock.pass(1000ms);
    k.type(QStringLiteral("乙"));
    QCOMPARE(k.selected(), k.a2);
    clock.pass(1000ms);
    k.type(QStringLiteral("b"));     // Beta; then "br" passes it for bravo
    QCOMPARE(k.selected(), k.a3);
    clock.pass(999ms);
    k.type(QStringLiteral("r"));
    QCOMPARE(k.selected(), k.b1);
    clock.pass(1000ms);
    k.type(QStringLiteral("z"));     // nothing: the selection stays
    QCOMPARE(k.selected(), k.b1);
    QCOMPARE(k.rec.take(), QStringList());
}

void TestKeyboard::focusFrameMarksTheRowTheKeysActOn()
{
    KeyList k;
    QVERIFY(QTest::qWaitForWindowActive(&k.window));
    k.keys({Qt::Key_Down, Qt::Key_Down});
    auto darkDots = [&](int row) {
        const QImage image = k.list()->client()->grab(k.list()->itemRect(row)).toImage();
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, 1)) < 80)
                ++n;
        return n;
    };
    QVERIFY(darkDots(1) > 10);                            // the selected row, while focused
    QCOMPARE(darkDots(2), 0);
    k.before->setFocus();
    QTRY_COMPARE(darkDots(1), 0);                         // gone with the focus
}

void TestKeyboard::disabledListTakesNoKeys()
{
    KeyList k;
    k.host->setEnabled(false);
    QTest::keyClick(k.list(), Qt::Key_Down);
    QCOMPARE(k.box.state()->selectedRow, -1);
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
