// Expanding and collapsing groups, one at a time and all at once.
#include "grouplist/ListFixture.h"

#include <grouplist/GroupRows.h>

using namespace grouplist;
using fixture::Control;

namespace {

// Groups A (a1, a2), B (b1) and C (no items), all collapsed, on rows 0 to 2.
struct ThreeGroups : Control {
    ItemHandle a, a1, a2, b, b1, cg;
    explicit ThreeGroups(std::optional<int> sizeMode = {}) : Control(sizeMode, true)
    {
        a = box.addGroup(QStringLiteral("A"));
        b = box.addGroup(QStringLiteral("B"));
        cg = box.addGroup(QStringLiteral("C"));
        a1 = item(a, QStringLiteral("a1"));
        a2 = item(a, QStringLiteral("a2"));
        b1 = item(b, QStringLiteral("b1"));
    }
};

} // namespace

class TestGroups : public QObject {
    Q_OBJECT
private slots:
    void expandThenCollapseOneGroup()
    {
        ThreeGroups t;
        QVERIFY(t.box.expandGroup(t.a));
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.b, t.cg}));
        QCOMPARE(t.rowIndex(t.a1), 1);
        QCOMPARE(t.rowIndex(t.a2), 2);
        QCOMPARE(t.rowIndex(t.b), 3);
        QCOMPARE(t.element(t.a).attributeText(attr::Expanded), QStringLiteral("1"));
        QCOMPARE(t.heights(), (QList<int>{24, 54, 54, 24, 24}));

        QVERIFY(t.box.expandGroup(t.b));
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.b, t.b1, t.cg}));
        QCOMPARE(t.inconsistency(), QString());

        QVERIFY(t.box.collapseGroup(t.a));
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.b, t.b1, t.cg}));
        QCOMPARE(t.rowIndex(t.a1), -1);
        QCOMPARE(t.rowIndex(t.a2), -1);
        QCOMPARE(t.rowIndex(t.b), 1);
        QCOMPARE(t.rowIndex(t.cg), 3);
        QCOMPARE(t.element(t.a).attributeText(attr::Expanded), QStringLiteral("0"));
        QCOMPARE(t.inconsistency(), QString());
    }

    void repeatedOrEmptyChangesNothing()
    {
        ThreeGroups t;
        QVERIFY(t.box.collapseGroup(t.a));                 // already collapsed
        QVERIFY(t.box.expandGroup(t.a));
        const QString expanded = t.xml();
        const QList<int32_t> rows = t.rows();
        QVERIFY(t.box.expandGroup(t.a));                   // already expanded
        QCOMPARE(t.xml(), expanded);
        QCOMPARE(t.rows(), rows);

        QVERIFY(t.box.expandGroup(t.cg));                  // no items: flag only
        QCOMPARE(t.element(t.cg).attributeText(attr::Expanded), QStringLiteral("1"));
        QCOMPARE(t.rows(), rows);
    }

    void refusesItemsAndUnknownHandles()
    {
        ThreeGroups t;
        const QString before = t.xml();
        QVERIFY(!t.box.expandGroup(t.a1));
        QVERIFY(!t.box.collapseGroup(t.a1));
        QVERIFY(!t.box.expandGroup(t.cg + 1000));
        QVERIFY(!t.box.collapseGroup(0));
        QCOMPARE(t.xml(), before);
        GroupListBox never;
        QVERIFY(!never.expandGroup(t.a));
        never.expandAllGroups();
        never.collapseAllGroups();
    }

    // The selection follows its element as rows come and go above it, and only the selected
    // element is enlarged: an item that lands on the selection's old row number is not.
    void selectionFollowsItsElement_data()
    {
        QTest::addColumn<int>("sizeMode");
        QTest::newRow("medium") << 1;
        QTest::newRow("small") << 2;
    }
    void selectionFollowsItsElement()
    {
        QFETCH(int, sizeMode);
        const int plain = sizeMode == 1 ? 30 : 20;
        ThreeGroups t(sizeMode);
        QVERIFY(t.box.expandGroup(t.b));
        t.select(2);                                       // b1, enlarged
        t.hover(3);                                        // C
        QCOMPARE(t.heights(), (QList<int>{24, 24, 54, 24}));

        QVERIFY(t.box.expandGroup(t.a));                   // a1 and a2 come in above
        QCOMPARE(t.heights(), (QList<int>{24, plain, plain, 24, 54, 24}));
        QCOMPARE(t.state().selectedRow, 4);
        QCOMPARE(t.box.getRowHandle(t.state().selectedRow), t.b1);
        QCOMPARE(t.state().hoverRow, 5);

        QVERIFY(t.box.collapseGroup(t.a));                 // and leave again
        QCOMPARE(t.state().selectedRow, 2);
        QCOMPARE(t.state().hoverRow, 3);

        // Collapsing the selected item's group takes its row: nothing is selected, nothing
        // enlarged, and no unrelated row inherits the highlight.
        QVERIFY(t.box.collapseGroup(t.b));
        QCOMPARE(t.state().selectedRow, -1);
        QCOMPARE(t.state().hoverRow, 2);
        QVERIFY(t.box.expandGroup(t.a));
        QCOMPARE(t.heights(), (QList<int>{24, plain, plain, 24, 24}));
        QCOMPARE(t.state().selectedRow, -1);
        ItemInfo none;
        QVERIFY(!t.box.getSelectedItemInfo(none));
    }

    // All at once gives what expanding the collapsed groups one by one in document order gives,
    // down to the heights: already shown rows keep theirs, new ones are plain.
    void expandAllMatchesOneByOne()
    {
        ThreeGroups all(1), one(1);
        for (ThreeGroups* t : {&all, &one}) {
            QVERIFY(t->box.expandGroup(t->b));
            t->select(2);                                  // b1, shown enlarged
        }
        all.box.expandAllGroups();
        one.box.expandGroup(one.a);
        one.box.expandGroup(one.cg);

        QCOMPARE(all.rows(), (QList<int32_t>{all.a, all.a1, all.a2, all.b, all.b1, all.cg}));
        QCOMPARE(all.heights(), one.heights());
        QCOMPARE(all.heights(), (QList<int>{24, 30, 30, 24, 54, 24}));
        QCOMPARE(all.inconsistency(), QString());
        for (ItemHandle g : {all.a, all.b, all.cg})
            QCOMPARE(all.element(g).attributeText(attr::Expanded), QStringLiteral("1"));
        QCOMPARE(all.state().selectedRow, 4);
        QCOMPARE(one.state().selectedRow, 4);
    }

    void collapseAllLeavesOneRowPerGroup()
    {
        ThreeGroups t;
        t.box.expandGroup(t.b);
        t.box.expandAllGroups();
        t.select(4);                                       // b1: its row goes
        t.hover(5);                                        // C: its row moves up
        t.box.collapseAllGroups();
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.b, t.cg}));
        QCOMPARE(t.heights(), (QList<int>{24, 24, 24}));
        for (ItemHandle i : {t.a1, t.a2, t.b1})
            QCOMPARE(t.rowIndex(i), -1);
        for (ItemHandle g : {t.a, t.b, t.cg})
            QCOMPARE(t.element(g).attributeText(attr::Expanded), QStringLiteral("0"));
        QCOMPARE(t.inconsistency(), QString());
        QCOMPARE(t.state().selectedRow, -1);
        QCOMPARE(t.state().hoverRow, 2);

        // Items added while collapsed appear at the right place on the next expand-all.
        const ItemHandle c1 = t.item(t.cg, QStringLiteral("c1"));
        t.box.expandAllGroups();
        QCOMPARE(t.rows().last(), c1);
        QCOMPARE(t.inconsistency(), QString());
    }

    void allAtOnceOnAnEmptyDocument()
    {
        Control c;
        c.box.expandAllGroups();
        c.box.collapseAllGroups();
        QCOMPARE(c.list().count(), 0);
        QCOMPARE(c.box.document()->root().childCount(), 0);
    }

    // The row steps used by a click on a group row.
    void rowStepsKeepTheRowsConsistent()
    {
        ThreeGroups t;
        expandGroupRows(t.state(), t.b);
        expandGroupRows(t.state(), t.a);
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.b, t.b1, t.cg}));
        QCOMPARE(t.inconsistency(), QString());
        collapseGroupRows(t.state(), t.a);
        QCOMPARE(t.rows(), (QList<int32_t>{t.a, t.b, t.b1, t.cg}));
        QCOMPARE(t.inconsistency(), QString());
    }
};

QTEST_MAIN(TestGroups)
#include "test_groups.moc"
