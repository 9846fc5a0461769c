// The list as a screen reader sees it through QAccessible: a tree of rows with names,
// descriptions and states that follow the keyboard. (The events reach a reader only through a
// running accessibility bridge; tests/person/screen_reader.py checks what it hears.)
#include "grouplist/ListFixture.h"

#include <QAccessible>
#include <QTest>

using grouplist::ItemHandle;

namespace {

struct Tree {
    fixture::Control c;
    ItemHandle a = 0, b = 0, a1 = 0, a2 = 0, b1 = 0;
    Tree()
    {
        a = c.box.addGroup(QStringLiteral("新闻"), true);
        a1 = c.item(a, QStringLiteral("甲台"));
        a2 = c.item(a, QStringLiteral("乙台"), false);
        b = c.box.addGroup(QStringLiteral("体育"), false);
        b1 = c.item(b, QStringLiteral("丙台"));
        grouplist::ItemInfo info;
        c.box.getItemInfo(a1, info);
        info.signature = QStringLiteral("新闻");
        c.box.setItemInfo(info);
    }
    QAccessibleInterface* list() const { return QAccessible::queryAccessibleInterface(c.box.listWindow()); }
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void rowsAreChildrenWithNamesAndStates();
    void focusSelectionAndExpansionFollowTheKeys();
};

void TestAccessibility::rowsAreChildrenWithNamesAndStates()
{
    Tree t;
    QAccessibleInterface* list = t.list();
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::Tree);
    QCOMPARE(list->childCount(), 4);                      // 新闻, 甲台, 乙台, 体育 (closed)
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"新闻", "甲台", "乙台", "体育"}));

    QAccessibleInterface* news = list->child(0);
    QAccessibleInterface* first = list->child(1);
    QCOMPARE(news->role(), QAccessible::TreeItem);
    QVERIFY(news->state().expandable && news->state().expanded && !news->state().collapsed);
    QVERIFY(list->child(3)->state().collapsed);
    QCOMPARE(first->text(QAccessible::Description), QStringLiteral("新闻"));
    QVERIFY(!first->state().disabled);
    QVERIFY(list->child(2)->state().disabled);            // offline: "unavailable"
    QCOMPARE(list->indexOfChild(first), 1);
    QCOMPARE(first->parent(), list);
    QCOMPARE(first->rect().center(), t.c.list().client()->mapToGlobal(t.c.list().itemRect(1).center()));
    QCOMPARE(list->childAt(first->rect().center().x(), first->rect().center().y()), first);

    t.c.select(1);
    QVERIFY(first->state().selected);
    QVERIFY(!news->state().selected);

    // A row's interface follows its element: closing the group moves 体育 up, removing 甲台
    // leaves its interface invalid.
    QAccessibleInterface* sport = list->child(3);
    t.c.box.collapseGroup(t.a);
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(1), sport);
    QCOMPARE(list->indexOfChild(sport), 1);
    t.c.box.removeItem(t.a1);
    QVERIFY(!first->isValid());
}

void TestAccessibility::focusSelectionAndExpansionFollowTheKeys()
{
    Tree t;
    t.c.host->activateWindow();
    t.c.list().setFocus();
    QVERIFY(QTest::qWaitForWindowActive(t.c.host.get()));
    QAccessibleInterface* list = t.list();
    QVERIFY(list->state().focused);
    QCOMPARE(list->focusChild(), list->child(0));         // where the keys will act

    QTest::keyClick(&t.c.list(), Qt::Key_Down);           // 新闻
    QTest::keyClick(&t.c.list(), Qt::Key_Down);           // 甲台
    QCOMPARE(list->focusChild(), list->child(1));
    QVERIFY(list->child(1)->state().focused && list->child(1)->state().selected);
    QVERIFY(!list->child(0)->state().selected);

    QTest::keyClick(&t.c.list(), Qt::Key_End);            // 体育
    QTest::keyClick(&t.c.list(), Qt::Key_Right);          // opens: its row comes
    QCOMPARE(list->childCount(), 5);
    QVERIFY(list->child(3)->state().expanded);
    QCOMPARE(list->child(4)->text(QAccessible::Name), QStringLiteral("丙台"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
